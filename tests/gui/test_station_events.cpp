// The station window's reading of the station's event lines, without a
// window or a process: stages become tile states and colours, lines arrive in
// chunks cut anywhere, lines that are no events are skipped, and the end of
// the stream stops what was still under way; a port's facts of the station
// in this program become its tile, worded in the run's language. And the
// check of the settings file before a start.
#include "gui/station_events.h"
#include "gui/station_runner.h"
#include "main_window_fixture.h"
#include "production/gang_run.h"
#include "test_language.h"

#include <QSignalSpy>
#include <QtTest>

// Checks how StationEvents turns a station's newline-ended JSON event lines into one StationTile
// per port, and how the free tile functions give each tile its colour, texts and counts. Most
// tests call reset with the port names, feed bytes, and then read tiles(), skippedLines() and
// summary(). QSignalSpy counts the portChanged, unitDone, summaryArrived and tilesChanged signals.
// Other tests call setPort and endUnit directly, or build a PortState and turn it into a tile
// through stationTile. Each expected text is given in German and English through said.
Q_DECLARE_METATYPE(StationTile::State)
Q_DECLARE_METATYPE(TileColour)
Q_DECLARE_METATYPE(StationSummary)

namespace {

// A station's stream on two ports: sim:1 programs a unit (record 17), sim:2
// has no unit; stopped, then the summary.
const QByteArray Stream =
    R"({"event":"port","port":"sim:1","stage":"working","phase":"ready","percent":0,"units":0,"passed":0,"failed":0}
{"event":"port","port":"sim:1","stage":"working","phase":"writing","percent":40,"units":0,"passed":0,"failed":0}
{"event":"port","port":"sim:1","stage":"working","phase":"reading_back","percent":90,"units":0,"passed":0,"failed":0}
{"event":"port","port":"sim:1","stage":"passed","phase":"done","percent":100,"result":"ok","message":"Gerät programmiert und geprüft","units":1,"passed":1,"failed":0}
{"event":"unit","schema":"qmz4824-result/1","command":"station","port":"sim:1","result":"ok","message":"Gerät programmiert und geprüft","record":17,"words":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]}
{"event":"port","port":"sim:2:absent","stage":"stopped","phase":"ready","percent":0,"units":0,"passed":0,"failed":0}
{"event":"port","port":"sim:1","stage":"passed","phase":"done","percent":100,"result":"ok","message":"Gerät programmiert und geprüft","units":1,"passed":1,"failed":0}
{"event":"summary","schema":"qmz4824-gang/1","command":"station","result":"ok","units":1,"passed":1,"failed":0}
)";

// Builds one complete port event for COM1 with the given stage and a fixed phase of writing at 60
// %, with 3 units, 2 passed and 1 failed, which stagesBecomeStatesAndColours checks on every row.
// The extra text goes inside the object just before the closing brace, so it must start with a
// comma. The trailing newline makes feed read it as a finished line.
QByteArray portLine(const char* stage, const char* extra = "")
{
    return QByteArray(R"({"event":"port","port":"COM1","stage":")") + stage
           + R"(","phase":"writing","percent":60,"units":3,"passed":2,"failed":1)" + extra + "}\n";
}

} // namespace

// Each private slot is one test that QTEST_MAIN runs. A slot ending in _data fills the rows for
// the test of the same name, and that test runs once per row.
class TestStationEvents : public QObject {
    Q_OBJECT
private slots:
    void stagesBecomeStatesAndColours_data();
    void stagesBecomeStatesAndColours();
    void progressRunsOnceOverTheWholeUnit_data();
    void progressRunsOnceOverTheWholeUnit();
    void linesCutAnywhereReadTheSame_data();
    void linesCutAnywhereReadTheSame();
    void linesThatAreNoEventsAreSkipped_data();
    void linesThatAreNoEventsAreSkipped();
    void endOfStreamReadsTheLastLineAndStopsWhatRuns();
    void lastUnitText_data();
    void lastUnitText();
    void portFactsBecomeTiles_data();
    void portFactsBecomeTiles();
    void summaryCountsEveryEnd_data();
    void summaryCountsEveryEnd();
    void fileProblemBeforeTheStart_data();
    void fileProblemBeforeTheStart();
};

void TestStationEvents::stagesBecomeStatesAndColours_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<StationTile::State>("state");
    QTest::addColumn<TileColour>("colour");
    QTest::addColumn<QString>("stateText");
    QTest::addColumn<QString>("shownCause");

    using S = StationTile::State;
    // A unit event placed before the removing stage. Its result, ok here and differences below,
    // decides whether the removing tile is green or red, because the removing stage alone does not
    // carry a verdict.
    const QByteArray unitOk = R"({"event":"unit","port":"COM1","result":"ok","message":"fertig"})"
                              "\n";
    const QByteArray unitBad = R"({"event":"unit","port":"COM1","result":"differences","message":"weicht ab"})"
                               "\n";
    // clang-format off
    QTest::newRow("waiting") << portLine("waiting") << S::Waiting << TileColour::Grey << said("Wartet auf Gerät", "Waiting for a unit") << "";
    QTest::newRow("working") << portLine("working") << S::Working << TileColour::Yellow << said("Programmiere …", "Programming …") << "";
    // Every row feeds one line for COM1, so the tile checked is always the only one.
    QTest::newRow("passed") << portLine("passed", R"(,"result":"ok","message":"fertig")") << S::Passed << TileColour::Green << said("In Ordnung", "OK") << "";
    QTest::newRow("failed") << portLine("failed", R"(,"result":"transfer_failed","message":"Übertragung gestört")")
                            << S::Failed << TileColour::Red << said("Fehler", "Failed") << QString::fromUtf8("Übertragung gestört");
    // A unit stopped in its run is not a failed one, also in an older stream.
    QTest::newRow("interrupted in an older stream") << portLine("failed", R"(,"result":"interrupted","message":"Abgebrochen durch SIGINT")")
                                 << S::Failed << TileColour::Grey << said("Unterbrochen", "Interrupted") << "Abgebrochen durch SIGINT";
    // With its own stage the interruption shows no cause, since the cause is shown only for a
    // failure and for a port or station problem.
    QTest::newRow("interrupted") << portLine("interrupted", R"(,"result":"interrupted","message":"Abgebrochen durch SIGINT")")
                                 << S::Interrupted << TileColour::Grey << said("Unterbrochen", "Interrupted") << "";
    QTest::newRow("removing a good unit") << unitOk + portLine("removing") << S::Removing << TileColour::Green << said("Gerät abnehmen", "Remove the unit") << "";
    QTest::newRow("removing a bad unit") << unitBad + portLine("removing") << S::Removing << TileColour::Red << said("Gerät abnehmen", "Remove the unit") << "";
    // unitOn keeps the Passed state and its green colour, but the state text asks for the unit to
    // be removed. For this reason the test does not check the phase text when unitOn is set.
    QTest::newRow("a verdict still on") << portLine("passed", R"(,"result":"ok","message":"fertig","unitOn":true)") << S::Passed << TileColour::Green << said("Gerät abnehmen", "Remove the unit") << "";
    QTest::newRow("port problem") << portLine("port_problem", R"(,"result":"no_interface","message":"kein Interface an COM1")")
                                  << S::PortProblem << TileColour::Orange << said("Schnittstelle gestört", "Port in trouble") << "kein Interface an COM1";
    QTest::newRow("needs its serial") << portLine("needs_serial") << S::NeedsSerial << TileColour::Yellow << said("Seriennummer scannen", "Scan the serial number") << "";
    QTest::newRow("station problem") << portLine("station_problem", R"(,"result":"record_failed","message":"Verlauf nicht erreichbar")")
                                     << S::StationProblem << TileColour::Blue << said("Station gestört", "Station in trouble") << "Verlauf nicht erreichbar";
    QTest::newRow("stopped") << portLine("stopped") << S::Stopped << TileColour::Grey << said("Angehalten", "Stopped") << "";
    // An unknown stage does not change the tile. The tile keeps its Idle state from reset, and the
    // line is counted as skipped.
    QTest::newRow("unknown stage") << portLine("exploded") << S::Idle << TileColour::Grey << said("Nicht gestartet", "Not started") << "";
    // clang-format on
}

void TestStationEvents::stagesBecomeStatesAndColours()
{
    QFETCH(QByteArray, lines);
    QFETCH(StationTile::State, state);
    QFETCH(TileColour, colour);
    QFETCH(QString, stateText);
    QFETCH(QString, shownCause);

    StationEvents events;
    // reset without a state leaves the tile Idle, which the unknown-stage row depends on.
    events.reset({QStringLiteral("COM1")});
    events.feed(lines);
    QCOMPARE(events.tiles().size(), 1);
    const StationTile& tile = events.tiles().first();
    QCOMPARE(tile.state, state);
    QCOMPARE(tileColour(tile), colour);
    QCOMPARE(tileStateText(tile), stateText);
    // The cause is shown with a failure and a port or station problem only.
    QCOMPARE(tileShowsCause(tile) ? tile.message : QString(), shownCause);
    // A skipped line has no percent or counts to check, so the test stops here.
    if (state == StationTile::State::Idle) {
        QCOMPARE(events.skippedLines(), 1);
        return;
    }
    // Only a working tile turns its phase into words. A tile that has ended, with no unit on,
    // shows no phase.
    if (state == StationTile::State::Working)
        QCOMPARE(tilePhaseText(tile), said("Schreibt", "Writing"));
    else if (!tile.unitOn)
        QCOMPARE(tilePhaseText(tile), QString());
    // The 60 % and the 3/2/1 counts come from portLine and must pass unchanged into every state
    // that is read.
    QCOMPARE(tile.percent, 60);
    QCOMPARE(tileCountText(tile), said("Geräte: 3 · in Ordnung: 2 · Fehler: 1", "Units: 3 · OK: 2 · failed: 1"));
    // The spoken text begins with the port name and the same state text that is shown on screen.
    QVERIFY(tileAccessibleText(tile).startsWith(QStringLiteral("COM1. ") + stateText));
}

// The rows expect one bar across the whole unit: reading takes 0–30, writing 30–65, restarting
// starts at 65, and reading back takes 65–100. For example, writing at 60 % gives 30 + 0.6 × 35 =
// 51. Reading back at 50 % gives 65 + 17.5, which the row expects as 82, so the fraction is
// dropped.
void TestStationEvents::progressRunsOnceOverTheWholeUnit_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("progress");
    QTest::newRow("ready") << "ready" << 0 << 0;
    QTest::newRow("reading half") << "reading" << 50 << 15;
    QTest::newRow("read") << "reading" << 100 << 30;
    QTest::newRow("waiting to write") << "waiting_to_write" << 0 << 30;
    QTest::newRow("writing begins") << "writing" << 0 << 30;
    QTest::newRow("writing 60 %") << "writing" << 60 << 51;
    QTest::newRow("restarting") << "restarting" << 0 << 65;
    QTest::newRow("reading back half") << "reading_back" << 50 << 82;
    QTest::newRow("done") << "done" << 0 << 100;
    // A phase with no known span passes its own percent through unchanged.
    QTest::newRow("a phase of a later program") << "cooling" << 40 << 40;
}

void TestStationEvents::progressRunsOnceOverTheWholeUnit()
{
    QFETCH(QString, phase);
    QFETCH(int, percent);
    QFETCH(int, progress);
    // The tile is built by hand, so the test depends only on state, phase and percent.
    StationTile tile;
    tile.state = StationTile::State::Working;
    tile.phase = phase;
    tile.percent = percent;
    QCOMPARE(tileProgress(tile), progress);
    // The bar only runs while the tile is Working. In any other state it reads 0, whatever phase
    // and percent are left over.
    tile.state = StationTile::State::Passed;
    QCOMPARE(tileProgress(tile), 0);
}

// The stream contains multi-byte UTF-8 characters such as ä in its messages. Cutting one byte at a
// time or into 7-byte pieces splits lines and characters in the middle, and the result must still
// match feeding the stream whole.
void TestStationEvents::linesCutAnywhereReadTheSame_data()
{
    QTest::addColumn<int>("chunk");
    QTest::newRow("whole") << int(Stream.size());
    QTest::newRow("byte by byte") << 1;
    QTest::newRow("7 bytes") << 7;
    QTest::newRow("100 bytes") << 100;
}

void TestStationEvents::linesCutAnywhereReadTheSame()
{
    QFETCH(int, chunk);
    StationEvents events;
    // Both ports start out waiting. The second port name is used exactly as it appears in the
    // stream.
    events.reset({QStringLiteral("sim:1"), QStringLiteral("sim:2:absent")}, StationTile::State::Waiting);
    QSignalSpy changed(&events, &StationEvents::portChanged);
    QSignalSpy units(&events, &StationEvents::unitDone);
    QSignalSpy summaries(&events, &StationEvents::summaryArrived);
    // The last piece may be shorter than chunk, because mid stops at the end of the buffer.
    for (qsizetype at = 0; at < Stream.size(); at += chunk)
        events.feed(Stream.mid(at, chunk));
    // The stream ends with a newline, so endOfStream has no unfinished line left to read. It must
    // leave the passed tile as it is, while the waiting-then-stopped tile stays Stopped.
    events.endOfStream();

    QCOMPARE(events.skippedLines(), 0);
    QCOMPARE(events.tiles().size(), 2);
    const StationTile& one = events.tiles().at(0);
    QCOMPARE(one.state, StationTile::State::Passed);
    QCOMPARE(one.units, 1);
    QCOMPARE(one.passed, 1);
    QCOMPARE(one.failed, 0);
    // The record number comes only from the unit event, because the port events carry none.
    QCOMPARE(one.lastRecord, 17);
    QCOMPARE(tileLastUnitText(one), said("Letztes Gerät: Eintrag Nr. 17 – in Ordnung", "Last unit: Entry no. 17 – OK"));
    QCOMPARE(events.tiles().at(1).state, StationTile::State::Stopped);
    // Six port events plus one unit event each emit portChanged, which gives 7. The summary event
    // does not emit it.
    QCOMPARE(changed.size(), 7); // six port events and the unit
    QCOMPARE(units.size(), 1);
    // The first argument of unitDone is the tile index, here 0 for sim:1.
    QCOMPARE(units.first().first().toInt(), 0);
    QCOMPARE(summaries.size(), 1);
    // summary() returns a pointer-like value that is empty until a summary event arrives, as the
    // other tests check with QVERIFY(!events.summary()).
    QCOMPARE(events.summary()->units, 1);
    QCOMPARE(events.summary()->passed, 1);
    QCOMPARE(summaryText(*events.summary()),
             said("Station beendet: 1 Gerät, 1 in Ordnung, 0 Fehler", "Station ended: 1 unit, 1 OK, 0 failed"));
}

void TestStationEvents::linesThatAreNoEventsAreSkipped_data()
{
    QTest::addColumn<QByteArray>("garbage");
    QTest::addColumn<int>("skipped");
    // Each row is fed split in two, followed by a valid port line. That valid line must still be
    // read, so no bad input may leave half a line behind that sticks to the next one.
    QTest::newRow("text") << QByteArray("qmz4824: Warnung\n") << 1;
    QTest::newRow("broken JSON") << QByteArray("{\"event\":\"port\",\"port\":\n") << 1;
    QTest::newRow("not an object") << QByteArray("[1,2,3]\n") << 1;
    QTest::newRow("unknown event") << QByteArray(R"({"event":"weather","port":"COM1"})"
                                                 "\n")
                                   << 1;
    // A well-formed event is still skipped when it has no port it could belong to, and a unit
    // event is skipped when it has no result.
    QTest::newRow("port event without port") << QByteArray(R"({"event":"port","stage":"passed"})"
                                                           "\n")
                                             << 1;
    QTest::newRow("unit without result") << QByteArray(R"({"event":"unit","port":"COM1"})"
                                                       "\n")
                                         << 1;
    // The length is given because the data begins with a NUL byte, which would otherwise end the C
    // string at once. Seven bytes covers everything up to and including the newline.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{\x01}\n", 7) << 1;
    // Empty lines, a CRLF line end and a line of only spaces count as nothing, not as skipped
    // lines.
    QTest::newRow("blank lines") << QByteArray("\n\r\n  \n") << 0;
    // A line longer than LineLimit counts as one skipped line, not as many, even though it arrives
    // in two halves. The port line fed after it must still be read.
    QTest::newRow("a line beyond the limit") << QByteArray(StationEvents::LineLimit + 10, 'x') + "\n" << 1;
}

void TestStationEvents::linesThatAreNoEventsAreSkipped()
{
    QFETCH(QByteArray, garbage);
    QFETCH(int, skipped);
    StationEvents events;
    events.reset({QStringLiteral("COM1")});
    // Cut in two, as a pipe may deliver it.
    events.feed(garbage.left(garbage.size() / 2));
    events.feed(garbage.mid(garbage.size() / 2));
    events.feed(portLine("passed", R"(,"result":"ok","message":"fertig")"));
    QCOMPARE(events.skippedLines(), skipped);
    QCOMPARE(events.tiles().size(), 1);
    QCOMPARE(events.tiles().first().state, StationTile::State::Passed);
    // None of these inputs, and no port event, may create a summary.
    QVERIFY(!events.summary());
}

void TestStationEvents::endOfStreamReadsTheLastLineAndStopsWhatRuns()
{
    StationEvents events;
    // A port given as name=serial becomes a tile for COM2 with SN-9 as its unit, as checked below.
    events.reset({QStringLiteral("COM1"), QStringLiteral("COM2=SN-9")}, StationTile::State::Waiting);
    events.feed(portLine("working"));
    // An event for a port that was not given gets a tile of its own; the last
    // line has no line end.
    QSignalSpy tiles(&events, &StationEvents::tilesChanged);
    // Without a line end the event is only held, which is why the tile count is still 2 right
    // after this feed.
    events.feed(R"({"event":"port","port":"COM3","stage":"failed","result":"meter_silent","message":"still"})");
    QCOMPARE(events.tiles().size(), 2);
    events.endOfStream();
    // Reading the held line adds the COM3 tile, and the stop turns the others Stopped. Together
    // this emits tilesChanged only once.
    QCOMPARE(tiles.size(), 1);
    QCOMPARE(events.tiles().size(), 3);
    // The working COM1 tile and the waiting COM2 tile are both still under way when the stream
    // ends, so both become Stopped.
    QCOMPARE(events.tiles().at(0).state, StationTile::State::Stopped);
    QCOMPARE(events.tiles().at(1).state, StationTile::State::Stopped);
    QCOMPARE(events.tiles().at(1).port, QStringLiteral("COM2"));
    QCOMPARE(events.tiles().at(1).unit, QStringLiteral("SN-9"));
    QCOMPARE(events.tiles().at(2).state, StationTile::State::Failed); // a result stays on show
    QVERIFY(!events.summary());
}

void TestStationEvents::lastUnitText_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("result");
    QTest::addColumn<qint64>("record");
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<QString>("text");
    // With no result, endUnit is never called, so the tile has no last unit to report.
    QTest::newRow("none yet") << ""
                              << "" << qint64(0) << false << said("Noch kein Gerät", "No unit yet");
    QTest::newRow("unit and record") << "SN-4711"
                                     << "ok" << qint64(812) << false
                                     << said("Letztes Gerät: SN-4711, Eintrag Nr. 812 – in Ordnung",
                                             "Last unit: SN-4711, Entry no. 812 – OK");
    // A record of 0 that is not waiting is worded as no entry. With no serial, the text leaves the
    // serial out instead of showing an empty one.
    QTest::newRow("without a record") << ""
                                      << "differences" << qint64(0) << false
                                      << said("Letztes Gerät: ohne Eintrag – Fehler", "Last unit: no entry – Failed");
    // waiting is true and the record is 0, so the entry is reported as waiting for the history
    // instead of missing.
    QTest::newRow("record waiting for the history")
        << "SN-4712"
        << "ok" << qint64(0) << true
        << said("Letztes Gerät: SN-4712, Eintrag wartet – in Ordnung", "Last unit: SN-4712, entry waiting – OK");
    QTest::newRow("interrupted") << ""
                                 << "interrupted" << qint64(5) << false
                                 << said("Letztes Gerät: Eintrag Nr. 5 – unterbrochen",
                                         "Last unit: Entry no. 5 – interrupted");
}

// The last unit is the one that ended, not the one under way now.
void TestStationEvents::lastUnitText()
{
    QFETCH(QString, unit);
    QFETCH(QString, result);
    QFETCH(qint64, record);
    QFETCH(bool, waiting);
    QFETCH(QString, text);
    StationEvents events;
    events.reset({QStringLiteral("COM1")}, StationTile::State::Waiting);
    StationTile tile = events.tiles().first();
    tile.unit = unit;
    events.setPort(0, tile);
    // An empty result stands for a unit that never ended, as in the first row.
    if (!result.isEmpty())
        events.endUnit(0, result, record, waiting);
    tile = events.tiles().first();
    tile.unit = QStringLiteral("SN-next");
    tile.state = StationTile::State::Working;
    events.setPort(0, tile);
    QCOMPARE(tileLastUnitText(events.tiles().first()), text);
}

void TestStationEvents::fileProblemBeforeTheStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");
    // These settings lines, once turned into bytes by settingsBytes, form a settings file that the
    // good row expects to pass.
    QStringList unprogrammable = defaultSettingsLines();
    unprogrammable[4] = QStringLiteral("9"); // no such device type
    QTest::newRow("good") << "linie.dig" << settingsBytes(defaultSettingsLines()) << "";
    // An empty name writes no file, so fileProblem is given the path of a file that does not
    // exist. The problem text is expected to name that file.
    QTest::newRow("missing") << "" << QByteArray() << "fehlt.dig";
    QTest::newRow("not programmable") << "kaputt.dig" << settingsBytes(unprogrammable)
                                      << said("ist nicht programmierbar", "cannot be programmed");
}

// The station in this program: a port's facts become its tile, the cause
// worded here, the phase in the tile's words: a unit under way and its
// attempt, the verdict that stays in view while the unit is on, a unit
// waiting for its serial, a station problem, a unit stopped by Stop (neither
// passed nor failed).
void TestStationEvents::portFactsBecomeTiles_data()
{
    using Stage = PortState::Stage;
    // Stage, phase and outcome go in as int and are cast back in the test, so these enums need no
    // meta-type declaration of their own.
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QJsonArray>("args");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("attempt");
    QTest::addColumn<bool>("unitOn");
    QTest::addColumn<TileColour>("colour");
    QTest::addColumn<QString>("stateText");
    QTest::addColumn<QString>("phaseText");
    QTest::addColumn<QString>("unitText");
    QTest::addColumn<QString>("message"); // the cause the tile shows
    QTest::addColumn<QString>("countText");
    // An empty argument list goes with an empty cause code, for rows where the tile shows no
    // cause.
    const QJsonArray none;
    const QString noUnits = said("Geräte: 0 · in Ordnung: 0 · Fehler: 0", "Units: 0 · OK: 0 · failed: 0");
    const QString oneFailed = said("Geräte: 1 · in Ordnung: 0 · Fehler: 1", "Units: 1 · OK: 0 · failed: 1");
    const QString oneInterrupted = said("Geräte: 1 · in Ordnung: 0 · Fehler: 0 · unterbrochen: 1",
                                        "Units: 1 · OK: 0 · failed: 0 · interrupted: 1");
    const QString programming = said("Programmiere …", "Programming …");
    const QString removeIt = said("Gerät abnehmen", "Remove the unit");
    // clang-format off
    QTest::newRow("reading") << int(Stage::Working) << int(RunPhase::Reading) << int(JobOutcome::Ok) << "" << none
                             << "SN-7" << 1 << false << TileColour::Yellow << programming << said("Liest", "Reading")
                             << "SN-7" << "" << noUnits;
    // Waiting to read back is worded as the unit restarting. An attempt above 1 is added to the
    // serial, while attempt 1 shows the serial alone.
    QTest::newRow("restarting a retest") << int(Stage::Working) << int(RunPhase::WaitingToReadBack) << int(JobOutcome::Ok) << "" << none
                                         << "SN-7" << 2 << false << TileColour::Yellow << programming
                                         << said("Neustart des Geräts", "Restarting the unit")
                                         << said("SN-7 · Versuch 2", "SN-7 · attempt 2") << "" << noUnits;
    // The cause arguments are the reason, the step, the bytes received and the bytes expected,
    // followed by two flags. The reason text is used as it stands in both languages.
    QTest::newRow("write broken off, still on")
        << int(Stage::Failed) << int(RunPhase::Failed) << int(JobOutcome::TransferFailed) << "transfer_failed"
        << QJsonArray{"Keine Antwort", "write", 12, 33, true, false} << "SN-7" << 1 << true << TileColour::Red
        << removeIt << said("Fehler", "Failed") << "SN-7"
        << said("Übertragung beim Schreiben abgebrochen: Keine Antwort (beim Schreiben: 12 von 33 Bytes empfangen)",
                "Write transfer stopped: Keine Antwort (while writing: 12 of 33 bytes received)")
        << oneFailed;
    // The word list "1, 3" names two words, and the message reports them as 2 of 16. With no
    // serial, the unit text is empty.
    QTest::newRow("read back differs, taken off") << int(Stage::Failed) << int(RunPhase::Done) << int(JobOutcome::Differences)
                                       << "read_back_differs" << QJsonArray{"1, 3"} << "" << 1 << false << TileColour::Red
                                       << said("Fehler", "Failed") << "" << ""
                                       << said("Das Zurücklesen zeigt 2 von 16 Wörtern anders als geschrieben",
                                               "Reading back shows 2 of 16 words different from what was written")
                                       << oneFailed;
    QTest::newRow("passed, still on") << int(Stage::Passed) << int(RunPhase::Done) << int(JobOutcome::Ok) << "run_succeeded"
                                      << QJsonArray{"write"} << "SN-8" << 1 << true << TileColour::Green << removeIt
                                      << said("In Ordnung", "OK") << "SN-8" << ""
                                      << said("Geräte: 1 · in Ordnung: 1 · Fehler: 0", "Units: 1 · OK: 1 · failed: 0");
    // A port problem shows the reason from its first argument unchanged, followed by the step from
    // the second argument in words.
    QTest::newRow("no interface") << int(Stage::PortProblem) << int(RunPhase::Failed) << int(JobOutcome::NoInterface)
                                  << "no_interface" << QJsonArray{"Kein Interface", "read"} << "" << 1 << false
                                  << TileColour::Orange << said("Schnittstelle gestört", "Port in trouble") << "" << ""
                                  << said("Kein Interface (beim Lesen)", "Kein Interface (while reading)") << noUnits;
    // Stopped by Stop is neither passed nor failed. It is grey and counted in its own interrupted
    // column, and while the unit is on, the state asks for it to be removed.
    QTest::newRow("stopped in a unit, still on") << int(Stage::Interrupted) << int(RunPhase::Interrupted)
                                       << int(JobOutcome::Interrupted) << "interrupted"
                                       << QJsonArray{2, "unchanged", false} << "SN-9" << 1 << true << TileColour::Grey
                                       << removeIt << said("Unterbrochen", "Interrupted") << "SN-9" << ""
                                       << oneInterrupted;
    QTest::newRow("stopped in a unit, taken off") << int(Stage::Interrupted) << int(RunPhase::Interrupted)
                                       << int(JobOutcome::Interrupted) << "interrupted"
                                       << QJsonArray{2, "unchanged", false} << "" << 1 << false << TileColour::Grey
                                       << said("Unterbrochen", "Interrupted") << "" << "" << "" << oneInterrupted;
    QTest::newRow("waiting for its serial") << int(Stage::NeedsSerial) << int(RunPhase::Ready) << int(JobOutcome::Ok)
                                            << "" << none << "" << 1 << false << TileColour::Yellow
                                            << said("Seriennummer scannen", "Scan the serial number") << "" << ""
                                            << "" << noUnits;
    // A station problem keeps the serial in view and shows the reason as it stands. It adds to its
    // own counter, not to the units.
    QTest::newRow("history unreachable") << int(Stage::StationProblem) << int(RunPhase::Ready) << int(JobOutcome::RecordFailed)
                                         << "history_unreachable" << QJsonArray{"Verbindung abgelehnt"} << "SN-10" << 1 << false
                                         << TileColour::Blue << said("Station gestört", "Station in trouble") << "" << "SN-10"
                                         << "Verbindung abgelehnt"
                                         << said("Geräte: 0 · in Ordnung: 0 · Fehler: 0 · Station gestört: 1",
                                                 "Units: 0 · OK: 0 · failed: 0 · station in trouble: 1");
    // clang-format on
}

void TestStationEvents::portFactsBecomeTiles()
{
    QFETCH(int, stage);
    QFETCH(int, phase);
    QFETCH(int, outcome);
    QFETCH(QString, code);
    QFETCH(QJsonArray, args);
    QFETCH(QString, unit);
    QFETCH(int, attempt);
    QFETCH(bool, unitOn);
    QFETCH(TileColour, colour);
    QFETCH(QString, stateText);
    QFETCH(QString, phaseText);
    QFETCH(QString, unitText);
    QFETCH(QString, message);
    QFETCH(QString, countText);
    // record 17 is set on every row, but the tile's lastRecord must take it only when endUnit is
    // called for an ended unit.
    PortState s;
    s.port = QStringLiteral("COM1");
    s.unit = unit;
    s.attempt = attempt;
    s.unitOn = unitOn;
    s.stage = PortState::Stage(stage);
    s.phase = RunPhase(phase);
    s.outcome = JobOutcome(outcome);
    s.cause = {code, args};
    s.record = 17;
    // Only these three stages end a unit, so only these rows count a unit and call endUnit.
    const bool ended = s.stage == PortState::Stage::Passed || s.stage == PortState::Stage::Failed
                       || s.stage == PortState::Stage::Interrupted;
    s.units = ended ? 1 : 0;
    s.passed = s.stage == PortState::Stage::Passed ? 1 : 0;
    s.failed = s.stage == PortState::Stage::Failed ? 1 : 0;
    s.interrupted = s.stage == PortState::Stage::Interrupted ? 1 : 0;
    s.stationProblems = s.stage == PortState::Stage::StationProblem ? 1 : 0;

    StationEvents events;
    events.reset({QStringLiteral("COM1")}, StationTile::State::Waiting);
    QSignalSpy changed(&events, &StationEvents::portChanged);
    QSignalSpy done(&events, &StationEvents::unitDone);
    // stationTile starts from the tile that reset created and applies the port's facts to it.
    // setPort then stores the result and emits portChanged once.
    events.setPort(0, stationTile(events.tiles().first(), s));
    // endUnit is given the outcome's name, the same form a unit event carries in the stream. It
    // emits a second portChanged and one unitDone.
    if (ended)
        events.endUnit(0, jobOutcomeName(s.outcome), s.record);
    QCOMPARE(changed.size(), ended ? 2 : 1);
    QCOMPARE(done.size(), ended ? 1 : 0);
    const StationTile& tile = events.tiles().first();
    QCOMPARE(tileColour(tile), colour);
    QCOMPARE(tileStateText(tile), stateText);
    QCOMPARE(tilePhaseText(tile), phaseText);
    QCOMPARE(tileUnitText(tile), unitText);
    QCOMPARE(tileShowsCause(tile) ? tile.message : QString(), message);
    QCOMPARE(tileCountText(tile), countText);
    QCOMPARE(tile.lastRecord, ended ? 17 : 0);
    // A screen reader hears the same.
    const QString spoken = tileAccessibleText(tile);
    // Empty parts are always contained, so only the texts that are present constrain what the
    // screen reader hears.
    for (const QString& part : {stateText, phaseText, unitText, message, countText})
        QVERIFY2(spoken.contains(part), qPrintable(spoken));
}

// The closing line counts interrupted units and station problems when there
// were any; they are neither passed nor failed.
void TestStationEvents::summaryCountsEveryEnd_data()
{
    QTest::addColumn<StationSummary>("summary");
    QTest::addColumn<QString>("text");
    // The fields are, in order, result, units, passed, failed, interrupted and station problems,
    // which is the order the event below uses. The first row shows both the plural and the
    // singular form of the unit count.
    QTest::newRow("passed and failed") << StationSummary{"failed", 3, 2, 1, 0, 0}
                                       << said("Station beendet: 3 Geräte, 2 in Ordnung, 1 Fehler",
                                               "Station ended: 3 units, 2 OK, 1 failed");
    QTest::newRow("one interrupted") << StationSummary{"interrupted", 1, 0, 0, 1, 0}
                                     << said("Station beendet: 1 Gerät, 0 in Ordnung, 0 Fehler, 1 unterbrochen",
                                             "Station ended: 1 unit, 0 OK, 0 failed, 1 interrupted");
    // Station problems come after the other counts and are worded as a label with a colon, unlike
    // the other three.
    QTest::newRow("station problems") << StationSummary{"record_failed", 2, 2, 0, 0, 3}
                                      << said("Station beendet: 2 Geräte, 2 in Ordnung, 0 Fehler, Station gestört: 3",
                                              "Station ended: 2 units, 2 OK, 0 failed, station in trouble: 3");
    QTest::newRow("both")
        << StationSummary{"interrupted", 4, 1, 1, 2, 1}
        << said("Station beendet: 4 Geräte, 1 in Ordnung, 1 Fehler, 2 unterbrochen, Station gestört: 1",
                "Station ended: 4 units, 1 OK, 1 failed, 2 interrupted, station in trouble: 1");
}

void TestStationEvents::summaryCountsEveryEnd()
{
    QFETCH(StationSummary, summary);
    QFETCH(QString, text);
    QCOMPARE(summaryText(summary), text);
    // The same from a stream's summary event.
    StationEvents events;
    events.reset({QStringLiteral("COM1")});
    // The summary event is built from the same fields, so the text read from the stream must match
    // the text made from the struct.
    events.feed(QStringLiteral(R"({"event":"summary","result":"%1","units":%2,"passed":%3,"failed":%4,)"
                               R"("interrupted":%5,"stationProblems":%6})"
                               "\n")
                    .arg(summary.result)
                    .arg(summary.units)
                    .arg(summary.passed)
                    .arg(summary.failed)
                    .arg(summary.interrupted)
                    .arg(summary.stationProblems)
                    .toUtf8());
    QVERIFY(events.summary());
    QCOMPARE(summaryText(*events.summary()), text);
}

void TestStationEvents::fileProblemBeforeTheStart()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    // The temporary directory and every file written into it are removed when dir goes out of
    // scope at the end of the test.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("fehlt.dig"));
    if (!name.isEmpty()) {
        file = dir.filePath(name);
        writeBytes(file, content);
    }
    const QString found = StationRunner::fileProblem(file);
    // An empty expected problem requires no problem at all. Otherwise only part of the wording is
    // compared, and the text that was found is shown when the check fails.
    QVERIFY2(problem.isEmpty() ? found.isEmpty() : found.contains(problem), qPrintable(found));
}

// QTEST_MAIN creates the Qt application the signal spies need and runs every test slot in turn.
// The moc include is needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestStationEvents)
#include "test_station_events.moc"
