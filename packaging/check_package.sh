#!/bin/sh
# Builds the Debian package from a build folder into a temporary folder and
# checks what it holds and recommends, and lintian: no error. Skips (77) when lintian is not installed.
#   check_package.sh BUILD_DIR
set -eu
command -v lintian >/dev/null || { echo "lintian is not installed"; exit 77; }
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb=$(ls "$out"/*.deb)
dpkg-deb -c "$deb" | grep -q ' ./usr/share/doc/qmz4824/copyright$'
dpkg-deb -c "$deb" | grep -q ' ./usr/share/doc/qmz4824/changelog.gz$'
dpkg-deb -c "$deb" | grep -q ' ./usr/share/doc/qmz4824/examples/4-20mA_0-1000_relais.dig$'
# The shared history's driver is installed with the package by default.
dpkg-deb -f "$deb" Recommends | grep -q 'libqt6sql6-psql'
lintian --fail-on error "$deb"
