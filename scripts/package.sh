#!/usr/bin/env bash
# Builds the Debian package into build-package/ (or $BUILD_DIR):
# build-package/qmz4824_<version>_<arch>.deb. The folder is kept between runs,
# so a second run builds only what changed. Install it with
#   sudo apt install ./build-package/qmz4824_*.deb
# When lintian is installed, it checks the package (errors fail the script).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --package
BUILD_DIR="${BUILD_DIR:-build-package}"
# The program alone, as release build installed under /usr.
BUILD_DIR="$BUILD_DIR" BUILD_TYPE=Release scripts/build.sh -DQMZ_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr "$@"
rm -f "$BUILD_DIR"/*.deb
(cd "$BUILD_DIR" && cpack -G DEB)
deb=$(ls "$BUILD_DIR"/*.deb)
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb"
fi
echo "$deb"
