// The station window: its menu entry, what it refuses before a start, the
// tiles filling the window, and the built program as its child process: a
// unit programmed on sim:1 while sim:2 waits, stopped with Stop; a child
// that ends at once with its own message; closing the window stops it, and
// so does the end of the program, which waits for it.
#include "database_fixture.h"
#include "gui/station_runner.h"
#include "gui/tstationform.h"
#include "gui/tstationtile.h"
#include "link/clock.h"
#include "program_fixture.h"
#include "pty_pair.h"
#include "records/record_store.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Between a start and what the child shows: the reset before its first
// read, a write with its read-back, the end of a transfer under way.
constexpr int ChildTimeout = 60000;

// The station window alone, on the real clock, starting the built program;
// the program's settings, its history and the simulated meters' words in a
// temporary folder of the test.
struct StationWindow {
    QTemporaryDir dir;
    RealClock clock;
    std::unique_ptr<TStationForm> form;

    StationWindow()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("config")));
        for (const char* name : {"QMZ4824_DB", "QMZ4824_COM1", "QMZ4824_SIM1", "QMZ4824_SIM2"})
            qunsetenv(name);
        // What the child keeps for its user.
        for (const char* name : {"XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            qputenv(name, QFile::encodeName(dir.path()));
        writeBytes(settingsFile(), settingsBytes(defaultSettingsLines()));
        form = std::make_unique<TStationForm>(clock);
        form->show();
        QApplication::setActiveWindow(form.get());
    }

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
    QString tileText(int index, const char* label) { return child<QLabel>(*tile(index), label)->text(); }
    const StationTile& state(int index) { return form->runner().events().tiles().at(index); }
};

} // namespace

class TestStationWindow : public QObject {
    Q_OBJECT
private slots:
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
    QCOMPARE(child<QAction>(p.main(), "StationOeffnen1")->text(), QString::fromUtf8("Station &öffnen..."));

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
    QCOMPARE(window.windowTitle(), QString::fromUtf8("Station – Geräte programmieren"));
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
                             << "COM1" << QString::fromUtf8("Bitte die Einstellungsdatei wählen");
    QTest::newRow("missing file") << "/nicht/da.dig"
                                  << "COM1"
                                  << "/nicht/da.dig";
    QTest::newRow("no port") << "good"
                             << "  " << QString::fromUtf8("mindestens eine Schnittstelle");
    QTest::newRow("nine ports") << "good"
                                << "sim:1 sim:2 sim:3 sim:4 sim:5 sim:6 sim:7 sim:8 sim:9"
                                << QString::fromUtf8("Höchstens 8 Schnittstellen auf einmal, angegeben sind 9");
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
    QCOMPARE(state->text(), QStringLiteral("Nicht gestartet"));
    QCOMPARE(state->font().pointSize(), 32);
    QVERIFY(state->font().bold());
}

void TestStationWindow::stationThatEndsAtOnceIsReported()
{
    const QString ports = QStringLiteral("sim:1 sim:1");
    const QString message = QString::fromUtf8("„sim:1“ ist mehrfach angegeben");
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
        QCOMPARE(w.tileText(i, "StateLabel"), QStringLiteral("Angehalten"));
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
    QVERIFY(w.status().contains(QStringLiteral("angehalten")));
    const int before = ticks;
    QTRY_VERIFY_WITH_TIMEOUT(!w.form->runner().isRunning(), ChildTimeout);
    QVERIFY(ticks > before);
    QCOMPARE(w.tileText(0, "StateLabel"), QStringLiteral("Angehalten"));
    QCOMPARE(w.tileText(1, "StateLabel"), QStringLiteral("Angehalten"));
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
    QCOMPARE(w.tileText(1, "StateLabel"), QString::fromUtf8("Wartet auf Gerät"));

    // sim:1 has a unit: yellow with its phase and progress, then green.
    QTRY_COMPARE_WITH_TIMEOUT(w.tile(0)->colour(), TileColour::Yellow, ChildTimeout);
    QCOMPARE(w.tileText(0, "StateLabel"), QStringLiteral("Programmiert"));
    QVERIFY(!w.tileText(0, "PhaseLabel").isEmpty());
    QVERIFY(child<QProgressBar>(*w.tile(0), "ProgressBar")->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(w.state(0).lastRecord > 0, true, ChildTimeout);
    QCOMPARE(w.tile(0)->colour(), TileColour::Green);
    QCOMPARE(w.tile(0)->palette().color(QPalette::Window), TStationTile::background(TileColour::Green));
    QCOMPARE(w.tileText(0, "StateLabel"), QStringLiteral("In Ordnung"));
    QCOMPARE(w.tileText(0, "CountLabel"), QString::fromUtf8("Geräte: 1 · in Ordnung: 1 · Fehler: 0"));
    QCOMPARE(w.tileText(0, "LastUnitLabel"),
             QString::fromUtf8("Letztes Gerät: Eintrag Nr. %1 – in Ordnung").arg(w.state(0).lastRecord));
    QVERIFY(!child<QProgressBar>(*w.tile(0), "ProgressBar")->isVisible());
    // sim:2 has none: it waits, grey.
    QCOMPARE(w.tile(1)->colour(), TileColour::Grey);
    QCOMPARE(w.tileText(1, "StateLabel"), QString::fromUtf8("Wartet auf Gerät"));
    QCOMPARE(w.tileText(1, "CountLabel"), QString::fromUtf8("Geräte: 0 · in Ordnung: 0 · Fehler: 0"));

    // Stop: the child ends with its summary.
    QSignalSpy failed(&w.form->runner(), &StationRunner::failed);
    QTest::keyClick(child<QPushButton>(*w.form, "StopButton"), Qt::Key_Space);
    QVERIFY(!child<QPushButton>(*w.form, "StopButton")->isEnabled());
    QVERIFY(w.status().contains(QStringLiteral("angehalten")));
    QTRY_VERIFY_WITH_TIMEOUT(!w.form->runner().isRunning(), ChildTimeout);
    QCOMPARE(failed.size(), 0);
    QVERIFY(w.form->runner().events().summary());
    QCOMPARE(w.status(), QString::fromUtf8("Station beendet: 1 Gerät, 1 in Ordnung, 0 Fehler"));
    QCOMPARE(w.tile(0)->colour(), TileColour::Green);
    QCOMPARE(w.tileText(1, "StateLabel"), QStringLiteral("Angehalten"));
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

QTEST_MAIN(TestStationWindow)
#include "test_station_window.moc"
