#!/usr/bin/env bash
# Brings translations/qmz4824_en.ts up to date with the texts of the code and
# the windows (lupdate): new German texts appear as unfinished messages to be
# translated, texts no longer used are dropped. The build compiles the .ts
# with lrelease; tests/translations checks that every message is translated.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate6 || command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
"$lupdate" -silent -recursive src -extensions cpp,h,ui -locations none -no-obsolete \
  -source-language de_DE -target-language en_US -ts translations/qmz4824_en.ts
