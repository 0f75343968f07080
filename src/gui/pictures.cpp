#include "gui/pictures.h"

void initPictures()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)registered;
}

QIcon programIcon()
{
    initPictures();
    return QIcon(QStringLiteral(":/pictures/icon.svg"));
}
