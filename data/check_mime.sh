#!/bin/sh
# Checks the file type of settings files: the XML is well-formed,
# update-mime-database takes it into a temporary prefix, "*.dig" then means
# application/x-qmz4824-dig, and xdg-mime (where installed) says so of a file.
#   check_mime.sh MIME.xml DESKTOP_ENTRY
set -eu
xml=$1
desktop=$2
xmllint --noout "$xml"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
mkdir -p "$prefix/mime/packages" "$prefix/applications"
cp "$xml" "$prefix/mime/packages/qmz4824.xml"
update-mime-database "$prefix/mime"
grep -q '^50:application/x-qmz4824-dig:\*\.dig$' "$prefix/mime/globs2" || {
  echo "globs2 lacks *.dig:"; cat "$prefix/mime/globs2"; exit 1; }
grep -q '^application/x-qmz4824-dig text/plain$' "$prefix/mime/subclasses" || {
  echo "application/x-qmz4824-dig is no text/plain"; exit 1; }
grep -q '^MimeType=application/x-qmz4824-dig;$' "$desktop" || {
  echo "$desktop does not open application/x-qmz4824-dig"; exit 1; }
if command -v xdg-mime >/dev/null; then
  printf 'default\r\n' > "$prefix/anlage.dig"
  cp "$desktop" "$prefix/applications/"
  type=$(XDG_DATA_HOME="$prefix" XDG_DATA_DIRS="$prefix" XDG_CURRENT_DESKTOP=X-Generic \
         xdg-mime query filetype "$prefix/anlage.dig")
  case $type in
    application/x-qmz4824-dig*) ;;
    *) echo "xdg-mime says $type"; exit 1 ;;
  esac
fi
echo "ok"
