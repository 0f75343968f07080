#!/usr/bin/env bash
# Formats every C++ file (*.cpp, *.h) of src, tests, bench and fuzz in place
# with the style of .clang-format (clang-format 14, as on Debian 12).
#   --check  changes nothing: lists what is not formatted and exits non-zero
#            when anything is (clang-format --dry-run --Werror)
# Build folders (build*) are skipped. $CLANG_FORMAT names another binary.
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
for arg in "$@"; do
  case "$arg" in
    --check) check=true ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
  esac
done

clang_format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$clang_format" >/dev/null; then
  # clang-format comes with the tests' packages.
  scripts/setup.sh --tests
fi
version=$("$clang_format" --version)
case "$version" in
  *" version 14."*) ;;
  *) echo "format.sh: the style is set for clang-format 14; $version may format differently" >&2 ;;
esac

files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(
  find src tests bench fuzz -type d -name 'build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
    sort -z)

if $check; then
  "$clang_format" --style=file --dry-run --Werror "${files[@]}"
else
  "$clang_format" --style=file -i "${files[@]}"
fi
