# bash completion for qmz4824                                -*- shell-script -*-
# Commands, their options, the ports "qmz4824 ports" lists and settings files (*.dig).

_qmz4824_ports()
{
    # COM1/COM2 and the simulated meter, then every device and by-id name
    # the program lists (listing opens no device). Built-in UARTs
    # (/dev/ttyS*) are on many PCs a console or nothing at all: they are
    # offered only once the word typed begins with /dev/ttyS.
    local cur=$1 ports="COM1 COM2 sim auto" port
    for port in $("${_qmz4824_program:-qmz4824}" ports --json 2>/dev/null |
        sed -n 's/^ *"\(device\|byId\)": "\(\/[^"]*\)",\{0,1\}$/\2/p'); do
        if [[ $port != /dev/ttyS* || $cur == /dev/ttyS* ]]; then
            ports+=" $port"
        fi
    done
    printf '%s\n' $ports
}

_qmz4824_options()
{
    local common="-v --verbose -q --quiet --json"
    local unit="--port --trace --log --db --offline --spool-max --no-record --unit --operator --order --station --no-progress"
    case $1 in
        ports) echo "$common" ;;
        read) echo "$common $unit --events --base --out --words-out" ;;
        write) echo "$common $unit --events --no-verify" ;;
        verify) echo "$common $unit --events" ;;
        calibrate) echo "$common $unit --offset-reading --gain-reading" ;;
        restore) echo "$common $unit --events --words --from-log --entry --record --force" ;;
        station) echo "$common --port --log --db --offline --spool-max --no-record --unit --operator --order --station --no-progress --events --no-verify --serials --serial-from --require-serial --no-rework" ;;
        history) echo "$common --db --unit --since --until --station --result --csv --limit" ;;
        yield) echo "$common --db --since --until --station --order --by --csv" ;;
        report) echo "$common $unit --record --pdf" ;;
        label) echo "$common --db --unit --record --pdf --size" ;;
    esac
}

_qmz4824()
{
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion -n = || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi
    local _qmz4824_program=${words[0]}

    local commands="ports read write verify calibrate restore history station report label yield"
    local globals="-v --verbose -q --quiet --no-progress"
    local command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            ports | read | write | verify | calibrate | restore | history | station | report | label | yield)
                command=${words[i]}
                break
                ;;
        esac
    done

    case $prev in
        --port)
            COMPREPLY=($(compgen -W "$(_qmz4824_ports "$cur")" -- "$cur"))
            return
            ;;
        --pdf)
            COMPREPLY=($(compgen -W "-" -- "$cur") $(compgen -f -X '!*.[pP][dD][fF]' -- "$cur") $(compgen -d -- "$cur"))
            compopt -o filenames 2>/dev/null
            return
            ;;
        --base | --out)
            [[ $prev == --out ]] && COMPREPLY=($(compgen -W "-" -- "$cur"))
            COMPREPLY+=($(compgen -f -X '!*.[dD][iI][gG]' -- "$cur") $(compgen -d -- "$cur"))
            compopt -o filenames 2>/dev/null
            return
            ;;
        --words-out | --words | --from-log | --log | --trace | --db | --serials)
            [[ $prev == --words-out || $prev == --serials ]] && COMPREPLY=($(compgen -W "-" -- "$cur"))
            COMPREPLY+=($(compgen -f -- "$cur"))
            compopt -o filenames 2>/dev/null
            return
            ;;
        --result)
            COMPREPLY=($(compgen -W "ok usage_error reading_missing reading_refused port_unavailable no_interface meter_silent
                transfer_failed differences file_error record_failed interrupted refused cancelled" -- "$cur"))
            return
            ;;
        --size)
            COMPREPLY=($(compgen -W "50x25 62x29 57x32 40x20" -- "$cur"))
            return
            ;;
        --by)
            COMPREPLY=($(compgen -W "hour day station port cause" -- "$cur"))
            return
            ;;
        --offline)
            COMPREPLY=($(compgen -W "spool stop" -- "$cur"))
            return
            ;;
        --spool-max)
            COMPREPLY=($(compgen -W "1h 4h 8h 24h" -- "$cur"))
            return
            ;;
        --offset-reading | --gain-reading | --entry | --record | --unit | --operator | --since | --until | --station | --limit | --order | --serial-from)
            return
            ;;
    esac

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "$globals -h --help --version --desktop" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
            # "qmz4824 FILE.dig" opens the window with the file.
            COMPREPLY+=($(compgen -f -X '!*.[dD][iI][gG]' -- "$cur"))
            compopt -o filenames 2>/dev/null
        fi
        return
    fi

    # "--port=P" in one word: the ports after the "=". Where "=" breaks words
    # (bash's default) the line keeps "--port=" and takes the port alone.
    if [[ $cur == --port=* ]]; then
        local value=${cur#--port=}
        COMPREPLY=($(compgen -W "$(_qmz4824_ports "$value")" -- "$value"))
        [[ ${COMP_WORDBREAKS-} == *=* ]] || COMPREPLY=("${COMPREPLY[@]/#/--port=}")
        return
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_qmz4824_options "$command")" -- "$cur"))
        return
    fi
    case $command in
        write | verify | calibrate | station | report)
            COMPREPLY=($(compgen -f -X '!*.[dD][iI][gG]' -- "$cur") $(compgen -d -- "$cur"))
            compopt -o filenames 2>/dev/null
            ;;
    esac
} &&
    complete -F _qmz4824 qmz4824
