// The yield chart of the history window: the Pareto's order and cumulative
// shares, the hours of a range, the figures in the locale's words and the
// bars drawn where the counts say.
#include "config/program_language.h"
#include "report/yield_chart.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QtTest>

// Needed for QTest::addColumn and QFETCH to carry lists of these structs.
Q_DECLARE_METATYPE(QList<YieldCauseCount>)
Q_DECLARE_METATYPE(QList<YieldParetoBar>)

namespace {

// How many pixels of the image have the colour.
int pixelsOf(const QImage& image, const QColor& colour)
{
    // Only exact colour matches count, so anti-aliased edges do not.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

// Below the title and the legend.
constexpr int PlotTop = 30;

// The columns (x) in which the plot has the colour.
QList<int> columnsOf(const QImage& image, const QColor& colour)
{
    // Each column appears at most once, in ascending order, because the search breaks at the first
    // matching pixel at or below PlotTop.
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = PlotTop; y < image.height(); ++y)
            if (image.pixelColor(x, y) == colour) {
                columns << x;
                break;
            }
    return columns;
}

// The columns in groups of neighbours.
QList<QList<int>> runsOf(const QList<int>& columns)
{
    // A new group starts wherever x does not follow the previous column: columns 3, 4, 5, 9 become
    // [[3, 4, 5], [9]].
    QList<QList<int>> runs;
    for (const int x : columns) {
        if (runs.isEmpty() || runs.last().last() != x - 1)
            runs.append(QList<int>());
        runs.last().append(x);
    }
    return runs;
}

QImage drawn(void (*paint)(QPainter&, const QRectF&, const YieldChart&), const YieldChart& chart)
{
    // The canvas is filled black before painting, so any black pixel left shows an area the chart
    // did not paint (see emptyChartsSaySo).
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    paint(painter, QRectF(image.rect()), chart);
    return image;
}

void inLanguage(ProgramLanguage language)
{
    // Installs the language on the running application, which the text functions then use.
    installProgramLanguage(*QCoreApplication::instance(), language);
}

} // namespace

class TestYieldChart : public QObject {
    Q_OBJECT
private slots:
    // Returns to German after every test, so German expectations hold whatever test or row ran
    // before.
    void cleanup() { inLanguage(ProgramLanguage::German); }
    void paretoOrderAndShares_data();
    void paretoOrderAndShares();
    void hoursOfARange_data();
    void hoursOfARange();
    void figuresInTheLocalesWords_data();
    void figuresInTheLocalesWords();
    void hourBarsStandWhereTheirHoursAre();
    void paretoBarsFallFromTheMostFrequent();
    void emptyChartsSaySo();
};

void TestYieldChart::paretoOrderAndShares_data()
{
    QTest::addColumn<QList<YieldCauseCount>>("causes");
    QTest::addColumn<int>("atMost");
    QTest::addColumn<QList<YieldParetoBar>>("bars");
    // Ten failed in all: a gives 5/10 = 0.5, c adds 3 to make 0.8, b adds 2 to make 1.0.
    QTest::newRow("most frequent first, shares add up")
        << QList<YieldCauseCount>{{"b", 2}, {"a", 5}, {"c", 3}} << 8
        << QList<YieldParetoBar>{{"a", 5, 0.5}, {"c", 3, 0.8}, {"b", 2, 1.0}};
    // z comes first; x stays ahead of y because their counts are equal, giving 2/4, 3/4 and 4/4.
    QTest::newRow("equal counts keep their order")
        << QList<YieldCauseCount>{{"x", 1}, {"y", 1}, {"z", 2}} << 8
        << QList<YieldParetoBar>{{"z", 2, 0.5}, {"x", 1, 0.75}, {"y", 1, 1.0}};
    QTest::newRow("causes without a failed run left out")
        << QList<YieldCauseCount>{{"a", 0}, {"b", 4}} << 8 << QList<YieldParetoBar>{{"b", 4, 1.0}};
    QTest::newRow("nothing failed") << QList<YieldCauseCount>{{"a", 0}} << 8 << QList<YieldParetoBar>{};
    // atMost 2: a keeps its own bar at 6/10 = 0.6, and b, c and d share the last bar with 2 + 1 +
    // 1 = 4 failed runs and the count 3 in its label.
    QTest::newRow("the rarest share the last bar")
        << QList<YieldCauseCount>{{"a", 6}, {"b", 2}, {"c", 1}, {"d", 1}} << 2
        << QList<YieldParetoBar>{{"a", 6, 0.6}, {QString::fromUtf8("übrige Ursachen (3)"), 4, 1.0}};
}

void TestYieldChart::paretoOrderAndShares()
{
    QFETCH(QList<YieldCauseCount>, causes);
    QFETCH(int, atMost);
    QFETCH(QList<YieldParetoBar>, bars);
    const QList<YieldParetoBar> got = paretoBars(causes, atMost);
    QCOMPARE(got.size(), bars.size());
    for (qsizetype i = 0; i < bars.size(); ++i) {
        QCOMPARE(got[i].cause, bars[i].cause);
        QCOMPARE(got[i].failed, bars[i].failed);
        // QCOMPARE compares doubles with fuzzy comparison, so sums such as 0.5 + 0.3 still equal
        // 0.8.
        QCOMPARE(got[i].cumulativeShare, bars[i].cumulativeShare);
    }
}

void TestYieldChart::hoursOfARange_data()
{
    // A whole hour in UTC, so the hours do not depend on the machine's time zone.
    const QDateTime t(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);
    QTest::addColumn<QDateTime>("since");
    QTest::addColumn<QDateTime>("until");
    QTest::addColumn<QList<QDateTime>>("hours");
    QTest::newRow("whole hours") << t << t.addSecs(3 * 3600) << QList<QDateTime>{t, t.addSecs(3600), t.addSecs(7200)};
    // From 8:30 until 9:01 the hours are 8:00 and 9:00: the hour containing since counts, and so
    // does the partial last hour.
    QTest::newRow("parts of hours") << t.addSecs(1800) << t.addSecs(3600 + 60) << QList<QDateTime>{t, t.addSecs(3600)};
    // From 23:00 until 1:00 the hours are 23:00 and midnight on the following day.
    QTest::newRow("across midnight") << t.addSecs(15 * 3600) << t.addSecs(17 * 3600)
                                     << QList<QDateTime>{t.addSecs(15 * 3600), t.addSecs(16 * 3600)};
    QTest::newRow("until before since") << t << t.addSecs(-1) << QList<QDateTime>{};
    QTest::newRow("until at since") << t << t << QList<QDateTime>{};
}

void TestYieldChart::hoursOfARange()
{
    QFETCH(QDateTime, since);
    QFETCH(QDateTime, until);
    QFETCH(QList<QDateTime>, hours);
    QCOMPARE(hourStarts(since, until), hours);
}

void TestYieldChart::figuresInTheLocalesWords_data()
{
    QTest::addColumn<ProgramLanguage>("language");
    QTest::addColumn<QString>("firstPass");
    QTest::addColumn<QString>("none");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QString>("pareto");
    // The figures are 1169 / 1250 = 0.9352 and 50 / 70 = 0.714. The cause names are data, which is
    // why they stay German in the English row too.
    QTest::newRow("German") << ProgramLanguage::German << QStringLiteral("Erstdurchlauf-Ausbeute 93,5 %")
                            << QString::fromUtf8("Erstdurchlauf-Ausbeute –")
                            << QString::fromUtf8("Geräte: 1.250 · bestanden: 1.169 · fehlgeschlagen: 70 · "
                                                 "unterbrochen: 11 · Wiederholungen: 40")
                            << QStringLiteral("Kein Messwert: 50 fehlgeschlagen, kumuliert 71,4 %; "
                                              "Abweichung: 20 fehlgeschlagen, kumuliert 100,0 %.");
    QTest::newRow("English") << ProgramLanguage::English << QStringLiteral("First-pass yield 93.5%")
                             << QString::fromUtf8("First-pass yield –")
                             << QStringLiteral("Units: 1,250 · passed: 1,169 · failed: 70 · interrupted: 11 · "
                                               "retests: 40")
                             << QStringLiteral("Kein Messwert: 50 failed, cumulative 71.4%; "
                                               "Abweichung: 20 failed, cumulative 100.0%.");
}

void TestYieldChart::figuresInTheLocalesWords()
{
    QFETCH(ProgramLanguage, language);
    QFETCH(QString, firstPass);
    QFETCH(QString, none);
    QFETCH(QString, totals);
    QFETCH(QString, pareto);
    inLanguage(language);
    QCOMPARE(firstPassYieldText(0.935), firstPass);
    QCOMPARE(firstPassYieldText(std::nullopt), none);
    YieldChart chart;
    chart.units = 1250;
    chart.passed = 1169;
    chart.failed = 70;
    chart.interrupted = 11;
    chart.retests = 40;
    // The causes are passed in the wrong order, so the description must list "Kein Messwert" first
    // because it has the larger count.
    chart.pareto = paretoBars({{QStringLiteral("Abweichung"), 20}, {QStringLiteral("Kein Messwert"), 50}});
    QCOMPARE(yieldTotalsText(chart), totals);
    QCOMPARE(yieldParetoDescription(chart), pareto);
}

void TestYieldChart::hourBarsStandWhereTheirHoursAre()
{
    // Two stations over four hours; only some hours have runs.
    YieldChart chart;
    chart.hours = hourStarts(QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC),
                             QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC));
    // Per station, one entry per hour: L1 has runs only in the first of the four hours, L2 only in
    // the last.
    chart.stations = {{QStringLiteral("L1"), {{10, 2}, {}, {}, {}}}, {QStringLiteral("L2"), {{}, {}, {}, {4, 0}}}};
    const QImage image = drawn(paintYieldHours, chart);
    const QList<QList<int>> passed = runsOf(columnsOf(image, passedColour()));
    const QList<QList<int>> failed = runsOf(columnsOf(image, failedColour()));
    // Failed runs in the first hour only, on its passed ones; passed runs in
    // the first and the last hour, none in the two between.
    QCOMPARE(passed.size(), 2);
    QCOMPARE(failed.size(), 1);
    // Same columns: the failed runs are drawn on top of the first hour's passed bar, not beside
    // it.
    QCOMPARE(failed[0], passed[0]);
    // The first bar lies in the left third of the image, the second in its right quarter.
    QVERIFY(passed[0].last() < image.width() / 3);
    QVERIFY(passed[1].first() > image.width() * 3 / 4);

    // The description names every station and the hours with runs.
    const QString words = yieldHoursDescription(chart);
    QVERIFY2(words.startsWith(QStringLiteral("Station L1: 10 bestanden, 2 fehlgeschlagen; ab ")), qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("Station L2: 4 bestanden, 0 fehlgeschlagen; ab ")), qPrintable(words));
    // Only hours with runs are named, one for each station.
    QCOMPARE(words.count(QStringLiteral(" ab ")), 2);
}

void TestYieldChart::paretoBarsFallFromTheMostFrequent()
{
    YieldChart chart;
    chart.pareto = paretoBars({{QStringLiteral("b"), 1}, {QStringLiteral("a"), 3}});
    const QImage image = drawn(paintYieldPareto, chart);
    // The bars: the first (3) three times as high as the second (1).
    int heights[2] = {0, 0};
    const QList<int> columns = columnsOf(image, failedColour());
    QVERIFY(!columns.isEmpty());
    for (const int x : columns) {
        int h = 0;
        for (int y = PlotTop; y < image.height(); ++y)
            h += image.pixelColor(x, y) == failedColour() ? 1 : 0;
        // A column left of the middle belongs to the first bar; any other column to the second.
        int& bar = heights[x < image.width() / 2 ? 0 : 1];
        bar = std::max(bar, h);
    }
    // The ratio 3/1 may be off by 0.15, to allow for rounding of the bar heights.
    QVERIFY2(heights[1] > 0 && qAbs(double(heights[0]) / heights[1] - 3.0) < 0.15,
             qPrintable(QStringLiteral("%1 %2").arg(heights[0]).arg(heights[1])));
    QVERIFY(pixelsOf(image, cumulativeColour()) > 0);
}

void TestYieldChart::emptyChartsSaySo()
{
    const YieldChart empty;
    // Empty charts must paint the whole canvas (no black left) but no bar colour at all.
    for (const QImage& image : {drawn(paintYieldHours, empty), drawn(paintYieldPareto, empty)}) {
        QCOMPARE(pixelsOf(image, passedColour()), 0);
        QCOMPARE(pixelsOf(image, failedColour()), 0);
        QCOMPARE(pixelsOf(image, Qt::black), 0); // the whole area is painted
    }
    QCOMPARE(yieldHoursDescription(empty), QString::fromUtf8("Keine Läufe in diesem Zeitraum."));
    QCOMPARE(yieldParetoDescription(empty), QString::fromUtf8("Keine fehlgeschlagenen Läufe in diesem Zeitraum."));
}

QTEST_MAIN(TestYieldChart)
#include "test_yield_chart.moc"
