// The transfer window shows the transfer cycle it watches: layout, memo,
// gauge, closing by hand, the error box of a failed reset, its place above
// the window that starts the transfers.
#include "gui/tqmzcom.h"
#include "gui/user_notice.h"
#include "link/clock.h"
#include "link/line_control.h"
#include "link/transfer_cycle.h"
#include "recording_serial_port.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <chrono>

namespace {

struct RecPort : RecordingSerialPort {
    explicit RecPort(ManualClock& c) : RecordingSerialPort(&c) {}
};

struct Rig {
    ManualClock clock;
    RecPort port{clock};
    LineControl lines{port};
    TransferCycle cycle{port, lines, clock};
    TQMZCom win{cycle};
    QList<TransferResult> results;
    QStringList errors;
    bool shownAtError = false;

    Rig()
    {
        lines.portName = "COM1";
        QObject::connect(&cycle, &TransferCycle::finished, &cycle, [this](const TransferResult& r) { results << r; });
        setErrorBoxHandler([this](QWidget*, const QString& m) {
            errors << m;
            shownAtError = win.isVisible();
        });
    }
    ~Rig() { setErrorBoxHandler({}); }

    void start() { cycle.start(BuildFrame(ParameterWords{}), ReadExpectedCount); }
    QString memo() const { return win.findChild<QPlainTextEdit*>("TransferMemo")->toPlainText(); }
    QProgressBar* gauge() const { return win.findChild<QProgressBar*>("Gauge1"); }
};

} // namespace

class TestTransferWindow : public QObject {
    Q_OBJECT
private slots:
    void windowLayout()
    {
        Rig r;
        QCOMPARE(r.win.objectName(), QString("QMZCom"));
        QCOMPARE(r.win.windowTitle(), QString("Quelbs happy communication"));
        QVERIFY(r.win.isWindow());
        QCOMPARE(r.win.pos(), QPoint(68, 83)); // the frame's position
        QCOMPARE(r.win.size(), QSize(474, 138));
        QCOMPARE(r.win.palette().color(QPalette::Window), QColor(0, 128, 0)); // green, not lime
        auto* memo = r.win.findChild<QPlainTextEdit*>("TransferMemo");
        QVERIFY(memo && memo->isReadOnly());
        QCOMPARE(memo->geometry(), QRect(32, 16, 201, 41));
        QCOMPARE(memo->toPlainText(), QString("TransferMemo"));
        QCOMPARE(memo->font().pixelSize(), 13);
        auto* button = r.win.findChild<QPushButton*>("Button11");
        QVERIFY(button && !button->isEnabled());
        QCOMPARE(button->text(), QString("Abbruch"));
        QProgressBar* gauge = r.gauge();
        QVERIFY(gauge);
        QCOMPARE(gauge->geometry(), QRect(32, 72, 401, 25));
        QCOMPARE(gauge->minimum(), 0);
        QCOMPARE(gauge->maximum(), 100);
        QCOMPARE(gauge->text(), QString("0%"));
        QCOMPARE(gauge->palette().color(QPalette::Highlight), QColor(0, 0, 128)); // navy
    }

    void showsTheCycleFromStartToSilence()
    {
        Rig r;
        r.start();
        QVERIFY(r.win.isVisible());
        QCOMPARE(r.memo(), QString::fromUtf8("Reset Gerät..."));
        r.clock.advance(2400);
        QCOMPARE(r.memo(), QString::fromUtf8("Übertragung läuft..."));
        for (int i = 0; i < 33; ++i) {
            r.port.receive(QByteArray(2, char(0xA6)));
            r.clock.advance(1);
        }
        QCoreApplication::processEvents();
        QCOMPARE(r.gauge()->value(), 100);
        QVERIFY(r.win.isVisible());
        r.clock.advance(500);
        QVERIFY(!r.win.isVisible());
        QCOMPARE(r.results.size(), 1);
        Button11StaysDisabled(r);
    }

    void gaugeRepaintsOncePerTurn()
    {
        Rig r;
        r.start();
        QCoreApplication::processEvents();
        QSignalSpy changed(r.gauge(), &QProgressBar::valueChanged);
        emit r.cycle.gaugeChanged(10);
        emit r.cycle.gaugeChanged(20);
        emit r.cycle.gaugeChanged(30);
        QCOMPARE(r.gauge()->value(), 0); // nothing painted inside the receive rule
        QCoreApplication::processEvents();
        QCOMPARE(r.gauge()->value(), 30);
        QCOMPARE(changed.size(), 1);
    }

    void closingByHandHandsTheTransferBack()
    {
        Rig r;
        r.start();
        r.clock.advance(1000);
        r.win.close(); // the frame's close button
        QVERIFY(!r.win.isVisible());
        QCOMPARE(r.results.size(), 1);
        QCOMPARE(r.results[0].outcome, TransferOutcome::HandedBack);
        r.win.close(); // closing a hidden window hands nothing back
        r.clock.advance(5000);
        QCOMPARE(r.results.size(), 1); // the rest went on unseen
        QVERIFY(!r.win.isVisible());
        QCOMPARE(r.port.callsOf("write").size(), 1);
    }

    // The port cannot be reopened: the error box comes up over the window,
    // then the transfer ends as failed and the window closes.
    void failedResetShowsTheErrorThenCloses()
    {
        Rig r;
        r.port.failOpen = true;
        r.start();
        r.clock.advance(500);
        QCOMPARE(r.errors, QStringList{QString::fromUtf8("Schnittstelle COM1 nicht geöffnet")});
        QVERIFY(r.shownAtError);
        QVERIFY(!r.win.isVisible());
        QCOMPARE(r.results.size(), 1);
        QCOMPARE(r.results[0].outcome, TransferOutcome::PortFailure);
    }

    // A line that never lets the silence run out: the window stays up until
    // the cycle's time bound and then closes as after any other end, with
    // no error box.
    void aLineThatNeverFallsSilentClosesAtTheBound()
    {
        Rig r;
        r.start();
        r.clock.advance(2400);
        const qint64 longest = std::chrono::milliseconds(TransferCycle::LongestTransfer).count();
        while (r.clock.now() < longest - 400) {
            r.port.receive(QByteArray(1, char(0x55)));
            r.clock.advance(400);
        }
        QVERIFY(r.win.isVisible());
        QVERIFY(r.results.isEmpty());
        r.port.receive(QByteArray(1, char(0x55)));
        r.clock.advance(400);
        QVERIFY(!r.win.isVisible());
        QCOMPARE(r.results.size(), 1);
        QCOMPARE(r.results[0].outcome, TransferOutcome::Flooded);
        QVERIFY(r.errors.isEmpty());
    }

    void staysAboveItsStarter()
    {
        QDialog wizard; // outlives nothing: it owns the window below
        ManualClock clock;
        RecPort port{clock};
        LineControl lines{port};
        lines.portName = "COM1";
        TransferCycle cycle{port, lines, clock};
        auto* win = new TQMZCom(cycle);
        win->setStarter(&wizard);
        QCOMPARE(win->parentWidget(), &wizard);
        QVERIFY(win->isWindow());
        QCOMPARE(win->pos(), QPoint(68, 83));
        win->setParent(&wizard); // a plain re-parent must not make it a child control
        QVERIFY(win->isWindow());
        wizard.setWindowModality(Qt::ApplicationModal);
        wizard.show();
        cycle.start(BuildFrame(ParameterWords{}), ReadExpectedCount);
        QVERIFY(win->isVisible());
        QVERIFY(win->windowHandle());
        QCOMPARE(win->windowHandle()->transientParent(), wizard.windowHandle());
        // X11 window managers keep a window above its owner only when it is
        // marked transient for it, and Qt marks dialog-type windows only: a
        // plain window fell behind the wizard at the first click into it.
        QCOMPARE(win->windowHandle()->type(), Qt::Dialog);
        // Still the frame of an ordinary window: title, minimise, maximise, close.
        const Qt::WindowFlags frame = win->windowFlags();
        QVERIFY(frame.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(frame.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(frame.testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(win->windowTitle(), QString("Quelbs happy communication"));
        QSignalSpy finished(&cycle, &TransferCycle::finished);
        clock.advance(2900);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!win->isVisible());
    }

private:
    static void Button11StaysDisabled(Rig& r) { QVERIFY(!r.win.findChild<QPushButton*>("Button11")->isEnabled()); }
};

QTEST_MAIN(TestTransferWindow)
#include "test_transfer_window.moc"
