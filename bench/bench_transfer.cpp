// Read and write exchanges as the line sees them: the transfer window (shown,
// on a private X server when Xvfb is there) runs its cycles on the program's
// port objects (RoutedSerialPort over RealSerialPort, a fixed device path) to
// line_peer, which plays the programming interface and its meter at the
// timing of a 9600 baud line on a pseudo-terminal.
//
// A pty refuses DTR and RTS, and a reset step that cannot switch its line
// stops the cycle; so the port given to the window leaves the two lines alone
// and passes everything else through. The reset steps still take their times;
// the figures start with the first frame byte.
//
// Printed, per kind: the exchange from the peer's reading of the first byte
// to its writing of the last answer, against the line time of its bytes
// (every frame byte crosses the line three times: 33 x 3 x 1.0417 ms =
// 103.1 ms for a read, 65 x 3 x 1.0417 ms = 203.1 ms for a write), and the
// per-byte reaction, from the writing of the second answer to the reading of
// the next frame byte (median, 90th percentile, maximum). A last line gives
// the same exchanges against the simulated meter in this process.
// Usage: bench_transfer [cycles of each kind, default 5]

#include "bench_support.h"

#include "gui/tqmzcom.h"
#include "gui/user_notice.h"
#include "link/clock.h"
#include "link/forwarding_serial_port.h"
#include "link/line_control.h"
#include "link/port_devices.h"
#include "link/real_serial_port.h"
#include "link/routed_serial_port.h"
#include "link/simulated_interface.h"
#include "link/transfer_cycle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr double ByteMs = 10 * 1000.0 / 9600.0;

// The port as the program has it, with the moments of the first write and of
// the last receive notification taken down; optionally leaves DTR and RTS
// alone (reporting success).
class BenchPort final : public ForwardingSerialPort {
public:
    BenchPort(SerialPort& inner, bool leaveLinesAlone) : ForwardingSerialPort(inner), leaveLines_(leaveLinesAlone)
    {
        timer_.start();
        // The receive notification, timed before it is passed on.
        disconnect(&inner, &SerialPort::bytesReceived, this, &SerialPort::bytesReceived);
        connect(&inner, &SerialPort::bytesReceived, this, [this](int n) {
            lastReceiveNs = timer_.nsecsElapsed();
            emit bytesReceived(n);
        });
    }
    void resetMarks() { firstWriteNs = lastReceiveNs = -1; }

    bool setDtr(bool on) override { return leaveLines_ ? isOpen() : ForwardingSerialPort::setDtr(on); }
    bool setRts(bool on) override { return leaveLines_ ? isOpen() : ForwardingSerialPort::setRts(on); }
    bool writeByte(quint8 byte) override
    {
        if (firstWriteNs < 0)
            firstWriteNs = timer_.nsecsElapsed();
        return ForwardingSerialPort::writeByte(byte);
    }

    qint64 firstWriteNs = -1;
    qint64 lastReceiveNs = -1;

private:
    bool leaveLines_;
    QElapsedTimer timer_;
};

// Runs one cycle, shown in its window, until it ends.
bool runCycle(TransferCycle& cycle, int expected)
{
    QEventLoop loop;
    bool failed = false;
    int received = 0;
    setErrorBoxHandler([&](QWidget*, const QString& message) {
        std::printf("  cycle stopped: %s\n", qPrintable(message));
        failed = true;
        loop.quit();
    });
    QObject::connect(&cycle, &TransferCycle::finished, &loop, [&](const TransferResult& r) {
        received = r.receivedCount;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, [&] {
        std::printf("  cycle did not end within 10 s\n");
        failed = true;
        loop.quit();
    });
    cycle.start(BuildFrame(SimulatedInterface::factoryWords()), expected);
    loop.exec();
    setErrorBoxHandler({});
    return !failed && received == expected;
}

struct Kind {
    const char* name;
    int expected;
    std::vector<double> exchangesMs;
    std::vector<double> programSideMs;
    std::vector<double> reactionsMs;
    double peerLateMaxMs = 0;
    int failed = 0;
    double lineMs() const { return expected / 2 * 3 * ByteMs; }
};

void printKind(const Kind& k)
{
    if (k.exchangesMs.empty()) {
        std::printf("  %-5s: no complete exchange (%d failed)\n", k.name, k.failed);
        return;
    }
    const double m = bench::median(k.exchangesMs);
    const double worst = *std::max_element(k.exchangesMs.begin(), k.exchangesMs.end());
    std::printf("  %-5s: exchange median %.2f ms against %.2f ms line time: %.3fx (limit 1.05x: %s); "
                "worst %.3fx; program side %.2f ms\n",
                k.name, m, k.lineMs(), m / k.lineMs(), bench::verdict(m / k.lineMs(), 1.05), worst / k.lineMs(),
                bench::median(k.programSideMs));
    std::printf("  %-5s: per-byte reaction over %zu bytes: median %.3f ms, 90th percentile %.3f ms, max %.3f ms\n",
                k.name, k.reactionsMs.size(), bench::median(k.reactionsMs), bench::percentile(k.reactionsMs, 90),
                k.reactionsMs.empty() ? 0.0 : *std::max_element(k.reactionsMs.begin(), k.reactionsMs.end()));
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::DisplaySession display;
    bench::LinePeer peer;
    if (!peer.start(LINE_PEER)) {
        std::printf("line_peer did not start\n");
        return 1;
    }
    QApplication app(argc, argv);

    RealClock clock;
    RealSerialPort real;
    SimulatedInterface simulated(clock);
    const QString pty = QString::fromStdString(peer.pty());
    RoutedSerialPort routed(real, simulated, [pty](const QString&) { return PortDevice{PortKind::Device, pty}; });
    BenchPort port(routed, true);
    LineControl lines(port);
    lines.portName = QStringLiteral("COM1");
    TransferCycle cycle(port, lines, clock);
    TQMZCom window(cycle);

    Kind read{"read", ReadExpectedCount, {}, {}, {}};
    Kind write{"write", WriteExpectedCount, {}, {}, {}};
    for (int i = 0; i < runs; ++i) {
        for (Kind* k : {&read, &write}) {
            port.resetMarks();
            const bool ok = runCycle(cycle, k->expected);
            const bench::PeerFrame f = bench::parsePeerFrame(peer.readLine(2000));
            if (!ok || !f.ok || f.out != k->expected) {
                ++k->failed;
                continue;
            }
            k->exchangesMs.push_back(f.exchangeMs);
            k->programSideMs.push_back((port.lastReceiveNs - port.firstWriteNs) / 1e6);
            k->reactionsMs.insert(k->reactionsMs.end(), f.reactionsMs.begin(), f.reactionsMs.end());
            k->peerLateMaxMs = std::max(k->peerLateMaxMs, f.peerLateMaxMs);
        }
    }
    window.hide();
    real.close();

    std::printf("transfer exchanges against a line-timed peer on a pty: %d cycles of each kind (%s), load %s\n", runs,
                display.describe().c_str(), bench::loadAverage().c_str());
    printKind(read);
    printKind(write);
    std::vector<double> all = read.reactionsMs;
    all.insert(all.end(), write.reactionsMs.begin(), write.reactionsMs.end());
    const double med = bench::median(all);
    const double maximum = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    std::printf("  all  : per-byte reaction over %zu bytes: median %.3f ms (limit 0.1 ms: %s), 90th percentile "
                "%.3f ms, max %.3f ms (limit 2 ms: %s)\n",
                all.size(), med, bench::verdict(med, 0.1), bench::percentile(all, 90), maximum,
                bench::verdict(maximum, 2.0));
    std::printf("  (the peer, at %s priority, wrote its answers at most %.3f ms later than the line's timing; "
                "that lateness is part of the exchanges)\n",
                peer.realTime() ? "real-time" : "normal", std::max(read.peerLateMaxMs, write.peerLateMaxMs));

    // The simulated meter in this process on the real clock, for comparison.
    BenchPort simPort(simulated, false);
    LineControl simLines(simPort);
    simLines.portName = QStringLiteral("SIM");
    TransferCycle simCycle(simPort, simLines, clock);
    TQMZCom simWindow(simCycle);
    std::printf("  simulated meter, in-process:");
    for (Kind* k : {&read, &write}) {
        simPort.resetMarks();
        if (!runCycle(simCycle, k->expected)) {
            std::printf(" %s failed;", k->name);
            continue;
        }
        const double ms = (simPort.lastReceiveNs - simPort.firstWriteNs) / 1e6;
        std::printf(" %s %.2f ms (%.3fx);", k->name, ms, ms / k->lineMs());
    }
    std::printf("\n");
    return 0;
}
