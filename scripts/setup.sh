#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any of them is missing.
#   --tests    also what the tests and checks need (validators of the desktop entry and
#              metadata, clang-format for scripts/format.sh, the PostgreSQL server the
#              history's tests start, the JSON Schema validator, xmllint, update-mime-database
#              and man for the file type and manual page checks, pdftotext and pdftoppm for
#              the report's and the label's PDFs, dmtxread for the label's code; lintian,
#              when installed, checks the package)
#   --package  also what building the .deb needs (dpkg-shlibdeps and file)
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev libgl-dev
          qt6-tools-dev qt6-l10n-tools
          libqt6sql6-sqlite libqt6sql6-psql libzint-dev
          fonts-liberation fonts-dejavu-core qt6-translations-l10n)
for arg in "$@"; do
  case "$arg" in
    --tests) packages+=(desktop-file-utils appstream clang-format postgresql python3-jsonschema
                        libxml2-utils shared-mime-info man-db poppler-utils dmtx-utils) ;;
    --package) packages+=(dpkg-dev file) ;;
    *) echo "setup.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
