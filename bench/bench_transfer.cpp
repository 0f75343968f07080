// Runs a read and a write through the transfer cycle against the simulated
// interface in real time (real clock, real event loop) and prints how quickly
// the cycle answers: per frame byte the delay from the arrival of the second
// answer to the sending of the next byte, and the whole exchange against the
// line time of 9600 baud. Figures only.

#include "link/clock.h"
#include "link/line_control.h"
#include "link/simulated_interface.h"
#include "link/transfer_cycle.h"
#include "link/transfer_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The simulated interface, with the moment of every write taken down.
class TimedInterface : public SimulatedInterface {
public:
    TimedInterface(Clock& clock, QElapsedTimer& t) : SimulatedInterface(clock), t_(t)
    {
        // Connected before the cycle's receive rule, so it runs first.
        connect(this, &SerialPort::bytesReceived, [this] { lastArrivalNs = t_.nsecsElapsed(); });
    }
    bool writeByte(quint8 byte) override
    {
        const qint64 now = t_.nsecsElapsed();
        if (writes == 0)
            firstWriteNs = now;
        else if (lastArrivalNs >= 0)
            delaysUs.push_back((now - lastArrivalNs) / 1000.0);
        ++writes;
        return SimulatedInterface::writeByte(byte);
    }
    void reset()
    {
        writes = 0;
        lastArrivalNs = -1;
        firstWriteNs = -1;
        delaysUs.clear();
    }

    int writes = 0;
    qint64 lastArrivalNs = -1;
    qint64 firstWriteNs = -1;
    std::vector<double> delaysUs;

private:
    QElapsedTimer& t_;
};

void run(const char* kind, int expected, TimedInterface& sim, TransferCycle& cycle, TransferState& state,
         QElapsedTimer& t)
{
    sim.reset();
    state.ExpectedCount = expected;
    BuildFrame(state, SimulatedInterface::factoryWords());
    QEventLoop loop;
    QObject::connect(&cycle, &TransferCycle::closeRequested, &loop, &QEventLoop::quit);
    QObject::connect(&cycle, &TransferCycle::uncaughtFailure, &loop, [&](const QString& m) {
        std::printf("%s: cycle stopped: %s\n", kind, qPrintable(m));
        loop.quit();
    });
    const qint64 start = t.nsecsElapsed();
    cycle.start();
    loop.exec();
    const qint64 end = t.nsecsElapsed();

    std::vector<double> d = sim.delaysUs;
    std::sort(d.begin(), d.end());
    const double median = d.empty() ? 0 : d[d.size() / 2];
    const double maximum = d.empty() ? 0 : d.back();
    const int frameBytes = expected / 2;
    const double exchangeMs =
        sim.firstWriteNs >= 0 && sim.lastArrivalNs >= 0 ? (sim.lastArrivalNs - sim.firstWriteNs) / 1e6 : 0;
    // Each frame byte crosses the line three times: out, echo, meter's answer.
    const double lineMs = frameBytes * 3 * 10 * 1000.0 / 9600.0;
    std::printf("%s: %d bytes sent, %d received (expected %d)\n", kind, sim.writes, state.ReceivedCount,
                expected);
    std::printf("  answer-to-next-byte delay: median %.0f us, max %.0f us over %zu bytes\n", median, maximum,
                d.size());
    std::printf("  exchange %.1f ms (first byte to last answer) against %.1f ms line time at 9600 baud (%.2fx)\n",
                exchangeMs, lineMs, lineMs > 0 ? exchangeMs / lineMs : 0.0);
    std::printf("  whole cycle incl. reset and silence time-out: %.1f ms\n", (end - start) / 1e6);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer t;
    t.start();
    RealClock clock;
    TimedInterface sim(clock, t);
    LineControl lines(sim);
    lines.portName = QStringLiteral("SIM");
    TransferState state;
    TransferCycle cycle(sim, lines, clock, state);
    run("read", ReadExpectedCount, sim, cycle, state, t);
    run("write", WriteExpectedCount, sim, cycle, state, t);
    return 0;
}
