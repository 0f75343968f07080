#!/bin/sh
# The schema names the documents give are those the program prints: the
# result's ("qmz4824 ports --json") and a history record's (a read of the
# simulated meter recorded in a scratch database, "history --json").
#   check_schema_names.sh PROGRAM SOURCE_DIR
set -u
program=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data" LANGUAGE=en
result=$("$program" ports --json | sed -n 's/^ *"schema": "\(qmz4824-result\/[0-9]*\)".*/\1/p')
( cd "$work" && "$program" read --port sim:5 --db "$work/h.sqlite" >/dev/null )
record=$("$program" history --db "$work/h.sqlite" --json | grep -o 'qmz4824-record/[0-9]*' | head -n 1)
if [ -z "$result" ] || [ -z "$record" ]; then
  echo "the program printed no schema names (result: '$result', record: '$record')"
  exit 1
fi
failed=0
for doc in README.md docs/man/qmz4824.1 docs/man/de/qmz4824.1 docs/results.md; do
  # Every name a document gives as the current one; docs/results.md also
  # lists earlier versions in its table of versions ("| `qmz4824-result/1` |").
  names=$(sed -e '/^| `qmz4824-/d' -e 's/gegenüber `\/[0-9]*`//' "$src/$doc" |
    sed 's/\\-/-/g' | grep -o 'qmz4824-\(result\|record\)/[0-9]*' | sort -u)
  for name in $names; do
    case $name in
      "$result" | "$record") ;;
      *) echo "$doc names $name; the program prints $result and $record"; failed=1 ;;
    esac
  done
  for name in "$result" "$record"; do
    printf '%s\n' "$names" | grep -qx "$name" || { echo "$doc does not name $name"; failed=1; }
  done
done
[ $failed -eq 0 ] && echo ok
exit $failed
