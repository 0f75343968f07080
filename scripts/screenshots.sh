#!/usr/bin/env bash
# Takes the README's screenshots from the real program: starts it under Xvfb
# and openbox with a German locale and the simulated meter (QMZ4824_COM1=sim)
# in a scratch folder, and writes docs/hauptfenster.png (main window),
# docs/assistent.png (the wizard, opened by "Parameter auslesen"),
# docs/kennlinie.png (the curve window of a unit set to 4..20 mA shown as
# 0..100,0 with the contact at 80,0 and 75,0), docs/bericht.png (that
# unit's report page, written by "qmz4824 report" and rendered by pdftoppm)
# and docs/history-yield.de.png, docs/history-yield.en.png (the history
# window's "Auswertung" of a made-up history, scripts/demo-history.py, in a
# home folder of its own).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

tools=(xvfb openbox xdotool imagemagick x11-utils poppler-utils)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
scripts/setup.sh
BUILD_TARGET=qmz4824 scripts/build.sh >/dev/null
program="$root/${BUILD_DIR:-build}/src/app/qmz4824"

scratch="$(mktemp -d)"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# A settings file as the first start leaves it, so the port selection stays away.
printf '%s\r\n' "4824-1" "V0.3" "COM1" "4" "1" "    0" "    0" "   20" " 2000" "   10" \
  "device on" "signal on" " 2000" " 2000" "gwnorm" "+ / -" "" "" "" > "$scratch/initdig.txt"

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=":$display"
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

(cd "$scratch" && exec env -u QT_QPA_PLATFORM LANG=de_DE.UTF-8 LANGUAGE=de LC_ALL= QMZ4824_COM1=sim "$program") &
pids+=($!)

main="$(timeout 20 xdotool search --sync --name 'Programmierung   V0\.' | head -1)"
sleep 2
mkdir -p docs
import -frame -window "$main" docs/hauptfenster.png

# "Parameter auslesen" opens the wizard (before a second program runs
# beside this one).
xdotool windowactivate --sync "$main"
sleep 1
xdotool key alt+k
sleep 0.5
xdotool key l
wizard="$(timeout 20 xdotool search --sync --name '^QMZ digitales Messger.+t 48x24$' | head -1)"
sleep 2
import -frame -window "$wizard" docs/assistent.png

# A unit's settings in a folder of their own: the curve window and the report.
unit="$scratch/unit"
mkdir -p "$unit"
printf '%s\r\n' "4824-1" "V0.3" "COM1" "1" "1" "    4" "    0" "   20" " 1000" "   12" \
  "device on" "signal on" "  800" "  750" "gwnorm" "+ / -" "" "" "" > "$unit/initdig.txt"
(cd "$unit" && exec env -u QT_QPA_PLATFORM LANG=de_DE.UTF-8 LANGUAGE=de LC_ALL= QMZ4824_COM1=sim "$program") &
pids+=($!)
second=""
for _ in $(seq 100); do
  for w in $(xdotool search --name 'Programmierung   V0\.' 2>/dev/null); do
    [ "$w" != "$main" ] && second="$w"
  done
  [ -n "$second" ] && break
  sleep 0.2
done
sleep 2
xdotool windowactivate --sync "$second"
sleep 1
xdotool key alt+b
sleep 0.5
xdotool key k
curve="$(timeout 20 xdotool search --sync --name '^Kennlinie$' | head -1)"
sleep 2
import -frame -window "$curve" docs/kennlinie.png

(cd "$unit" && env LANG=de_DE.UTF-8 LANGUAGE=de LC_ALL= "$program" report initdig.txt --pdf bericht.pdf \
  --unit SN-4711 --operator "Erika Muster" >/dev/null)
pdftoppm -r 80 -png -singlefile "$unit/bericht.pdf" "$scratch/bericht"
cp "$scratch/bericht.png" docs/bericht.png

# The history window's "Auswertung", German and English: its own user, whose
# default history holds a few hundred runs of two stations.
demo="$scratch/demo"
mkdir -p "$demo/erika"
cp "$scratch/initdig.txt" "$demo/"
demo_env=(HOME="$demo/erika" XDG_CONFIG_HOME="$demo/erika/.config" XDG_DATA_HOME="$demo/erika/.local/share"
  XDG_STATE_HOME="$demo/erika/.local/state" XDG_CACHE_HOME="$demo/erika/.cache")
env -u QMZ4824_DB "${demo_env[@]}" "$program" history >/dev/null
python3 scripts/demo-history.py "$demo/erika/.local/share/QMZ4824/QMZ4824/history.sqlite" >/dev/null
shoot_history() { # LANG LANGUAGE MENU-KEY ENTRY-KEY TAB-KEY TITLE FILE
  (cd "$demo" && exec env -u QT_QPA_PLATFORM -u QMZ4824_DB "${demo_env[@]}" LANG="$1" LANGUAGE="$2" LC_ALL= \
    QMZ4824_COM1=sim "$program") &
  local pid=$! window main="" before
  before="$(xdotool search --name '48x24   Program' 2>/dev/null || true)"
  for _ in $(seq 100); do
    for w in $(xdotool search --name '48x24   Program' 2>/dev/null); do
      grep -qx "$w" <<<"$before" || main="$w"
    done
    [ -n "$main" ] && break
    sleep 0.2
  done
  sleep 2
  xdotool windowactivate --sync "$main"
  sleep 0.5
  xdotool key "alt+$3"
  sleep 0.5
  xdotool key "$4"
  window="$(timeout 20 xdotool search --sync --name "$6" | head -1)"
  sleep 1
  xdotool windowactivate --sync "$window"
  xdotool key "alt+$5"
  sleep 3
  import -frame -window "$window" "$7"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
shoot_history de_DE.UTF-8 de v v r '^Verlauf der Programmierl' docs/history-yield.de.png
shoot_history en_US.UTF-8 en t s y '^History of programming runs$' docs/history-yield.en.png

echo "docs/hauptfenster.png docs/assistent.png docs/kennlinie.png docs/bericht.png docs/history-yield.de.png" \
  "docs/history-yield.en.png"
