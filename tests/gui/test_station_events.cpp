// The station window's reading of the station's event lines, without a
// window or a process: stages become tile states and colours, lines arrive in
// chunks cut anywhere, lines that are no events are skipped, and the end of
// the stream stops what was still under way; a port's facts of the station
// in this program become its tile. And the check of the settings file
// before a start.
#include "gui/station_events.h"
#include "gui/station_runner.h"
#include "main_window_fixture.h"
#include "production/gang_run.h"

#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(StationTile::State)
Q_DECLARE_METATYPE(TileColour)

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

QByteArray portLine(const char* stage, const char* extra = "")
{
    return QByteArray(R"({"event":"port","port":"COM1","stage":")") + stage
           + R"(","phase":"writing","percent":60,"units":3,"passed":2,"failed":1)" + extra + "}\n";
}

} // namespace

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
    const QByteArray unitOk = R"({"event":"unit","port":"COM1","result":"ok","message":"fertig"})"
                              "\n";
    const QByteArray unitBad = R"({"event":"unit","port":"COM1","result":"differences","message":"weicht ab"})"
                               "\n";
    // clang-format off
    QTest::newRow("waiting") << portLine("waiting") << S::Waiting << TileColour::Grey << QString::fromUtf8("Wartet auf Gerät") << "";
    QTest::newRow("working") << portLine("working") << S::Working << TileColour::Yellow << "Programmiert" << "";
    QTest::newRow("passed") << portLine("passed", R"(,"result":"ok","message":"fertig")") << S::Passed << TileColour::Green << "In Ordnung" << "";
    QTest::newRow("failed") << portLine("failed", R"(,"result":"transfer_failed","message":"Übertragung gestört")")
                            << S::Failed << TileColour::Red << "Fehler" << QString::fromUtf8("Übertragung gestört");
    QTest::newRow("interrupted") << portLine("failed", R"(,"result":"interrupted","message":"Abgebrochen durch SIGINT")")
                                 << S::Failed << TileColour::Red << "Abgebrochen" << "Abgebrochen durch SIGINT";
    QTest::newRow("removing a good unit") << unitOk + portLine("removing") << S::Removing << TileColour::Green << QString::fromUtf8("Gerät abnehmen") << "";
    QTest::newRow("removing a bad unit") << unitBad + portLine("removing") << S::Removing << TileColour::Red << QString::fromUtf8("Gerät abnehmen") << "";
    QTest::newRow("port problem") << portLine("port_problem", R"(,"result":"no_interface","message":"kein Interface an COM1")")
                                  << S::PortProblem << TileColour::Orange << QString::fromUtf8("Schnittstelle gestört") << "kein Interface an COM1";
    QTest::newRow("stopped") << portLine("stopped") << S::Stopped << TileColour::Grey << "Angehalten" << "";
    QTest::newRow("unknown stage") << portLine("exploded") << S::Idle << TileColour::Grey << "Nicht gestartet" << "";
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
    events.reset({QStringLiteral("COM1")});
    events.feed(lines);
    QCOMPARE(events.tiles().size(), 1);
    const StationTile& tile = events.tiles().first();
    QCOMPARE(tile.state, state);
    QCOMPARE(tileColour(tile), colour);
    QCOMPARE(tileStateText(tile), stateText);
    // The cause is shown with a failure and a port problem only.
    const bool cause = state == StationTile::State::Failed || state == StationTile::State::PortProblem;
    QCOMPARE(cause ? tile.message : QString(), shownCause);
    if (state == StationTile::State::Idle) {
        QCOMPARE(events.skippedLines(), 1);
        return;
    }
    QCOMPARE(tilePhaseText(tile), state == StationTile::State::Working ? QStringLiteral("Schreibt") : QString());
    QCOMPARE(tile.percent, 60);
    QCOMPARE(tileCountText(tile), QString::fromUtf8("Geräte: 3 · in Ordnung: 2 · Fehler: 1"));
    QVERIFY(tileAccessibleText(tile).startsWith(QStringLiteral("COM1. ") + stateText));
}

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
    QTest::newRow("a phase of a later program") << "cooling" << 40 << 40;
}

void TestStationEvents::progressRunsOnceOverTheWholeUnit()
{
    QFETCH(QString, phase);
    QFETCH(int, percent);
    QFETCH(int, progress);
    StationTile tile;
    tile.state = StationTile::State::Working;
    tile.phase = phase;
    tile.percent = percent;
    QCOMPARE(tileProgress(tile), progress);
    tile.state = StationTile::State::Passed;
    QCOMPARE(tileProgress(tile), 0);
}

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
    events.reset({QStringLiteral("sim:1"), QStringLiteral("sim:2:absent")}, StationTile::State::Waiting);
    QSignalSpy changed(&events, &StationEvents::portChanged);
    QSignalSpy units(&events, &StationEvents::unitDone);
    QSignalSpy summaries(&events, &StationEvents::summaryArrived);
    for (qsizetype at = 0; at < Stream.size(); at += chunk)
        events.feed(Stream.mid(at, chunk));
    events.endOfStream();

    QCOMPARE(events.skippedLines(), 0);
    QCOMPARE(events.tiles().size(), 2);
    const StationTile& one = events.tiles().at(0);
    QCOMPARE(one.state, StationTile::State::Passed);
    QCOMPARE(one.units, 1);
    QCOMPARE(one.passed, 1);
    QCOMPARE(one.failed, 0);
    QCOMPARE(one.lastRecord, 17);
    QCOMPARE(tileLastUnitText(one), QString::fromUtf8("Letztes Gerät: Eintrag Nr. 17 – in Ordnung"));
    QCOMPARE(events.tiles().at(1).state, StationTile::State::Stopped);
    QCOMPARE(changed.size(), 7); // six port events and the unit
    QCOMPARE(units.size(), 1);
    QCOMPARE(units.first().first().toInt(), 0);
    QCOMPARE(summaries.size(), 1);
    QCOMPARE(events.summary()->units, 1);
    QCOMPARE(events.summary()->passed, 1);
    QCOMPARE(summaryText(*events.summary()), QString::fromUtf8("Station beendet: 1 Gerät, 1 in Ordnung, 0 Fehler"));
}

void TestStationEvents::linesThatAreNoEventsAreSkipped_data()
{
    QTest::addColumn<QByteArray>("garbage");
    QTest::addColumn<int>("skipped");
    QTest::newRow("text") << QByteArray("qmz4824: Warnung\n") << 1;
    QTest::newRow("broken JSON") << QByteArray("{\"event\":\"port\",\"port\":\n") << 1;
    QTest::newRow("not an object") << QByteArray("[1,2,3]\n") << 1;
    QTest::newRow("unknown event") << QByteArray(R"({"event":"weather","port":"COM1"})"
                                                 "\n")
                                   << 1;
    QTest::newRow("port event without port") << QByteArray(R"({"event":"port","stage":"passed"})"
                                                           "\n")
                                             << 1;
    QTest::newRow("unit without result") << QByteArray(R"({"event":"unit","port":"COM1"})"
                                                       "\n")
                                         << 1;
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{\x01}\n", 7) << 1;
    QTest::newRow("blank lines") << QByteArray("\n\r\n  \n") << 0;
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
    QVERIFY(!events.summary());
}

void TestStationEvents::endOfStreamReadsTheLastLineAndStopsWhatRuns()
{
    StationEvents events;
    events.reset({QStringLiteral("COM1"), QStringLiteral("COM2=SN-9")}, StationTile::State::Waiting);
    events.feed(portLine("working"));
    // An event for a port that was not given gets a tile of its own; the last
    // line has no line end.
    QSignalSpy tiles(&events, &StationEvents::tilesChanged);
    events.feed(R"({"event":"port","port":"COM3","stage":"failed","result":"meter_silent","message":"still"})");
    QCOMPARE(events.tiles().size(), 2);
    events.endOfStream();
    QCOMPARE(tiles.size(), 1);
    QCOMPARE(events.tiles().size(), 3);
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
    QTest::addColumn<QString>("text");
    QTest::newRow("none yet") << ""
                              << "" << qint64(0) << QString::fromUtf8("Noch kein Gerät");
    QTest::newRow("unit and record") << "SN-4711"
                                     << "ok" << qint64(812)
                                     << QString::fromUtf8("Letztes Gerät: SN-4711, Eintrag Nr. 812 – in Ordnung");
    QTest::newRow("without a record") << ""
                                      << "differences" << qint64(0)
                                      << QString::fromUtf8("Letztes Gerät: ohne Eintrag – Fehler");
    QTest::newRow("interrupted") << ""
                                 << "interrupted" << qint64(5)
                                 << QString::fromUtf8("Letztes Gerät: Eintrag Nr. 5 – abgebrochen");
}

void TestStationEvents::lastUnitText()
{
    QFETCH(QString, unit);
    QFETCH(QString, result);
    QFETCH(qint64, record);
    QFETCH(QString, text);
    StationTile tile;
    tile.unit = unit;
    tile.lastResult = result;
    tile.lastRecord = record;
    QCOMPARE(tileLastUnitText(tile), text);
}

void TestStationEvents::fileProblemBeforeTheStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");
    QStringList unprogrammable = defaultSettingsLines();
    unprogrammable[4] = QStringLiteral("9"); // no such device type
    QTest::newRow("good") << "linie.dig" << settingsBytes(defaultSettingsLines()) << "";
    QTest::newRow("missing") << "" << QByteArray() << "fehlt.dig";
    QTest::newRow("not programmable") << "kaputt.dig" << settingsBytes(unprogrammable) << "ist nicht programmierbar";
}

// The station in this program: a port's facts become its tile, the cause
// worded here, the phase in the tile's words.
void TestStationEvents::portFactsBecomeTiles_data()
{
    using Stage = PortState::Stage;
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QJsonArray>("args");
    QTest::addColumn<QString>("stateText");
    QTest::addColumn<QString>("phaseText");
    QTest::addColumn<QString>("message");
    const QJsonArray none;
    QTest::newRow("reading") << int(Stage::Working) << int(RunPhase::Reading) << int(JobOutcome::Ok) << "" << none
                             << "Programmiert"
                             << "Liest"
                             << "";
    QTest::newRow("restarting") << int(Stage::Working) << int(RunPhase::WaitingToReadBack) << int(JobOutcome::Ok) << ""
                                << none << "Programmiert" << QString::fromUtf8("Neustart des Geräts") << "";
    QTest::newRow("write broken off")
        << int(Stage::Failed) << int(RunPhase::Failed) << int(JobOutcome::TransferFailed) << "transfer_failed"
        << QJsonArray{"Keine Antwort", "write", 12, 33, true, false} << "Fehler"
        << ""
        << QString::fromUtf8("Übertragung beim Schreiben abgebrochen: Keine Antwort (beim Schreiben: 12 von 33 "
                             "Bytes empfangen)");
    QTest::newRow("read back differs") << int(Stage::Failed) << int(RunPhase::Done) << int(JobOutcome::Differences)
                                       << "read_back_differs" << QJsonArray{"1, 3"} << "Fehler"
                                       << ""
                                       << QString::fromUtf8("Das Zurücklesen zeigt 2 von 16 Wörtern anders als "
                                                            "geschrieben");
    QTest::newRow("no interface") << int(Stage::PortProblem) << int(RunPhase::Failed) << int(JobOutcome::NoInterface)
                                  << "no_interface" << QJsonArray{"Kein Interface", "read"}
                                  << QString::fromUtf8("Schnittstelle gestört") << ""
                                  << "Kein Interface (beim Lesen)";
    QTest::newRow("stopped in a unit") << int(Stage::Failed) << int(RunPhase::Interrupted)
                                       << int(JobOutcome::Interrupted) << "interrupted"
                                       << QJsonArray{2, "unchanged", false} << "Abgebrochen"
                                       << ""
                                       << QString::fromUtf8(
                                              "Abgebrochen durch SIGINT (Strg+C); das Gerät wurde nicht verändert");
}

void TestStationEvents::portFactsBecomeTiles()
{
    QFETCH(int, stage);
    QFETCH(int, phase);
    QFETCH(int, outcome);
    QFETCH(QString, code);
    QFETCH(QJsonArray, args);
    QFETCH(QString, stateText);
    QFETCH(QString, phaseText);
    QFETCH(QString, message);
    PortState s;
    s.port = QStringLiteral("COM1");
    s.stage = PortState::Stage(stage);
    s.phase = RunPhase(phase);
    s.outcome = JobOutcome(outcome);
    s.cause = {code, args};
    s.record = 17;
    s.units = 1;
    s.failed = 1;

    StationEvents events;
    events.reset({QStringLiteral("COM1")}, StationTile::State::Waiting);
    QSignalSpy changed(&events, &StationEvents::portChanged);
    QSignalSpy done(&events, &StationEvents::unitDone);
    events.setPort(0, stationTile(events.tiles().first(), s));
    events.endUnit(0, jobOutcomeName(s.outcome), s.record);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(done.size(), 1);
    const StationTile& tile = events.tiles().first();
    QCOMPARE(tileStateText(tile), stateText);
    QCOMPARE(tilePhaseText(tile), phaseText);
    QCOMPARE(tile.message, message);
    QCOMPARE(tile.lastRecord, 17);
    QCOMPARE(tileCountText(tile), QString::fromUtf8("Geräte: 1 · in Ordnung: 0 · Fehler: 1"));

    QSignalSpy summary(&events, &StationEvents::summaryArrived);
    events.finish({jobOutcomeName(s.outcome), 1, 0, 1});
    QCOMPARE(summary.size(), 1);
    QCOMPARE(summaryText(*events.summary()), QString::fromUtf8("Station beendet: 1 Gerät, 0 in Ordnung, 1 Fehler"));
}

void TestStationEvents::fileProblemBeforeTheStart()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("fehlt.dig"));
    if (!name.isEmpty()) {
        file = dir.filePath(name);
        writeBytes(file, content);
    }
    const QString found = StationRunner::fileProblem(file);
    QVERIFY2(problem.isEmpty() ? found.isEmpty() : found.contains(problem), qPrintable(found));
}

QTEST_MAIN(TestStationEvents)
#include "test_station_events.moc"
