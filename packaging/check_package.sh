#!/bin/sh
# Builds the Debian package from a build folder into a temporary folder and
# checks what it holds and what it pulls in: the PostgreSQL driver of a
# line's shared history (libqt6sql6-psql) is in Depends or Recommends, so apt
# installs it by default, and the SQLite driver in Depends. Then, where
# lintian is installed, lintian: no error. Where apt can resolve the package
# from this machine's package lists alone (no network), a simulated install
# of the .deb must resolve and bring the driver (or find it installed).
#   check_package.sh BUILD_DIR
set -eu
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb=$(ls "$out"/*.deb)
failed=0
contents=$(dpkg-deb -c "$deb")
for file in copyright changelog.gz examples/4-20mA_0-1000_relais.dig; do
  printf '%s\n' "$contents" | grep -q " ./usr/share/doc/qmz4824/$file\$" || { echo "the package lacks $file"; failed=1; }
done

# Whether a relation field of the package names a package (as one of its
# alternatives, with or without a version).
names() {
  dpkg-deb -f "$deb" "$1" | tr ',|' '\n\n' | sed -e 's/(.*)//' -e 's/:.*//' -e 's/[[:space:]]//g' | grep -qx "$2"
}
if ! names Depends libqt6sql6-psql && ! names Recommends libqt6sql6-psql; then
  echo "libqt6sql6-psql is neither in Depends nor in Recommends:"
  dpkg-deb -f "$deb" Depends Recommends
  failed=1
fi
if ! names Depends libqt6sql6-sqlite; then
  echo "libqt6sql6-sqlite is not in Depends: $(dpkg-deb -f "$deb" Depends)"
  failed=1
fi

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || failed=1
else
  echo "lintian is not installed: not checked"
fi

# The install as apt would do it, simulated: never the network, never a change.
if command -v apt-get >/dev/null; then
  if plan=$(apt-get --simulate --no-download -o Debug::NoLocking=1 -o APT::Install-Recommends=1 \
    install "$deb" 2>&1); then
    if ! printf '%s\n' "$plan" | grep -q '^Inst libqt6sql6-psql ' &&
      ! dpkg-query -W -f '${Status}\n' libqt6sql6-psql 2>/dev/null | grep -q 'install ok installed'; then
      echo "a simulated install of the package does not bring libqt6sql6-psql:"
      printf '%s\n' "$plan"
      failed=1
    fi
  else
    echo "apt cannot resolve the package from this machine's lists: install not simulated"
  fi
fi
exit $failed
