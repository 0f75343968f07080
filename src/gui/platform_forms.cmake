# Writes a window's form for this platform: the fonts of the Windows layout
# ("MS Sans Serif", "Arial", "Courier New") are named by their metric-compatible
# families here, as window_fonts.h names them, so that the windows ask for
# fonts that are installed and Qt needs no fallback search for a missing
# family at start-up. Everything else of the form is copied unchanged.
# Usage: cmake -DIN=<form.ui> -DOUT=<form.ui> -P platform_forms.cmake
file(READ "${IN}" form)
string(REPLACE "<family>MS Sans Serif</family>" "<family>Liberation Sans</family>" form "${form}")
string(REPLACE "<family>Arial</family>" "<family>Liberation Sans</family>" form "${form}")
string(REPLACE "<family>Courier New</family>" "<family>Liberation Mono</family>" form "${form}")
file(WRITE "${OUT}" "${form}")
