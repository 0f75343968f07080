// The link's diagnostic messages (qmz.link): nothing by default, not even for
// a failure the user is told of anyway; switched on, each port event names
// the port, the device behind it and, for a failure, its kind.
#include "link/clock.h"
#include "link/line_control.h"
#include "link/port_devices.h"
#include "link/real_serial_port.h"
#include "link/routed_serial_port.h"
#include "link/simulated_interface.h"
#include "link/transfer_cycle.h"
#include "log_capture.h"
#include "pty_pair.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each value selects one case in run() that produces the port events its data row expects.
enum class Scenario {
    SimulatedOpenClose,
    PtyOpenClose,
    MissingDevice,
    NameLeadsNowhere,
    RefusedLineCall,
    HangUp,
    ReadTransfer,
    WriteTransfer,
    TransferPortFailure,
    RouteFromEnvironment,
    RouteByDefault,
    RouteThroughAssignedLink,
    RouteThroughDanglingLink,
};

// The devices of one run, made afresh for each.
struct Stage {
    // The pty gives a real device to open; the temporary dir holds the missing, target and link
    // paths.
    PtyPair pty;
    QTemporaryDir dir;
    // Nothing is created at this path; only the dangling-link case points the link at it.
    QString missing() const { return dir.filePath(QStringLiteral("ttyUSB9")); }
    QString target() const { return dir.filePath(QStringLiteral("ttyUSB7")); }
    // Exists only after the assigned-link and dangling-link scenarios create it.
    QString link() const { return dir.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A1-if00-port0")); }

    // The pattern with {pty}, {missing}, {target} and {link} put in.
    QString expand(QString pattern) const
    {
        // Canonical, because the assigned-link case compares the route against the target's
        // canonical path.
        const QString target = QFileInfo(this->target()).canonicalFilePath();
        // Escaped, because each pattern is a regular expression and the paths carry dots and other
        // special characters.
        pattern.replace(QStringLiteral("{pty}"), QRegularExpression::escape(pty.slavePath()));
        pattern.replace(QStringLiteral("{missing}"), QRegularExpression::escape(missing()));
        pattern.replace(QStringLiteral("{target}"), QRegularExpression::escape(target));
        pattern.replace(QStringLiteral("{link}"), QRegularExpression::escape(link()));
        return pattern;
    }
};

RoutedSerialPort::Resolver routeTo(const PortDevice& device)
{
    // The resolver ignores the name asked for and always returns this device.
    return [device](const QString&) { return device; };
}

PortDevice resolveWith(const QString& name, const QString& environment, const QString& assigned)
{
    // The environment lookup answers only for QMZ4824_COM1, the assignment lookup returns the same
    // path for any number, and the platform is fixed to Linux.
    return resolvePortDevice(
        name, [&](const QString& variable) { return variable == "QMZ4824_COM1" ? environment : QString(); },
        [&](int) { return assigned; }, PortPlatform::Linux);
}

// A transfer cycle on the port, on the port's clock, until it has reported.
void transfer(SerialPort& port, ManualClock& clock, int expectedCount)
{
    // Named COM1, so the cycle's log lines name "COM1".
    LineControl lines(port);
    lines.portName = "COM1";
    TransferCycle cycle(port, lines, clock);
    cycle.start(BuildFrame(ParameterWords{}), expectedCount);
    // 10 000 units of virtual time give the cycle room to finish; the check below fails if it is
    // still waiting to report.
    clock.advance(10'000);
    QVERIFY(!cycle.awaitingReport());
}

void run(Scenario scenario, Stage& stage)
{
    // A failed check returns from run() only; portEvents() then tests currentTestFailed() before
    // comparing the logs.
    QVERIFY(stage.pty.isValid());
    QVERIFY(stage.dir.isValid());
    ManualClock clock;
    RealSerialPort real;
    SimulatedInterface simulated(clock);
    const PortDevice pty{PortKind::Device, stage.pty.slavePath()};

    switch (scenario) {
    case Scenario::SimulatedOpenClose: {
        // Routes COM1 to the simulated interface, leaving the real port unused.
        RoutedSerialPort port(real, simulated, routeTo({PortKind::Simulated, {}}));
        QVERIFY(port.setDeviceName("COM1"));
        QVERIFY(port.open());
        port.close();
        break;
    }
    case Scenario::PtyOpenClose: {
        RoutedSerialPort port(real, simulated, routeTo(pty));
        QVERIFY(port.setDeviceName("COM1"));
        QVERIFY(port.open());
        port.close();
        break;
    }
    case Scenario::MissingDevice: {
        // A device path that does not exist, so the open must fail and log Missing.
        RoutedSerialPort port(real, simulated, routeTo({PortKind::Device, stage.missing()}));
        QVERIFY(port.setDeviceName("COM1"));
        QVERIFY(!port.open());
        break;
    }
    case Scenario::NameLeadsNowhere: {
        // An empty PortDevice: the name leads nowhere, and the expected line reports NoPortChosen.
        RoutedSerialPort port(real, simulated, routeTo({}));
        QVERIFY(port.setDeviceName("COM3"));
        QVERIFY(!port.open());
        break;
    }
    case Scenario::RefusedLineCall: {
        RoutedSerialPort port(real, simulated, routeTo(pty));
        QVERIFY(port.setDeviceName("COM1"));
        QVERIFY(port.open());
        // The pty takes no modem-line calls, so the DTR call fails, and the expected line names
        // ModemLinesUnsupported.
        QVERIFY(!port.setDtr(true));
        break;
    }
    case Scenario::HangUp: {
        QVERIFY(stage.pty.holdSlave());
        RoutedSerialPort port(real, simulated, routeTo(pty));
        QVERIFY(port.setDeviceName("COM1"));
        QVERIFY(port.open());
        // Closing the master hangs up the line; within two seconds the port must notice and close
        // itself.
        stage.pty.closeMaster();
        QTRY_VERIFY_WITH_TIMEOUT(!port.isOpen(), 2000);
        break;
    }
    case Scenario::ReadTransfer:
        transfer(simulated, clock, ReadExpectedCount);
        break;
    case Scenario::WriteTransfer:
        transfer(simulated, clock, WriteExpectedCount);
        break;
    case Scenario::TransferPortFailure:
        // The simulated port refuses to open, so the cycle stops in the meter reset and ends as
        // PortFailure with 0 of 66 bytes.
        simulated.failOpen = true;
        transfer(simulated, clock, ReadExpectedCount);
        break;
    case Scenario::RouteFromEnvironment:
        // The environment value wins over the assigned "sim", and lower-case "com1" still reads
        // QMZ4824_COM1, where "sim" selects the simulated interface.
        QCOMPARE(resolveWith("COM1", "/dev/ttyACM3", "sim"), (PortDevice{PortKind::Device, "/dev/ttyACM3"}));
        QCOMPARE(resolveWith("com1", "sim", {}).kind, PortKind::Simulated);
        break;
    case Scenario::RouteByDefault:
        // With neither source set, COM2 falls back to /dev/ttyUSB1, while COM3 gets no device at
        // all.
        QCOMPARE(resolveWith("COM2", {}, {}), (PortDevice{PortKind::Device, "/dev/ttyUSB1"}));
        QCOMPARE(resolveWith("COM3", {}, {}).kind, PortKind::None);
        break;
    case Scenario::RouteThroughAssignedLink: {
        QFile target(stage.target());
        // The target must exist for the link to resolve; the route then names the target, not the
        // link.
        QVERIFY(target.open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(stage.target(), stage.link()));
        QCOMPARE(resolveWith("COM1", {}, stage.link()).path, QFileInfo(stage.target()).canonicalFilePath());
        break;
    }
    case Scenario::RouteThroughDanglingLink:
        // A link to the missing path resolves to nothing, so the route keeps the link's own path.
        QVERIFY(QFile::link(stage.missing(), stage.link()));
        QCOMPARE(resolveWith("COM1", {}, stage.link()).path, stage.link());
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Scenario)

class TestLogging : public QObject {
    Q_OBJECT
private slots:
    void portEvents_data()
    {
        QTest::addColumn<Scenario>("scenario");
        QTest::addColumn<QStringList>("expected"); // each matches some line
        // A regular expression per line; the paths go in for the braces.
        const QString sim = QStringLiteral("qmz\\.link: %1 \"COM1\" on the simulated interface");
        QTest::newRow("simulated port") << Scenario::SimulatedOpenClose
                                        << QStringList{sim.arg("opened"), sim.arg("closed")};
        QTest::newRow("port on a pty") << Scenario::PtyOpenClose
                                       << QStringList{R"(opened "COM1" on "{pty}"$)", R"(closed "COM1" on "{pty}")"};
        QTest::newRow("missing device") << Scenario::MissingDevice
                                        << QStringList{R"(open of "COM1" on "{missing}" failed: Missing "{missing}")"};
        QTest::newRow("name leading nowhere")
            << Scenario::NameLeadsNowhere << QStringList{R"(open of "COM3" failed: NoPortChosen "COM3")"};
        QTest::newRow("refused line call")
            << Scenario::RefusedLineCall << QStringList{R"(DTR on failed on "COM1": ModemLinesUnsupported "{pty}")"};
        QTest::newRow("hang-up") << Scenario::HangUp
                                 << QStringList{R"(connection lost on "COM1" \(QSerialPort::\w+\), port closed: )"
                                                R"(Missing "{pty}")"};
        QTest::newRow("read transfer")
            << Scenario::ReadTransfer
            << QStringList{R"(transfer cycle on "COM1" starts: 33 frame bytes to send, 66 bytes expected back)",
                           R"(transfer cycle on "COM1" ends: Silence, 66 of 66 bytes received)"};
        QTest::newRow("write transfer") << Scenario::WriteTransfer
                                        << QStringList{R"(starts: 65 frame bytes to send, 130 bytes expected back)",
                                                       R"(ends: Silence, 130 of 130 bytes received)"};
        QTest::newRow("transfer without a port")
            << Scenario::TransferPortFailure
            << QStringList{R"(open of "COM1" on the simulated interface failed \(made to fail\))",
                           R"(transfer cycle on "COM1" stops in the meter reset: port not open)",
                           R"(ends: PortFailure, 0 of 66 bytes received)"};
        QTest::newRow("route from the environment")
            << Scenario::RouteFromEnvironment
            << QStringList{R"("COM1" -> Device "/dev/ttyACM3" from "QMZ4824_COM1")",
                           R"("com1" -> Simulated from "QMZ4824_COM1")"};
        QTest::newRow("route by default")
            << Scenario::RouteByDefault
            << QStringList{R"("COM2" -> Device "/dev/ttyUSB1" by default)", R"(port name "COM3" leads to no device)"};
        QTest::newRow("route through an assigned link")
            << Scenario::RouteThroughAssignedLink
            << QStringList{R"(assigned link "{link}" points at "{target}")",
                           R"("COM1" -> Device "{target}" from the adapter assignment "{link}")"};
        QTest::newRow("route through a dangling link")
            << Scenario::RouteThroughDanglingLink
            << QStringList{R"(assigned link "{link}" points nowhere)",
                           R"("COM1" -> Device "{link}" from the adapter assignment "{link}")"};
    }

    void portEvents()
    {
        QFETCH(Scenario, scenario);
        QFETCH(QStringList, expected);

        // By default: not a line, whatever happens (the window and the command
        // line tell the user of failures themselves).
        if (!LogCapture::rulesFromEnvironment()) {
            // A fresh Stage for each pass, since a scenario uses up its pty or leaves a link
            // behind.
            Stage stage;
            const LogCapture capture;
            run(scenario, stage);
            // Returns at once when run() failed, so no comparison adds a misleading second
            // failure.
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(capture.lines(), QStringList());
        }

        Stage stage;
        // Switches the qmz.link debug category on for this capture only.
        const LogCapture capture(QStringLiteral("qmz.link.debug=true"));
        run(scenario, stage);
        if (QTest::currentTestFailed())
            return;
        // Each pattern must match some captured line, in any order.
        for (const QString& pattern : expected)
            QVERIFY2(capture.has(stage.expand(pattern)),
                     qPrintable(pattern + "\nnot among:\n" + capture.lines().join('\n')));
        // Events, not bytes: a transfer of a hundred bytes takes a few lines.
        QVERIFY2(capture.lines().size() <= 12, qPrintable(capture.lines().join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "test_logging.moc"
