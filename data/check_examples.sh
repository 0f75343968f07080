#!/bin/sh
# Each example settings file loads, is written to a simulated meter of its
# own, and the meter then holds it (verify finds no difference).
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
  if ! "$program" write "$file" --port "sim:$meter" --no-record >"$work/out" 2>&1 ||
    ! "$program" verify "$file" --port "sim:$meter" --no-record >>"$work/out" 2>&1; then
    echo "$file:"
    cat "$work/out"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo ok
exit $failed
