#!/bin/sh
# Checks a manual page: it renders with man -l without a warning, and every
# option the program's --help prints (read from the program at test time)
# is in it.
#   check_man_page.sh PROGRAM PAGE
set -eu
program=$1
page=$2
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "$page: man -l warns:"
  echo "$warnings"
  exit 1
fi
# The page's text as written: roff's "\-" is a hyphen, fonts are dropped.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page")
options=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help |
  grep -o -E '(^|[][ (|,])--?[a-z][a-z0-9-]*' | sed -E 's/^[][ (|,]//' | sort -u)
[ -n "$options" ] || { echo "no options read from $program --help"; exit 1; }
missing=0
for option in $options; do
  if ! printf '%s\n' "$text" | grep -q -E -- "(^|[^a-z0-9-])$option([^a-z0-9-]|\$)"; then
    echo "$page: option $option of --help is missing"
    missing=1
  fi
done
exit $missing
