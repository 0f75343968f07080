#pragma once

#include <QIcon>

// Makes the pictures of pictures.qrc (":/pictures/...") available. The
// library is static, so the resource is registered explicitly; calling this
// more than once is harmless.
void initPictures();

// The program's icon (the maker's logo letters).
QIcon programIcon();
