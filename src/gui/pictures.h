#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

// Makes the pictures of pictures.qrc (":/pictures/...") available. The
// library is static, so the resource is registered explicitly; calling this
// more than once is harmless.
void initPictures();

// The picture `name` of pictures.qrc ("logo.svg") drawn to fill `size`
// device-independent pixels on a screen of the given device pixel ratio: a
// pixmap of size x ratio pixels carrying that ratio. Each name, size and
// ratio is drawn once and kept for the rest of the run.
QPixmap picture(const QString& name, QSize size, qreal devicePixelRatio);

// The program's icon (the maker's logo letters), drawn through picture() at
// each size the window system asks for, when it asks.
QIcon programIcon();

// Runs `draw` with the widget's device pixel ratio now, and again with the new
// ratio before the widget is painted at another one (its window moved to a
// screen of another scale, or the screen's scale changed), so pictures set up
// by `draw` stay sharp. The watch ends with the widget.
void drawPicturesAtRatio(QWidget* widget, std::function<void(qreal devicePixelRatio)> draw);
