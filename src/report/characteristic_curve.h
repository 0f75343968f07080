#pragma once

#include "config/meter_configuration.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// One point of the characteristic: an input value (in the device type's
// unit) and the display the meter shows for it, in display counts.
struct CurvePoint {
    double input = 0;
    qint32 display = 0;

    friend bool operator==(const CurvePoint&, const CurvePoint&) = default;
};

// What the meter does with a configuration, as the curve shows it. Every
// display value is the preview's (RecomputePreview on a copy with the input
// as test input), so the curve follows the same rounding, upper clamp and
// polarity rule as the main window's test display.
struct CharacteristicCurve {
    // False when the preview cannot compute the scaling line ("keine
    // Berechnung möglich"); nothing else is then filled in but `message`.
    bool calculable = false;
    QString message;

    double inputFrom = 0; // the input axis: 0 (or a lower scaling point) ...
    double inputTo = 0;   // ... the device type's full scale (or a higher point)
    QString unit;         // "mA", "V" (empty without a device type)
    int decimalPointCode = 4;
    QList<CurvePoint> points; // from inputFrom to inputTo in equal steps
    // The scaling points as typed (display values as integers).
    CurvePoint scaling1;
    CurvePoint scaling2;
    CurvePoint test; // the test input and its display
    LimitMode limitMode = LimitMode::Gwnorm;
    qint32 limitOn = 0; // after the preview's order repair
    qint32 limitOff = 0;
    Polarity polarity = Polarity::Bipolar;
    // The computed line reaches the upper clamp (9999), falls below -1999
    // (shown without minus), or is held at 0 by the polarity "+".
    bool clipsAtMaximum = false;
    bool belowDisplayMinimum = false;
    bool heldAtZero = false;
};

// The default number of steps between inputFrom and inputTo.
constexpr int CurveSteps = 400;

CharacteristicCurve computeCharacteristicCurve(const MeterConfiguration& c, int steps = CurveSteps);

// The colour of the characteristic line (the report's pixel check looks for it).
QColor curveColour();

// Where the curve's plot lies in a rectangle given to paintCharacteristicCurve,
// and where an input and a display value land in it.
class CurveGeometry {
public:
    CurveGeometry(const CharacteristicCurve& curve, const QRectF& rect, qreal unit);
    QRectF plot() const { return plot_; }
    double displayFrom() const { return displayFrom_; }
    double displayTo() const { return displayTo_; }
    QPointF at(double input, double display) const;

private:
    QRectF plot_;
    double inputFrom_ = 0;
    double inputTo_ = 1;
    double displayFrom_ = 0;
    double displayTo_ = 1;
};

// The size unit of a paint device: 1 on a 96 dpi screen, more on a printer.
qreal curvePaintUnit(const QPainter& painter);

// Draws the characteristic of c into rect on any paint device: input across,
// display up, German numbers, the two scaling points, the display limits
// where the value clips, the thresholds ON and OFF with the contact's state
// shaded, the test input and its display. Says "keine Berechnung möglich"
// instead where the preview cannot compute.
void paintCharacteristicCurve(QPainter& painter, const QRectF& rect, const MeterConfiguration& c);
