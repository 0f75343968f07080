#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

// The yield of a line as the history window's "Auswertung" draws it: the
// units passed and failed per hour and station, the first-pass yield, and a
// Pareto of the causes of failed runs. The figures come in counted (the
// history's RecordStore::yield); this only arranges, words and draws them,
// with QPainter on any paint device.

// Passed and failed runs of one station in one hour.
struct YieldHourCell {
    qint64 passed = 0;
    qint64 failed = 0;

    friend bool operator==(const YieldHourCell&, const YieldHourCell&) = default;
};

// One station's hours, a cell for each of YieldChart::hours.
struct YieldStationHours {
    QString station;
    QList<YieldHourCell> cells;
};

// One bar of the Pareto: a cause in words, its failed runs, and the share of
// all failed runs that it and the bars before it hold (0..1).
struct YieldParetoBar {
    QString cause;
    qint64 failed = 0;
    double cumulativeShare = 0;

    friend bool operator==(const YieldParetoBar&, const YieldParetoBar&) = default;
};

// A cause and its failed runs, as counted.
struct YieldCauseCount {
    QString cause; // in words
    qint64 failed = 0;
};

struct YieldChart {
    // The hours shown, one after the other without a gap (their starts, UTC).
    QList<QDateTime> hours;
    // The stations in the order shown, each with a cell per hour.
    QList<YieldStationHours> stations;
    // The totals of the range.
    qint64 units = 0;
    qint64 passed = 0;
    qint64 failed = 0;
    qint64 interrupted = 0;
    qint64 retests = 0;
    std::optional<double> firstPassYield; // nullopt without a first attempt
    QList<YieldParetoBar> pareto;
};

// At most this many bars in the Pareto; the rarer causes share the last.
constexpr int ParetoBarsAtMost = 8;

// The causes as Pareto bars: the most frequent first (equal counts in the
// order given), each with the cumulative share; causes without a failed run
// are left out; beyond `atMost` bars the rest are one bar "übrige Ursachen".
QList<YieldParetoBar> paretoBars(const QList<YieldCauseCount>& causes, int atMost = ParetoBarsAtMost);

// The starts (UTC) of the hours that begin before `until`, from the hour
// `since` falls in on: every hour [since, until) touches. Empty when until is
// not after since.
QList<QDateTime> hourStarts(const QDateTime& since, const QDateTime& until);

// The locale of the numbers and times drawn: German or English, as the
// program's language is.
QLocale yieldLocale();
// A share (0..1) in percent with one decimal in the locale's way:
// "93,5 %" / "93.5%".
QString yieldPercentText(double share);
// "Erstdurchlauf-Ausbeute 93,5 %" / "First-pass yield 93.5%"; with a dash
// without a first attempt.
QString firstPassYieldText(const std::optional<double>& yield);
// The range's totals in a line: "412 Geräte: 380 bestanden, 24 fehlgeschlagen,
// 8 unterbrochen; 15 Wiederholungen".
QString yieldTotalsText(const YieldChart& chart);
// The hour chart and the Pareto in words, for a screen reader: every station's
// hours with runs, every cause with its count and shares.
QString yieldHoursDescription(const YieldChart& chart);
QString yieldParetoDescription(const YieldChart& chart);

// The colours of the results and of the Pareto's cumulative line.
QColor passedColour();
QColor failedColour();
QColor cumulativeColour();

// The passed and failed runs per hour, a panel per station (one scale for
// all), stacked bars (passed below, failed above), with the results' legend.
void paintYieldHours(QPainter& painter, const QRectF& rect, const YieldChart& chart);
// The Pareto of the causes: bars of failed runs, the most frequent first,
// and the cumulative share as a line on a 0..100 % scale at the right.
void paintYieldPareto(QPainter& painter, const QRectF& rect, const YieldChart& chart);
