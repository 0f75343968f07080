#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// Makes the pictures of pictures.qrc (":/pictures/...") available. The
// library is static, so the resource is registered explicitly; calling this
// more than once is harmless.
void initPictures();

// The program's icon (the maker's logo letters).
QIcon programIcon();

// The picture ":/pictures/<name>" drawn at the given size on a transparent
// ground (empty when the picture cannot be read).
QPixmap renderPicture(const QString& name, QSize size);
