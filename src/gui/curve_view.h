#pragma once

#include "config/meter_configuration.h"

#include <QWidget>

#include <functional>

// Draws the characteristic curve of a configuration (paintCharacteristicCurve)
// each time it paints; the configuration comes from its source, asked at
// every paint.
class CurveView : public QWidget {
    Q_OBJECT
public:
    explicit CurveView(QWidget* parent = nullptr);
    void setSource(std::function<const MeterConfiguration&()> source);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<const MeterConfiguration&()> source_;
};
