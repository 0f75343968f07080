#pragma once

#include <QFont>

// The layout's fonts are those of Windows: "MS Sans Serif" and "Arial" for
// text, "Courier New" for fixed-pitch text. Here they are the metric-compatible
// families below; the build writes these names into the windows' forms
// (platform_forms.cmake), so the windows ask for installed fonts.
inline constexpr const char* SansFamily = "Liberation Sans";
inline constexpr const char* MonoFamily = "Liberation Mono";

// The fixed-pitch family where installed, otherwise the system's fixed-pitch
// font, at the given pixel size (the transfer window's memo, the wizard's
// reading).
QFont courierFont(int pixelSize);

// Maps the Windows names, where code asks for them, to the families above and
// their nearest relatives. Calling it more than once is harmless.
void substituteFonts();

// The windows' default font, 8-point "MS Sans Serif" (SansFamily here). The
// program makes it the application's font, so menus, tooltips and message
// boxes match the windows, and no second sans-serif font is loaded at start.
QFont windowFont();
