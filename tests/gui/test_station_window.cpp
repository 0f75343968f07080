// The station window: its menu entry, what it refuses before a start, the
// tiles filling the window and fitting their texts, and the station in this
// program: a unit programmed on sim:1 while sim:2 waits, stopped with Stop; a
// station that ends at once with its own message; closing the window stops
// it, and so does the end of the program, which waits for it. On a line of
// simulated units and the manual clock: scanned serials queued and taken by
// the units found, a unit waiting for its serial, and the window's settings
// kept for the next window. Every text in the run's language.
#include "database_fixture.h"
#include "gui/station_runner.h"
#include "gui/tstationform.h"
#include "gui/tstationtile.h"
#include "link/clock.h"
#include "link/simulated_meters.h"
#include "program_fixture.h"
#include "pty_pair.h"
#include "records/record_store.h"
#include "test_language.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtTest>

namespace {

// Between a start and what the child shows: the reset before its first
// read, a write with its read-back, the end of a transfer under way.
constexpr int ChildTimeout = 60000;

// Steps the manual clock from one timer to the next until `done`.
bool runUntil(ManualClock& clock, const std::function<bool()>& done, int maxSteps = 100000)
{
    for (int i = 0; i < maxSteps && !done(); ++i) {
        QCoreApplication::processEvents();
        const qint64 due = clock.nextDue();
        if (due >= 0)
            clock.advance(due);
    }
    QCoreApplication::processEvents();
    return done();
}

// The station window alone, on the real clock or the manual one, running
// the station in this program; the program's settings, its history and the
// simulated meters' words in a temporary folder of the test.
struct StationWindow {
    QTemporaryDir dir;
    RealClock realClock;
    ManualClock clock;
    std::unique_ptr<TStationForm> form;

    explicit StationWindow(bool manualClock = false)
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("config")));
        for (const char* name : {"QMZ4824_DB", "QMZ4824_COM1", "QMZ4824_SIM1", "QMZ4824_SIM2"})
            qunsetenv(name);
        // What the child keeps for its user.
        for (const char* name : {"XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            qputenv(name, QFile::encodeName(dir.path()));
        qunsetenv("QMZ4824_STATION");
        writeBytes(settingsFile(), settingsBytes(defaultSettingsLines()));
        manual = manualClock;
        open();
    }
    ~StationWindow()
    {
        // A station on the manual clock ends on it.
        if (form && manual && form->runner().isRunning()) {
            form->stopStation();
            runUntil([this] { return !form->runner().isRunning(); });
        }
    }

    // A new window, as the program makes it at its next start.
    void open()
    {
        form.reset();
        form = std::make_unique<TStationForm>(manual ? static_cast<Clock&>(clock) : realClock);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    bool manual = false;

    QString settingsFile() const { return dir.filePath(QStringLiteral("linie 7.dig")); }
    QString historyFile() const { return dir.filePath(QStringLiteral("verlauf.sqlite")); }

    void enter(const QString& file, const QString& ports)
    {
        child<QLineEdit>(*form, "FileEdit")->setText(file);
        auto* edit = child<QLineEdit>(*form, "PortsEdit");
        edit->selectAll();
        QTest::keyClicks(edit, ports);
    }
    void click(const char* name) { child<QPushButton>(*form, name)->click(); }
    QString status() { return child<QLabel>(*form, "StatusLabel")->text(); }
    QList<TStationTile*> tiles() { return form->findChildren<TStationTile*>(); }
    TStationTile* tile(int index) { return tiles().value(index); }
    // A tile's line as shown, its lines joined (the tile breaks them itself).
    QString tileText(int index, const char* label)
    {
        return child<QLabel>(*tile(index), label)->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    QStringList queued()
    {
        QStringList serials;
        auto* list = child<QListWidget>(*form, "SerialQueueList");
        for (int i = 0; i < list->count(); ++i)
            serials << list->item(i)->text();
        return serials;
    }
    // Types what a barcode scanner types: the characters, then Enter.
    void scan(const QString& serial)
    {
        auto* edit = child<QLineEdit>(*form, "SerialEdit");
        edit->setFocus();
        QTest::keyClicks(edit, serial);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    bool runUntil(const std::function<bool()>& done) { return ::runUntil(clock, done); }
    const StationTile& state(int index) { return form->runner().events().tiles().at(index); }
};

} // namespace

class TestStationWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSimulatedLines(); }
    void menuEntryIsAppendedAndProposesTheMainWindowsFile();
    void startRefusesWhatCannotRun_data();
    void startRefusesWhatCannotRun();
    void tilesFillTheWindow_data();
    void tilesFillTheWindow();
    void stationThatEndsAtOnceIsReported();
    void windowStaysResponsiveWhileAPortHangs();
    void stationProgramsAUnitUntilStopped();
    void closingTheWindowStopsTheStation();
    void programEndingStopsTheStationBeforeItGoes();
    void scannedSerialsGoToTheUnitsFound();
    void unitWaitsForItsSerial();
    void settingsAreKeptForTheNextWindow_data();
    void settingsAreKeptForTheNextWindow();
    void eightTilesFitTheirTexts();
    void tileNotesARunItsProgramLeftUnderWay();
};

void TestStationWindow::menuEntryIsAppendedAndProposesTheMainWindowsFile()
{
    Program p;
    QStringList menus;
    for (QAction* a : p.main().menuBar()->actions())
        menus << (a->menu() ? a->menu()->objectName() : a->objectName());
    QCOMPARE(menus, (QStringList{"Datei1", "Kommunikation1", "Hilfe1", "Verlauf1", "Station1", "Bericht1"}));
    QCOMPARE(child<QMenu>(p.main(), "Station1")->actions(),
             QList<QAction*>{child<QAction>(p.main(), "StationOeffnen1")});
    QCOMPARE(child<QAction>(p.main(), "StationOeffnen1")->text(), said("Station &öffnen...", "&Open station..."));

    // The file the main window loaded last is the one proposed.
    const QString file = p.dir.filePath(QStringLiteral("linie 7.dig"));
    writeBytes(file, settingsBytes(defaultSettingsLines()));
    auto dialogs = std::make_unique<ScriptedDialogs>();
    dialogs->openAnswer = file;
    p.main().setSettingsDialogs(std::move(dialogs));
    child<QAction>(p.main(), "Laden1")->trigger();
    child<QAction>(p.main(), "StationOeffnen1")->trigger();
    TStationForm& window = p.app->stationWindow();
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), said("Station – Geräte programmieren", "Station – program units"));
    QCOMPARE(child<QLineEdit>(window, "FileEdit")->text(), file);
    QCOMPARE(child<QLineEdit>(window, "PortsEdit")->text(), QStringLiteral("COM1"));
    QVERIFY(!child<QPushButton>(window, "StopButton")->isEnabled());

    // A file the user chose stays when the window is shown again.
    window.setFileChooser([](QWidget*, const QString&) { return QStringLiteral("/srv/linie 8.dig"); });
    child<QPushButton>(window, "BrowseButton")->click();
    window.close();
    QVERIFY(!window.isVisible());
    child<QAction>(p.main(), "StationOeffnen1")->trigger();
    QCOMPARE(child<QLineEdit>(window, "FileEdit")->text(), QStringLiteral("/srv/linie 8.dig"));
}

void TestStationWindow::startRefusesWhatCannotRun_data()
{
    QTest::addColumn<QString>("file"); // "good": a programmable file
    QTest::addColumn<QString>("ports");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no file") << ""
                             << "COM1" << said("Bitte die Einstellungsdatei wählen", "Please choose the settings file");
    QTest::newRow("missing file") << "/nicht/da.dig"
                                  << "COM1"
                                  << "/nicht/da.dig";
    QTest::newRow("no port") << "good"
                             << "  " << said("mindestens eine Schnittstelle", "at least one port");
    QTest::newRow("nine ports") << "good"
                                << "sim:1 sim:2 sim:3 sim:4 sim:5 sim:6 sim:7 sim:8 sim:9"
                                << said("Höchstens 8 Schnittstellen auf einmal, angegeben sind 9",
                                        "At most 8 ports at once, 9 are given");
}

void TestStationWindow::startRefusesWhatCannotRun()
{
    QFETCH(QString, file);
    QFETCH(QString, ports);
    QFETCH(QString, problem);
    StationWindow w;
    w.enter(file == QLatin1String("good") ? w.settingsFile() : file, ports);
    w.click("StartButton");
    QVERIFY(!w.form->runner().isRunning());
    QVERIFY2(w.status().contains(problem), qPrintable(w.status()));
    QVERIFY(child<QPushButton>(*w.form, "StartButton")->isEnabled());
    QVERIFY(!child<QPushButton>(*w.form, "StopButton")->isEnabled());
}

void TestStationWindow::tilesFillTheWindow_data()
{
    QTest::addColumn<QString>("ports");
    QTest::addColumn<int>("columns");
    QTest::newRow("1") << "COM1" << 1;
    QTest::newRow("3") << "COM1 COM2 sim:3" << 3;
    QTest::newRow("4") << "sim:1,sim:2, sim:3 sim:4" << 2;
    QTest::newRow("8") << "sim:1 sim:2 sim:3 sim:4 sim:5 sim:6 sim:7 sim:8" << 4;
}

void TestStationWindow::tilesFillTheWindow()
{
    QFETCH(QString, ports);
    QFETCH(int, columns);
    StationWindow w;
    w.form->resize(1200, 900);
    w.enter(w.settingsFile(), ports);
    QCoreApplication::processEvents();
    const QList<TStationTile*> tiles = w.tiles();
    const int count = int(splitPortList(ports).size());
    QCOMPARE(tiles.size(), count);
    const QRect area = child<QWidget>(*w.form, "TileArea")->rect();
    QSet<int> lefts;
    for (TStationTile* t : tiles) {
        lefts << t->x();
        // All alike (the layout gives a spare pixel to some).
        QVERIFY(qAbs(t->width() - tiles.first()->width()) <= 1);
        QVERIFY(qAbs(t->height() - tiles.first()->height()) <= 1);
        QVERIFY(t->width() * columns > area.width() * 9 / 10);
        QVERIFY(t->height() * ((count + columns - 1) / columns) > area.height() * 9 / 10);
        QCOMPARE(t->colour(), TileColour::Grey);
        QCOMPARE(t->palette().color(QPalette::Window), TStationTile::background(TileColour::Grey));
    }
    QCOMPARE(lefts.size(), columns);
    // Readable from a distance.
    QLabel* port = child<QLabel>(*tiles.first(), "PortLabel");
    QLabel* state = child<QLabel>(*tiles.first(), "StateLabel");
    QCOMPARE(port->text(), splitPortList(ports).first());
    QCOMPARE(port->font().pointSize(), 24);
    QCOMPARE(state->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), said("Nicht gestartet", "Not started"));
    QCOMPARE(state->font().pointSize(), 32);
    QVERIFY(state->font().bold());
}

void TestStationWindow::stationThatEndsAtOnceIsReported()
{
    const QString ports = QStringLiteral("sim:1 sim:1");
    const QString message = said("„sim:1“ ist mehrfach angegeben", "“sim:1” is given more than once");
    StationWindow w;
    QSignalSpy failed(&w.form->runner(), &StationRunner::failed);
    QSignalSpy finished(&w.form->runner(), &StationRunner::finished);
    w.enter(w.settingsFile(), ports);
    w.click("StartButton");
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, ChildTimeout);
    QCOMPARE(failed.size(), 1);
    QVERIFY2(w.status().contains(message), qPrintable(w.status()));
    QVERIFY(child<QLabel>(*w.form, "StatusLabel")->accessibleName().contains(message));
    QVERIFY(child<QPushButton>(*w.form, "StartButton")->isEnabled());
    QVERIFY(!child<QPushButton>(*w.form, "StopButton")->isEnabled());
    QVERIFY(child<QLineEdit>(*w.form, "PortsEdit")->isEnabled());
    for (int i = 0; i < w.tiles().size(); ++i)
        QCOMPARE(w.tileText(i, "StateLabel"), said("Angehalten", "Stopped"));
}

// A port whose other end never answers: its probe waits for the reply's
// timeout, while the window's event loop runs on (a timer fires, the tiles
// are drawn) and its Stop button stops the station.
void TestStationWindow::windowStaysResponsiveWhileAPortHangs()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    StationWindow w;
    w.enter(w.settingsFile(), pty.slavePath() + QStringLiteral(" sim:2:absent"));
    w.click("StartButton");
    QVERIFY(w.form->runner().isRunning());
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(20);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 10, 5000);
    QVERIFY(w.form->runner().isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!pty.received().isEmpty(), 5000); // the probe waits for its reply
    QVERIFY(child<QPushButton>(*w.form, "StopButton")->isEnabled());
    w.click("StopButton");
    QVERIFY(w.status().contains(said("angehalten", "stopping")));
    const int before = ticks;
    QTRY_VERIFY_WITH_TIMEOUT(!w.form->runner().isRunning(), ChildTimeout);
    QVERIFY(ticks > before);
    QCOMPARE(w.tileText(0, "StateLabel"), said("Angehalten", "Stopped"));
    QCOMPARE(w.tileText(1, "StateLabel"), said("Angehalten", "Stopped"));
}

void TestStationWindow::stationProgramsAUnitUntilStopped()
{
    StationWindow w;
    // The history the window's settings name reaches the child.
    QSettings().setValue(databaseSettingKey(), w.historyFile());
    w.enter(w.settingsFile(), QStringLiteral("sim:1 sim:2:absent"));
    // Started from the keyboard, the focus waits on Stop.
    child<QPushButton>(*w.form, "StartButton")->setFocus();
    QTest::keyClick(child<QPushButton>(*w.form, "StartButton"), Qt::Key_Space);
    QVERIFY(w.form->runner().isRunning());
    QVERIFY(child<QPushButton>(*w.form, "StopButton")->hasFocus());
    QVERIFY(!child<QPushButton>(*w.form, "StartButton")->isEnabled());
    QVERIFY(child<QPushButton>(*w.form, "StopButton")->isEnabled());
    QVERIFY(!child<QLineEdit>(*w.form, "FileEdit")->isEnabled());
    QCOMPARE(w.tileText(1, "StateLabel"), said("Wartet auf Gerät", "Waiting for a unit"));

    // sim:1 has a unit: yellow with its phase and progress, then green; the
    // unit stays on, so the tile asks to take it off, its verdict in view.
    QTRY_COMPARE_WITH_TIMEOUT(w.tile(0)->colour(), TileColour::Yellow, ChildTimeout);
    QCOMPARE(w.tileText(0, "StateLabel"), said("Programmiere …", "Programming …"));
    // The phase in the run's language.
    const QStringList phases =
        installedProgramLanguage() == ProgramLanguage::English
            ? QStringList{"Starting",     "Reading", "Waiting to write", "Writing", "Restarting the unit",
                          "Reading back", "Done"}
            : QStringList{"Beginnt",      "Liest", "Wartet auf das Schreiben", "Schreibt", "Neustart des Geräts",
                          "Liest zurück", "Fertig"};
    QVERIFY2(phases.contains(w.tileText(0, "PhaseLabel")), qPrintable(w.tileText(0, "PhaseLabel")));
    QVERIFY(child<QProgressBar>(*w.tile(0), "ProgressBar")->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(w.state(0).lastRecord > 0, true, ChildTimeout);
    QCOMPARE(w.tile(0)->colour(), TileColour::Green);
    QCOMPARE(w.tile(0)->palette().color(QPalette::Window), TStationTile::background(TileColour::Green));
    QCOMPARE(w.tileText(0, "StateLabel"), said("Gerät abnehmen", "Remove the unit"));
    QCOMPARE(w.tileText(0, "PhaseLabel"), said("In Ordnung", "OK"));
    QCOMPARE(w.tileText(0, "CountLabel"),
             said("Geräte: 1 · in Ordnung: 1 · Fehler: 0", "Units: 1 · OK: 1 · failed: 0"));
    QCOMPARE(
        w.tileText(0, "LastUnitLabel"),
        said("Letztes Gerät: Eintrag Nr. %1 – in Ordnung", "Last unit: Entry no. %1 – OK").arg(w.state(0).lastRecord));
    QVERIFY(!child<QProgressBar>(*w.tile(0), "ProgressBar")->isVisible());
    // sim:2 has none: it waits, grey.
    QCOMPARE(w.tile(1)->colour(), TileColour::Grey);
    QCOMPARE(w.tileText(1, "StateLabel"), said("Wartet auf Gerät", "Waiting for a unit"));
    QCOMPARE(w.tileText(1, "CountLabel"),
             said("Geräte: 0 · in Ordnung: 0 · Fehler: 0", "Units: 0 · OK: 0 · failed: 0"));

    // Stop: the child ends with its summary.
    QSignalSpy failed(&w.form->runner(), &StationRunner::failed);
    QTest::keyClick(child<QPushButton>(*w.form, "StopButton"), Qt::Key_Space);
    QVERIFY(!child<QPushButton>(*w.form, "StopButton")->isEnabled());
    QVERIFY(w.status().contains(said("angehalten", "stopping")));
    QTRY_VERIFY_WITH_TIMEOUT(!w.form->runner().isRunning(), ChildTimeout);
    QCOMPARE(failed.size(), 0);
    QVERIFY(w.form->runner().events().summary());
    QCOMPARE(w.status(),
             said("Station beendet: 1 Gerät, 1 in Ordnung, 0 Fehler", "Station ended: 1 unit, 1 OK, 0 failed"));
    QCOMPARE(w.tile(0)->colour(), TileColour::Green);
    QCOMPARE(w.tileText(1, "StateLabel"), said("Angehalten", "Stopped"));
    QVERIFY(child<QPushButton>(*w.form, "StartButton")->isEnabled());
    QVERIFY(child<QPushButton>(*w.form, "StartButton")->hasFocus());

    // The unit's record is in that history, under the number the tile shows.
    const QList<RunRecord> records = recordsOf(w.historyFile());
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().id, w.state(0).lastRecord);
    QCOMPARE(records.first().result, QStringLiteral("ok"));
    QCOMPARE(records.first().identity.port, QStringLiteral("sim:1"));
}

void TestStationWindow::closingTheWindowStopsTheStation()
{
    StationWindow w;
    w.enter(w.settingsFile(), QStringLiteral("sim:2:absent"));
    w.click("StartButton");
    QVERIFY(w.form->runner().isRunning());
    w.form->close();
    QVERIFY(!w.form->isVisible());
    QVERIFY(w.form->runner().isStopping());
    QTRY_VERIFY_WITH_TIMEOUT(!w.form->runner().isRunning(), ChildTimeout);
    QVERIFY(w.form->runner().events().summary());
    QCOMPARE(w.form->runner().events().summary()->units, 0);
    QCOMPARE(w.state(0).state, StationTile::State::Stopped);
}

void TestStationWindow::programEndingStopsTheStationBeforeItGoes()
{
    StationWindow w;
    QSettings().setValue(databaseSettingKey(), w.historyFile());
    w.enter(w.settingsFile(), QStringLiteral("sim:1"));
    w.click("StartButton");
    QTRY_COMPARE_WITH_TIMEOUT(w.state(0).phase, QStringLiteral("writing"), ChildTimeout);
    // The program ends with the window in the middle of a write: the child is
    // stopped and waited for, not killed, so its unit's record is completed.
    w.form.reset();
    const QList<RunRecord> records = recordsOf(w.historyFile());
    QCOMPARE(records.size(), 1);
    QVERIFY2(records.first().ended.isValid(), qPrintable(records.first().message));
}

// Serials typed as a scanner types them, before the start and while the
// station runs: each waits in the queue in view until a unit is found, the
// unit takes the oldest, its tile and its record carry it; the same serial
// again is a retest. The work order and the station's name go with every
// record; what no unit took waits for the next run.
void TestStationWindow::scannedSerialsGoToTheUnitsFound()
{
    StationWindow w(true);
    QSettings().setValue(databaseSettingKey(), w.historyFile());
    w.enter(w.settingsFile(), QStringLiteral("sim:1:line=6/1"));
    child<QLineEdit>(*w.form, "OrderEdit")->setText(QStringLiteral("FA-4711"));
    child<QLineEdit>(*w.form, "StationNameEdit")->setText(QStringLiteral("Linie 3"));
    auto* edit = child<QLineEdit>(*w.form, "SerialEdit");
    w.scan(QStringLiteral("SN-7"));
    w.scan(QStringLiteral("  SN-7 "));
    w.scan(QStringLiteral("   ")); // nothing
    QCOMPARE(w.queued(), (QStringList{"SN-7", "SN-7"}));
    QVERIFY(edit->text().isEmpty());
    QVERIFY(edit->hasFocus());
    QVERIFY(child<QListWidget>(*w.form, "SerialQueueList")->accessibleName().contains(QStringLiteral("SN-7, SN-7")));

    w.click("StartButton");
    QVERIFY(w.form->runner().isRunning());
    QVERIFY(w.runUntil([&] { return w.state(0).state == StationTile::State::Working; }));
    QCOMPARE(w.tileText(0, "UnitLabel"), QStringLiteral("SN-7"));
    QCOMPARE(w.queued(), QStringList{"SN-7"});
    w.scan(QStringLiteral("SN-8"));
    QVERIFY(edit->isEnabled());
    QCOMPARE(w.queued(), (QStringList{"SN-7", "SN-8"}));
    QVERIFY(w.runUntil([&] { return w.state(0).lastRecord > 0; }));
    QCOMPARE(w.tileText(0, "LastUnitLabel").left(w.tileText(0, "LastUnitLabel").indexOf(QLatin1Char(','))),
             said("Letztes Gerät: SN-7", "Last unit: SN-7"));
    // Taken off, the next unit of the line comes with the same serial.
    QVERIFY(w.runUntil([&] { return w.state(0).units == 2; }));
    QCOMPARE(w.tileText(0, "UnitLabel"), said("SN-7 · Versuch 2", "SN-7 · attempt 2"));
    QCOMPARE(w.queued(), QStringList{"SN-8"});

    w.form->stopStation();
    QVERIFY(w.runUntil([&] { return !w.form->runner().isRunning(); }));
    QCOMPARE(w.queued(), QStringList{"SN-8"});
    QCOMPARE(w.form->runner().serialQueue(), QStringList{"SN-8"});

    QList<RunRecord> records = recordsOf(w.historyFile());
    QCOMPARE(records.size(), 2);
    std::sort(records.begin(), records.end(), [](const RunRecord& a, const RunRecord& b) { return a.id < b.id; });
    for (int i = 0; i < 2; ++i) {
        const RunRecord& r = records.at(i);
        QCOMPARE(r.result, QStringLiteral("ok"));
        QCOMPARE(r.identity.unit, QStringLiteral("SN-7"));
        QCOMPARE(r.identity.attempt, i + 1);
        QCOMPARE(r.identity.workOrder, QStringLiteral("FA-4711"));
        QCOMPARE(r.identity.station, QStringLiteral("Linie 3"));
        QCOMPARE(r.identity.port, QStringLiteral("sim:1:line=6/1"));
    }
}

// With "wait for the serial" a unit found is not written until its serial
// is scanned; without a station name the records name the host.
void TestStationWindow::unitWaitsForItsSerial()
{
    StationWindow w(true);
    QSettings().setValue(databaseSettingKey(), w.historyFile());
    w.enter(w.settingsFile(), QStringLiteral("sim:1:line=6/1"));
    auto* check = child<QCheckBox>(*w.form, "RequireSerialCheck");
    check->setChecked(true);
    w.click("StartButton");
    QVERIFY(w.runUntil([&] { return w.state(0).state == StationTile::State::NeedsSerial; }));
    QCOMPARE(w.tileText(0, "StateLabel"), said("Seriennummer scannen", "Scan the serial number"));
    QCOMPARE(w.tile(0)->colour(), TileColour::Yellow);
    const qint64 later = w.clock.now() + 30000;
    QVERIFY(w.runUntil([&] { return w.clock.now() >= later; }));
    QCOMPARE(w.state(0).state, StationTile::State::NeedsSerial);
    QCOMPARE(w.state(0).units, 0);
    QVERIFY(!QFile::exists(w.historyFile()) || recordsOf(w.historyFile()).isEmpty());

    w.scan(QStringLiteral("SN-42"));
    QVERIFY(w.runUntil([&] { return w.state(0).units == 1; }));
    QCOMPARE(w.state(0).state, StationTile::State::Passed);
    QCOMPARE(w.tileText(0, "UnitLabel"), QStringLiteral("SN-42"));
    w.form->stopStation();
    QVERIFY(w.runUntil([&] { return !w.form->runner().isRunning(); }));
    const QList<RunRecord> records = recordsOf(w.historyFile());
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().identity.unit, QStringLiteral("SN-42"));
    QCOMPARE(records.first().identity.station, QSysInfo::machineHostName());
    QCOMPARE(records.first().result, QStringLiteral("ok"));
}

void TestStationWindow::settingsAreKeptForTheNextWindow_data()
{
    QTest::addColumn<bool>("started"); // else only closed
    QTest::newRow("closed") << false;
    QTest::newRow("started, the program ended") << true;
}

// The ports, the settings file, the serial mode, the work order and the
// station's name come back in the next window; the main window's file is
// proposed only when none is kept.
void TestStationWindow::settingsAreKeptForTheNextWindow()
{
    QFETCH(bool, started);
    StationWindow w(true);
    w.enter(w.settingsFile(), QStringLiteral("sim:1:absent sim:2:absent"));
    child<QCheckBox>(*w.form, "RequireSerialCheck")->setChecked(true);
    child<QLineEdit>(*w.form, "OrderEdit")->setText(QStringLiteral("FA-12"));
    child<QLineEdit>(*w.form, "StationNameEdit")->setText(QStringLiteral("Linie 3"));
    if (started) {
        w.click("StartButton");
        QVERIFY(w.form->runner().isRunning());
        w.form->stopStation();
        QVERIFY(w.runUntil([&] { return !w.form->runner().isRunning(); }));
    } else {
        w.form->close();
    }
    w.open();
    const auto showWithDefault = [&w](const QString& file) {
        w.form->hide();
        w.form->setDefaultFile([file] { return file; });
        w.form->show();
    };
    showWithDefault(QStringLiteral("/srv/haupt.dig"));
    QCOMPARE(child<QLineEdit>(*w.form, "FileEdit")->text(), w.settingsFile());
    QCOMPARE(child<QLineEdit>(*w.form, "PortsEdit")->text(), QStringLiteral("sim:1:absent sim:2:absent"));
    QCOMPARE(w.tiles().size(), 2);
    QVERIFY(child<QCheckBox>(*w.form, "RequireSerialCheck")->isChecked());
    QVERIFY(w.form->runner().requireSerial());
    QCOMPARE(child<QLineEdit>(*w.form, "OrderEdit")->text(), QStringLiteral("FA-12"));
    QCOMPARE(child<QLineEdit>(*w.form, "StationNameEdit")->text(), QStringLiteral("Linie 3"));

    // A field emptied is forgotten.
    child<QLineEdit>(*w.form, "FileEdit")->clear();
    child<QLineEdit>(*w.form, "OrderEdit")->clear();
    child<QCheckBox>(*w.form, "RequireSerialCheck")->setChecked(false);
    w.form->close();
    w.open();
    showWithDefault(QStringLiteral("/srv/haupt.dig"));
    QCOMPARE(child<QLineEdit>(*w.form, "FileEdit")->text(), QStringLiteral("/srv/haupt.dig"));
    QVERIFY(child<QLineEdit>(*w.form, "OrderEdit")->text().isEmpty());
    QVERIFY(!child<QCheckBox>(*w.form, "RequireSerialCheck")->isChecked());
    QCOMPARE(child<QLineEdit>(*w.form, "StationNameEdit")->text(), QStringLiteral("Linie 3"));
}

// Eight ports at the window's own size: two rows of four tiles, and every
// line of every tile fits, broken between words; what does not fit ends with
// an ellipsis and is whole in the tooltip.
void TestStationWindow::eightTilesFitTheirTexts()
{
    StationWindow w;
    w.enter(w.settingsFile(), QStringLiteral("sim:1 sim:2 sim:3 sim:4 sim:5 sim:6 sim:7 sim:8"));
    QCOMPARE(w.form->size(), QSize(1100, 760));
    StationEvents& events = w.form->runner().events();
    // Not started yet: the state whole on every tile.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(w.tiles().size(), 8);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(events.tiles().at(i).state, StationTile::State::Idle);
        QLabel* state = child<QLabel>(*w.tile(i), "StateLabel");
        QCOMPARE(w.tileText(i, "StateLabel"), tileStateText(events.tiles().at(i)));
        QCOMPARE(state->toolTip(), QString());
        QVERIFY(w.tile(i)->rect().contains(state->geometry()));
        QVERIFY2(state->height() >= state->sizeHint().height(), qPrintable(state->text()));
        for (const QString& line : state->text().split(QLatin1Char('\n')))
            QVERIFY2(state->fontMetrics().horizontalAdvance(line) <= state->contentsRect().width(), qPrintable(line));
    }
    using S = StationTile::State;
    const auto set = [&events](int index, S state, const QString& unit, int attempt, bool unitOn,
                               const QString& message, const QString& phase = {}) {
        StationTile t = events.tiles().at(index);
        t.state = state;
        t.unit = unit;
        t.attempt = attempt;
        t.unitOn = unitOn;
        t.message = message;
        t.phase = phase;
        t.percent = 40;
        t.result = state == S::Interrupted ? QStringLiteral("interrupted") : QStringLiteral("transfer_failed");
        t.units = 1234;
        t.passed = 1000;
        t.failed = 200;
        t.interrupted = 30;
        t.stationProblems = 4;
        events.setPort(index, t);
        events.endUnit(index, t.result, 987654);
    };
    const QString longCause = QStringLiteral(
        "Der Verlauf ist nicht erreichbar: could not connect to server: Connection refused; Is the server running "
        "on host 127.0.0.1 and accepting TCP/IP connections on port 5433?");
    set(0, S::NeedsSerial, QString(), 1, false, QString());
    set(1, S::StationProblem, QStringLiteral("SN-2026-000123"), 1, true, longCause);
    set(2, S::Working, QStringLiteral("SN-2026-000124-KALIBRIERT"), 12, false, QString(),
        QStringLiteral("waiting_for_reading"));
    set(3, S::Failed, QStringLiteral("SN-9"), 2, true, longCause);
    set(4, S::Interrupted, QStringLiteral("SN-10"), 1, true, QString());
    set(5, S::PortProblem, QString(), 1, false, longCause);
    set(6, S::Refused, QStringLiteral("SN-11"), 3, true, QStringLiteral("SN-11 hat bereits bestanden"));
    set(7, S::Passed, QStringLiteral("SN-12"), 1, true, QString());
    // The tiles' layouts settle, one level after the other.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();

    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString ellipsis(QChar(0x2026));
    QCOMPARE(w.tiles().size(), 8);
    for (int i = 0; i < 8; ++i) {
        const StationTile& t = events.tiles().at(i);
        TStationTile* tile = w.tile(i);
        const std::pair<const char*, QString> lines[] = {
            {"PortLabel", t.port},
            {"UnitLabel", tileUnitText(t)},
            {"StateLabel", tileStateText(t)},
            {"PhaseLabel", tilePhaseText(t)},
            {"MessageLabel", tileShowsCause(t) ? t.message : QString()},
            {"CountLabel", tileCountText(t)},
            {"LastUnitLabel", tileLastUnitText(t)},
        };
        for (const auto& [name, full] : lines) {
            QLabel* label = child<QLabel>(*tile, name);
            const QString where = QStringLiteral("tile %1 %2: %3").arg(i).arg(QString::fromLatin1(name), label->text());
            if (!label->isVisible()) {
                QVERIFY2(full.isEmpty(), qPrintable(where)); // a line without a text takes no room
                continue;
            }
            // Inside the tile, as wide and as high as the label's room.
            QVERIFY2(tile->rect().contains(label->geometry().translated(label->parentWidget()->mapTo(tile, QPoint()))),
                     qPrintable(where));
            QVERIFY2(label->height() >= label->sizeHint().height(), qPrintable(where));
            const QFontMetrics metrics = label->fontMetrics();
            for (const QString& line : label->text().split(QLatin1Char('\n')))
                QVERIFY2(metrics.horizontalAdvance(line) <= label->contentsRect().width(), qPrintable(where));
            // Whole words, a shortened one with an ellipsis; the whole text in
            // the tooltip when anything was left out.
            const QStringList shown = label->text().split(blanks, Qt::SkipEmptyParts);
            const QStringList words = full.split(blanks, Qt::SkipEmptyParts);
            QVERIFY2(shown.size() <= words.size(), qPrintable(where));
            bool cut = false;
            for (qsizetype k = 0; k < shown.size(); ++k) {
                if (shown.at(k) == words.at(k))
                    continue;
                cut = true;
                QVERIFY2(shown.at(k).endsWith(ellipsis), qPrintable(where));
                QVERIFY2(words.at(k).startsWith(shown.at(k).chopped(1)), qPrintable(where));
            }
            cut = cut || shown.size() < words.size();
            QCOMPARE(label->toolTip(), cut ? full : QString());
        }
        // The state stays readable from a distance, and whole.
        QVERIFY(child<QLabel>(*tile, "StateLabel")->font().pointSize() >= qRound(32 * TStationTile::MinScale));
        QCOMPARE(w.tileText(i, "StateLabel"), tileStateText(t));
    }
}

QTEST_MAIN(TestStationWindow)
// A run under way when the program ended (killed, power gone) leaves its
// record incomplete: the next station on that port says its unit may be
// half programmed, until the port's next unit.
void TestStationWindow::tileNotesARunItsProgramLeftUnderWay()
{
    StationWindow w;
    QSettings().setValue(databaseSettingKey(), w.historyFile());
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    QVERIFY(gone.waitForFinished());
    {
        RecordStore store;
        QString error;
        QVERIFY2(store.open(targetOf(w.historyFile()), &error), qPrintable(error));
        RunIdentity who = processIdentity();
        who.processId = gone.processId();
        who.port = QStringLiteral("sim:2");
        who.unit = QStringLiteral("SN-HALB");
        who.command = QStringLiteral("write");
        QVERIFY2(store.openRecord(who, QDateTime::currentDateTimeUtc(), &error), qPrintable(error));
    }
    w.enter(w.settingsFile(), QStringLiteral("sim:1:absent sim:2:absent"));
    w.click("StartButton");
    const QString notice = said("Gerät möglicherweise unvollständig programmiert – prüfen",
                                "Unit possibly not completely programmed – check it");
    QTRY_COMPARE_WITH_TIMEOUT(w.tileText(1, "MessageLabel"), notice, ChildTimeout);
    QVERIFY(child<QLabel>(*w.tile(1), "MessageLabel")->isVisibleTo(w.tile(1)));
    QVERIFY(w.tileText(0, "MessageLabel") != notice);
    w.click("StopButton");
    QTRY_VERIFY_WITH_TIMEOUT(!w.form->runner().isRunning(), ChildTimeout);
}

#include "test_station_window.moc"
