/*
 * Tests two serial-port wrappers around a RecordingSerialPort, plus two helper functions.
 * TracingSerialPort passes every call through to the inner port and writes one timed text line per
 * call to a QIODevice. LineTolerantSerialPort turns refused DTR/RTS calls into success, but only
 * while the port is open. Other slots cover opening a trace file named by an environment variable
 * and recognising pseudo-terminals. Each slot builds its own inner port and wrapper, drives calls
 * through the wrapper, and checks both the wrapper's output and what reached the inner port.
 */
#include "link/clock.h"
#include "link/line_tolerant_serial_port.h"
#include "link/tracing_serial_port.h"
#include "pty_pair.h"
#include "recording_serial_port.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestPortDecorators : public QObject {
    Q_OBJECT
private slots:
    // The trace shows each call with its time since the trace began, bytes in
    // hex, received bytes as read together, failures marked.
    void traceListsEveryEventWithItsTime()
    {
        ManualClock clock;
        clock.advance(5000); // the trace counts from its own start
        RecordingSerialPort inner(&clock);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        TracingSerialPort port(inner, clock, out);
        QSignalSpy received(&port, &SerialPort::bytesReceived);

        // The port is still closed, so the expected first line is "0 tx A6 failed". inner.written
        // ends up holding only the later A6.
        port.writeByte(0xA6); // not open yet
        port.setDeviceName(QStringLiteral("COM1"));
        QVERIFY(port.open());
        clock.advance(200);
        port.setDtr(false);
        port.setRts(true);
        // The 200 ms and 2200 ms steps add up to 2400, the time on every later line, because the
        // clock never moves again.
        clock.advance(2200);
        port.writeByte(0xA6);
        // The three bytes come in as one delivery, so the spy sees a single bytesReceived and the
        // trace shows a single "rx A6 A6 0F" line.
        inner.receive(QByteArray("\xa6\xa6\x0f", 3));
        QCoreApplication::processEvents();
        QCOMPARE(received.count(), 1);
        QCOMPARE(port.readBytes(received.first().first().toInt()), QByteArray("\xa6\xa6\x0f", 3));
        // From here the inner port fails line calls. The trace marks the DTR call made while open
        // as "refused", and the RTS call after close as "failed".
        inner.failLines = true;
        port.setDtr(true);
        inner.receive("x");
        // One byte ("x") is waiting, so the trace shows "clear 1 discarded".
        QVERIFY(port.clearReceiveQueue());
        port.close();
        port.close(); // a closed port: nothing to trace
        port.setRts(false);

        const QStringList expected{
            QStringLiteral("       0 tx A6 failed"),  QStringLiteral("       0 open COM1"),
            QStringLiteral("     200 dtr 0"),         QStringLiteral("     200 rts 1"),
            QStringLiteral("    2400 tx A6"),         QStringLiteral("    2400 rx A6 A6 0F"),
            QStringLiteral("    2400 dtr 1 refused"), QStringLiteral("    2400 clear 1 discarded"),
            QStringLiteral("    2400 close"),         QStringLiteral("    2400 rts 0 failed"),
        };
        QCOMPARE(QString::fromUtf8(out.data()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
        // The calls reached the inner port unchanged.
        QCOMPARE(inner.written, QByteArray("\xa6"));
    }

    // The trace file is opened only when the variable is set. A path in a directory that does not
    // exist gives no file and an error text that names the path.
    void traceFileComesFromTheEnvironmentOnlyWhenAsked()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trace.txt"));
        qunsetenv("QMZ4824_TRACE");
        QVERIFY(!openTraceFileFromEnvironment());

        qputenv("QMZ4824_TRACE", path.toLocal8Bit());
        auto file = openTraceFileFromEnvironment();
        QVERIFY(file);
        QVERIFY(file->isWritable());

        qputenv("QMZ4824_TRACE", dir.filePath(QStringLiteral("missing/trace.txt")).toLocal8Bit());
        QString error;
        QVERIFY(!openTraceFileFromEnvironment(&error));
        QVERIFY(error.contains(QStringLiteral("missing/trace.txt")));
        // Unset the variable so the slots that follow run without a trace file.
        qunsetenv("QMZ4824_TRACE");
    }

    // A device without modem lines: refused line calls count as done while
    // the port is open, and still fail on a closed port.
    void refusedLinesAreToleratedOnlyWhileOpen()
    {
        RecordingSerialPort inner;
        inner.failLines = true;
        LineTolerantSerialPort port(inner);
        // The port is not open yet, so the refused call still fails.
        QVERIFY(!port.setDtr(true));
        QVERIFY(port.setDeviceName(QStringLiteral("COM1")));
        QVERIFY(port.open());
        QVERIFY(port.setDtr(false));
        QVERIFY(port.setRts(true));
        // Only the two refusals that were turned into success are counted.
        QCOMPARE(port.refusedLineCalls(), 2);
        inner.failLines = false;
        QVERIFY(port.setDtr(true));
        // The inner port accepted this call, so the count stays at 2 and the line really changed.
        QCOMPARE(port.refusedLineCalls(), 2);
        QVERIFY(inner.dtr);
        port.close();
        QVERIFY(!port.setRts(false));
    }

    // The slave side of a fresh pty is recognised. Both /dev/null, a character device that is not
    // a pty, and a path that does not exist are rejected.
    void pseudoTerminalsAreRecognised()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        QVERIFY(isPseudoTerminal(pty.slavePath()));
        QVERIFY(!isPseudoTerminal(QStringLiteral("/dev/null")));
        QVERIFY(!isPseudoTerminal(QStringLiteral("/no/such/device")));
    }
};

QTEST_GUILESS_MAIN(TestPortDecorators)
#include "test_port_decorators.moc"
