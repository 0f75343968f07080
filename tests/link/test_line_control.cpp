/*
 * Drives LineControl::SetPortAndLines against a RecordingSerialPort. The port logs each call with
 * a time stamp from a ManualClock and can be made to fail its open or its line calls. Each data
 * row gives the port's state before the call, the requested name, the DTR (supply) and RTS
 * (signal) levels and the reopen flag. It then expects the exact call sequence, the messages, the
 * result and the port's state afterwards. A further test checks that a failure emits openFailed
 * once and does not spoil the next call.
 */
#include "link/clock.h"
#include "link/line_control.h"
#include "recording_serial_port.h"

#include "link_messages.h"
#include <QSignalSpy>
#include <QTest>

namespace {

// Recorded calls without their time stamps.
QStringList plainCalls(const RecordingSerialPort& port)
{
    QStringList out;
    // section(' ', 1) drops the first space-separated field and keeps the rest, so "<stamp> open
    // COM1" becomes "open COM1".
    for (const QString& c : port.calls)
        out << c.section(' ', 1);
    return out;
}

const QString kNotOpened = QString::fromUtf8(" kann nicht geöffnet werden");
const QString kInUse = QStringLiteral("(eventuell bereits belegt)");

} // namespace

class TestLineControl : public QObject {
    Q_OBJECT
private slots:
    void setPortAndLines_data()
    {
        QTest::addColumn<QString>("openBefore"); // name the port is open under, empty: closed
        QTest::addColumn<bool>("failOpen");
        QTest::addColumn<bool>("failLines");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("supply");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<bool>("reopen");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("memo");
        QTest::addColumn<bool>("openAfter");
        QTest::addColumn<bool>("dtrAfter"); // lines are 1/1 before when the port was open
        QTest::addColumn<bool>("rtsAfter");

        const QStringList none;
        // A failed open reports two lines: the port name joined to kNotOpened, then kInUse.
        const QStringList com1Failed{"COM1" + kNotOpened, kInUse};

        // With reopen set, close comes first even on a closed port, then name, open, clear and the
        // two lines.
        QTest::newRow("reopen, port closed")
            << "" << false << false << "COM1" << true << false << true
            << QStringList{"close", "name COM1", "open COM1", "clear", "dtr 1", "rts 0"} << none << true << true
            << false;
        QTest::newRow("reopen, same port open: closed and opened again")
            << "COM1" << false << false << "COM1" << false << true << true
            << QStringList{"close", "name COM1", "open COM1", "clear", "dtr 0", "rts 1"} << none << true << false
            << true;
        QTest::newRow("reopen under another name")
            << "COM1" << false << false << "COM2" << false << false << true
            << QStringList{"close", "name COM2", "open COM2", "clear", "dtr 0", "rts 0"} << none << true << false
            << false;
        QTest::newRow("no reopen, port closed: opened")
            << "" << false << false << "COM2" << true << true << false
            << QStringList{"name COM2", "open COM2", "clear", "dtr 1", "rts 1"} << none << true << true << true;
        // Without reopen, a port already open under the requested name is not opened again; only
        // name, clear and the lines are called.
        QTest::newRow("no reopen, open under the same name: nothing reopened")
            << "COM1" << false << false << "COM1" << false << false << false
            << QStringList{"name COM1", "clear", "dtr 0", "rts 0"} << none << true << false << false;
        // A different name without reopen stops after naming: the port stays open and keeps its
        // earlier lines, 1/1.
        QTest::newRow("no reopen, open under another name: fails")
            << "COM1" << false << false << "COM2" << false << false << false << QStringList{"name COM2"}
            << QStringList{"COM2" + kNotOpened, kInUse} << true << true << true;
        QTest::newRow("reopen, open fails")
            << "" << true << false << "COM1" << true << true << true << QStringList{"close", "name COM1", "open COM1"}
            << com1Failed << false << false << false;
        QTest::newRow("no reopen, open fails")
            << "" << true << false << "COM1" << true << true << false << QStringList{"name COM1", "open COM1"}
            << com1Failed << false << false << false;
        // A refused DTR call stops the sequence, so RTS is never called; the port stays open.
        QTest::newRow("line refused: later steps skipped")
            << "" << false << true << "COM1" << true << true << true
            << QStringList{"close", "name COM1", "open COM1", "clear", "dtr 1"} << com1Failed << true << false << false;
        QTest::newRow("line refused on an open port: lines unchanged")
            << "COM1" << false << true << "COM1" << false << false << false
            << QStringList{"name COM1", "clear", "dtr 0"} << com1Failed << true << true << true;
        // An empty name is still tried, and the message begins with the empty name, hence the
        // leading space of kNotOpened.
        QTest::newRow("empty port name") << "" << false << false << "" << true << true << true
                                         << QStringList{"close", "name ", "open "} << QStringList{kNotOpened, kInUse}
                                         << false << false << false;
    }

    void setPortAndLines()
    {
        QFETCH(QString, openBefore);
        QFETCH(bool, failOpen);
        QFETCH(bool, failLines);
        QFETCH(QString, port);
        QFETCH(bool, supply);
        QFETCH(bool, signal);
        QFETCH(bool, reopen);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, memo);
        QFETCH(bool, openAfter);
        QFETCH(bool, dtrAfter);
        QFETCH(bool, rtsAfter);

        ManualClock clock;
        RecordingSerialPort serial(&clock);
        // Opens the port with both lines at 1, then clears the log so only the calls of
        // SetPortAndLines are compared.
        if (!openBefore.isEmpty()) {
            QVERIFY(serial.setDeviceName(openBefore));
            QVERIFY(serial.open());
            QVERIFY(serial.setDtr(true));
            QVERIFY(serial.setRts(true));
            serial.calls.clear();
        }
        serial.failOpen = failOpen;
        serial.failLines = failLines;

        LineControl lines(serial);
        QStringList messages;
        // Collects every line message LineControl sends, in order, for the comparison against
        // memo.
        onLineMessages(lines, &lines, [&](const QString& m) { messages << m; });

        const bool ok = lines.SetPortAndLines(port, supply, signal, reopen);

        QCOMPARE(plainCalls(serial), calls);
        QCOMPARE(messages, memo);
        // The result is true exactly when no message was sent.
        QCOMPARE(ok, memo.isEmpty());
        QCOMPARE(serial.isOpen(), openAfter);
        // The line levels are only compared when the port ends up open.
        if (openAfter) {
            QCOMPARE(serial.dtr, dtrAfter);
            QCOMPARE(serial.rts, rtsAfter);
        }
    }

    // The routine is re-entrant in the sense the callers need: a failure
    // leaves nothing behind that spoils the next call.
    void recoversOnTheNextCallAfterAFailure()
    {
        ManualClock clock;
        RecordingSerialPort serial(&clock);
        LineControl lines(serial);
        QSignalSpy spy(&lines, &LineControl::openFailed);

        serial.failOpen = true;
        QVERIFY(!lines.SetPortAndLines("COM1", true, true, false));
        // openFailed carries the port name as its only argument.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("COM1"));

        serial.failOpen = false;
        QVERIFY(lines.SetPortAndLines("COM1", true, false, false));
        // The successful call adds no second openFailed.
        QCOMPARE(spy.count(), 1);
        QVERIFY(serial.isOpen());
        QVERIFY(serial.dtr);
        QVERIFY(!serial.rts);
    }
};

QTEST_GUILESS_MAIN(TestLineControl)
#include "test_line_control.moc"
