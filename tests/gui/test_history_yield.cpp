// The history window's "Auswertung" and what the record table adds: the
// yield chart read from a hand-made history (per station and hour, the
// totals, the Pareto of the causes), on SQLite and on PostgreSQL; the window
// showing it for a range and a station; the port column; the configuration
// of a record in words.
#include "config/configuration_json.h"
#include "config/number_syntax.h"
#include "config/setting_rows.h"
#include "database_fixture.h"
#include "gui/history_table_model.h"
#include "gui/thistoryform.h"
#include "gui/yield_view.h"
#include "presentation/record_texts.h"
#include "program_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

// Lets QFETCH carry an optional JSON object as a data column; the "none" row passes an empty
// optional.
Q_DECLARE_METATYPE(std::optional<QJsonObject>)

namespace {

// One run of a hand-made history.
struct Run {
    const char* station;
    const char* port;
    const char* unit;
    // Attempt 2 rows count as retests: two here (SN-2 on COM2, SN-3 on COM1), giving retests 2 in
    // the totals.
    int attempt;
    // "ok" counts as passed, "differences" and "transfer_failed" as failed, "interrupted" on its
    // own: 3, 4 and 1 in the History below.
    const char* result;
    // The Pareto bars group failed runs by this code: transfer_failed 3 times, read_back_differs
    // once; the interrupted run adds no bar.
    const char* code;
    int minute; // started this many minutes after the history's base
};

// A whole hour in UTC, so the hour buckets start exactly at Base: minutes 0–59 fall in the first
// hour, 60–119 in the second, 120–179 in the third.
const QDateTime Base(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);

// clang-format off
const Run History[] = {
    // station port   unit    att result             code                 minute
    {"L1", "COM1", "SN-1", 1, "ok",              "run_succeeded",     0},
    {"L1", "COM1", "SN-2", 1, "differences",     "read_back_differs", 10},
    {"L1", "COM2", "SN-2", 2, "ok",              "run_succeeded",     20},
    {"L1", "COM2", "SN-3", 1, "transfer_failed", "transfer_failed",   70},
    {"L1", "COM1", "SN-3", 2, "transfer_failed", "transfer_failed",   80},
    {"L2", "COM3", "SN-4", 1, "ok",              "run_succeeded",     15},
    {"L2", "COM3", "SN-5", 1, "transfer_failed", "transfer_failed",   130},
    {"L2", "COM3", "SN-6", 1, "interrupted",     "interrupted",       135},
};
// clang-format on

bool addRuns(const QString& url, const QDateTime& base, QString* error)
{
    // Writes each History row as one completed record into the store named by url, started
    // "minute" minutes after base; it returns false at the first failure, with the reason in
    // error.
    const std::optional<DatabaseTarget> target = parseDatabaseUrl(url, error);
    RecordStore store;
    if (!target || !store.open(*target, error))
        return false;
    for (const Run& run : History) {
        // Starts from the process identity and overrides only the fields the chart and table group
        // by; the operator is kept, which the window test reads back.
        RunIdentity who = processIdentity();
        who.station = QString::fromLatin1(run.station);
        who.port = QString::fromLatin1(run.port);
        who.unit = QString::fromLatin1(run.unit);
        who.attempt = run.attempt;
        who.command = QStringLiteral("station");
        who.toolVersion = QStringLiteral("0.4");
        const QDateTime started = base.addSecs(run.minute * 60);
        const std::optional<qint64> id = store.openRecord(who, started, error);
        if (!id)
            return false;
        RunEnding end;
        end.result = QString::fromLatin1(run.result);
        end.messageCode = QString::fromLatin1(run.code);
        // Only the interrupted row gets the Interrupted state; the others keep RunEnding's
        // default.
        if (end.result == QLatin1String("interrupted"))
            end.state = RecordState::Interrupted;
        end.wordsWritten = ParameterWords{};
        // Completed 40 s after the start, so each run ends in the hour it started: minute 20 ends
        // at 20:40.
        if (!store.completeRecord(*id, end, started.addSecs(40), error))
            return false;
    }
    return true;
}

using Cells = QList<YieldHourCell>;

// 4..20 mA shown as 0,0..100,0, relay ON 80,0, OFF 75,0.
MeterConfiguration someConfiguration()
{
    // Decimal point code 1 gives one decimal place, so the stored " 1000" shows as "100,0" and "
    // 750" as "75,0" in the words below.
    MeterConfiguration c;
    c.decimalPointCode = 1;
    c.skalin1 = QStringLiteral("    4");
    c.skalout1 = QStringLiteral("    0");
    c.skalin2 = QStringLiteral("   20");
    c.skalout2 = QStringLiteral(" 1000");
    c.relaisOn = QStringLiteral("  800");
    c.relaisOff = QStringLiteral("  750");
    c.limitMode = LimitMode::Gwinv;
    c.polarity = Polarity::Positive;
    return c;
}

} // namespace

class TestHistoryYield : public QObject {
    Q_OBJECT
private slots:
    // The decimal comma is set for the whole case; expected texts such as "100,0" and "33,3 %"
    // depend on it, and cleanup resets it.
    void initTestCase() { setDecimalSeparator(QLatin1Char(',')); }
    void cleanupTestCase() { resetDecimalSeparator(); }
    void chartOfAHistory_data();
    void chartOfAHistory();
    void configurationInWords_data();
    void configurationInWords();
    void windowShowsPortAndYield();
};

void TestHistoryYield::chartOfAHistory_data()
{
    // One data row per database backend; a backend whose server cannot be reached is skipped
    // unless serverRequired() says it must be there.
    TestDatabase::addBackendColumns();
    TestDatabase::addBackendRows();
}

void TestHistoryYield::chartOfAHistory()
{
    QFETCH(QString, backend);
    TestDatabase db;
    QString reason;
    if (!db.create(backend, &reason)) {
        if (TestDatabase::serverRequired())
            QFAIL(qPrintable(reason));
        QSKIP(qPrintable(reason));
    }
    QString error;
    QVERIFY2(addRuns(db.url(), Base, &error), qPrintable(error));
    RecordStore store;
    QVERIFY2(store.open(*parseDatabaseUrl(db.url(), &error), &error), qPrintable(error));

    // Three hours, every station.
    std::optional<YieldLoad> load = loadYieldChart(store, {Base, Base.addSecs(3 * 3600), {}}, &error);
    QVERIFY2(load, qPrintable(error));
    // Stations with runs in the range, in this order; the chart has one row for each.
    QCOMPARE(load->stations, (QStringList{"L1", "L2"}));
    YieldChart c = load->chart;
    QCOMPARE(c.hours, hourStarts(Base, Base.addSecs(3 * 3600)));
    QCOMPARE(c.stations.size(), 2);
    QCOMPARE(c.stations[0].station, QStringLiteral("L1"));
    // Each cell holds passes then failures per hour; L1's first hour has SN-1 and SN-2's retest
    // passing and SN-2's differences failing, its second hour both SN-3 transfer failures, its
    // third nothing.
    QCOMPARE(c.stations[0].cells, (Cells{{2, 1}, {0, 2}, {0, 0}}));
    QCOMPARE(c.stations[1].station, QStringLiteral("L2"));
    // L2: SN-4 passes in hour one, SN-5 fails at minute 130; the interrupted SN-6 at 135 is in
    // neither count.
    QCOMPARE(c.stations[1].cells, (Cells{{1, 0}, {0, 0}, {0, 1}}));
    // units is 8, the number of runs, although only six serial numbers occur; the four failures
    // are three transfer failures and one read-back difference.
    QCOMPARE((QList<qint64>{c.units, c.passed, c.failed, c.interrupted, c.retests}), (QList<qint64>{8, 3, 4, 1, 2}));
    // First attempts: SN-1, SN-2, SN-3, SN-4, SN-5 and SN-6; SN-1 and SN-4 passed.
    QVERIFY(c.firstPassYield);
    QCOMPARE(*c.firstPassYield, 2.0 / 6.0);
    QCOMPARE(c.pareto.size(), 2);
    // Bars by count with a cumulative share: 3 of the 4 failures is 0.75, then 4 of 4 is 1.0.
    QCOMPARE(c.pareto[0], (YieldParetoBar{recordCauseText(QStringLiteral("transfer_failed")), 3, 0.75}));
    QCOMPARE(c.pareto[1], (YieldParetoBar{recordCauseText(QStringLiteral("read_back_differs")), 1, 1.0}));

    // One station: its figures alone, every station still to choose from.
    load = loadYieldChart(store, {Base, Base.addSecs(3 * 3600), QStringLiteral("L2")}, &error);
    QVERIFY2(load, qPrintable(error));
    QCOMPARE(load->stations, (QStringList{"L1", "L2"}));
    c = load->chart;
    QCOMPARE(c.stations.size(), 1);
    QCOMPARE(c.stations[0].cells, (Cells{{1, 0}, {0, 0}, {0, 1}}));
    // L2 alone: three runs, one pass, one failure, one interrupted and no attempt 2.
    QCOMPARE((QList<qint64>{c.units, c.passed, c.failed, c.interrupted, c.retests}), (QList<qint64>{3, 1, 1, 1, 0}));
    // A single cause reaches a cumulative share of 1.0 at once.
    QCOMPARE(c.pareto, (QList<YieldParetoBar>{{recordCauseText(QStringLiteral("transfer_failed")), 1, 1.0}}));

    // The second hour only: L2 ran nothing in it.
    load = loadYieldChart(store, {Base.addSecs(3600), Base.addSecs(7200), {}}, &error);
    QVERIFY2(load, qPrintable(error));
    // Only stations with runs in the range are offered: L1's two SN-3 transfer failures at minutes
    // 70 and 80.
    QCOMPARE(load->stations, QStringList{"L1"});
    QCOMPARE(load->chart.stations.size(), 1);
    QCOMPARE(load->chart.stations[0].cells, (Cells{{0, 2}}));
    // The only first attempt here is SN-3 at minute 70, which failed, so the yield is 0.0 rather
    // than empty.
    QCOMPARE(load->chart.firstPassYield, std::optional<double>(0.0));

    // Nothing in the range: no station, no first attempt.
    load = loadYieldChart(store, {Base.addDays(-2), Base.addDays(-1), {}}, &error);
    QVERIFY2(load, qPrintable(error));
    QVERIFY(load->stations.isEmpty());
    QVERIFY(load->chart.stations.isEmpty());
    // The one-day range still gets 24 hour buckets without any data.
    QCOMPARE(load->chart.hours.size(), 24);
    // With no first attempt there is no yield value at all, unlike the 0.0 above.
    QVERIFY(!load->chart.firstPassYield);
    QVERIFY(load->chart.pareto.isEmpty());
}

void TestHistoryYield::configurationInWords_data()
{
    QTest::addColumn<std::optional<QJsonObject>>("configuration");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("jsonShown");
    const MeterConfiguration c = someConfiguration();
    // Expected lines are built from settingRows, indented two blanks, skipping deviceType and
    // displayRange; the test below checks that no Gerätetyp line appears.
    QStringList words{QStringLiteral("Konfiguration:")};
    for (const SettingRow& row : settingRows(c))
        if (row.key != QLatin1String("deviceType") && row.key != QLatin1String("displayRange"))
            words << QStringLiteral("  %1: %2").arg(row.name, row.text);
    QTest::newRow("in words") << std::optional<QJsonObject>(configurationJson(c)) << words << false;
    // Spot checks of the wording for single settings of someConfiguration, each matched as a whole
    // line.
    QTest::newRow("the words say it") << std::optional<QJsonObject>(configurationJson(c))
                                      << QStringList{QString::fromUtf8("  Skalierpunkt 2: 20 → Anzeige 100,0"),
                                                     QStringLiteral(
                                                         "  Grenzkontakt: geschlossen unterhalb der Grenze (gwinv)"),
                                                     QStringLiteral("  Schaltpunkt AUS: 75,0"),
                                                     QString::fromUtf8("  Polarität: + (negative Werte als 0)")}
                                      << false;
    // A record of a program that kept no fields: as it is kept.
    const QJsonObject bare{{QStringLiteral("decimalPointCode"), 2}};
    // Only this row may show a brace, meaning the object is printed as it is kept, after the
    // heading.
    QTest::newRow("without fields") << std::optional<QJsonObject>(bare)
                                    << QStringList{QStringLiteral("Konfiguration: {\"decimalPointCode\":2}")} << true;
    // No configuration gives no Konfiguration line at all.
    QTest::newRow("none") << std::optional<QJsonObject>() << QStringList{} << false;
}

void TestHistoryYield::configurationInWords()
{
    QFETCH(std::optional<QJsonObject>, configuration);
    QFETCH(QStringList, lines);
    QFETCH(bool, jsonShown);
    RunRecord r;
    r.identity.configuration = configuration;
    // Split into lines, so each expected line must match one line completely.
    const QStringList details = recordDetailsText(r).split(QLatin1Char('\n'));
    for (const QString& line : lines)
        QVERIFY2(details.contains(line), qPrintable(line + QStringLiteral("\n---\n") + details.join('\n')));
    QCOMPARE(details.join('\n').contains(QLatin1Char('{')), jsonShown);
    // Exactly one heading when there is a configuration, none without one.
    QCOMPARE(details.filter(QStringLiteral("Konfiguration")).size(), configuration ? 1 : 0);
    QVERIFY(details.filter(QString::fromUtf8("Gerätetyp")).isEmpty());
}

void TestHistoryYield::windowShowsPortAndYield()
{
    Program p;
    QString error;
    // The history's runs in the last hours: the first 3 hours ago.
    QDateTime hour = QDateTime::currentDateTimeUtc();
    // Cut to the start of the current hour in UTC, so the runs land in known buckets: the base is
    // three hours before it and the last bucket is the hour under way.
    hour.setTime(QTime(hour.time().hour(), 0));
    // The program's history file is given to addRuns as the database url.
    QVERIFY2(addRuns(p.historyFile(), hour.addSecs(-3 * 3600), &error), qPrintable(error));

    child<QAction>(p.main(), "VerlaufAnzeigen1")->trigger();
    THistoryForm& w = p.app->historyWindow();
    auto* table = child<QTableView>(w, "RecordTable");
    // The header is compared through the translation, so it holds in any loaded language.
    QCOMPARE(table->model()->headerData(HistoryTableModel::Port, Qt::Horizontal).toString(),
             QCoreApplication::translate("HistoryTableModel", "Schnittstelle"));
    // Newest first: SN-6 on COM3, then SN-5; SN-1 on COM1 last.
    QCOMPARE(table->model()->index(0, HistoryTableModel::Port).data().toString(), QStringLiteral("COM3"));
    QCOMPARE(table->model()->index(0, HistoryTableModel::Unit).data().toString(), QStringLiteral("SN-6"));
    QCOMPARE(table->model()->index(7, HistoryTableModel::Port).data().toString(), QStringLiteral("COM1"));
    // The operator comes from processIdentity, which addRuns left as it was.
    QCOMPARE(table->model()->index(0, HistoryTableModel::Operator).data().toString(), processIdentity().operatorName);

    // The yield is read when its page is shown.
    auto* tabs = child<QTabWidget>(w, "HistoryTabs");
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("RecordsPage"));
    // yieldShown is emitted for each finished load; each wait below waits for one of them and
    // fails after 10 s without it.
    QSignalSpy shown(&w, &THistoryForm::yieldShown);
    tabs->setCurrentWidget(child<QWidget>(w, "YieldPage"));
    QVERIFY(shown.wait(10000));
    auto* range = child<QComboBox>(w, "RangeBox");
    auto* stations = child<QComboBox>(w, "StationBox");
    auto* hours = child<YieldChartView>(w, "HoursChart");
    auto* pareto = child<YieldChartView>(w, "ParetoChart");
    QCOMPARE(range->currentText(), QStringLiteral("letzte 24 Stunden"));
    QStringList items;
    for (int i = 0; i < stations->count(); ++i)
        items << stations->itemText(i);
    // The first item stands for all stations, followed by the stations with runs in the range.
    QCOMPARE(items, (QStringList{"alle Stationen", "L1", "L2"}));
    // 2 of the 6 first attempts passed, shown as 33,3 % with the decimal comma.
    QCOMPARE(child<QLabel>(w, "FirstPassLabel")->text(), QStringLiteral("Erstdurchlauf-Ausbeute 33,3 %"));
    QCOMPARE(child<QLabel>(w, "TotalsLabel")->text(),
             QString::fromUtf8("Geräte: 8 · bestanden: 3 · fehlgeschlagen: 4 · unterbrochen: 1 · Wiederholungen: 2"));
    // 24 hours, the last the one under way; the runs in the hours they started.
    QCOMPARE(hours->chart().hours.size(), 24);
    QCOMPARE(hours->chart().hours.last(), hour);
    // Index 23 is the current hour, so the base three hours earlier is index 20; mid(20) gives the
    // base hour, the two after it and the current one.
    QCOMPARE(hours->chart().stations[0].cells.mid(20), (Cells{{2, 1}, {0, 2}, {0, 0}, {0, 0}}));
    // The description sums over all hours: L1 has 2 passes and 1 + 2 failures.
    QVERIFY2(hours->accessibleDescription().startsWith(QStringLiteral("Station L1: 2 bestanden, 3 fehlgeschlagen")),
             qPrintable(hours->accessibleDescription()));
    QCOMPARE(pareto->accessibleDescription(), recordCauseText(QStringLiteral("transfer_failed"))
                                                  + QStringLiteral(": 3 fehlgeschlagen, kumuliert 75,0 %; ")
                                                  + recordCauseText(QStringLiteral("read_back_differs"))
                                                  + QStringLiteral(": 1 fehlgeschlagen, kumuliert 100,0 %."));

    // One station.
    stations->setCurrentIndex(2);
    // A new station choice reloads the chart and signals again.
    QVERIFY(shown.wait(10000));
    QCOMPARE(stations->currentText(), QStringLiteral("L2"));
    QCOMPARE(hours->chart().stations.size(), 1);
    // L2's first attempts are SN-4, SN-5 and SN-6, one of them passing: again 33,3 %.
    QCOMPARE(child<QLabel>(w, "FirstPassLabel")->text(), QStringLiteral("Erstdurchlauf-Ausbeute 33,3 %"));
    QVERIFY(child<QLabel>(w, "TotalsLabel")->text().startsWith(QString::fromUtf8("Geräte: 3 ·")));

    // The last 8 hours hold them all too; "Aktualisieren" reads again and
    // keeps the station.
    range->setCurrentIndex(0);
    // Index 0 is the 8-hour range; the runs, from three hours ago onward, all lie in it.
    QVERIFY(shown.wait(10000));
    QCOMPARE(hours->chart().hours.size(), 8);
    child<QPushButton>(w, "RefreshButton")->click();
    QVERIFY(shown.wait(10000));
    // Refresh reloads but keeps L2 chosen.
    QCOMPARE(stations->currentText(), QStringLiteral("L2"));
}

QTEST_MAIN(TestHistoryYield)
#include "test_history_yield.moc"
