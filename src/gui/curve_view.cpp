/*
 * Paints a configuration's characteristic curve into the whole widget. The source callback is
 * asked for the configuration at every paint, and the widget is filled white while no source is
 * set.
 */
#include "gui/curve_view.h"

#include "report/characteristic_curve.h"

#include <QPainter>

CurveView::CurveView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CurveView::setSource(std::function<const MeterConfiguration&()> source)
{
    source_ = std::move(source);
    update();
}

void CurveView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!source_) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    paintCharacteristicCurve(painter, QRectF(rect()), source_());
}
