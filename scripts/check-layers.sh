#!/usr/bin/env bash
# Checks the layering of src/ (HACKING.md, Layers and Porting) with grep, and
# fails when a rule is broken, naming each place. CTest runs it (layers_check).
#
#   scripts/check-layers.sh [--root DIR]   checks the tree at DIR (default: this one)
#   scripts/check-layers.sh --self-test    breaks every rule in a scratch tree
#                                          and checks that each one is caught
#
# A rule is a function rule_<name> that prints one line per finding
# ("path:line: text") and nothing when the tree keeps it; it runs in the root
# of the tree. A new rule is such a function and its name in RULES, and a
# case of its own in self_test.
set -uo pipefail

RULES=(
  system_headers
  system_paths
  link_without_config
  engine_without_presenters
  engine_without_text_checks
  short_files
)

# The engine's folders: they speak in facts, never in sentences of a client.
ENGINE=(platform config link programming records production)

# Source files of src/ outside the folders given (relative to src/).
sources_outside() {
  local prune=()
  for folder in "$@"; do prune+=(-path "src/$folder" -prune -o); done
  find src "${prune[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print | LC_ALL=C sort
}

# No system header outside src/platform: what a port to another system
# replaces stays in one folder.
rule_system_headers() {
  local headers='unistd\.h|fcntl\.h|termios\.h|signal\.h|csignal|pwd\.h|grp\.h|dirent\.h|poll\.h|dlfcn\.h|spawn\.h|sys/[^>]+|linux/[^>]+|windows\.h|io\.h'
  sources_outside platform | xargs -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($headers)>" /dev/null
}

# No path of the system's process table or sysfs outside src/platform.
rule_system_paths() {
  sources_outside platform | xargs -r grep -nE '"/(proc|sys)(/|")' /dev/null
}

# src/link stands on src/platform alone, never on the configuration.
rule_link_without_config() {
  find src/link -type f \( -name '*.cpp' -o -name '*.h' \) -print | LC_ALL=C sort |
    xargs -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"config/' /dev/null
  grep -nw 'qmz_config' /dev/null src/link/CMakeLists.txt
}

# Source files of the engine's folders.
engine_sources() {
  local folder
  for folder in "${ENGINE[@]}"; do
    [[ -d src/$folder ]] && find "src/$folder" -type f \( -name '*.cpp' -o -name '*.h' \) -print
  done | LC_ALL=C sort
}

# The engine includes no presenter and no client: sentences are made above it.
rule_engine_without_presenters() {
  engine_sources | xargs -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(presentation|cli|gui)/' /dev/null
}

# The engine decides nothing by a text a user can see: no memo line looked
# up, no result compared with a translated text.
rule_engine_without_text_checks() {
  engine_sources | xargs -r grep -nE 'memoLines\.(contains|indexOf|startsWith)|[=!]=[[:space:]]*(tr|QCoreApplication::translate)\(' /dev/null
}

# No source file of src/ over 700 lines: a file that grows past it holds
# more than one thing.
rule_short_files() {
  find src -type f \( -name '*.cpp' -o -name '*.h' \) -print | LC_ALL=C sort |
    xargs -r awk 'FNR == 701 { print FILENAME ":701: more than 700 lines" }' /dev/null
}

check_tree() {
  local root=$1 failed=0 rule findings
  cd "$root" || { echo "check-layers: no tree at $root" >&2; return 2; }
  [[ -d src ]] || { echo "check-layers: $root has no src/" >&2; return 2; }
  for rule in "${RULES[@]}"; do
    findings=$("rule_$rule")
    if [[ -n $findings ]]; then
      failed=1
      while IFS= read -r line; do echo "check-layers: $rule: $line"; done <<<"$findings"
    fi
  done
  return $failed
}

# Each rule must pass on a clean scratch tree and catch its own breach.
self_test() {
  local scratch status=0 rule
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/qmz4824-layers.XXXXXX") || return 2
  trap 'rm -rf "$scratch"' RETURN
  make_clean() {
    rm -rf "$scratch/src"
    mkdir -p "$scratch/src/link" "$scratch/src/platform" "$scratch/src/cli" "$scratch/src/config" "$scratch/src/production"
    printf '#include <unistd.h>\nQString r() { return QStringLiteral("/proc"); }\n' >"$scratch/src/platform/process_unix.cpp"
    printf '#include "platform/files.h"\n// reads /proc/PID/comm through the platform\n' >"$scratch/src/link/ok.cpp"
    printf 'target_link_libraries(qmz_link PUBLIC qmz_platform)\n' >"$scratch/src/link/CMakeLists.txt"
  }
  expect() { # expect RULE FILE TEXT: the rule alone must catch TEXT in FILE
    local rule=$1 file=$2 text=$3 out
    make_clean
    printf '%s\n' "$text" >>"$scratch/$file"
    out=$(check_tree "$scratch")
    if [[ $? -eq 0 || $out != *"check-layers: $rule: $file:"* ]]; then
      echo "self-test: $rule does not catch '$text' in $file" >&2
      status=1
    fi
  }
  make_clean
  if ! (check_tree "$scratch" >/dev/null); then
    echo "self-test: a clean tree fails" >&2
    status=1
  fi
  expect system_headers src/cli/a.cpp '#include <unistd.h>'
  expect system_headers src/cli/a.h '#  include <sys/stat.h>'
  expect system_headers src/link/a.cpp '#include <csignal>'
  expect system_headers src/link/a.cpp '#include <linux/serial.h>'
  expect system_paths src/cli/a.cpp 'QFile f(QStringLiteral("/proc/%1/status"));'
  expect system_paths src/link/a.h 'QString root = QStringLiteral("/sys/class/tty");'
  expect link_without_config src/link/a.cpp '#include "config/settings_file.h"'
  expect link_without_config src/link/CMakeLists.txt 'target_link_libraries(qmz_link PUBLIC qmz_config)'
  expect engine_without_presenters src/link/a.cpp '#include "presentation/port_failure_text.h"'
  expect engine_without_presenters src/production/a.h '#include "cli/cli_result.h"'
  expect engine_without_text_checks src/config/a.cpp 'if (fb.memoLines.contains(line))'
  expect engine_without_text_checks src/production/a.cpp 'if (message == tr("Fertig"))'
  expect short_files src/cli/a.cpp "$(seq 701)"
  [[ $status -eq 0 ]] && echo "self-test: every rule catches its breach"
  return $status
}

root="$(cd "$(dirname "$0")/.." && pwd)"
case "${1:-}" in
  --self-test) self_test; exit $? ;;
  --root) root=${2:?--root needs a folder} ;;
  "") ;;
  *) echo "usage: $0 [--root DIR | --self-test]" >&2; exit 2 ;;
esac
check_tree "$root"
