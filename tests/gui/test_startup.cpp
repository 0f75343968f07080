/*
 * Runs the main window through MainWindowHarness, which supplies a working folder, a manual clock,
 * a fake port that logs its calls, and counters for beeps and errors, and checks start-up and
 * shutdown. At start the window reads initdig.txt from the working folder; with no file it asks
 * for a port 200 ms later, and the port is opened 200 ms after the start or after the choice. At
 * close the settings are written back to initdig.txt and the port is closed. The last two tests
 * build an Application and check that it creates each window once, on first use, as a child of the
 * main window.
 */
#include "main_window_fixture.h"

#include "gui/application.h"
#include "gui/masked_field.h"
#include "gui/plain_text.h"
#include "gui/tcompreselect.h"
#include "gui/tportassignment.h"
#include "gui/tprogramform.h"
#include "gui/tqmz1about.h"
#include "gui/tqmz1help.h"
#include "gui/tqmzcom.h"
#include "gui/user_notice.h"
#include "gui/window_fonts.h"
#include "link/transfer_cycle.h"
#include "link/transfer_frame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QTextDocument>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void firstStartAsksForThePortAndWritesDefaults();
    void selectionClosedWithoutChoiceOpensNothing();
    void startFromFile_data();
    void startFromFile();
    void badSettingsFileAtStart_data();
    void badSettingsFileAtStart();
    void fileNamedAtStartIsLoadedAfterTheStartUp_data();
    void fileNamedAtStartIsLoadedAfterTheStartUp();
    void markupFromAFileShowsLiterally_data();
    void markupFromAFileShowsLiterally();
    void leftoversOfAKilledSaveGoAtStart();
    void closeWritesSettingsAndClosesPort();
    void closeWithUnwritableSettingsBeepsOnce();
    void closeLeavesALinkOrFifoUntouched_data();
    void closeLeavesALinkOrFifoUntouched();
    void exitMenuWritesTwiceAndClosesPortTwice();
    void applicationCreatesAndWiresWindows();
    void windowsAreCreatedOnFirstUseOnly();
};

void TestStartup::firstStartAsksForThePortAndWritesDefaults()
{
    MainWindowHarness h;
    TForm1& w = h.start();
    // Before any choice the window already shows the default upper input point and port COM1, with
    // no range selected.
    QCOMPARE(h.text("Skalin2"), QStringLiteral("   20"));
    QCOMPARE(child<QLabel>(w, "ComInfo")->text(), QStringLiteral("COM1"));
    QVERIFY(child<QAction>(w, "COM11")->isChecked());
    QCOMPARE(child<QComboBox>(w, "SelectRange")->currentIndex(), -1);
    QCOMPARE(child<QLabel>(w, "FileInfo")->text(), QStringLiteral("FileInfo"));

    // The selection comes up exactly at 200 ms, with one beep; at 199 ms nothing has happened yet.
    h.clock.advance(199);
    QCOMPARE(h.beeps, 0);
    QVERIFY(!h.selection.isVisible());
    h.clock.advance(1);
    QCOMPARE(h.beeps, 1);
    QVERIFY(h.selection.isVisible());
    QCOMPARE(h.selection.windowModality(), Qt::ApplicationModal);

    // A display point typed meanwhile is still in place when DP0 becomes
    // checked, and that runs DP0's rule with its preview (one warning);
    // the defaults then replace it.
    h.type("Skalout1", "-3000");
    // pre2 picks COM2; OK then applies the defaults for it.
    child<QRadioButton>(h.selection, "pre2")->setChecked(true);
    h.selection.okbuttonClick();
    QCOMPARE(memoLines(w).count(QString::fromUtf8("!!!WARNUNG!!! Werte negativer als -1999 werden am Gerät "
                                                  "baurtbedingt ohne MINUS angezeigt !!!")),
             1);
    // OK added one more beep, alongside the single warning.
    QCOMPARE(h.beeps, 2);
    QVERIFY(!h.selection.isVisible());
    QCOMPARE(child<QLabel>(w, "ComInfo")->text(), QStringLiteral("COM2"));
    QVERIFY(child<QAction>(w, "COM21")->isChecked());
    QVERIFY(!child<QAction>(w, "COM11")->isChecked());
    QCOMPARE(child<QComboBox>(w, "SelectRange")->currentText(), QStringLiteral("20 mA"));
    QVERIFY(child<QRadioButton>(w, "DP0")->isChecked());
    QCOMPARE(w.model().decimalPointCode, 4);
    QCOMPARE(h.text("Skalin1"), QStringLiteral("    0"));
    QCOMPARE(h.text("Skalin2"), QStringLiteral("   20"));
    QCOMPARE(h.text("Skalout1"), QStringLiteral("    0"));
    QCOMPARE(h.text("Skalout2"), QStringLiteral(" 2000"));
    QCOMPARE(h.text("Testin1"), QStringLiteral("   10"));
    QCOMPARE(h.text("Testout1"), QStringLiteral("  1000"));
    QCOMPARE(child<QLabel>(w, "Einheit3")->text(), QStringLiteral("mA "));
    // No port activity yet: the port is opened only once the clock moves on.
    QVERIFY(h.port.calls.isEmpty());
    QVERIFY(h.errors.isEmpty());

    // 200 ms after the choice, at t=400, the port is closed, named, opened and cleared, and both
    // lines are raised, all at the same instant.
    h.clock.advance(200);
    QCOMPARE(h.port.calls, QStringList({"t=400 close", "t=400 name COM2", "t=400 open COM2", "t=400 clear",
                                        "t=400 dtr 1", "t=400 rts 1"}));
    QVERIFY(h.lines.supplyOn && h.lines.signalOn);

    // Closing now leaves the default file behind.
    w.close();
    QStringList expected = defaultSettingsLines();
    // Only index 2, the port, differs from the defaults after this start.
    expected[2] = "COM2";
    QCOMPARE(readBytes(h.path("initdig.txt")), settingsBytes(expected));
}

void TestStartup::selectionClosedWithoutChoiceOpensNothing()
{
    MainWindowHarness h;
    TForm1& w = h.start();
    h.clock.advance(200);
    h.selection.close();
    h.clock.advance(2000);
    QVERIFY(h.port.calls.filter("open").isEmpty());
    w.close();
    // The next start finds a file with an empty port name and no longer asks.
    QCOMPARE(readBytes(h.path("initdig.txt")).split('\n').value(2), QByteArray("\r"));
}

void TestStartup::startFromFile_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("supply");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QStringList>("atOpen");
    QTest::addColumn<QString>("rtsLater");

    // Each row gives the port, the supply and signal lines from the file, the DTR and RTS calls at
    // opening, and the RTS call 500 ms later.
    QTest::newRow("both on") << "COM2"
                             << "device on"
                             << "signal on" << QStringList{"dtr 1", "rts 1"} << "rts 1";
    QTest::newRow("device off: supply stays off") << "COM1"
                                                  << "device off"
                                                  << "signal on" << QStringList{"dtr 0", "rts 1"} << "rts 1";
    QTest::newRow("signal off: on again 500 ms later") << "COM2"
                                                       << "device on"
                                                       << "signal off" << QStringList{"dtr 1", "rts 0"} << "rts 1";
}

void TestStartup::startFromFile()
{
    QFETCH(QString, port);
    QFETCH(QString, supply);
    QFETCH(QString, signal);
    QFETCH(QStringList, atOpen);
    QFETCH(QString, rtsLater);

    MainWindowHarness h;
    QStringList lines = defaultSettingsLines();
    lines[2] = port;
    lines[7] = "   10"; // stored input point 2 wins over the device type's maximum
    lines[10] = supply;
    lines[11] = signal;
    TForm1& w = h.startFrom(lines, false);

    QCOMPARE(child<QLabel>(w, "ComInfo")->text(), port);
    QCOMPARE(child<QAction>(w, "COM21")->isChecked(), port == "COM2");
    QCOMPARE(h.text("Skalin2"), QStringLiteral("   10"));
    QCOMPARE(h.text("Testout1"), QStringLiteral("  2000")); // 10 with the points 0->0, 10->2000
    // Both switches show checked in every row, even when the file says off; the file's words only
    // decide the line levels at opening.
    QVERIFY(child<QCheckBox>(w, "switchpower")->isChecked());
    QVERIFY(child<QCheckBox>(w, "switchsignal")->isChecked());
    QVERIFY(h.port.calls.isEmpty());
    QCOMPARE(h.beeps, 0);

    h.clock.advance(200);
    // The port opens at t=200 with DTR and RTS as the file says; "device off", for example, gives
    // dtr 0.
    QCOMPARE(h.port.calls, QStringList({"t=200 close", "t=200 name " + port, "t=200 open " + port, "t=200 clear",
                                        "t=200 " + atOpen[0], "t=200 " + atOpen[1]}));
    h.port.calls.clear();
    // Nothing happens for 499 ms; at t=700 RTS is raised in every row, even where it was already
    // on.
    h.clock.advance(499);
    QVERIFY(h.port.calls.isEmpty());
    h.clock.advance(1);
    QCOMPARE(h.port.calls, QStringList({"t=700 " + rtsLater}));
    QVERIFY(h.lines.signalOn);
    QCOMPARE(h.port.dtr, supply == "device on");
}

void TestStartup::badSettingsFileAtStart_data()
{
    QTest::addColumn<int>("badLine");
    QTest::addColumn<bool>("directory");
    // Index 3 or 4 gets a letter, or a folder stands where initdig.txt should be; each case gives
    // exactly one error and neither opens a port nor asks for one.
    QTest::newRow("line 4 a letter") << 3 << false;
    QTest::newRow("line 5 a letter") << 4 << false;
    QTest::newRow("initdig.txt is a folder") << -1 << true;
}

void TestStartup::badSettingsFileAtStart()
{
    QFETCH(int, badLine);
    QFETCH(bool, directory);

    MainWindowHarness h;
    if (directory) {
        QVERIFY(QDir(h.dir.path()).mkdir("initdig.txt"));
        h.start();
    } else {
        QStringList lines = defaultSettingsLines();
        lines[2] = "COM2";
        lines[badLine] = "x";
        h.startFrom(lines, false);
    }
    TForm1& w = *h.form;
    QCOMPARE(h.errors.size(), 1);
    h.clock.advance(5000);
    QVERIFY(h.port.calls.isEmpty()); // no port opened, no port selection either
    QVERIFY(!h.selection.isVisible());
    QCOMPARE(h.beeps, 0);

    // The window works: the port menu opens a port.
    child<QAction>(w, "COM21")->trigger();
    QVERIFY(h.port.isOpen());
    QCOMPARE(child<QLabel>(w, "ComInfo")->text(), QStringLiteral("COM2"));
}

// "qmz4824 F.dig": the file is loaded as Load loads it, once initdig.txt is
// restored or, at a first start, once the port is chosen; a bad file gets
// Load's error box.
void TestStartup::fileNamedAtStartIsLoadedAfterTheStartUp_data()
{
    QTest::addColumn<bool>("firstStart");
    QTest::addColumn<bool>("badFile");
    QTest::newRow("after initdig.txt") << false << false;
    QTest::newRow("first start: after the port selection") << true << false;
    QTest::newRow("a bad file: Load's error box") << false << true;
}

void TestStartup::fileNamedAtStartIsLoadedAfterTheStartUp()
{
    QFETCH(bool, firstStart);
    QFETCH(bool, badFile);

    MainWindowHarness h;
    QStringList lines = defaultSettingsLines();
    lines[2] = "COM2";
    // Index 8 is Skalout2; "tausend" is not a number, which makes the file bad.
    lines[8] = badFile ? "tausend" : " 1500"; // Skalout2
    QVERIFY(QDir(h.dir.path()).mkdir("sub"));
    writeBytes(h.path("sub/anlage.dig"), settingsBytes(lines));
    TForm1& w = firstStart ? h.start() : h.startFrom(defaultSettingsLines(), false);
    w.openSettingsFile(QStringLiteral("sub/anlage.dig"));
    QCOMPARE(h.text("Skalout2"), QStringLiteral(" 2000")); // not before the event loop runs
    if (firstStart) {
        QCoreApplication::processEvents();
        // At a first start the file also waits for the port selection; processing events alone
        // still leaves the default 2000.
        QCOMPARE(h.text("Skalout2"), QStringLiteral(" 2000"));
        h.clock.advance(200);
        child<QRadioButton>(h.selection, "pre1")->setChecked(true);
        h.selection.okbuttonClick();
    } else {
        QCoreApplication::processEvents();
    }
    if (badFile) {
        QCOMPARE(h.errors.size(), 1);
        // A bad file leaves no settings file remembered.
        QVERIFY(w.settingsFile().isEmpty());
        return;
    }
    QVERIFY2(h.errors.isEmpty(), qPrintable(h.errors.join('\n')));
    QCOMPARE(h.text("Skalout2"), QStringLiteral(" 1500"));
    QCOMPARE(child<QLabel>(w, "ComInfo")->text(), QStringLiteral("COM2"));
    // The relative name is remembered as an absolute path within the working folder.
    QCOMPARE(w.settingsFile(), QFileInfo(h.path("sub/anlage.dig")).absoluteFilePath());
    QVERIFY(memoLines(w).contains(QStringLiteral("Einstellungen geladen")));
    // The working directory stays: initdig.txt is written where it was read.
    QCOMPARE(QDir::current().canonicalPath(), QDir(h.dir.path()).canonicalPath());
}

void TestStartup::markupFromAFileShowsLiterally_data()
{
    QTest::addColumn<bool>("fromDig");
    QTest::newRow("initdig.txt at start") << false;
    QTest::newRow("a .dig loaded") << true;
}

// A port line with markup (and a picture that must not be loaded) is shown as
// the characters it has, in the port field, the error box and the tooltip.
void TestStartup::markupFromAFileShowsLiterally()
{
    QFETCH(bool, fromDig);
    MainWindowHarness h;
    // The port name carries bold markup and an image tag pointing into the test folder.
    const QString markup = QStringLiteral("<b>COM9</b><img src=\"%1\">").arg(h.path("x.png"));
    QStringList lines = defaultSettingsLines();
    lines[2] = markup;
    // The port refuses to open, so the port name also ends up in error texts.
    h.port.failOpen = true;
    TForm1* w = nullptr;
    if (fromDig) {
        // For the .dig row the window starts on a plain port, and the markup arrives later through
        // Load.
        lines[2] = "COM2";
        w = &h.startFrom(lines);
        lines[2] = markup;
        writeBytes(h.path("x.dig"), settingsBytes(lines));
        h.dialogs->openAnswer = h.path("x.dig");
        h.errors.clear();
        child<QAction>(*w, "Laden1")->trigger();
        h.clock.advance(1000);
    } else {
        w = &h.startFrom(lines);
    }
    auto* comInfo = child<QLabel>(*w, "ComInfo");
    QCOMPARE(comInfo->text(), markup);
    QCOMPARE(comInfo->textFormat(), Qt::PlainText);
    // Every label of the main window uses plain text, not only ComInfo.
    for (QLabel* label : w->findChildren<QLabel*>())
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
    // The memo names the port as it is; a transfer on it ends with the
    // general error box, which names it as it is too.
    QVERIFY(memoLines(*w).join('\n').contains(markup));
    TransferCycle cycle(h.port, h.lines, h.clock);
    TQMZCom transferWindow(cycle, w);
    h.errors.clear();
    // A read transfer on the port that cannot open ends in exactly one error within 1000 ms,
    // naming the port as written.
    cycle.start(BuildFrame(ParameterWords{}), ReadExpectedCount);
    h.clock.advance(1000);
    QCOMPARE(h.errors.size(), 1);
    QVERIFY2(h.errors.constLast().contains(markup), qPrintable(h.errors.constLast()));
    const std::unique_ptr<QMessageBox> box = makeErrorBox(w, h.errors.constLast());
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->text(), h.errors.constLast());
    QCOMPARE(box->icon(), QMessageBox::Critical);

    // The tooltip, rich text by nature, shows the same characters.
    const QString tip = QStringLiteral("%1: keine Schnittstelle").arg(markup);
    QTextDocument shown;
    // plainToolTip turns the text into rich text that renders back to the same characters; text
    // without markup passes through unchanged.
    shown.setHtml(plainToolTip(tip));
    QCOMPARE(shown.toPlainText(), tip);
    QCOMPARE(plainToolTip(QStringLiteral("COM1: /dev/ttyUSB0")), QStringLiteral("COM1: /dev/ttyUSB0"));
}

void TestStartup::leftoversOfAKilledSaveGoAtStart()
{
    MainWindowHarness h;
    QStringList lines = defaultSettingsLines();
    lines[2] = "COM2";
    // Two leftover save files and one unrelated file; the two leftovers are dated 3600 seconds
    // back.
    writeBytes(h.path(".initdig.txt.k1ll3d"), "COM2\r\n");
    writeBytes(h.path(".initdig.txt.not-ours"), "keep");
    writeBytes(h.path("notes.txt"), "keep");
    const qint64 then = QDateTime::currentSecsSinceEpoch() - 3600;
    for (const char* name : {".initdig.txt.k1ll3d", ".initdig.txt.not-ours"}) {
        QFile f(h.path(name));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::fromSecsSinceEpoch(then), QFileDevice::FileModificationTime));
    }
    h.startFrom(lines);
    // Only one of the two leftovers is removed at start; the other one and notes.txt stay, and no
    // error is raised.
    QVERIFY(!QFileInfo::exists(h.path(".initdig.txt.k1ll3d")));
    QVERIFY(QFileInfo::exists(h.path(".initdig.txt.not-ours")));
    QVERIFY(QFileInfo::exists(h.path("notes.txt")));
    QVERIFY(h.errors.isEmpty());
}

void TestStartup::closeWritesSettingsAndClosesPort()
{
    MainWindowHarness h;
    QStringList lines = defaultSettingsLines();
    lines[2] = "COM2";
    // Indices 3 to 15 get values other than the defaults, so every field takes part in the write
    // and in the second start.
    lines[3] = "1";
    lines[4] = "4";
    lines[5] = "    1";
    lines[6] = " -100";
    lines[7] = "    8";
    lines[8] = " 1500";
    lines[9] = "    2";
    lines[10] = "device off";
    lines[12] = "  300";
    lines[13] = "  700";
    lines[14] = "gwinv";
    lines[15] = "+";
    TForm1& w = h.startFrom(lines);
    QVERIFY(h.port.isOpen());
    QVERIFY(h.errors.isEmpty());

    w.close();
    QVERIFY(!h.port.isOpen());
    // Byte for byte, the written file equals the lines the window started from.
    QCOMPARE(readBytes(h.path("initdig.txt")), settingsBytes(lines));

    // A second start from the written file shows the same window.
    MainWindowHarness h2;
    // A second harness started from the same lines must show the same texts and choices.
    TForm1& w2 = h2.startFrom(lines);
    for (const char* name :
         {"Skalin1", "Skalout1", "Skalin2", "Skalout2", "Testin1", "RelaisOn", "RelaisOff", "Testout1"})
        QCOMPARE(h2.text(name), h.text(name));
    QCOMPARE(child<QComboBox>(w2, "SelectRange")->currentText(), QStringLiteral("10 V"));
    QVERIFY(child<QRadioButton>(w2, "DP3")->isChecked());
    QCOMPARE(child<QToolButton>(w2, "polaritaet")->text(), QStringLiteral("+"));
    QCOMPARE(w2.model().limitMode, LimitMode::Gwinv);
}

void TestStartup::closeWithUnwritableSettingsBeepsOnce()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    // initdig.txt can no longer be replaced: a folder stands in its place.
    QVERIFY(QFile::remove(h.path("initdig.txt")));
    QVERIFY(QDir(h.dir.path()).mkdir("initdig.txt"));
    QSignalSpy closed(&w, &TForm1::formClosed);
    w.close();
    // One beep and no error box when initdig.txt cannot be written; the port is still closed and
    // formClosed is emitted once.
    QCOMPARE(h.beeps, 1);
    QVERIFY(h.errors.isEmpty());
    QVERIFY(!h.port.isOpen());
    QCOMPARE(closed.count(), 1);
}

void TestStartup::closeLeavesALinkOrFifoUntouched_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a file") << "link";
    QTest::newRow("dangling link") << "dangling link";
    QTest::newRow("fifo") << "fifo";
}

void TestStartup::closeLeavesALinkOrFifoUntouched()
{
    // An initdig.txt that is a symbolic link or a FIFO is neither followed
    // nor replaced at exit: one beep, as for any file that cannot be written.
    QFETCH(QString, kind);
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    // "elsewhere" is the link's target; the check afterwards confirms that neither the link nor
    // its target changed.
    placeNonRegularFile(kind, h.path("initdig.txt"), h.path("elsewhere"));
    w.close();
    QCOMPARE(h.beeps, 1);
    QVERIFY(h.errors.isEmpty());
    QVERIFY(!h.port.isOpen());
    QVERIFY(nonRegularFileUntouched(kind, h.path("initdig.txt"), h.path("elsewhere")));
}

void TestStartup::exitMenuWritesTwiceAndClosesPortTwice()
{
    MainWindowHarness h;
    TForm1& w = h.startFrom(defaultSettingsLines());
    h.type("Testin1", "7");
    h.port.calls.clear();
    QSignalSpy closed(&w, &TForm1::formClosed);
    child<QAction>(w, "Quit1")->trigger();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!w.isVisible());
    // Exit from the menu closes the port twice yet emits formClosed once; the file keeps the 7
    // typed into Testin1, at index 9.
    QCOMPARE(h.port.callsOf("close").size(), 2);
    QStringList expected = defaultSettingsLines();
    expected[9] = "    7";
    QCOMPARE(readBytes(h.path("initdig.txt")), settingsBytes(expected));
}

void TestStartup::applicationCreatesAndWiresWindows()
{
    MainWindowHarness h; // working directory, clock, port and handlers
    // The Application is built on the harness's clock and port, so its timing and port calls are
    // under the test's control.
    Application app(h.clock, h.port);
    TForm1& w = app.mainWindow();
    QVERIFY(!w.isVisible());
    QCOMPARE(app.programForm().parentWidget(), &w);
    // Menus, tooltips and message boxes in the windows' font.
    QCOMPARE(QApplication::font().family(), w.font().family());
    QCOMPARE(QApplication::font().pointSize(), w.font().pointSize());
    // Every control asks for a family of this system by its own name, not
    // for a Windows name that Qt would first have to search fallbacks for.
    for (const QWidget* control : w.findChildren<QWidget*>()) {
        const QString family = control->font().family();
        QVERIFY2(family == QLatin1String(SansFamily) || family == QLatin1String(MonoFamily),
                 qPrintable(control->objectName() + QStringLiteral(": ") + family));
    }

    // First start: the application's own port selection comes up.
    w.show();
    h.clock.advance(200);
    QVERIFY(app.portSelection().isVisible());
    child<QRadioButton>(app.portSelection(), "pre1")->setChecked(true);
    app.portSelection().okbuttonClick();
    h.clock.advance(200);
    QVERIFY(h.port.isOpen());
    QCOMPARE(h.port.deviceName(), QStringLiteral("COM1"));

    struct Launch {
        const char* control;
        bool calibrate;
        bool parametrize;
    };
    for (const Launch& l : {Launch{"MenueAuslesen", false, false}, Launch{"MenueParametrieren", false, true},
                            Launch{"MenueKalPar", true, true}}) {
        // Each flag is first set to the opposite of its expected value, so the check proves the
        // action set it.
        app.programForm().CalibrateRequested = !l.calibrate;
        app.programForm().ParametrizeRequested = !l.parametrize;
        child<QAction>(w, l.control)->trigger();
        QVERIFY(app.programForm().isVisible());
        QCOMPARE(app.programForm().windowModality(), Qt::ApplicationModal);
        QCOMPARE(app.programForm().CalibrateRequested, l.calibrate);
        QCOMPARE(app.programForm().ParametrizeRequested, l.parametrize);
        app.programForm().hide();
    }
    // Skalbutt opens the program form for parametrizing without calibrating.
    child<QPushButton>(w, "Skalbutt")->click();
    QVERIFY(app.programForm().isVisible());
    QVERIFY(!app.programForm().CalibrateRequested && app.programForm().ParametrizeRequested);
    app.programForm().hide();

    child<QAction>(w, "Hilfe2")->trigger();
    QVERIFY(app.helpWindow().isVisible());
    QCOMPARE(app.helpWindow().windowModality(), Qt::ApplicationModal);
    app.helpWindow().hide();
    child<QAction>(w, "About1")->trigger();
    QVERIFY(app.aboutWindow().isVisible());
    app.aboutWindow().hide();
}

// How many windows of a kind exist (all belong to the main window).
template <class Window>
int created(const TForm1& w)
{
    // findChildren searches recursively by default, so windows anywhere below the main window are
    // counted.
    return int(w.findChildren<Window*>().size());
}

void TestStartup::windowsAreCreatedOnFirstUseOnly()
{
    MainWindowHarness h;
    Application app(h.clock, h.port);
    TForm1& w = app.mainWindow();
    // At start only the main window exists.
    QCOMPARE(created<TQMZCom>(w), 0);
    QCOMPARE(created<TQMZ1Help>(w), 0);
    QCOMPARE(created<TQMZ1about>(w), 0);
    QCOMPARE(created<TComPreSelect>(w), 0);
    QCOMPARE(created<TProgramForm>(w), 0);
    QCOMPARE(created<TPortAssignment>(w), 0);

    w.show();
    // The port selection is created only now, when it first comes up, 200 ms after the window is
    // shown.
    h.clock.advance(200); // first start: the port selection comes up
    QCOMPARE(created<TComPreSelect>(w), 1);
    QVERIFY(app.portSelection().isVisible());
    app.portSelection().hide();

    // Each window is created once, on its first showing, and from then on
    // only shown and hidden; the wizard brings the transfer window with it.
    for (int round = 0; round < 2; ++round) {
        child<QAction>(w, "Hilfe2")->trigger();
        QCOMPARE(created<TQMZ1Help>(w), 1);
        QVERIFY(app.helpWindow().isVisible());
        app.helpWindow().hide();
        child<QAction>(w, "About1")->trigger();
        QCOMPARE(created<TQMZ1about>(w), 1);
        QVERIFY(app.aboutWindow().isVisible());
        app.aboutWindow().hide();
        // Opening the program form also creates the transfer window, which stays hidden.
        child<QAction>(w, "MenueAuslesen")->trigger();
        QCOMPARE(created<TProgramForm>(w), 1);
        QCOMPARE(created<TQMZCom>(w), 1);
        QVERIFY(app.programForm().isVisible());
        QVERIFY(!app.transferWindow().isVisible());
        app.programForm().hide();
        child<QAction>(w, "AdapterZuordnen1")->trigger();
        QCOMPARE(created<TPortAssignment>(w), 1);
        QVERIFY(app.portAssignment().isVisible());
        app.portAssignment().hide();
    }
    // After both rounds the port selection still exists only once.
    QCOMPARE(created<TComPreSelect>(w), 1);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
