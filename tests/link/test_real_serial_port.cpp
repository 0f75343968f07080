/*
 * Tests a serial port over pseudo-terminals: RealSerialPort opening a resolved device, carrying
 * every byte value both ways, refusing a second open, failing every call while not open, and
 * closing once with one connectionLost signal when the other side hangs up. RoutedSerialPort is
 * tested picking the real port or a recording simulated one by what its resolver returns for a
 * name. LineControl is tested turning failures and losses into the messages gathered through
 * onLineMessages. Most tests name the device before open, and all wait with timeouts on the event
 * loop, because received bytes arrive only through bytesReceived.
 */
#include "link/line_control.h"
#include "link/real_serial_port.h"
#include "link/routed_serial_port.h"
#include "pty_pair.h"
#include "recording_serial_port.h"

#include "link_messages.h"
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

// These tests run a real event loop for short moments: they test I/O on
// pseudo-terminals, not timing.
namespace {

// Message parts LineControl reports: the port name followed by kNotOpened comes first, kInUse
// second, and a cause naming the device path third.
const QString kNotOpened = QString::fromUtf8(" kann nicht geöffnet werden");
const QString kInUse = QStringLiteral("(eventuell bereits belegt)");

// Every byte value that a terminal in cooked mode would swallow or change,
// and zero bytes, which replies contain in numbers.
QByteArray awkwardBytes()
{
    // The length 13 is passed explicitly because the literal starts with a zero byte; without it
    // the array would stop at that first zero and be empty.
    return QByteArray("\x00\x0a\x0d\x03\x04\x11\x13\x1a\x7f\xa6\xff\x00\x00", 13);
}

// Collects what a port delivers through bytesReceived, checking that every
// notification reports the bytes then waiting, and never zero.
struct Receiver {
    // Compares n with bytesWaiting before reading, so badCounts counts notifications that disagree
    // with the queue; reading exactly n bytes leaves the queue empty for the next notification.
    explicit Receiver(SerialPort& port) : port(port)
    {
        QObject::connect(&port, &SerialPort::bytesReceived, &port, [this](int n) {
            ++notifications;
            if (n <= 0 || n != this->port.bytesWaiting())
                ++badCounts;
            data += this->port.readBytes(n);
        });
    }
    SerialPort& port;
    QByteArray data;
    // notifications only proves delivery happened; badCounts must stay zero in every test that
    // uses a Receiver.
    int notifications = 0;
    int badCounts = 0;
};

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data supplies the rows that QFETCH
// reads in the slot of the same name.
class TestRealSerialPort : public QObject {
    Q_OBJECT
private slots:
    void bytesTravelBothWaysUnchanged()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        RealSerialPort port;
        port.setDevicePath(pty.slavePath());
        QVERIFY(port.setDeviceName("COM1"));
        QVERIFY(port.open());
        QVERIFY(port.isOpen());
        // Empties anything queued before this test's bytes, so rx.data below holds only what the
        // master writes.
        QVERIFY(port.clearReceiveQueue());

        const QByteArray bytes = awkwardBytes();
        for (char c : bytes)
            QVERIFY(port.writeByte(quint8(c)));
        // QTRY_COMPARE_WITH_TIMEOUT keeps re-checking while spinning the event loop for up to 2000
        // ms, which lets the bytes reach the master side.
        QTRY_COMPARE_WITH_TIMEOUT(pty.received(), bytes, 2000);

        Receiver rx(port);
        QVERIFY(pty.write(bytes));
        QTRY_COMPARE_WITH_TIMEOUT(rx.data, bytes, 2000);
        QVERIFY(rx.notifications >= 1);
        QCOMPARE(rx.badCounts, 0);
        // The Receiver read exactly what was announced, so nothing is left, and reading from an
        // empty queue gives an empty array.
        QCOMPARE(port.bytesWaiting(), 0);
        QVERIFY(port.readBytes(10).isEmpty());
    }

    void clearReceiveQueueDiscardsWaitingBytes()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        RealSerialPort port;
        port.setDevicePath(pty.slavePath());
        QVERIFY(port.setDeviceName("COM1"));
        QVERIFY(port.open());
        QVERIFY(pty.write("abc"));
        // Waiting until all three bytes have arrived matters: clearing earlier would pass without
        // discarding anything.
        QTRY_COMPARE_WITH_TIMEOUT(port.bytesWaiting(), 3, 2000);
        QVERIFY(port.clearReceiveQueue());
        QCOMPARE(port.bytesWaiting(), 0);
    }

    void resolvesTheDeviceNameAndKeepsItWhileOpen()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        RealSerialPort port;
        QStringList asked;
        // Records each name asked and maps only COM2 to the pty, so COM1 resolves to an empty
        // path.
        port.setResolver([&](const QString& name) {
            asked << name;
            return name == "COM2" ? pty.slavePath() : QString();
        });
        QVERIFY(port.setDeviceName("COM1"));
        QVERIFY(!port.open());
        QVERIFY(port.setDeviceName("COM2"));
        QVERIFY(port.open());
        // Each open asked the resolver once: COM1 for the failed open, COM2 for the successful
        // one.
        QCOMPARE(asked, (QStringList{"COM1", "COM2"}));
        // While open, switching to another name is refused but naming the same device again is
        // accepted.
        QVERIFY(!port.setDeviceName("COM1"));
        QVERIFY(port.setDeviceName("COM2"));
        QCOMPARE(port.deviceName(), QString("COM2"));
        QVERIFY(!port.open()); // already open
        QVERIFY(port.isOpen());
        port.close();
        port.close(); // closing a closed port does nothing
        QVERIFY(!port.isOpen());
        // After close the name can change again.
        QVERIFY(port.setDeviceName("COM1"));
    }

    void openFails_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("missing device") << "missing";
        QTest::newRow("directory") << "directory";
        QTest::newRow("regular file") << "file";
        QTest::newRow("no name, no path") << "nothing";
        QTest::newRow("no name, path of a working pty") << "unnamed";
    }

    void openFails()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QTemporaryFile file;
        QVERIFY(file.open());

        RealSerialPort port;
        // Every name resolves to nothing, so only setDevicePath decides what each row tries to
        // open.
        port.setResolver([](const QString&) { return QString(); });
        if (what == "missing")
            port.setDevicePath(dir.filePath("ttyUSB9"));
        else if (what == "directory")
            port.setDevicePath(dir.path());
        else if (what == "file")
            port.setDevicePath(file.fileName());
        // Built in every row but checked only for "unnamed", the one row that uses it.
        PtyPair pty;
        if (what == "unnamed") {
            QVERIFY(pty.isValid());
            port.setDevicePath(pty.slavePath());
        }
        const bool unnamed = what == "nothing" || what == "unnamed";
        // The "unnamed" row shows that a working pty path is not enough without a device name.
        QVERIFY(port.setDeviceName(unnamed ? QString() : QString("COM1")));

        QVERIFY(!port.open());
        QVERIFY(!port.isOpen());
        // Every call on a port that failed to open reports failure or returns nothing.
        QVERIFY(!port.clearReceiveQueue());
        QVERIFY(!port.setDtr(true));
        QVERIFY(!port.setRts(true));
        QVERIFY(!port.writeByte(0xa6));
        QCOMPARE(port.bytesWaiting(), 0);
        QVERIFY(port.readBytes(5).isEmpty());
    }

    void secondOpenOfTheSameDeviceIsRefused()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        RealSerialPort first;
        RealSerialPort second;
        first.setDevicePath(pty.slavePath());
        second.setDevicePath(pty.slavePath());
        QVERIFY(first.setDeviceName("COM1"));
        QVERIFY(second.setDeviceName("COM1"));
        QVERIFY(first.open());
        // The first port holds the device, so the second is refused until the first closes.
        QVERIFY(!second.open());
        QVERIFY(first.isOpen());
        QVERIFY(first.writeByte(0x55));
        QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("\x55"), 2000);
        first.close();
        QVERIFY(second.open());
    }

    void refusedLineFailsOnlyThatCall()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        RealSerialPort port;
        port.setDevicePath(pty.slavePath());
        QVERIFY(port.setDeviceName("COM1"));
        QVERIFY(port.open());
        // The rest of the test needs a pty that refuses DTR, so a pty accepting it skips the case.
        if (port.setDtr(true))
            QSKIP("this pseudo-terminal accepts modem line calls");
        QVERIFY(!port.setRts(true));
        QVERIFY(port.isOpen());

        LineControl lines(port);
        QStringList memo;
        onLineMessages(lines, &lines, [&](const QString& m) { memo << m; });
        // The refusal yields three messages, the last naming the device path as the cause.
        QVERIFY(!lines.SetPortAndLines("COM1", true, false, true));
        QCOMPARE(memo, (QStringList{"COM1" + kNotOpened, kInUse,
                                    QString::fromUtf8("Ursache: %1 kann die Steuerleitungen DTR und RTS nicht "
                                                      "schalten – einen Adapter mit DTR und RTS verwenden")
                                        .arg(pty.slavePath())}));

        // The refusal did not close the port: it still carries bytes both ways.
        QTest::qWait(50);
        // The qWait above lets any queued close run first, so this check shows the port really
        // stayed open.
        QVERIFY(port.isOpen());
        QVERIFY(port.writeByte(0x42));
        QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("\x42"), 2000);
        Receiver rx(port);
        QVERIFY(pty.write("\x01\x02"));
        QTRY_COMPARE_WITH_TIMEOUT(rx.data, QByteArray("\x01\x02"), 2000);
    }

    void hangUpClosesThePortOnce()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        QVERIFY(pty.holdSlave()); // the reopen below must not meet another test's pty
        RealSerialPort port;
        port.setDevicePath(pty.slavePath());
        QVERIFY(port.setDeviceName("COM1"));
        QVERIFY(port.open());
        // Counts connectionLost emissions; exactly one is expected per hang-up.
        QSignalSpy lost(&port, &RealSerialPort::connectionLost);
        Receiver rx(port);
        // errorsHandled is read before the hang-up so only the handler runs it causes are counted.
        const int handledBefore = port.errorsHandled();

        // Closing the master hangs up the slave the port has open.
        pty.closeMaster();
        QTRY_VERIFY_WITH_TIMEOUT(!port.isOpen(), 2000);
        QCOMPARE(lost.count(), 1);

        // Stay in the event loop a while: the loop keeps turning, nothing
        // more is reported and the error handler does not run again.
        const int handledAtClose = port.errorsHandled();
        // The hang-up may run the error handler one to three times before the port closes.
        QVERIFY(handledAtClose - handledBefore >= 1);
        QVERIFY(handledAtClose - handledBefore <= 3);
        int turns = 0;
        // Five queued calls that each count a turn show the event loop still runs after the
        // hang-up rather than being stuck on the error.
        for (int i = 0; i < 5; ++i)
            QMetaObject::invokeMethod(
                &port, [&] { ++turns; }, Qt::QueuedConnection);
        QTRY_COMPARE_WITH_TIMEOUT(turns, 5, 1000);
        QTest::qWait(100);
        // No further error handling or signal once the port has closed.
        QCOMPARE(port.errorsHandled(), handledAtClose);
        QCOMPARE(lost.count(), 1);
        QCOMPARE(rx.badCounts, 0);

        // Further use fails the usual way.
        QVERIFY(!port.writeByte(0x00));
        QVERIFY(!port.setDtr(true));
        LineControl lines(port);
        QStringList memo;
        onLineMessages(lines, &lines, [&](const QString& m) { memo << m; });
        // With the master closed the slave node is gone, so the cause names the device as absent.
        lines.SetPortAndLines("COM1", true, true, false);
        // The node went with the master, as an unplugged adapter's does.
        QCOMPARE(memo, (QStringList{"COM1" + kNotOpened, kInUse,
                                    QString::fromUtf8("Ursache: %1 ist nicht vorhanden – Adapter anstecken oder "
                                                      "unter „COM-Port Setup“ einen anderen Adapter zuordnen")
                                        .arg(pty.slavePath())}));
        QVERIFY(!port.isOpen());
    }

    void routedPortFollowsTheResolvedDevice()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        RealSerialPort real;
        RecordingSerialPort sim;
        // COM1 maps to the pty, COM2 to the simulated route, and any other name to a default
        // PortDevice, which open treats as no device.
        RoutedSerialPort port(real, sim, [&](const QString& name) -> PortDevice {
            if (name == "COM1")
                return {PortKind::Device, pty.slavePath()};
            if (name == "COM2")
                return {PortKind::Simulated, QString()};
            return {};
        });
        // Listens on the routed port, so bytes from whichever route is open arrive here.
        Receiver rx(port);

        // Simulated interface.
        QVERIFY(port.setDeviceName("COM2"));
        QVERIFY(port.open());
        QVERIFY(port.isOpen());
        QVERIFY(!real.isOpen());
        // Renaming is refused while open, as on the real port.
        QVERIFY(!port.setDeviceName("COM1"));
        QVERIFY(port.setDtr(true));
        QVERIFY(port.setRts(false));
        QVERIFY(port.writeByte(0xa6));
        QVERIFY(port.clearReceiveQueue());
        QCOMPARE(sim.written, QByteArray("\xa6"));
        QVERIFY(sim.dtr);
        sim.receive(QByteArray("\xa6\x00", 2));
        QTRY_COMPARE_WITH_TIMEOUT(rx.data, QByteArray("\xa6\x00", 2), 1000);
        port.close();
        QVERIFY(!sim.isOpen());
        QVERIFY(!port.isOpen());

        // Real device: the simulated interface's late bytes are not passed on.
        QVERIFY(port.setDeviceName("COM1"));
        QVERIFY(port.open());
        QVERIFY(real.isOpen());
        QVERIFY(!sim.isOpen());
        QVERIFY(port.writeByte(0x5a));
        QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("\x5a"), 2000);
        rx.data.clear();
        // Bytes from the simulated route while the real one is open are dropped: rx.data ends up
        // "yz", without the "x".
        sim.receive("x");
        QVERIFY(pty.write("yz"));
        QTRY_COMPARE_WITH_TIMEOUT(rx.data, QByteArray("yz"), 2000);
        QCOMPARE(rx.badCounts, 0);
        port.close();
        QVERIFY(!real.isOpen());

        // No device: open fails and every call with it.
        QVERIFY(port.setDeviceName("COM7"));
        QVERIFY(!port.open());
        QVERIFY(!port.isOpen());
        QVERIFY(!port.setDtr(true));
        QVERIFY(!port.writeByte(1));
        // An empty name is accepted while closed, but open still fails.
        QVERIFY(port.setDeviceName(""));
        QVERIFY(!port.open());
    }

    void pulledLineIsAnnouncedOncePerLoss()
    {
        // Two lines in turn under COM1; each one's other side hangs up while
        // the port is open. The program's own close announces nothing.
        PtyPair first;
        PtyPair second;
        QVERIFY(first.isValid() && second.isValid());
        QVERIFY(first.holdSlave() && second.holdSlave());
        QString path = first.slavePath();
        RealSerialPort real;
        RecordingSerialPort sim;
        // The resolver reads path by reference, so changing path between opens moves COM1 to the
        // next pty without renaming.
        RoutedSerialPort port(real, sim, [&](const QString&) { return PortDevice{PortKind::Device, path}; });
        LineControl lines(port);
        QStringList memo;
        onLineMessages(lines, &lines, [&](const QString& m) { memo << m; });
        const QString lost = QStringLiteral("Verbindung zu COM1 unterbrochen");

        QVERIFY(port.setDeviceName("COM1"));
        QVERIFY(port.open());
        first.closeMaster();
        // One loss gives exactly one message, even though the hung-up line keeps raising errors.
        QTRY_COMPARE_WITH_TIMEOUT(memo, QStringList{lost}, 2000);
        QVERIFY(!port.isOpen());
        QTest::qWait(100); // the error flood of the hung-up line adds nothing
        QCOMPARE(memo, QStringList{lost});

        path = second.slavePath();
        QVERIFY(port.open());
        // A close and reopen before the second hang-up adds no message of its own.
        port.close();
        QVERIFY(port.open());
        second.closeMaster();
        QTRY_COMPARE_WITH_TIMEOUT(memo, (QStringList{lost, lost}), 2000);
        QTest::qWait(100);
        QCOMPARE(memo.size(), 2);

        // A port the program closed itself loses nothing.
        PtyPair third;
        QVERIFY(third.isValid() && third.holdSlave());
        path = third.slavePath();
        QVERIFY(port.open());
        // The port is closed before the master hangs up, so there is nothing open to lose.
        port.close();
        third.closeMaster();
        QTest::qWait(100);
        QCOMPARE(memo.size(), 2);
    }

    void lineControlOverTheSimulatedRoute()
    {
        RealSerialPort real;
        RecordingSerialPort sim;
        RoutedSerialPort port(real, sim, [](const QString& name) -> PortDevice {
            return name == "COM1" ? PortDevice{PortKind::Simulated, QString()} : PortDevice{};
        });
        LineControl lines(port);
        QStringList memo;
        onLineMessages(lines, &lines, [&](const QString& m) { memo << m; });

        // The second and third arguments are DTR and RTS here: true and false arrive at sim.dtr
        // and sim.rts; success reports nothing.
        QVERIFY(lines.SetPortAndLines("COM1", true, false, true));
        QVERIFY(memo.isEmpty());
        QVERIFY(sim.dtr);
        QVERIFY(!sim.rts);
        // COM2 resolves to a default PortDevice, so the call fails with the three-part message.
        QVERIFY(!lines.SetPortAndLines("COM2", true, true, true));
        QCOMPARE(memo, (QStringList{"COM2" + kNotOpened, kInUse,
                                    QString::fromUtf8("Ursache: „COM2“ ist weder COM1 noch COM2 – unter „COM-Port "
                                                      "Setup“ COM1 oder COM2 wählen")}));
        // After the failed switch the simulated route is closed, not left open from the first
        // call.
        QVERIFY(!sim.isOpen());
    }
};

// Runs the tests under a QCoreApplication, giving the event loop the waits above need without a
// GUI.
QTEST_GUILESS_MAIN(TestRealSerialPort)
#include "test_real_serial_port.moc"
