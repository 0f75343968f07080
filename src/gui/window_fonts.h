#pragma once

#include <QFont>

// Courier New where installed, otherwise the system's fixed-pitch font, at
// the given pixel size (the transfer window's memo, the wizard's reading).
QFont courierFont(int pixelSize);
