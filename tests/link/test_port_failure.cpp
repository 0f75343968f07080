/*
 * Tests the path from a failed port open to the single German cause line shown under the memo's
 * two generic lines. portFailureLine turns a PortFailure into text. classifyOpenFailure picks a
 * failure kind from DeviceFacts, the serial layer's error and a holder lookup that is called only
 * when needed. inspectDevice and findPortHolder are checked against real files and a /proc tree
 * the test makes itself. RealSerialPort, RoutedSerialPort and TransferCycle are then driven
 * through LineControl so the memo and the error box show the exact expected lines. The last slots
 * check low latency and that texts read from the system are made printable.
 */
#include "link/clock.h"
#include "link/line_control.h"
#include "link/port_failure.h"
#include "link/port_inventory.h"
#include "link/port_lock.h"
#include "link/real_serial_port.h"
#include "link/routed_serial_port.h"
#include "link/transfer_cycle.h"
#include "presentation/port_failure_text.h"
#include "pty_pair.h"
#include "recording_serial_port.h"

#include "link_messages.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstring>
#include <memory>

// These registrations let PortFailure and its Kind be QTest data columns.
Q_DECLARE_METATYPE(PortFailure)
Q_DECLARE_METATYPE(PortFailure::Kind)

// Why a port fails, in the one German line that follows the memo's two lines.
namespace {

// The leading space is there because the memo's first line is the port name followed by this text.
// For an empty name the line begins with the space.
const QString kNotOpened = QString::fromUtf8(" kann nicht geöffnet werden");
const QString kInUse = QStringLiteral("(eventuell bereits belegt)");

// Decodes as UTF-8 so the umlauts and German quotation marks in the literals come out right.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The builders below insert the device path into fixed cause texts. Tests compare whole lines, so
// a wording change must be made here too.
QString missingLine(const QString& device)
{
    return u("Ursache: %1 ist nicht vorhanden – Adapter anstecken oder unter „COM-Port Setup“ einen anderen "
             "Adapter zuordnen")
        .arg(device);
}

QString notSerialLine(const QString& device)
{
    return u("Ursache: %1 ist keine serielle Schnittstelle – unter „COM-Port Setup“ einen Adapter zuordnen")
        .arg(device);
}

QString modemLinesLine(const QString& device)
{
    return u("Ursache: %1 kann die Steuerleitungen DTR und RTS nicht schalten – einen Adapter mit DTR und RTS "
             "verwenden")
        .arg(device);
}

// The memo lines that SetPortAndLines gives for one call.
QStringList memoOf(LineControl& lines, const QString& port, bool reopen = true)
{
    // The listener is tied to a local context object. busyNamesTheHolder calls this three times
    // and expects exactly three lines each time. The return value of SetPortAndLines is ignored;
    // only the memo is checked.
    QStringList memo;
    QObject context;
    onLineMessages(lines, &context, [&](const QString& m) { memo << m; });
    lines.SetPortAndLines(port, true, true, reopen);
    return memo;
}

// Returns this process's command name without the trailing newline, or empty if the file cannot be
// read. busyNamesTheHolder uses it to predict the holder text.
QString ownCommandName()
{
    QFile comm("/proc/self/comm");
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

} // namespace

class TestPortFailure : public QObject {
    Q_OBJECT
private slots:
    void causeLines_data()
    {
        QTest::addColumn<PortFailure>("failure");
        QTest::addColumn<QString>("line");
        const QString dev = "/dev/ttyUSB0";

        // A default PortFailure has no cause, so its line is empty.
        QTest::newRow("none") << PortFailure{} << QString();
        // An empty name and a name that is neither COM1 nor COM2 get different texts, and the
        // second one quotes the name.
        QTest::newRow("no port chosen") << PortFailure::noPortChosen("")
                                        << u("Ursache: keine Schnittstelle gewählt – unter „COM-Port Setup“ "
                                             "COM1 oder COM2 wählen");
        QTest::newRow("other port name") << PortFailure::noPortChosen("COM3")
                                         << u("Ursache: „COM3“ ist weder COM1 noch COM2 – unter "
                                              "„COM-Port Setup“ COM1 oder COM2 wählen");
        QTest::newRow("missing") << PortFailure::missing(dev) << missingLine(dev);
        QTest::newRow("missing by-id link") << PortFailure::missing("/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0")
                                            << missingLine("/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0");
        // For an ordinary owning group, the advice is to join that group; the group name is put
        // into both the text and the command.
        QTest::newRow("no permission, dialout")
            << PortFailure::noPermission(dev, "dialout")
            << u("Ursache: keine Berechtigung für /dev/ttyUSB0 – Benutzer zur Gruppe dialout hinzufügen "
                 "(sudo adduser $USER dialout) und neu anmelden");
        QTest::newRow("no permission, uucp")
            << PortFailure::noPermission(dev, "uucp")
            << u("Ursache: keine Berechtigung für /dev/ttyUSB0 – Benutzer zur Gruppe uucp hinzufügen "
                 "(sudo adduser $USER uucp) und neu anmelden");
        // When the device's group is root, the advice changes to checking the device's permissions
        // instead of joining a group.
        QTest::newRow("no permission, root's group")
            << PortFailure::noPermission(dev, "root")
            << u("Ursache: keine Berechtigung für /dev/ttyUSB0 – die Zugriffsrechte des Geräts prüfen "
                 "(ls -l /dev/ttyUSB0)");
        QTest::newRow("busy, named holder")
            << PortFailure::busy(dev, 4242, "minicom")
            << u("Ursache: /dev/ttyUSB0 wird vom Programm „minicom“ (PID 4242) belegt – dieses Programm beenden "
                 "oder unter „COM-Port Setup“ einen anderen Adapter zuordnen");
        // With no PID and no name, the holder is described only as "another program".
        QTest::newRow("busy, holder unknown")
            << PortFailure::busy(dev)
            << u("Ursache: /dev/ttyUSB0 wird von einem anderen Programm belegt – dieses Programm beenden oder "
                 "unter „COM-Port Setup“ einen anderen Adapter zuordnen");
        // This holder name and the next get their own advice in place of the generic busy text.
        QTest::newRow("busy, ModemManager")
            << PortFailure::busy(dev, 812, "ModemManager")
            << u("Ursache: /dev/ttyUSB0 wird von ModemManager belegt, der den Adapter für ein Modem hält – "
                 "ModemManager beenden (sudo systemctl stop ModemManager) und den Adapter neu anstecken");
        QTest::newRow("busy, brltty")
            << PortFailure::busy(dev, 733, "brltty")
            << u("Ursache: /dev/ttyUSB0 wird von brltty (Braillezeilen-Dienst) belegt – ohne Braillezeile "
                 "brltty entfernen (sudo apt remove brltty) und den Adapter neu anstecken");
        QTest::newRow("modem lines") << PortFailure::modemLinesUnsupported("/dev/pts/3")
                                     << modemLinesLine("/dev/pts/3");
        QTest::newRow("not a serial device")
            << PortFailure::notASerialDevice("/home/u/initdig.txt") << notSerialLine("/home/u/initdig.txt");
        // The system's error text is shown in parentheses.
        QTest::newRow("other")
            << PortFailure::other(dev, "Input/output error")
            << u("Ursache: /dev/ttyUSB0 lässt sich nicht benutzen (Input/output error) – Adapter neu anstecken");
    }

    void causeLines()
    {
        QFETCH(PortFailure, failure);
        QFETCH(QString, line);
        QCOMPARE(portFailureLine(failure), line);
        // withFailureLine adds the cause after a newline, and returns the message unchanged when
        // the cause is empty.
        QCOMPARE(withFailureLine("Schnittstelle COM1 nicht geöffnet", failure),
                 line.isEmpty() ? QString("Schnittstelle COM1 nicht geöffnet")
                                : "Schnittstelle COM1 nicht geöffnet\n" + line);
    }

    // The facts of the node and the serial layer's error decide; the holder
    // lookup runs only when the node is there and may be opened.
    void classification_data()
    {
        // The first three columns are the DeviceFacts fields. holderAsked says whether the holder
        // lookup must have run.
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("charDevice");
        QTest::addColumn<bool>("accessible");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<PortFailure>("expected");
        QTest::addColumn<bool>("holderAsked");
        const QString dev = "/dev/ttyUSB0";
        const int permission = QSerialPort::PermissionError;

        // An absent node means PortFailure::missing, and the holder is never asked.
        QTest::newRow("missing") << false << false << false << int(QSerialPort::DeviceNotFoundError) << ""
                                 << PortFailure::missing(dev) << false;
        // A node that exists but is not a character device is not a serial device, even though the
        // error is only UnknownError.
        QTest::newRow("regular file") << true << false << true << int(QSerialPort::UnknownError) << ""
                                      << PortFailure::notASerialDevice(dev) << false;
        // An inaccessible node with a permission error gives noPermission, carrying the group from
        // the facts ("dialout").
        QTest::newRow("no permission") << true << true << false << permission << "Permission denied"
                                       << PortFailure::noPermission(dev, "dialout") << false;
        // The same permission error on an accessible node is read as a lock, so the holder is
        // asked and named.
        QTest::newRow("locked by a holder")
            << true << true << true << permission << "" << PortFailure::busy(dev, 812, "ModemManager") << true;
        QTest::newRow("exclusive elsewhere") << true << true << true << int(QSerialPort::OpenError) << ""
                                             << PortFailure::busy(dev, 812, "ModemManager") << true;
        // DeviceNotFoundError wins even though the facts said the node existed: the node went away
        // between inspection and open.
        QTest::newRow("vanished during open") << true << true << true << int(QSerialPort::DeviceNotFoundError) << ""
                                              << PortFailure::missing(dev) << false;
        // The system's ENOTTY text marks a character device that is not a terminal. strerror gives
        // the same wording the serial layer would report.
        QTest::newRow("no terminal") << true << true << true << int(QSerialPort::UnknownError)
                                     << QString::fromLocal8Bit(strerror(ENOTTY)) << PortFailure::notASerialDevice(dev)
                                     << false;
        // An error with no specific meaning still becomes busy once a holder is found.
        QTest::newRow("unknown, holder found") << true << true << true << int(QSerialPort::ResourceError) << "x"
                                               << PortFailure::busy(dev, 812, "ModemManager") << true;
    }

    void classification()
    {
        QFETCH(bool, exists);
        QFETCH(bool, charDevice);
        QFETCH(bool, accessible);
        QFETCH(int, error);
        QFETCH(QString, errorText);
        QFETCH(PortFailure, expected);
        QFETCH(bool, holderAsked);

        const DeviceFacts facts{exists, charDevice, accessible, "dialout"};
        bool asked = false;
        // The lambda records that it was called. This is how holderAsked is checked.
        const PortFailure got = classifyOpenFailure("/dev/ttyUSB0", facts, QSerialPort::SerialPortError(error),
                                                    errorText, [&] {
                                                        asked = true;
                                                        return PortHolder{812, "ModemManager"};
                                                    });
        QCOMPARE(got, expected);
        QCOMPARE(asked, holderAsked);

        // Without a holder the unknown error stays unknown, with the system's text.
        if (QTest::currentDataTag() == QByteArray("unknown, holder found"))
            QCOMPARE(classifyOpenFailure("/dev/ttyUSB0", facts, QSerialPort::ResourceError, "x",
                                         [] { return PortHolder{}; }),
                     PortFailure::other("/dev/ttyUSB0", "x"));
    }

    void inspectsTheNodeWithoutOpeningIt()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("plain"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The link target does not exist, so this link is dangling.
        QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling")));

        const DeviceFacts plain = inspectDevice(file.fileName());
        QVERIFY(plain.exists);
        QVERIFY(!plain.characterDevice);
        QVERIFY(plain.accessible);
        QVERIFY(!plain.group.isEmpty());
        // Dangling links and absent paths both count as not existing.
        QVERIFY(!inspectDevice(dir.filePath("dangling")).exists);
        QVERIFY(!inspectDevice(dir.filePath("absent")).exists);
        const DeviceFacts null = inspectDevice("/dev/null");
        QVERIFY(null.exists && null.characterDevice && null.accessible);
    }

    // A /proc tree of the test's making: the scan follows the descriptor
    // links and names the holder by its comm.
    void findsTheHolderInProc()
    {
        QTemporaryDir proc;
        QVERIFY(proc.isValid());
        // Makes <pid>/comm with a trailing newline, and fd/0, fd/1, … links to the given targets,
        // in the order given.
        const auto process = [&](const QString& pid, const QString& comm, const QStringList& targets) {
            QDir(proc.path()).mkpath(pid + "/fd");
            QFile f(proc.filePath(pid + "/comm"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(comm.toUtf8() + "\n");
            for (int i = 0; i < targets.size(); ++i)
                QVERIFY(QFile::link(targets[i], proc.filePath(QString("%1/fd/%2").arg(pid).arg(i))));
        };
        process("17", "bash", {"/dev/pts/1", "/dev/null"});
        process("812", "ModemManager", {"/dev/null", "/dev/ttyUSB0"});
        // "self" is not numeric, so it is skipped. That is why ttyUSB1 below finds no holder.
        process("self", "impostor", {"/dev/ttyUSB1"}); // not a process number
        QDir(proc.path()).mkpath("999/fd");            // a process without descriptors we may read

        const PortHolder mm = findPortHolder("/dev/ttyUSB0", proc.path());
        QCOMPARE(mm.pid, 812);
        QCOMPARE(mm.name, QString("ModemManager"));
        QCOMPARE(findPortHolder("/dev/ttyUSB1", proc.path()).pid, 0);
        // A /proc root that does not exist gives PID 0, not an error.
        QCOMPARE(findPortHolder("/dev/ttyUSB0", proc.filePath("absent")).pid, 0);
    }

    // The real port on real nodes: each cause with the memo's exact lines.
    void realPortCauses_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("missing device") << "missing";
        QTest::newRow("regular file") << "file";
        QTest::newRow("directory") << "directory";
        QTest::newRow("character device that is no terminal") << "null";
        QTest::newRow("modem lines on a pty") << "pty";
    }

    void realPortCauses()
    {
        QFETCH(QString, what);
        // All three objects are created in every row, although each row uses only one of them.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QTemporaryFile file;
        QVERIFY(file.open());
        PtyPair pty;
        QVERIFY(pty.isValid());

        QString path;
        QString cause;
        if (what == "missing") {
            path = dir.filePath("ttyUSB9");
            cause = missingLine(path);
        } else if (what == "file") {
            path = file.fileName();
            cause = notSerialLine(path);
        } else if (what == "directory") {
            path = dir.path();
            cause = notSerialLine(path);
        } else if (what == "null") {
            path = "/dev/null";
            cause = notSerialLine(path);
        } else {
            // A pty slave opens, but it refuses DTR and RTS.
            path = pty.slavePath();
            cause = modemLinesLine(path);
        }

        RealSerialPort port;
        // setDevicePath fixes the node, so the name "COM1" given later does not change which file
        // is opened.
        port.setDevicePath(path);
        LineControl lines(port);
        QCOMPARE(memoOf(lines, "COM1"), (QStringList{"COM1" + kNotOpened, kInUse, cause}));
        // Only in the pty case does the open succeed; the line refusal that follows does not close
        // the port again.
        QCOMPARE(port.isOpen(), what == "pty"); // a refused line leaves the port open
        if (what == "file")
            QCOMPARE(QFileInfo(path).size(), 0); // nothing was written into it
    }

    void busyNamesTheHolder()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        RealSerialPort first;
        first.setDevicePath(pty.slavePath());
        QVERIFY(first.setDeviceName("COM1"));
        // The first port keeps the pty slave open for the rest of the slot.
        QVERIFY(first.open());

        RealSerialPort second;
        second.setDevicePath(pty.slavePath());
        LineControl lines(second);
        // The first port of this very process holds the line.
        const QString holder =
            u("vom Programm „%1“ (PID %2)").arg(ownCommandName()).arg(QCoreApplication::applicationPid());
        const QString cause = u("Ursache: %1 wird %2 belegt – dieses Programm beenden oder unter „COM-Port Setup“ "
                                "einen anderen Adapter zuordnen")
                                  .arg(pty.slavePath(), holder);
        // Every retry says the same, and nothing stays open half-way.
        for (int attempt = 0; attempt < 3; ++attempt)
            QCOMPARE(memoOf(lines, "COM2"), (QStringList{"COM2" + kNotOpened, kInUse, cause}));
        QVERIFY(!second.isOpen());
        QVERIFY(first.isOpen());

        first.close();
        // Once the first port closes, the second one opens. The pty then refuses the modem lines,
        // so the cause changes; mid(2) skips the two generic lines.
        QCOMPARE(memoOf(lines, "COM2").mid(2), QStringList{modemLinesLine(pty.slavePath())});
        QVERIFY(second.isOpen());
    }

    void unpluggedWhileOpenIsMissing()
    {
        auto pty = std::make_unique<PtyPair>();
        QVERIFY(pty->isValid());
        const QString path = pty->slavePath();
        RealSerialPort port;
        port.setDevicePath(path);
        QVERIFY(port.setDeviceName("COM1"));
        QVERIFY(port.open());
        // Destroying the pair closes the master, and the slave node disappears. The open port must
        // notice this within two seconds.
        pty.reset(); // the node goes with the master, like an unplugged adapter's
        QTRY_VERIFY_WITH_TIMEOUT(!port.isOpen(), 2000);
        // If another pty took the same number at once, the node exists again and the expected
        // cause could not occur.
        if (QFileInfo::exists(path))
            QSKIP("the pty number was taken again at once");
        LineControl lines(port);
        // With reopen false, the closed port still yields the three failure lines, naming the
        // vanished path.
        QCOMPARE(memoOf(lines, "COM1", false), (QStringList{"COM1" + kNotOpened, kInUse, missingLine(path)}));
    }

    void routedNamesLeadingNowhere()
    {
        RealSerialPort real;
        RecordingSerialPort sim;
        // Only COM1 resolves, to the simulated port; every other name leads nowhere.
        RoutedSerialPort port(real, sim, [](const QString& name) -> PortDevice {
            return name == "COM1" ? PortDevice{PortKind::Simulated, QString()} : PortDevice{};
        });
        LineControl lines(port);
        QCOMPARE(memoOf(lines, "COM7"),
                 (QStringList{"COM7" + kNotOpened, kInUse,
                              u("Ursache: „COM7“ ist weder COM1 noch COM2 – unter „COM-Port Setup“ COM1 oder COM2 "
                                "wählen")}));
        // For the empty name the memo's first line is just the text with its leading space.
        QCOMPARE(memoOf(lines, ""), (QStringList{kNotOpened, kInUse,
                                                 u("Ursache: keine Schnittstelle gewählt – unter „COM-Port Setup“ "
                                                   "COM1 oder COM2 wählen")}));
        // COM1 opens the simulated port, so there is no memo line and no recorded failure.
        QVERIFY(memoOf(lines, "COM1").isEmpty());
        QCOMPARE(port.lastFailure(), PortFailure{});
        // A port that cannot tell its cause keeps the two lines.
        sim.failOpen = true;
        // failOpen without a failure set gives an empty cause, so only the two generic lines
        // appear.
        QCOMPARE(memoOf(lines, "COM1"), (QStringList{"COM1" + kNotOpened, kInUse}));
    }

    // The transfer window's error box carries the cause of the failed reopen.
    void errorBoxOfTheCycleCarriesTheCause()
    {
        ManualClock clock;
        // The recording port uses the manual clock, so the cycle's timing is driven only by
        // advance().
        RecordingSerialPort port(&clock);
        port.failOpen = true;
        port.failure = PortFailure::missing("/dev/ttyUSB0");
        LineControl lines(port);
        lines.portName = "COM1";
        TransferCycle cycle(port, lines, clock);
        QStringList memo;
        QStringList errors;
        onLineMessages(lines, this, [&](const QString& m) { memo << m; });
        onResetFailures(cycle, this, [&](const QString& m) { errors << m; });

        // The open fails and the failure is set, so starting the cycle leads to a failed reopen.
        // Advancing 500 ms lets that step run.
        cycle.start(BuildFrame(ParameterWords{}), ReadExpectedCount);
        clock.advance(500);
        QCOMPARE(memo, (QStringList{"COM1" + kNotOpened, kInUse, missingLine("/dev/ttyUSB0")}));
        // The error box text is the generic message with the cause added after a newline, the same
        // format withFailureLine produces.
        QCOMPARE(errors, QStringList{u("Schnittstelle COM1 nicht geöffnet\n") + missingLine("/dev/ttyUSB0")});
        // After the failed reopen the cycle has stopped.
        QVERIFY(!cycle.isRunning());
    }

    // Low latency is asked of USB adapters only; a driver that refuses (a
    // pty's) leaves the port working as it is.
    void lowLatencyRequest()
    {
        // USB serial devices are recognised by their path alone: ttyUSB and ttyACM count, a pty
        // and a built-in UART do not.
        QVERIFY(RealSerialPort::isUsbSerialDevice("/dev/ttyUSB0"));
        QVERIFY(RealSerialPort::isUsbSerialDevice("/dev/ttyACM3"));
        QVERIFY(!RealSerialPort::isUsbSerialDevice("/dev/pts/4"));
        QVERIFY(!RealSerialPort::isUsbSerialDevice("/dev/ttyS0"));
        // An invalid descriptor gives false without a system call result to check.
        QVERIFY(!RealSerialPort::requestLowLatency(-1));

        PtyPair pty;
        QVERIFY(pty.isValid());
        // O_NOCTTY keeps the pty from becoming this process's controlling terminal. O_NONBLOCK
        // keeps the open from waiting.
        const int fd = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        QVERIFY(!RealSerialPort::requestLowLatency(fd));
        ::close(fd);

        RealSerialPort port;
        port.setDevicePath(pty.slavePath());
        QVERIFY(port.setDeviceName("COM1"));
        QVERIFY(port.open());
        // The open succeeds even though low latency could not be set, and no failure is recorded.
        QVERIFY(!port.lowLatency());
        QCOMPARE(port.lastFailure(), PortFailure{});
        QVERIFY(port.writeByte(0x33));
        // The written byte arrives on the master side, which shows the port still works.
        QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("\x33"), 2000);
    }

    // Texts from sysfs and /proc reach the terminal and the windows: read as
    // UTF-8, with invalid bytes and control characters (an escape sequence
    // that would clear the screen) shown as \xNN.
    void systemTextsArePrintable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("UTF-8 umlaut")    << QByteArray("J\xc3\xbcrgen")  << QString::fromUtf8("Jürgen");
        // A byte that is not valid UTF-8 is shown as \x followed by two hex digits.
        QTest::newRow("Latin-1 byte")    << QByteArray("M\xfcller")      << QStringLiteral("M\\xfcller");
        QTest::newRow("escape sequence") << QByteArray("a\x1b[2Jb")      << QStringLiteral("a\\x1b[2Jb");
        // These two bytes decode to one C1 control character, which is shown as a single \x9b.
        QTest::newRow("C1 CSI")          << QByteArray("\xc2\x9b" "31m") << QStringLiteral("\\x9b31m");
        QTest::newRow("bell and DEL")    << QByteArray("x\x07\x7f")      << QStringLiteral("x\\x07\\x7f");
        QTest::newRow("title sequence")  << QByteArray("\x1b]0;pwn\x07") << QStringLiteral("\\x1b]0;pwn\\x07");
        // Leading and trailing blanks are dropped, and a run of tab and space becomes one space.
        QTest::newRow("tab and spaces")  << QByteArray(" a\t b ")        << QStringLiteral("a b");
        // An incomplete multibyte sequence at the end has each of its bytes escaped.
        QTest::newRow("cut sequence")    << QByteArray("ok\xe2\x82")     << QStringLiteral("ok\\xe2\\x82");
        // clang-format on
    }

    void systemTextsArePrintable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QTemporaryDir root;
        const auto write = [&](const QString& name, const QByteArray& content) {
            QDir().mkpath(QFileInfo(root.filePath(name)).path());
            QFile f(root.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        };
        // ttyUSB0 is a plain directory under class/tty with product and manufacturer files. The
        // product file carries the test bytes plus a newline.
        write("sys/class/tty/ttyUSB0/uevent", "DEVNAME=ttyUSB0\n");
        write("sys/class/tty/ttyUSB0/device/uevent", "DRIVER=ftdi_sio\n");
        write("sys/class/tty/ttyUSB0/product", bytes + "\n");
        write("sys/class/tty/ttyUSB0/manufacturer", "FTDI\n");
        const QList<SerialAdapter> adapters = listSerialAdapters(
            {root.filePath("sys/class/tty"), root.filePath("dev"), root.filePath("by-id")});
        QCOMPARE(adapters.size(), 1);
        // The description is the product text, made printable.
        QCOMPARE(adapters[0].description, shown);

        // The holder of a port, found in /proc and through a lock file.
        write("dev/ttyUSB0", "");
        // The same bytes are used as the holder's command name, reached both through an fd link
        // and through a lock file.
        write("proc/4711/comm", bytes + "\n");
        QVERIFY(QDir().mkpath(root.filePath("proc/4711/fd")));
        QVERIFY(QFile::link(root.filePath("dev/ttyUSB0"), root.filePath("proc/4711/fd/5")));
        // The lock file holds the PID padded with spaces. holderOf reads the PID from it and the
        // name from the /proc root.
        write("LCK..ttyUSB0", "      4711\n");
        const PortHolder holder = findPortHolder(root.filePath("dev/ttyUSB0"), root.filePath("proc"));
        QCOMPARE(holder.name, shown);
        QCOMPARE(PortLock::holderOf(root.filePath("LCK..ttyUSB0"), root.filePath("proc")).name, shown);
        // The cause line built from the holder name must contain the printable form of the name.
        const QString line = portFailureLine(PortFailure::busy(QStringLiteral("/dev/ttyUSB0"), 4711, holder.name));
        QVERIFY2(line.contains(shown), qPrintable(line));
        // Every character of the finished line must be printable: nothing below 0x20, no DEL, and
        // nothing in the C1 range 0x80–0x9F.
        for (const QChar ch : line)
            QVERIFY2(ch.unicode() >= 0x20 && ch.unicode() != 0x7f && !(ch.unicode() >= 0x80 && ch.unicode() < 0xa0),
                     qPrintable(line));
    }
};

QTEST_GUILESS_MAIN(TestPortFailure)
#include "test_port_failure.moc"
