// The supply and signal switches, the port menu and the opening of the port at
// start: line changes and lock-out times on the manual clock.

#include "link/clock.h"
#include "link/line_control.h"
#include "link/switch_control.h"
#include "recording_serial_port.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A port opened as COM1 with both lines on at t=1000, the calls cleared.
struct Rig {
    ManualClock clock;
    RecordingSerialPort port{&clock};
    LineControl lines{port};
    // Members are built in declaration order, so each one can take the ones above it.
    SwitchControl switches{lines, clock};

    explicit Rig(bool open = true)
    {
        lines.portName = QStringLiteral("COM1");
        lines.supplyOn = true;
        lines.signalOn = true;
        if (open) {
            // The open runs at t=0; advancing to 1000 puts every test at t=1000, as the expected
            // stamps assume.
            lines.SetPortAndLines(lines.portName, true, true, true);
            clock.advanceTo(1000);
        }
        // Each test sees only the calls its own actions cause.
        port.calls.clear();
    }
};

} // namespace

class TestSwitchControl : public QObject {
    Q_OBJECT
private slots:
    void supplySwitchHoldsSignalAndLocksFor600ms_data()
    {
        QTest::addColumn<bool>("signalChecked"); // state of the signal switch
        // Expected RTS call 500 ms after the supply goes off; only the part after the time stamp
        // is compared.
        QTest::addColumn<QString>("rtsAt500");
        QTest::newRow("signal switch on") << true << "t=1500 rts 1";
        QTest::newRow("signal switch off") << false << "t=1500 rts 0";
    }
    void supplySwitchHoldsSignalAndLocksFor600ms()
    {
        QFETCH(bool, signalChecked);
        Rig rig;
        if (!signalChecked) {
            // Turns the signal off first and waits out its 400 ms lock-out.
            rig.switches.setSignalChecked(false);
            rig.clock.advance(1000);
        }
        const qint64 t0 = rig.clock.now();
        rig.port.calls.clear();
        QSignalSpy enabled(&rig.switches, &SwitchControl::supplyEnabledChanged);

        rig.switches.setSupplyChecked(false);
        // Supply off: DTR drops at once while RTS is held on, in both rows whatever the signal
        // switch says.
        QCOMPARE(rig.port.calls, QStringList({QString("t=%1 name COM1").arg(t0), QString("t=%1 clear").arg(t0),
                                              QString("t=%1 dtr 0").arg(t0), QString("t=%1 rts 1").arg(t0)}));
        QVERIFY(!rig.lines.supplyOn);
        QVERIFY(!rig.switches.supplyEnabled());
        QCOMPARE(enabled.size(), 1);

        rig.port.calls.clear();
        // Nothing happens before 500 ms.
        rig.clock.advance(499);
        QVERIFY(rig.port.calls.isEmpty());
        rig.clock.advance(1);
        QFETCH(QString, rtsAt500);
        QCOMPARE(rig.port.calls.size(), 1);
        // t0 differs between the rows, so the fixed t=1500 stamp in the data is cut off and only
        // the action is compared.
        QCOMPARE(rig.port.calls.constFirst().section(' ', 1), rtsAt500.section(' ', 1));
        QCOMPARE(rig.lines.signalOn, signalChecked);
        // The supply switch stays locked until 600 ms.
        rig.clock.advance(99);
        QVERIFY(!rig.switches.supplyEnabled());
        rig.clock.advance(1);
        QVERIFY(rig.switches.supplyEnabled());
        QCOMPARE(enabled.size(), 2);
        // The second notification is the re-enabling.
        QCOMPARE(enabled.at(1).at(0).toBool(), true);
    }

    void signalSwitchLocksFor400ms()
    {
        Rig rig;
        rig.switches.setSignalChecked(false);
        // Signal off: name, clear, then DTR left on for the supply and RTS off.
        QCOMPARE(rig.port.calls, QStringList({"t=1000 name COM1", "t=1000 clear", "t=1000 dtr 1", "t=1000 rts 0"}));
        QVERIFY(!rig.lines.signalOn);
        QVERIFY(!rig.switches.signalEnabled());
        rig.clock.advance(399);
        QVERIFY(!rig.switches.signalEnabled());
        rig.clock.advance(1);
        QVERIFY(rig.switches.signalEnabled());
        // The lock-out timer is gone once it expires.
        QCOMPARE(rig.clock.activeTimers(), 0);
    }

    void settingTheStateASwitchHasRunsNothing()
    {
        Rig rig;
        QSignalSpy checked(&rig.switches, &SwitchControl::supplyCheckedChanged);
        // Both switches are already on, so nothing reaches the port and no change signal goes out.
        rig.switches.setSupplyChecked(true);
        rig.switches.setSignalChecked(true);
        rig.clock.advance(1000);
        QVERIFY(rig.port.calls.isEmpty());
        QVERIFY(checked.isEmpty());
    }

    void switchWithClosedPortOpensIt()
    {
        Rig rig(false);
        // The port was never opened, so the switch opens it between naming it and clearing it.
        rig.switches.setSignalChecked(false);
        QCOMPARE(rig.port.calls,
                 QStringList({"t=0 name COM1", "t=0 open COM1", "t=0 clear", "t=0 dtr 1", "t=0 rts 0"}));
    }

    void openingAtStartFollowsTheSignalSwitch()
    {
        // Stored "signal off": the port opens with the signal off at 200 ms,
        // and 500 ms later the signal line follows the (checked) switch.
        Rig rig(false);
        rig.lines.signalOn = false;
        rig.switches.openPortSoon();
        rig.clock.advance(199);
        // The open waits 200 ms.
        QVERIFY(rig.port.calls.isEmpty());
        rig.clock.advance(1);
        QCOMPARE(rig.port.calls, QStringList({"t=200 close", "t=200 name COM1", "t=200 open COM1", "t=200 clear",
                                              "t=200 dtr 1", "t=200 rts 0"}));
        rig.clock.advance(500);
        QCOMPARE(rig.port.calls.mid(6), QStringList({"t=700 rts 1"}));
        QVERIFY(rig.lines.signalOn);
    }

    void portMenuReopensAndReports()
    {
        Rig rig;
        QSignalSpy messages(&rig.switches, &SwitchControl::message);
        // The open fails, yet the new name is kept and the message still goes out.
        rig.port.failOpen = true;
        rig.switches.selectPort(QStringLiteral("COM2"));
        QCOMPARE(rig.lines.portName, QStringLiteral("COM2"));
        QCOMPARE(rig.port.calls.mid(0, 3), QStringList({"t=1000 close", "t=1000 name COM2", "t=1000 open COM2"}));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("ausgewählte Schnittstelle seriell: COM2"));
    }

    void loadedStatesReopenThenSetTheSwitches()
    {
        // A loaded file says supply off, signal on: the port is reopened with
        // those states, then the supply switch changes and runs its rule.
        Rig rig;
        rig.lines.supplyOn = false;
        QSignalSpy supplyChecked(&rig.switches, &SwitchControl::supplyCheckedChanged);
        rig.switches.takeLoadedStates();
        // The reopen with the loaded states comes first, then the supply rule's own name, clear,
        // dtr 0 and rts 1.
        QCOMPARE(rig.port.calls,
                 QStringList({"t=1000 close", "t=1000 name COM1", "t=1000 open COM1", "t=1000 clear", "t=1000 dtr 0",
                              "t=1000 rts 1", "t=1000 name COM1", "t=1000 clear", "t=1000 dtr 0", "t=1000 rts 1"}));
        QCOMPARE(supplyChecked.size(), 1);
        QVERIFY(!rig.switches.supplyChecked());
        QVERIFY(rig.switches.signalChecked());
        // Only the supply switch changed state, so only it is locked.
        QVERIFY(!rig.switches.supplyEnabled());
        QVERIFY(rig.switches.signalEnabled());
    }
};

QTEST_GUILESS_MAIN(TestSwitchControl)
#include "test_switch_control.moc"
