#pragma once

#include <QFont>

// Courier New where installed, otherwise the system's fixed-pitch font, at
// the given pixel size (the transfer window's memo, the wizard's reading).
QFont courierFont(int pixelSize);

// The windows' fonts name the families of the original layout ("MS Sans
// Serif", "Arial", "Courier New"); maps them to the nearest families found on
// this system. Calling it more than once is harmless.
void substituteFonts();

// The windows' default font, 8-point "MS Sans Serif" (substituted). The
// program makes it the application's font, so menus, tooltips and message
// boxes match the windows, and no second sans-serif font is loaded at start.
QFont windowFont();
