/*
 * Turns counted yield figures into Pareto bars, hour lists, locale-formatted text and two QPainter
 * charts. paretoBars and hourStarts build the data that a YieldChart carries, the text functions
 * put it into words through yieldLocale, and paintYieldHours and paintYieldPareto draw it into a
 * given rectangle. Both painters save the painter state, clip to the rectangle, fill it white and
 * restore the state before they return. When there is nothing to show, they draw a framed message
 * instead. All their sizes are multiples of curvePaintUnit, and the helpers in the anonymous
 * namespace supply the fonts, legend, empty panel and axis-label spacing they share.
 */
#include "report/yield_chart.h"

#include "config/program_language.h"
#include "report/characteristic_curve.h"
#include "report/report_fonts.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// So many hours at most (a year and a bit): a range beyond is cut at its end.
constexpr int HoursAtMost = 24 * 400;

// Formats an integer in yieldLocale, so a change of program language takes effect on the next
// call.
QString count(qint64 n)
{
    return yieldLocale().toString(n);
}

// The smallest of 1, 2, 5 times a power of ten at or above `raw`.
qint64 niceCeiling(qint64 raw)
{
    // Tries 1, 2 and 5 at each power of ten. For example, raw 37 fails at 1, 2, 5, 10 and 20, then
    // returns 50. A raw of zero or below returns 1 on the first test.
    qint64 power = 1;
    while (true) {
        for (const qint64 f : {1, 2, 5})
            if (raw <= f * power)
                return f * power;
        power *= 10;
    }
}

QFont chartFont(qreal points, bool bold = false)
{
    QFont f = reportFont(points);
    f.setBold(bold);
    return f;
}

// An hour's start as shown: the local time ("14:00", "2:00 PM").
QString hourText(const QDateTime& start)
{
    // Converts to local time before formatting, so the UTC hour starts appear in local wall-clock
    // time.
    return yieldLocale().toString(start.toLocalTime().time(), QLocale::ShortFormat);
}

QString dayText(const QDateTime& start)
{
    return yieldLocale().toString(start.toLocalTime().date(), QLocale::ShortFormat);
}

// The legend: a box of each colour with its name, from the left of `at`.
void paintLegend(QPainter& painter, QPointF at, qreal u, const QList<std::pair<QColor, QString>>& entries,
                 bool lastIsLine)
{
    // at.y() is the text baseline, and each box reaches 9u above it and 1u below. x advances by
    // the box, a 4u gap, the name's width and a 14u gap. With lastIsLine, the last entry is drawn
    // as a 2u line so that it matches a plotted line.
    painter.setFont(chartFont(8));
    const QFontMetricsF fm(painter.font());
    qreal x = at.x();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto& [colour, name] = entries[i];
        const QRectF box(x, at.y() - 9 * u, 10 * u, 10 * u);
        if (lastIsLine && i == entries.size() - 1) {
            painter.setPen(QPen(colour, 2 * u));
            painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
        } else {
            painter.fillRect(box, colour);
        }
        painter.setPen(Qt::black);
        painter.drawText(QPointF(box.right() + 4 * u, at.y()), name);
        x = box.right() + 4 * u + fm.horizontalAdvance(name) + 14 * u;
    }
}

void paintEmpty(QPainter& painter, const QRectF& rect, qreal u, const QString& text)
{
    // The frame is inset by u so that its stroke stays inside the clipped rectangle.
    painter.setPen(QPen(QColor(180, 180, 180), u));
    painter.drawRect(rect.adjusted(u, u, -u, -u));
    painter.setFont(chartFont(10));
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// Every how many hours a time is written under the axis, so that the
// labels do not touch.
int labelStep(qreal slot, qreal labelWidth)
{
    // Returns the first step whose total width fits the label. For example, with slot 5u and label
    // 40u, steps 1 to 6 give 5u to 30u and step 12 gives 60u, so the result is 12. The steps from
    // 24 up are whole days (1, 2, 3, 7, 14 and 30), and the fallback is 60 days.
    for (const int step : {1, 2, 3, 4, 6, 12, 24, 48, 72, 168, 336, 720})
        if (step * slot >= labelWidth)
            return step;
    return 24 * 60;
}

} // namespace

// Example with atMost 2 and causes A 5, B 0, C 3, D 3: B is dropped and the stable sort keeps C
// before D. Then C and D fold into "übrige Ursachen (2)" with 6, the total is 11, and the shares
// are 5/11 and 1. The folded bar may be larger than the bars before it.
QList<YieldParetoBar> paretoBars(const QList<YieldCauseCount>& causes, int atMost)
{
    QList<YieldCauseCount> sorted;
    for (const YieldCauseCount& c : causes)
        if (c.failed > 0)
            sorted.append(c);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const YieldCauseCount& a, const YieldCauseCount& b) { return a.failed > b.failed; });
    // The clamp keeps atMost - 1 at zero or above for the resize. With atMost 1, every cause folds
    // into the single rest bar.
    atMost = std::max(1, atMost);
    if (sorted.size() > atMost) {
        YieldCauseCount rest;
        const qsizetype folded = sorted.size() - (atMost - 1);
        rest.cause = QCoreApplication::translate("YieldChart", "übrige Ursachen (%1)").arg(folded);
        for (qsizetype i = atMost - 1; i < sorted.size(); ++i)
            rest.failed += sorted[i].failed;
        sorted.resize(atMost - 1);
        sorted.append(rest);
    }
    // Only positive counts remain, so total is above zero whenever there is a bar to divide for.
    // Empty input gives an empty list and no division.
    qint64 total = 0;
    for (const YieldCauseCount& c : sorted)
        total += c.failed;
    QList<YieldParetoBar> bars;
    qint64 running = 0;
    for (const YieldCauseCount& c : sorted) {
        running += c.failed;
        bars.append({c.cause, c.failed, double(running) / double(total)});
    }
    return bars;
}

QList<QDateTime> hourStarts(const QDateTime& since, const QDateTime& until)
{
    QList<QDateTime> hours;
    if (!since.isValid() || !until.isValid())
        return hours;
    // Truncates to the hour in UTC, so 14:37:12 becomes 14:00. Stepping by 3600 seconds in UTC
    // avoids the local clock's repeated or skipped hours.
    QDateTime t = since.toUTC();
    t.setTime(QTime(t.time().hour(), 0));
    // With until at 16:00, the list holds 14:00 and 15:00; with until at 16:01, it also holds
    // 16:00. The list stops at HoursAtMost entries.
    for (const QDateTime end = until.toUTC(); t < end && hours.size() < HoursAtMost; t = t.addSecs(3600))
        hours.append(t);
    return hours;
}

QLocale yieldLocale()
{
    return installedProgramLanguage() == ProgramLanguage::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                                  : QLocale(QLocale::German, QLocale::Germany);
}

QString yieldPercentText(double share)
{
    // For example, 0.935 becomes "93,5". The "%1 %" template itself is translated, so the space
    // before the sign can differ by language.
    return QCoreApplication::translate("YieldChart", "%1 %").arg(yieldLocale().toString(share * 100.0, 'f', 1));
}

QString firstPassYieldText(const std::optional<double>& yield)
{
    // An en dash stands in for the percentage when there is no first attempt.
    return QCoreApplication::translate("YieldChart", "Erstdurchlauf-Ausbeute %1")
        .arg(yield ? yieldPercentText(*yield) : QString::fromUtf8("–"));
}

QString yieldTotalsText(const YieldChart& c)
{
    return QCoreApplication::translate(
               "YieldChart", "Geräte: %1 · bestanden: %2 · fehlgeschlagen: %3 · unterbrochen: %4 · Wiederholungen: %5")
        .arg(count(c.units), count(c.passed), count(c.failed), count(c.interrupted), count(c.retests));
}

QString yieldHoursDescription(const YieldChart& chart)
{
    // Uses the same sentence that paintYieldHours shows in its empty panel.
    if (chart.stations.isEmpty())
        return QCoreApplication::translate("YieldChart", "Keine Läufe in diesem Zeitraum.");
    QStringList parts;
    for (const YieldStationHours& s : chart.stations) {
        qint64 passed = 0;
        qint64 failed = 0;
        QStringList hours;
        // The loop is bounded by both the cells and the hours, so lists of unequal length cannot
        // be read past their end. Hours without runs are left out of the words, and a station
        // without any runs is still listed with zeros.
        for (qsizetype h = 0; h < s.cells.size() && h < chart.hours.size(); ++h) {
            const YieldHourCell& cell = s.cells[h];
            passed += cell.passed;
            failed += cell.failed;
            if (cell.passed + cell.failed > 0)
                hours << QCoreApplication::translate("YieldChart", "ab %1 %2: %3 bestanden, %4 fehlgeschlagen")
                             .arg(dayText(chart.hours[h]), hourText(chart.hours[h]), count(cell.passed),
                                  count(cell.failed));
        }
        parts << QCoreApplication::translate("YieldChart", "Station %1: %2 bestanden, %3 fehlgeschlagen")
                         .arg(s.station, count(passed), count(failed))
                     + (hours.isEmpty() ? QString() : QStringLiteral("; ") + hours.join(QStringLiteral("; ")));
    }
    // Stations are joined with ". ", and their hours with "; " inside each station's sentence.
    return parts.join(QStringLiteral(". ")) + QLatin1Char('.');
}

QString yieldParetoDescription(const YieldChart& chart)
{
    if (chart.pareto.isEmpty())
        return QCoreApplication::translate("YieldChart", "Keine fehlgeschlagenen Läufe in diesem Zeitraum.");
    QStringList parts;
    for (const YieldParetoBar& bar : chart.pareto)
        parts << QCoreApplication::translate("YieldChart", "%1: %2 fehlgeschlagen, kumuliert %3")
                     .arg(bar.cause, count(bar.failed), yieldPercentText(bar.cumulativeShare));
    return parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

QColor passedColour()
{
    // The same colours are used for the legends and the bars, so the two always match.
    return QColor(46, 139, 87);
}

QColor failedColour()
{
    return QColor(200, 40, 40);
}

QColor cumulativeColour()
{
    return QColor(0, 70, 220);
}

void paintYieldHours(QPainter& painter, const QRectF& rect, const YieldChart& chart)
{
    const qreal u = curvePaintUnit(painter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The clip keeps labels and bars that overrun, such as long station names or tall bars, inside
    // rect.
    painter.setClipRect(rect);
    painter.fillRect(rect, Qt::white);
    if (chart.stations.isEmpty() || chart.hours.isEmpty()) {
        paintEmpty(painter, rect, u, QCoreApplication::translate("YieldChart", "Keine Läufe in diesem Zeitraum."));
        painter.restore();
        return;
    }

    painter.setFont(chartFont(9, true));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(rect.left() + 8 * u, rect.top() + 14 * u),
                     QCoreApplication::translate("YieldChart", "Läufe je Stunde und Station"));
    const QFontMetricsF bold(painter.font());
    // The legend starts 24u after the end of the bold title, on the title's baseline.
    paintLegend(
        painter,
        QPointF(rect.left() + 8 * u
                    + bold.horizontalAdvance(QCoreApplication::translate("YieldChart", "Läufe je Stunde und Station"))
                    + 24 * u,
                rect.top() + 14 * u),
        u,
        {{passedColour(), QCoreApplication::translate("YieldChart", "bestanden")},
         {failedColour(), QCoreApplication::translate("YieldChart", "fehlgeschlagen")}},
        false);

    // The margins leave 46u at the left for the 42u-wide scale labels, 24u at the top for the
    // title and legend, and 32u at the bottom for the hour and day labels.
    const QRectF plot = rect.adjusted(46 * u, 24 * u, -12 * u, -32 * u);
    // The start value of 1 keeps top at 1 or more, so the divisions below never divide by zero.
    // One top serves every station; for example, a highest cell of 37 gives a shared top of 50.
    qint64 highest = 1;
    for (const YieldStationHours& s : chart.stations)
        for (const YieldHourCell& c : s.cells)
            highest = std::max(highest, c.passed + c.failed);
    const qint64 top = niceCeiling(highest);
    const qsizetype n = chart.hours.size();
    const qreal slot = plot.width() / qreal(n);
    // The bar takes 70% of its slot but never less than one unit, so a long range still shows a
    // mark.
    const qreal barWidth = std::max<qreal>(1, slot * 0.7);
    // Each station gets an equal share of the plot's height, in the order of chart.stations.
    const qreal panelHeight = plot.height() / qreal(chart.stations.size());

    painter.setFont(chartFont(7.5));
    const QFontMetricsF small(painter.font());
    for (qsizetype i = 0; i < chart.stations.size(); ++i) {
        const YieldStationHours& s = chart.stations[i];
        const QRectF panel(plot.left(), plot.top() + qreal(i) * panelHeight, plot.width(), panelHeight);
        const qreal titleHeight = small.height() + 2 * u;
        // Leaves room for the station's title above the bars and a 3u gap below them.
        const QRectF bars = panel.adjusted(0, titleHeight, 0, -3 * u);
        // The panel's scale: 0 and the top, with a light line at the top.
        painter.setPen(QPen(QColor(225, 225, 225), u));
        painter.drawLine(QPointF(bars.left(), bars.top()), QPointF(bars.right(), bars.top()));
        painter.setPen(QColor(80, 80, 80));
        painter.drawText(QRectF(rect.left(), bars.top() - small.height() / 2, 42 * u, small.height()),
                         Qt::AlignRight | Qt::AlignVCenter, count(top));
        painter.drawText(QRectF(rect.left(), bars.bottom() - small.height() / 2, 42 * u, small.height()),
                         Qt::AlignRight | Qt::AlignVCenter, count(0));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(panel.left() + 2 * u, panel.top(), panel.width(), titleHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         small.elidedText(QCoreApplication::translate("YieldChart", "Station %1").arg(s.station),
                                          Qt::ElideRight, panel.width()));
        for (qsizetype h = 0; h < n && h < s.cells.size(); ++h) {
            const YieldHourCell& c = s.cells[h];
            // Centres the bar in its slot. For example, with slot 10u and barWidth 7u, the bar
            // begins 1.5u into the slot.
            const qreal x = bars.left() + qreal(h) * slot + (slot - barWidth) / 2;
            // The bars are stacked: passed from the bottom, failed on top. For example, with top
            // 50, a height of 100u, 30 passed and 10 failed, passed fills 0–60u and failed fills
            // 60–80u.
            const qreal passedHeight = bars.height() * qreal(c.passed) / qreal(top);
            const qreal failedHeight = bars.height() * qreal(c.failed) / qreal(top);
            if (c.passed > 0)
                painter.fillRect(QRectF(x, bars.bottom() - passedHeight, barWidth, passedHeight), passedColour());
            if (c.failed > 0)
                painter.fillRect(QRectF(x, bars.bottom() - passedHeight - failedHeight, barWidth, failedHeight),
                                 failedColour());
        }
        painter.setPen(QPen(QColor(120, 120, 120), u));
        painter.drawLine(QPointF(bars.left(), bars.bottom()), QPointF(bars.right(), bars.bottom()));
    }

    // The hours under the last panel, the day where it begins or changes.
    const int step = labelStep(slot, small.horizontalAdvance(hourText(chart.hours.first())) + 10 * u);
    painter.setPen(QColor(60, 60, 60));
    QDate lastDay;
    for (qsizetype h = 0; h < n; ++h) {
        const QDateTime local = chart.hours[h].toLocalTime();
        const int hour = local.time().hour();
        // Below a day, hours divisible by the step are labelled; with step 6, that is 0, 6, 12 and
        // 18. From a day up, only midnights are labelled, on days where day % d equals 1 % d for d
        // = step/24. Step 48 labels days 1, 3, 5 and so on, and step 24 labels every midnight.
        const bool labelled = step < 24 ? hour % step == 0
                                        : hour == 0 && local.date().day() % (step / 24) == 1 % (step / 24);
        if (!labelled)
            continue;
        // The tick marks the left edge of the slot, which is where the hour begins.
        const qreal x = plot.left() + qreal(h) * slot;
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3 * u));
        const QRectF label(x - 40 * u, plot.bottom() + 3 * u, 80 * u, small.height());
        if (step < 24)
            painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, hourText(chart.hours[h]));
        // lastDay starts invalid, so the first label always shows its date. The date sits one line
        // below the hour, or in the hour's place when the step is a day or more.
        if (local.date() != lastDay) {
            painter.drawText(label.translated(0, step < 24 ? small.height() : 0), Qt::AlignHCenter | Qt::AlignTop,
                             dayText(chart.hours[h]));
            lastDay = local.date();
        }
    }
    painter.restore();
}

void paintYieldPareto(QPainter& painter, const QRectF& rect, const YieldChart& chart)
{
    const qreal u = curvePaintUnit(painter);
    painter.save();
    // Antialiasing is on here for the cumulative line and its dots.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setClipRect(rect);
    painter.fillRect(rect, Qt::white);
    if (chart.pareto.isEmpty()) {
        paintEmpty(painter, rect, u,
                   QCoreApplication::translate("YieldChart", "Keine fehlgeschlagenen Läufe in diesem Zeitraum."));
        painter.restore();
        return;
    }

    painter.setFont(chartFont(9, true));
    painter.setPen(Qt::black);
    const QString title = QCoreApplication::translate("YieldChart", "Ursachen der Fehlschläge");
    painter.drawText(QPointF(rect.left() + 8 * u, rect.top() + 14 * u), title);
    const QFontMetricsF bold(painter.font());
    paintLegend(painter, QPointF(rect.left() + 8 * u + bold.horizontalAdvance(title) + 24 * u, rect.top() + 14 * u), u,
                {{failedColour(), QCoreApplication::translate("YieldChart", "fehlgeschlagen")},
                 {cumulativeColour(), QCoreApplication::translate("YieldChart", "kumulierter Anteil")}},
                true);

    painter.setFont(chartFont(7.5));
    const QFontMetricsF small(painter.font());
    // The height leaves room for two lines of a wrapped cause name under each bar.
    const qreal labelHeight = 2 * small.lineSpacing() + 4 * u;
    // The margins leave 46u at each side for the count scale on the left and the percent scale on
    // the right. At the top, they leave room for the title plus one text line for the count above
    // a bar.
    const QRectF plot = rect.adjusted(46 * u, 28 * u + small.height(), -46 * u, -labelHeight - 4 * u);
    // The scale's top is niceCeiling of the first bar's count, at least 1; for example, 23 gives
    // 50.
    const qint64 top = niceCeiling(std::max<qint64>(1, chart.pareto.first().failed));
    const qsizetype n = chart.pareto.size();
    const qreal slot = plot.width() / qreal(n);
    // The bar takes 60% of its slot, capped at 90u so that a few bars do not grow very wide.
    const qreal barWidth = std::min(slot * 0.6, 90 * u);

    // The scales: failed runs at the left, the cumulative share at the right.
    for (const double f : {0.0, 0.5, 1.0}) {
        const qreal y = plot.bottom() - f * plot.height();
        painter.setPen(QPen(QColor(225, 225, 225), u));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(QColor(80, 80, 80));
        const QRectF left(rect.left(), y - small.height() / 2, 42 * u, small.height());
        // niceCeiling returns 1, 2 or 5 times a power of ten, so only a top of 1 or 5 is odd. In
        // those cases the middle count, such as 2.5, is left off; a top of 50 gets 25.
        if (f == 0.0 || f == 1.0 || top % 2 == 0)
            painter.drawText(left, Qt::AlignRight | Qt::AlignVCenter, count(qint64(std::llround(f * double(top)))));
        painter.setPen(cumulativeColour());
        painter.drawText(QRectF(plot.right() + 4 * u, y - small.height() / 2, 42 * u, small.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QCoreApplication::translate("YieldChart", "%1 %").arg(yieldLocale().toString(int(f * 100))));
    }

    QPainterPath line;
    for (qsizetype i = 0; i < n; ++i) {
        const YieldParetoBar& bar = chart.pareto[i];
        const qreal centre = plot.left() + (qreal(i) + 0.5) * slot;
        const qreal height = plot.height() * qreal(bar.failed) / qreal(top);
        painter.fillRect(QRectF(centre - barWidth / 2, plot.bottom() - height, barWidth, height), failedColour());
        painter.setPen(Qt::black);
        // The count is written just above its bar, in a box as wide as the slot.
        painter.drawText(QRectF(centre - slot / 2, plot.bottom() - height - small.height() - u, slot, small.height()),
                         Qt::AlignHCenter | Qt::AlignBottom, count(bar.failed));
        // The cause wraps within the slot less 2u on each side, in up to two lines of the reserved
        // height.
        painter.drawText(QRectF(centre - slot / 2 + 2 * u, plot.bottom() + 4 * u, slot - 4 * u, labelHeight),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, bar.cause);
        // The point's height is the share of the plot height, so the last bar's share of 1 reaches
        // the top of the plot.
        const QPointF point(centre, plot.bottom() - bar.cumulativeShare * plot.height());
        if (i == 0)
            line.moveTo(point);
        else
            line.lineTo(point);
    }
    painter.setPen(QPen(QColor(120, 120, 120), u));
    // The baseline is drawn after the bars, so it lies over their bottom edges.
    painter.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));
    painter.setPen(QPen(cumulativeColour(), 2 * u));
    // Without the brush reset, the brush would fill the path's outline with the line colour.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    painter.setBrush(cumulativeColour());
    // The path holds exactly n elements, one moveTo and n - 1 lineTo, so element i is bar i's
    // point.
    for (qsizetype i = 0; i < n; ++i)
        painter.drawEllipse(line.elementAt(int(i)), 2.5 * u, 2.5 * u);
    painter.restore();
}
