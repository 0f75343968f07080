#include "link/clock.h"
#include "link/line_control.h"
#include "recording_serial_port.h"
#include "link/simulated_interface.h"
#include "gui/tqmzcom.h"
#include "link/transfer_cycle.h"
#include "link/transfer_state.h"
#include "gui/user_notice.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString ResetText = QString::fromUtf8("Reset Gerät...");
const QString RunningText = QString::fromUtf8("Übertragung läuft...");

struct RecPort : RecordingSerialPort {
    explicit RecPort(ManualClock& c) : RecordingSerialPort(&c) {}
};

// The transfer window on a port of the test's choice (the recording port or
// the simulated interface), with the signals it gives collected.
template <class Port>
struct Rig {
    ManualClock clock;
    Port port{clock};
    LineControl lines{port};
    TransferState state;
    TQMZCom win{port, lines, clock, state};
    QList<qint64> closedAt;
    QStringList errors;
    QList<QPair<int, int>> gaugeAtCount; // (ReceivedCount, gauge) at each gauge step

    explicit Rig(int expected = ReadExpectedCount)
    {
        lines.portName = "COM1";
        state.ExpectedCount = expected;
        BuildFrame(state, ParameterWords{});
        QObject::connect(&win, &TQMZCom::closed, [this] { closedAt << clock.now(); });
        QObject::connect(&win.cycle(), &TransferCycle::gaugeChanged,
                         [this](int g) { gaugeAtCount << qMakePair(state.ReceivedCount, g); });
        setErrorBoxHandler([this](QWidget*, const QString& m) { errors << m; });
    }
    ~Rig() { setErrorBoxHandler({}); }

    QString memo() const { return win.template findChild<QPlainTextEdit*>("TransferMemo")->toPlainText(); }
    int gauge() const { return win.template findChild<QProgressBar*>("Gauge1")->value(); }
    // Advances to the first byte and answers it with the recording port's
    // receive(); then n answer bytes per event until `total` have come.
    void feed(int total, int perEvent)
    {
        for (int sent = 0; sent < total; sent += perEvent) {
            port.receive(QByteArray(perEvent, char(0xA6)));
            clock.advance(1);
        }
    }
};

using RecRig = Rig<RecPort>;
using SimRig = Rig<SimulatedInterface>;

} // namespace

class TestTransferCycle : public QObject {
    Q_OBJECT
private slots:
    void windowLayout()
    {
        RecRig r;
        QCOMPARE(r.win.objectName(), QString("QMZCom"));
        QCOMPARE(r.win.windowTitle(), QString("Quelbs happy communication"));
        QVERIFY(r.win.isWindow());
        QCOMPARE(r.win.geometry(), QRect(68, 83, 474, 138));
        QCOMPARE(r.win.palette().color(QPalette::Window), QColor(0, 128, 0)); // green, not lime
        auto* memo = r.win.findChild<QPlainTextEdit*>("TransferMemo");
        QVERIFY(memo && memo->isReadOnly());
        QCOMPARE(memo->geometry(), QRect(32, 16, 201, 41));
        QCOMPARE(memo->toPlainText(), QString("TransferMemo"));
        QCOMPARE(memo->font().pixelSize(), 13);
        auto* button = r.win.findChild<QPushButton*>("Button11");
        QVERIFY(button && !button->isEnabled());
        QCOMPARE(button->text(), QString("Abbruch"));
        auto* gauge = r.win.findChild<QProgressBar*>("Gauge1");
        QVERIFY(gauge);
        QCOMPARE(gauge->geometry(), QRect(32, 72, 401, 25));
        QCOMPARE(gauge->minimum(), 0);
        QCOMPARE(gauge->maximum(), 100);
        QCOMPARE(gauge->text(), QString("0%"));
        QCOMPARE(gauge->palette().color(QPalette::Highlight), QColor(0, 0, 128)); // navy
    }

    void resetTimelineAndSilenceWithNothingConnected()
    {
        RecRig r;
        r.state.ReceivedCount = 17; // left from an earlier cycle
        r.win.startCycle();
        QVERIFY(r.win.isVisible());
        QVERIFY(r.state.TransferRan);
        QCOMPARE(r.memo(), ResetText);
        r.clock.advance(2399);
        QCOMPARE(r.memo(), ResetText);
        QCOMPARE(r.state.ReceivedCount, 17); // only the first send resets it
        r.clock.advance(1);
        QCOMPARE(r.memo(), RunningText);
        QCOMPARE(r.state.ReceivedCount, 0);
        QCOMPARE(r.port.calls, (QStringList{"t=0 close", "t=200 name COM1", "t=200 open COM1", "t=200 clear",
                                            "t=200 dtr 0", "t=200 rts 0", "t=500 dtr 0", "t=900 rts 0",
                                            "t=900 clear", "t=1400 dtr 1", "t=1400 clear", "t=2400 clear",
                                            "t=2400 write a6"}));
        r.clock.advance(499);
        QVERIFY(r.closedAt.isEmpty());
        r.clock.advance(1);
        QCOMPARE(r.closedAt, (QList<qint64>{2900}));
        QVERIFY(!r.win.isVisible());
        QCOMPARE(r.gauge(), 0);
        QCOMPARE(r.clock.activeTimers(), 0);
        QVERIFY(r.port.dtr && !r.port.rts);
        QVERIFY(r.errors.isEmpty());
    }

    void readAndWriteExchange_data()
    {
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("closesAt");
        // Each frame byte costs three byte times at 9600 baud (3125 us): the
        // last answer arrives at 2400 ms + 33 x 3.125 ms = 2503.1 ms (read),
        // 2400 ms + 65 x 3.125 ms = 2603.1 ms (write), on the clock's next
        // millisecond; the window closes 500 ms later.
        QTest::newRow("read") << ReadExpectedCount << 3004;
        QTest::newRow("write") << WriteExpectedCount << 3104;
    }
    void readAndWriteExchange()
    {
        QFETCH(int, expected);
        SimRig r(expected);
        SimulatedInterface::Words newWords{};
        for (size_t i = 0; i < newWords.size(); ++i)
            newWords[i] = quint16(0x0101 * (i + 1));
        BuildFrame(r.state, newWords);
        int written = 0;
        QObject::connect(&r.port, &SimulatedInterface::bytesReceived, [&] { ++written; });
        r.win.startCycle();
        r.clock.advance(2400);
        r.clock.advance(1000);
        QCOMPARE(r.state.ReceivedCount, expected);
        QCOMPARE(r.gauge(), 100);
        QVERIFY(r.gaugeAtCount.contains(qMakePair(expected / 2, 50)));
        QCOMPARE(r.closedAt.size(), 1);
        QTEST(int(r.closedAt[0]), "closesAt");
        QCOMPARE(CheckReply(r.state, "COM1").last(), QString("Daten... O.K."));
        if (expected == ReadExpectedCount) {
            QCOMPARE(DecodeReply(r.state), SimulatedInterface::factoryWords());
            QCOMPARE(r.port.words(), SimulatedInterface::factoryWords());
        } else {
            QCOMPARE(r.port.words(), newWords);
        }
    }

    void onePacingSendPerPair_data()
    {
        QTest::addColumn<int>("perEvent");
        QTest::newRow("two events") << 1;
        QTest::newRow("one event") << 2;
    }
    void onePacingSendPerPair()
    {
        QFETCH(int, perEvent);
        RecRig r;
        r.win.startCycle();
        r.clock.advance(2400);
        r.feed(2, perEvent);
        QCOMPARE(r.port.callsOf("write").size(), 2);
        r.feed(2, perEvent);
        QCOMPARE(r.port.callsOf("write").size(), 3);
    }

    void nextByteLeavesBeforeTheGaugeIsShown()
    {
        RecRig r;
        r.win.startCycle();
        r.clock.advance(2400);
        // At each gauge step the byte released by the same receive event has
        // already gone out.
        QList<qsizetype> writtenAtGauge;
        QObject::connect(&r.win.cycle(), &TransferCycle::gaugeChanged,
                         [&] { writtenAtGauge << r.port.written.size(); });
        r.feed(4, 2);
        QCOMPARE(writtenAtGauge, (QList<qsizetype>{2, 3}));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(r.gauge(), 6);

        // The bar follows from the event loop, once per turn, with the latest value.
        auto* bar = r.win.findChild<QProgressBar*>("Gauge1");
        QSignalSpy shown(bar, &QProgressBar::valueChanged);
        emit r.win.cycle().gaugeChanged(10);
        emit r.win.cycle().gaugeChanged(20);
        QCOMPARE(bar->value(), 6);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(bar->value(), 20);
    }

    void extraByteAfterTheLastIsCountedAndSendsNothing()
    {
        RecRig r;
        r.win.startCycle();
        r.clock.advance(2400);
        r.feed(66, 2);
        QCOMPARE(r.port.written.size(), 33);
        r.feed(1, 1);
        QCOMPARE(r.state.ReceivedCount, 67);
        QCOMPARE(r.port.written.size(), 33);
        QCOMPARE(r.gauge(), 100);
        const qint64 last = r.clock.now() - 1;
        r.clock.advance(600);
        QCOMPARE(r.closedAt, (QList<qint64>{last + 500}));
    }

    void portNotReopenedStopsTheChain()
    {
        RecRig r;
        r.port.failOpen = true;
        QStringList memoLines;
        QObject::connect(&r.lines, &LineControl::message, [&](const QString& l) { memoLines << l; });
        r.win.startCycle();
        r.clock.advance(5000);
        QCOMPARE(memoLines.size(), 2); // SetPortAndLines' own report
        QCOMPARE(r.errors, QStringList{QString::fromUtf8("Schnittstelle COM1 nicht geöffnet")});
        QCOMPARE(r.port.callsOf("write").size(), 0);
        QVERIFY(r.port.calls.last().startsWith("t=200 "));
        QCOMPARE(r.clock.activeTimers(), 0);
        QVERIFY(r.win.isVisible());
        QCOMPARE(r.memo(), ResetText);
        QVERIFY(r.closedAt.isEmpty());
        r.win.close(); // the frame's close button
        QCOMPARE(r.closedAt, (QList<qint64>{5000}));
        QCOMPARE(CheckReply(r.state, "COM1"), QStringList{"kein Interface auf COM1 gefunden"});
    }

    void closeButtonMidCycle_data()
    {
        QTest::addColumn<int>("closeAt");
        QTest::newRow("during the reset") << 1000;
        QTest::newRow("during the exchange") << 2450;
    }
    void closeButtonMidCycle()
    {
        QFETCH(int, closeAt);
        SimRig r;
        r.win.startCycle();
        r.clock.advance(closeAt);
        r.win.close();
        QCOMPARE(r.closedAt, (QList<qint64>{closeAt}));
        QVERIFY(!r.win.isVisible());
        r.win.close(); // closing a hidden window hands nothing back
        QCOMPARE(r.closedAt.size(), 1);
        r.clock.advance(5000);
        // The steps went on hidden and the exchange completed, without a
        // second closing.
        QCOMPARE(r.state.ReceivedCount, ReadExpectedCount);
        QCOMPARE(r.closedAt.size(), 1);
        QCOMPARE(r.clock.activeTimers(), 0);
    }

    void newCycleStopsTheOldOne_data()
    {
        QTest::addColumn<int>("restartAt");
        QTest::newRow("during the reset") << 1000;
        QTest::newRow("waiting for silence") << 2600;
    }
    void newCycleStopsTheOldOne()
    {
        QFETCH(int, restartAt);
        RecRig r;
        r.win.startCycle();
        r.clock.advance(restartAt);
        r.port.calls.clear();
        r.win.startCycle();
        r.clock.advance(2400);
        const QString t0 = QString::number(restartAt);
        QCOMPARE(r.port.calls, (QStringList{"t=" + t0 + " close",
                                            QString("t=%1 name COM1").arg(restartAt + 200),
                                            QString("t=%1 open COM1").arg(restartAt + 200),
                                            QString("t=%1 clear").arg(restartAt + 200),
                                            QString("t=%1 dtr 0").arg(restartAt + 200),
                                            QString("t=%1 rts 0").arg(restartAt + 200),
                                            QString("t=%1 dtr 0").arg(restartAt + 500),
                                            QString("t=%1 rts 0").arg(restartAt + 900),
                                            QString("t=%1 clear").arg(restartAt + 900),
                                            QString("t=%1 dtr 1").arg(restartAt + 1400),
                                            QString("t=%1 clear").arg(restartAt + 1400),
                                            QString("t=%1 clear").arg(restartAt + 2400),
                                            QString("t=%1 write a6").arg(restartAt + 2400)}));
        QVERIFY(r.closedAt.isEmpty());
        r.clock.advance(500);
        QCOMPARE(r.closedAt, (QList<qint64>{restartAt + 2900}));
    }

    void noiseDuringTheResetDoesNotEndTheCycle()
    {
        RecRig r;
        r.win.startCycle();
        r.clock.advance(1000);
        r.port.receive(QByteArray(1, char(0x3C)));
        r.clock.advance(1000);
        QVERIFY(r.closedAt.isEmpty());
        QVERIFY(r.win.isVisible());
        r.clock.advance(400);
        QCOMPARE(r.state.ReceivedCount, 0);
        r.clock.advance(500);
        QCOMPARE(r.closedAt, (QList<qint64>{2900}));
    }

    void bytesOutsideACycleCloseTheShownWindowAfterSilence()
    {
        // The receive rule holds whenever the port is open.
        RecRig r;
        r.port.setDeviceName("COM1");
        r.port.open();
        r.state.ReceivedCount = 0;
        r.port.receive(QByteArray("\xA6\xA6", 2));
        r.clock.advance(1);
        QCOMPARE(r.state.ReceivedCount, 2);
        QCOMPARE(r.port.callsOf("write").size(), 1); // the pacing rule still sends
        r.clock.advance(1000);
        QVERIFY(r.closedAt.isEmpty()); // hidden: nothing to close
    }

    void staysAWindowWhenReparentedToAModalWizard()
    {
        QDialog wizard; // outlives the rig, whose window it parents
        RecRig r;
        r.win.setParent(&wizard, Qt::Window);
        QVERIFY(r.win.isWindow());
        r.win.setParent(&wizard); // a plain re-parent must not make it a child control
        QVERIFY(r.win.isWindow());
        wizard.setModal(true);
        wizard.show();
        r.win.startCycle();
        QVERIFY(r.win.isVisible());
        QVERIFY(r.win.isWindow());
        QCOMPARE(r.win.windowTitle(), QString("Quelbs happy communication"));
        r.clock.advance(2900);
        QCOMPARE(r.closedAt, (QList<qint64>{2900}));
    }
};

QTEST_MAIN(TestTransferCycle)
#include "test_transfer_cycle.moc"
