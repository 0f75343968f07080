#!/bin/sh
# Each example settings file loads and can be programmed: verify reads a
# simulated meter of its own and compares it with what a write of the file
# would send (exit 0 or 4: no difference or differences; 5 would be a file
# that cannot be read or programmed).
#   check_examples.sh PROGRAM FILE...
set -u
program=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
failed=0
meter=40
for file in "$@"; do
  meter=$((meter + 1))
  "$program" verify "$file" --port "sim:$meter" --no-record >"$work/out" 2>&1
  code=$?
  if [ $code -ne 0 ] && [ $code -ne 4 ]; then
    echo "$file: exit $code"
    cat "$work/out"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo ok
exit $failed
