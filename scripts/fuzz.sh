#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (or $BUILD_DIR), runs each for
# SECONDS (default 60) on one core, starting from a copy of its seed corpus
# with its dictionary, and prints executions, coverage and peak memory per
# target. A target that grows past 2 GB (-rss_limit_mb) is a finding.
# Exits non-zero when a target finds a crash, a sanitizer report, a broken
# property, a time-out or a leak; the input that shows it is kept in
# build-fuzz/findings/<target>/. Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds="${1:-60}"
shift || true
case "$seconds" in '' | *[!0-9]*) echo "usage: $0 [SECONDS] [TARGET...]" >&2; exit 2 ;; esac
BUILD_DIR="${BUILD_DIR:-build-fuzz}"

# The build's own packages, then clang with its fuzzer and sanitizer runtimes.
scripts/setup.sh
missing=()
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
CXX="${FUZZ_CXX:-clang++}" cmake -S . -B "$BUILD_DIR" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQMZ_FUZZ=ON >/dev/null
cmake --build "$BUILD_DIR" -j"${FUZZ_BUILD_JOBS:-$(nproc)}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    targets+=("${name#fuzz_}")
  done
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen

status=0
rows=()
for name in "${targets[@]}"; do
  exe="$root/$BUILD_DIR/fuzz/fuzz_$name"
  [ -x "$exe" ] || { echo "no fuzz target $name" >&2; exit 2; }
  run="$root/$BUILD_DIR/fuzz-run/$name"
  findings="$root/$BUILD_DIR/findings/$name"
  rm -rf "$run"
  mkdir -p "$run/corpus" "$findings"
  if [ -d "fuzz/corpus/$name" ]; then cp -R "fuzz/corpus/$name/." "$run/corpus/"; fi
  args=(-max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 -workers=1 -jobs=1
        -artifact_prefix="$findings/")
  if [ -f "fuzz/$name.dict" ]; then args+=(-dict="$root/fuzz/$name.dict"); fi
  if [ -f "fuzz/$name.options" ]; then
    while read -r option; do
      case "$option" in '' | '#'*) ;; *) args+=("$option") ;; esac
    done <"fuzz/$name.options"
  fi
  echo "== $name: ${seconds}s"
  # With -jobs the run goes to one worker process whose output is fuzz-0.log
  # in the working folder.
  result=ok
  if ! (cd "$run" && "$exe" "${args[@]}" corpus >parent.log 2>&1); then result=FINDING; fi
  log="$run/fuzz-0.log"
  [ -f "$log" ] || log="$run/parent.log"
  found=$(find "$findings" -type f -newer "$run/corpus" | sort)
  if [ -n "$found" ]; then result=FINDING; fi
  if [ "$result" != ok ]; then
    status=1
    grep -E 'ERROR|property broken|runtime error|SUMMARY|Test unit written' "$log" | head -20 || true
    echo "log: $log"
    [ -z "$found" ] || echo "kept: $found"
  fi
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | awk '{print $2}')
  rss=$(grep -o 'stat::peak_rss_mb: *[0-9]*' "$log" | tail -1 | awk '{print $2}')
  status_line=$(grep -E '^#[0-9]+.* cov: ' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status_line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$status_line")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$status_line")
  rows+=("$(printf '%-20s %8ss %12s %7s %7s %7s %8s  %s' "$name" "$seconds" "${execs:-?}" "${cov:-?}" "${ft:-?}" \
    "${corp:-?}" "${rss:-?}" "$result")")
done

echo
printf '%-20s %9s %12s %7s %7s %7s %8s  %s\n' target time executions cov ft corpus "rss MB" result
printf '%s\n' "${rows[@]}"
exit $status
