#!/bin/sh
# The schema names the documents give are those the program prints: the
# result's ("qmz4824 ports --json"), a history record's (a read of the
# simulated meter recorded in a scratch database, "history --json"), the
# yield's ("yield --json" of that database), several ports' (a read of two
# simulated meters) and the words backup's ("read --words-out"). Under
# English as under German: a name is data, never translated.
#   check_schema_names.sh PROGRAM SOURCE_DIR
set -u
program=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
failed=0
for language in en de; do
  export LANGUAGE=$language
  rm -f "$work/h.sqlite" "$work/words.json"
  result=$("$program" ports --json | sed -n 's/^ *"schema": "\(qmz4824-result\/[0-9]*\)".*/\1/p')
  ( cd "$work" && "$program" read --port sim:5 --db "$work/h.sqlite" --words-out "$work/words.json" >/dev/null )
  record=$("$program" history --db "$work/h.sqlite" --json | grep -o 'qmz4824-record/[0-9]*' | head -n 1)
  yield=$("$program" yield --db "$work/h.sqlite" --json | grep -o 'qmz4824-yield/[0-9]*' | head -n 1)
  words=$(grep -o 'qmz4824-words/[0-9]*' "$work/words.json" | head -n 1)
  gang=$( (cd "$work" && "$program" read --port sim:5 --port sim:6 --no-record --json) |
    grep -o 'qmz4824-gang/[0-9]*' | head -n 1)
  printed="$result $record $yield $words $gang"
  if [ -z "$result" ] || [ -z "$record" ] || [ -z "$yield" ] || [ -z "$words" ] || [ -z "$gang" ]; then
    echo "LANGUAGE=$language: the program printed not every schema name (result '$result', record '$record'," \
      "yield '$yield', words '$words', gang '$gang')"
    exit 1
  fi
  if [ "$language" = en ]; then
    english=$printed
  elif [ "$printed" != "$english" ]; then
    echo "the schema names differ with the language: '$english' in English, '$printed' in German"
    failed=1
  fi
done
for doc in README.md docs/man/qmz4824.1 docs/man/de/qmz4824.1 docs/results.md; do
  # Every name a document gives as the current one; docs/results.md also
  # lists earlier versions in its table of versions ("| `qmz4824-result/1` |").
  names=$(sed -e '/^| `qmz4824-/d' -e 's/gegenüber `\/[0-9]*`//' "$src/$doc" |
    sed 's/\\-/-/g' | grep -o 'qmz4824-\(result\|record\|gang\|yield\|words\)/[0-9]*' | sort -u)
  for name in $names; do
    case " $printed " in
      *" $name "*) ;;
      *) echo "$doc names $name; the program prints $printed"; failed=1 ;;
    esac
  done
  for name in $printed; do
    printf '%s\n' "$names" | grep -qx "$name" || { echo "$doc does not name $name"; failed=1; }
  done
done
[ $failed -eq 0 ] && echo ok
exit $failed
