#include "gui/pictures.h"

#include <QPainter>
#include <QSvgRenderer>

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

QPixmap renderPicture(const QString& name, QSize size)
{
    initPictures();
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/pictures/") + name);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    return pixmap;
}
