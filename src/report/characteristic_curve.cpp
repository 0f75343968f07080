/*
 * Derives a meter's characteristic, the display over the input signal, by running the
 * configuration's preview once and then again for each sampled input, and paints it into a
 * rectangle. computeCharacteristicCurve gathers the samples, the scaling points, the test point,
 * the contact thresholds and flags for clipping. CurveGeometry maps input and display values into
 * a plot area inside the rectangle. paintCharacteristicCurve draws the plot from bottom to top:
 * contact bands, grid, thresholds, clip lines, the curve, the test point and the scaling points.
 * All sizes scale with curvePaintUnit, so the plot looks the same on screen and on a printer.
 */
#include "report/characteristic_curve.h"

#include "config/number_syntax.h"
#include "config/program_locale.h"
#include "config/setting_rows.h"
#include "report/report_fonts.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// The display the preview shows for `input` (its test display).
qint32 previewDisplay(const MeterConfiguration& c, double input)
{
    // The copy leaves the caller's configuration untouched; only its test input changes, so the
    // preview's test display is the curve's value at `input`.
    MeterConfiguration copy = c;
    copy.testin1 = canonicalReal(input);
    Feedback fb;
    try {
        RecomputePreview(copy, fb);
    } catch (const ConversionError&) {
        // A threshold that is no number stops the preview after the test
        // display was settled (clamp and polarity).
    }
    return copy.testDisplayValue;
}

qint32 integerOf(const QString& text)
{
    // Text that does not parse gives 0; otherwise the value is rounded and saturated to 32 bits.
    const std::optional<double> v = parseReal(text);
    return v ? roundSaturated32(*v) : 0;
}

// A step of 1, 2 or 5 times a power of ten that cuts span into about `parts`.
double niceStep(double span, int parts, double smallest)
{
    // The smallest step keeps the logarithm defined for a zero span. Example: span 37 in 8 parts
    // gives raw 4.625 and power 1; the first factor reaching it is 5, so the step is 5.
    const double raw = std::max(span / parts, smallest);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double f : {1.0, 2.0, 5.0, 10.0})
        if (raw <= f * power)
            return f * power;
    return 10 * power;
}

QFont curveFont(qreal points, bool bold = false)
{
    QFont f = reportFont(points);
    f.setBold(bold);
    return f;
}

} // namespace

CharacteristicCurve computeCharacteristicCurve(const MeterConfiguration& c, int steps)
{
    CharacteristicCurve curve;
    MeterConfiguration base = c;
    Feedback fb;
    bool stopped = false;
    try {
        // The preview on the unchanged configuration supplies slope, displayAtZero, the test
        // display and the relay thresholds used below.
        RecomputePreview(base, fb);
    } catch (const ConversionError&) {
        stopped = true;
    }
    // A preview that stopped still left what step 1 found.
    const bool scalingLine = fb.preview && fb.preview->scalingLine;
    const std::optional<double> in1 = parseReal(c.skalin1);
    const std::optional<double> in2 = parseReal(c.skalin2);
    const std::optional<double> out1 = parseReal(c.skalout1);
    const std::optional<double> out2 = parseReal(c.skalout2);
    // The curve needs the scaling line from the preview and all four scaling fields as numbers. A
    // stopped preview is only usable if the test input is a number.
    if (!scalingLine || !in1 || !in2 || !out1 || !out2 || (stopped && !parseReal(c.testin1))) {
        curve.message = QCoreApplication::translate("CharacteristicCurve", "keine Berechnung möglich");
        return curve;
    }
    curve.calculable = true;
    curve.unit = c.unitText.trimmed();
    curve.decimalPointCode = c.decimalPointCode;
    curve.scaling1 = {*in1, roundSaturated32(*out1)};
    curve.scaling2 = {*in2, roundSaturated32(*out2)};
    const double test = parseReal(c.testin1).value_or(0);
    curve.test = {test, base.testDisplayValue};
    curve.limitMode = c.limitMode;
    curve.limitOn = integerOf(base.relaisOn);
    curve.limitOff = integerOf(base.relaisOff);
    curve.polarity = c.polarity;

    // The input axis takes in 0, both scaling inputs, the test input and the input maximum. For
    // example, scaling at 4 and 20, test 12 and maximum 20 give 0 to 20. Equal ends widen to a
    // span of 1, so CurveGeometry never divides by zero.
    curve.inputFrom = std::min({0.0, *in1, *in2, test});
    curve.inputTo = std::max({c.inputMaximum, *in1, *in2, test});
    if (!(curve.inputTo > curve.inputFrom))
        curve.inputTo = curve.inputFrom + 1;
    steps = std::max(steps, 1);
    // Gives steps + 1 samples. The last one is set to inputTo exactly, so accumulated rounding
    // cannot stop short of the axis end.
    for (int i = 0; i <= steps; ++i) {
        const double x = i == steps ? curve.inputTo
                                    : curve.inputFrom + (curve.inputTo - curve.inputFrom) * double(i) / steps;
        curve.points.append({x, previewDisplay(c, x)});
    }
    // The straight line before the clamp and the polarity rule, at both ends.
    for (const double x : {curve.inputFrom, curve.inputTo}) {
        // The unclamped line is straight, so its extremes lie at the two axis ends; checking only
        // those finds any overflow or any negative value that positive polarity holds at 0.
        const double raw = x * base.slope + base.displayAtZero;
        curve.clipsAtMaximum = curve.clipsAtMaximum || raw > DisplayMaximum;
        curve.heldAtZero = curve.heldAtZero || (c.polarity == Polarity::Positive && raw < 0);
    }
    for (const CurvePoint& p : curve.points)
        curve.belowDisplayMinimum = curve.belowDisplayMinimum || p.display < DisplayMinimum;
    return curve;
}

QColor curveColour()
{
    return QColor(0, 70, 220);
}

qreal curvePaintUnit(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    // Logical DPI over 96, never below 1: a 96 dpi screen gives 1 and a 300 dpi printer gives
    // 3.125.
    return device ? std::max(1.0, device->logicalDpiX() / 96.0) : 1.0;
}

CurveGeometry::CurveGeometry(const CharacteristicCurve& curve, const QRectF& rect, qreal unit)
{
    // The margins leave room for display labels on the left and for tick numbers and the axis
    // title below.
    plot_ = rect.adjusted(62 * unit, 14 * unit, -18 * unit, -42 * unit);
    inputFrom_ = curve.inputFrom;
    inputTo_ = curve.inputTo;
    // Starting both bounds at 0 keeps zero inside the display range. Thresholds count only while
    // the contact is used. Example: displays from 0 to 1000 give a pad of 80, so the range runs
    // from -80 to 1080. A range narrower than 1 is first widened by 1 on each side.
    double low = 0;
    double high = 0;
    auto take = [&](double v) {
        low = std::min(low, v);
        high = std::max(high, v);
    };
    for (const CurvePoint& p : curve.points)
        take(p.display);
    take(curve.scaling1.display);
    take(curve.scaling2.display);
    if (curve.limitMode != LimitMode::Gwno) {
        take(curve.limitOn);
        take(curve.limitOff);
    }
    if (high - low < 1) {
        high += 1;
        low -= 1;
    }
    const double pad = (high - low) * 0.08;
    displayFrom_ = low - pad;
    displayTo_ = high + pad;
}

QPointF CurveGeometry::at(double input, double display) const
{
    const double fx = (input - inputFrom_) / (inputTo_ - inputFrom_);
    const double fy = (display - displayFrom_) / (displayTo_ - displayFrom_);
    // The y axis is flipped because painter y grows downward, so larger displays sit higher.
    return {plot_.left() + fx * plot_.width(), plot_.bottom() - fy * plot_.height()};
}

void paintCharacteristicCurve(QPainter& painter, const QRectF& rect, const MeterConfiguration& c)
{
    const CharacteristicCurve curve = computeCharacteristicCurve(c);
    const qreal u = curvePaintUnit(painter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setClipRect(rect);
    painter.fillRect(rect, Qt::white);

    // Without a calculation only a frame and the message are drawn. The painter is restored before
    // the early return so that save and restore stay paired.
    if (!curve.calculable) {
        painter.setPen(QPen(QColor(150, 150, 150), 1 * u));
        painter.drawRect(rect.adjusted(u, u, -u, -u));
        painter.setFont(curveFont(11, true));
        painter.setPen(QColor(160, 0, 0));
        painter.drawText(rect, Qt::AlignCenter, curve.message);
        painter.restore();
        return;
    }

    const CurveGeometry g(curve, rect, u);
    const QRectF plot = g.plot();
    const QString unit = curve.unit;
    const auto inputLabel = [&unit](double v) {
        return unit.isEmpty() ? localNumber(v) : localNumber(v) + QLatin1Char(' ') + unit;
    };
    const auto displayLabel = [&curve](double count) {
        return displayCountText(qint64(std::llround(count)), curve.decimalPointCode);
    };
    // Only the y coordinate is used, so any input works; 0 is passed.
    const auto yOf = [&g](double display) { return g.at(0, display).y(); };
    const auto clampY = [&plot](double y) { return std::clamp(y, plot.top(), plot.bottom()); };

    // The contact's state: closed where the display passes ON, open beyond
    // OFF, the hysteresis in between keeps the state it had.
    painter.setFont(curveFont(7));
    const QFontMetricsF small(painter.font());
    if (curve.limitMode != LimitMode::Gwno) {
        const double on = clampY(yOf(curve.limitOn));
        const double off = clampY(yOf(curve.limitOff));
        // In Gwnorm the contact is closed above the ON line and open below OFF; the other modes
        // that draw bands reverse this. The hatched band between the two lines is the hysteresis.
        // A label is drawn only where its area is taller than one line of text.
        const bool above = curve.limitMode == LimitMode::Gwnorm;
        const QRectF closed = above ? QRectF(QPointF(plot.left(), plot.top()), QPointF(plot.right(), on))
                                    : QRectF(QPointF(plot.left(), on), QPointF(plot.right(), plot.bottom()));
        const QRectF open = above ? QRectF(QPointF(plot.left(), off), QPointF(plot.right(), plot.bottom()))
                                  : QRectF(QPointF(plot.left(), plot.top()), QPointF(plot.right(), off));
        const QRectF band(QPointF(plot.left(), std::min(on, off)), QPointF(plot.right(), std::max(on, off)));
        painter.fillRect(closed, QColor(212, 240, 212));
        painter.fillRect(band, QBrush(QColor(240, 200, 120), Qt::BDiagPattern));
        painter.setPen(QColor(30, 110, 30));
        const qreal pad = 3 * u;
        const QRectF closedText = closed.adjusted(pad, pad, -pad, -pad);
        if (closedText.height() > small.height())
            painter.drawText(closedText, (above ? Qt::AlignTop : Qt::AlignBottom) | Qt::AlignLeft,
                             QCoreApplication::translate("CharacteristicCurve", "Kontakt geschlossen"));
        painter.setPen(QColor(110, 110, 110));
        const QRectF openText = open.adjusted(pad, pad, -pad, -pad);
        if (openText.height() > small.height())
            painter.drawText(openText, (above ? Qt::AlignBottom : Qt::AlignTop) | Qt::AlignLeft,
                             QCoreApplication::translate("CharacteristicCurve", "Kontakt offen"));
    }

    // Grid, ticks and numbers.
    painter.setFont(curveFont(7.5));
    const QFontMetricsF fm(painter.font());
    const double xStep = niceStep(curve.inputTo - curve.inputFrom, 8, 1e-6);
    const double yStep = niceStep(g.displayTo() - g.displayFrom(), 6, 1);
    const QPen gridPen(QColor(215, 215, 215), 0.7 * u);
    const QPen textPen(QColor(40, 40, 40));
    for (double x = std::ceil(curve.inputFrom / xStep - 1e-9) * xStep; x <= curve.inputTo + xStep * 1e-6; x += xStep) {
        const double px = g.at(x, 0).x();
        painter.setPen(gridPen);
        painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
        painter.setPen(textPen);
        const double v = std::abs(x) < xStep * 1e-6 ? 0.0 : x;
        painter.drawText(QRectF(px - 40 * u, plot.bottom() + 3 * u, 80 * u, fm.height()), Qt::AlignHCenter,
                         localNumber(v));
    }
    for (double y = std::ceil(g.displayFrom() / yStep) * yStep; y <= g.displayTo(); y += yStep) {
        const double py = yOf(y);
        painter.setPen(gridPen);
        painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        painter.setPen(textPen);
        painter.drawText(QRectF(rect.left(), py - fm.height() / 2, plot.left() - rect.left() - 5 * u, fm.height()),
                         Qt::AlignRight | Qt::AlignVCenter, displayLabel(y));
    }
    painter.setPen(QPen(QColor(90, 90, 90), 1 * u));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    if (g.displayFrom() < 0 && g.displayTo() > 0) {
        painter.setPen(QPen(QColor(90, 90, 90), 0.8 * u));
        painter.drawLine(QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)));
    }

    // Axis titles.
    painter.setFont(curveFont(8, true));
    painter.setPen(textPen);
    const QString xTitle = unit.isEmpty()
                               ? QCoreApplication::translate("CharacteristicCurve", "Eingangssignal")
                               : QCoreApplication::translate("CharacteristicCurve", "Eingangssignal [%1]").arg(unit);
    painter.drawText(QRectF(plot.left(), plot.bottom() + 4 * u + fm.height(), plot.width(), 20 * u),
                     Qt::AlignHCenter | Qt::AlignTop, xTitle);
    painter.save();
    // Rotating by -90 about the left edge makes the title run from bottom to top. The nested save
    // and restore undo the rotation for later drawing.
    painter.translate(rect.left() + 2 * u, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, 0, plot.height(), 14 * u), Qt::AlignHCenter | Qt::AlignTop,
                     QCoreApplication::translate("CharacteristicCurve", "Anzeige"));
    painter.restore();

    // Thresholds.
    painter.setFont(curveFont(7));
    if (curve.limitMode != LimitMode::Gwno) {
        const QColor green(20, 120, 20);
        const struct {
            qint32 value;
            Qt::PenStyle style;
            QString label;
        } lines[] = {{curve.limitOn, Qt::SolidLine,
                      QCoreApplication::translate("CharacteristicCurve", "EIN %1").arg(displayLabel(curve.limitOn))},
                     {curve.limitOff, Qt::DashLine,
                      QCoreApplication::translate("CharacteristicCurve", "AUS %1").arg(displayLabel(curve.limitOff))}};
        for (const auto& line : lines) {
            const double py = yOf(line.value);
            // A threshold outside the plot, beyond half a pixel, gets neither line nor label.
            if (py < plot.top() - 0.5 || py > plot.bottom() + 0.5)
                continue;
            painter.setPen(QPen(green, 1.2 * u, line.style));
            painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
            // In Gwinv the ON label sits below its line and the OFF label above; in other modes it
            // is the other way round. If ON and OFF are equal, both lines take the ON placement.
            const bool onBelow = (line.value == curve.limitOn) == (curve.limitMode == LimitMode::Gwinv);
            const QRectF box(plot.right() - 120 * u, onBelow ? py + 1 * u : py - small.height() - 1 * u, 117 * u,
                             small.height());
            painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, line.label);
        }
    } else {
        painter.setPen(QColor(110, 110, 110));
        painter.drawText(plot.adjusted(4 * u, 3 * u, -4 * u, -3 * u), Qt::AlignTop | Qt::AlignRight,
                         QCoreApplication::translate("CharacteristicCurve", "Grenzkontakt deaktiviert"));
    }

    // Where the display clips.
    const QColor red(190, 30, 30);
    const auto limitLine = [&](qint32 value, const QString& label) {
        const double py = yOf(value);
        // As with thresholds, a clip value outside the displayed range draws nothing.
        if (py < plot.top() - 0.5 || py > plot.bottom() + 0.5)
            return;
        painter.setPen(QPen(red, 1 * u, Qt::DashDotLine));
        painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        painter.drawText(QRectF(plot.left() + 4 * u, py - small.height() - 1 * u, plot.width() / 2, small.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, label);
    };
    if (curve.clipsAtMaximum)
        limitLine(
            DisplayMaximum,
            QCoreApplication::translate("CharacteristicCurve", "Anzeigegrenze %1").arg(displayLabel(DisplayMaximum)));
    if (curve.belowDisplayMinimum)
        limitLine(DisplayMinimum, QCoreApplication::translate("CharacteristicCurve", "unter %1 ohne Minuszeichen")
                                      .arg(displayLabel(DisplayMinimum)));
    if (curve.heldAtZero)
        painter.drawText(plot.adjusted(4 * u, 3 * u, -4 * u, -3 * u), Qt::AlignBottom | Qt::AlignRight,
                         QCoreApplication::translate("CharacteristicCurve", "Polarität +: negative Werte als 0"));

    // The characteristic.
    QPolygonF line;
    for (const CurvePoint& p : curve.points)
        line << g.at(p.input, p.display);
    // The clip reaches 2 units past the plot so the thick stroke is not cut at the frame, while
    // samples beyond the display range are still cut off.
    painter.setClipRect(plot.adjusted(-2 * u, -2 * u, 2 * u, 2 * u));
    painter.setPen(QPen(curveColour(), 2.4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(line);

    // The test input and its display.
    const QPointF testPoint = g.at(curve.test.input, curve.test.display);
    painter.setPen(QPen(QColor(200, 110, 0), 1 * u, Qt::DotLine));
    painter.drawLine(QPointF(testPoint.x(), plot.bottom()), testPoint);
    painter.drawLine(QPointF(plot.left(), testPoint.y()), testPoint);
    painter.setPen(QPen(QColor(200, 110, 0), 1.2 * u));
    painter.setBrush(QColor(255, 170, 40));
    QPolygonF diamond;
    const qreal d = 4.5 * u;
    diamond << testPoint + QPointF(0, -d) << testPoint + QPointF(d, 0) << testPoint + QPointF(0, d)
            << testPoint + QPointF(-d, 0);
    painter.drawPolygon(diamond);
    // The clip goes back to the whole rectangle so the test label may extend past the plot.
    painter.setClipRect(rect);
    painter.setPen(QColor(150, 80, 0));
    painter.setFont(curveFont(7));
    const QString testText = QCoreApplication::translate("CharacteristicCurve", "Test: %1 → %2")
                                 .arg(inputLabel(curve.test.input), displayLabel(curve.test.display));
    // The label goes to the side facing the plot's centre, and vertically away from the centre
    // too. The offset of 207 is the box width of 200 plus a gap of 7.
    const bool right = testPoint.x() < plot.center().x();
    painter.drawText(QRectF(right ? testPoint.x() + 7 * u : testPoint.x() - 207 * u,
                            testPoint.y() + (testPoint.y() < plot.center().y() ? 5 * u : -5 * u - small.height()),
                            200 * u, small.height()),
                     (right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, testText);

    // The scaling points.
    painter.setFont(curveFont(7.5, true));
    const struct {
        CurvePoint point;
        QString name;
    } points[] = {{curve.scaling1, QCoreApplication::translate("CharacteristicCurve", "P1")},
                  {curve.scaling2, QCoreApplication::translate("CharacteristicCurve", "P2")}};
    for (const auto& p : points) {
        const QPointF at = g.at(p.point.input, p.point.display);
        painter.setPen(QPen(QColor(170, 0, 0), 1.4 * u));
        painter.setBrush(Qt::white);
        painter.drawEllipse(at, 4.5 * u, 4.5 * u);
        const QString label =
            QStringLiteral("%1 (%2 | %3)").arg(p.name, inputLabel(p.point.input), displayLabel(p.point.display));
        // The scaling labels follow the same rule, with a gap of 8 units past the circle and the
        // label raised above the point.
        const bool toRight = at.x() < plot.center().x();
        painter.drawText(QRectF(toRight ? at.x() + 8 * u : at.x() - 208 * u, at.y() - 4 * u - small.height() * 1.3,
                                200 * u, small.height() * 1.3),
                         (toRight ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, label);
    }
    painter.restore();
}
