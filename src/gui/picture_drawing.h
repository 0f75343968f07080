#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QSvgRenderer>

#include <cmath>

// Draws an SVG picture to fill an image of pixelSize pixels, on a transparent
// ground. The program draws this way when a picture is shown at a size or
// pixel ratio that was not drawn at build time, and the build draws its
// pictures this way (picture_baker), so both give the same pixels.
inline QImage drawPicture(QSvgRenderer& renderer, QSize pixelSize)
{
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return image;
}

// The pixel size of a picture of size device-independent pixels at a pixel
// ratio: whole pixels, rounded up.
inline QSize picturePixelSize(QSize size, qreal devicePixelRatio)
{
    return QSize(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio)));
}
