// The simulated meter's window shows what the simulated meter displays.
#include "gui/simulated_meter_view.h"
#include "link/clock.h"
#include "link/simulated_interface.h"

#include <QTest>

class TestSimulatedMeterView : public QObject {
    Q_OBJECT
private slots:
    void meterViewFollowsTheMeter()
    {
        ManualClock clock;
        SimulatedInterface sim(clock);
        SimulatedMeterView view(sim);
        QCOMPARE(view.windowTitle(), QString::fromUtf8("Simuliertes Messgerät"));
        // "aus" is shown while the interface is closed.
        QCOMPARE(view.shownText(), QString("aus"));
        sim.setDeviceName("COM1");
        sim.open();
        sim.setDtr(true);
        QCOMPARE(view.shownText(), QString()); // booting
        clock.advance(300);
        // Once 300 ms of manual clock time have passed, the boot is over and the meter shows "3";
        // raising RTS then brings "1988".
        QCOMPARE(view.shownText(), QString("3"));
        sim.setRts(true);
        QCOMPARE(view.shownText(), QString("1988"));
        // Closing the interface returns the view to "aus".
        sim.close();
        QCOMPARE(view.shownText(), QString("aus"));
    }
};

QTEST_MAIN(TestSimulatedMeterView)
#include "test_simulated_meter_view.moc"
