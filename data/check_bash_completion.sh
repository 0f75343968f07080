#!/usr/bin/env bash
# Drives the bash completion as bash does on Tab: sets COMP_WORDS and
# COMP_CWORD, calls the completion function and compares COMPREPLY.
#   check_bash_completion.sh PROGRAM COMPLETION_SCRIPT
set -u
program=$1
# shellcheck source=/dev/null
source "$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch anlage.dig Linie7.DIG notes.txt
mkdir sub
failed=0

# complete "LINE" EXPECTED... : the words of LINE (the last one is completed,
# an empty one when LINE ends in a space) and what COMPREPLY must hold,
# sorted; "+WORD" only requires WORD to be among them.
complete_line() {
  local line=$1
  shift
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_WORDS[0]=$program
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _qmz4824 qmz4824 "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  local want=() contains=() w
  for w in "$@"; do
    if [[ $w == +* ]]; then contains+=("${w#+}"); else want+=("$w"); fi
  done
  if ((${#want[@]})); then
    local expected
    expected=$(printf '%s\n' "${want[@]}" | sort | tr '\n' ' ')
    if [[ $got != "$expected" ]]; then
      echo "'$line': got [$got], expected [$expected]"
      failed=1
    fi
  fi
  for w in "${contains[@]}"; do
    if [[ " $got " != *" $w "* ]]; then
      echo "'$line': [$got] lacks $w"
      failed=1
    fi
  done
}

complete_line "qmz4824 re" read report restore
complete_line "qmz4824 st" station
complete_line "qmz4824 an" anlage.dig
complete_line "qmz4824 write " Linie7.DIG anlage.dig sub
complete_line "qmz4824 read --o" --offline --operator --order --out
complete_line "qmz4824 read --out " - Linie7.DIG anlage.dig sub
complete_line "qmz4824 calibrate --port COM1 --g" --gain-reading
complete_line "qmz4824 read --port " +COM1 +COM2 +sim +auto
complete_line "qmz4824 read --port s" sim
# Ports from a stand-in program: a built-in UART only for /dev/ttyS.
cat >lister <<'EOS'
#!/bin/sh
printf '%s\n' '{' '    "ports": [' '        {' '            "byId": "",' '            "device": "/dev/ttyS0",' \
  '        },' '        {' '            "byId": "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0",' \
  '            "device": "/dev/ttyUSB0",' '        }' '    ]' '}'
EOS
chmod +x lister
real_program=$program
program=$work/lister
complete_line "qmz4824 read --port " COM1 COM2 sim auto /dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0 /dev/ttyUSB0
complete_line "qmz4824 read --port /dev/tty" /dev/ttyUSB0
complete_line "qmz4824 read --port /dev/ttyS" /dev/ttyS0
# The same in one word, "--port=P": the port alone where "=" breaks words
# (as in bash), the whole word where it does not.
COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'
complete_line "qmz4824 read --port=/dev/tty" /dev/ttyUSB0
complete_line "qmz4824 read --port=/dev/ttyS" /dev/ttyS0
COMP_WORDBREAKS=$' \t\n"\'><;|&(:'
complete_line "qmz4824 read --port=/dev/serial/" --port=/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0
program=$real_program
complete_line "qmz4824 history --result d" differences
complete_line "qmz4824 history --result c" cancelled
complete_line "qmz4824 history --un" --unit --until
complete_line "qmz4824 report --p" --pdf --port
complete_line "qmz4824 ports --" --json --quiet --verbose
complete_line "qmz4824 --v" --verbose --version
complete_line "qmz4824 -q w" write
[[ $(complete -p qmz4824) == "complete -F _qmz4824 qmz4824" ]] || { echo "not registered"; failed=1; }
((failed)) || echo ok
exit $failed
