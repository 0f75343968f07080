#!/usr/bin/env bash
# Installs what is missing, builds the program alone (the tests stay with
# scripts/test.sh) and starts it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_TARGET=qmz4824 scripts/build.sh
exec "${BUILD_DIR:-build}/src/app/qmz4824" "$@"
