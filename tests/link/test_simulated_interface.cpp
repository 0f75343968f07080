/*
 * Drives the simulated meter interface on a manual clock and checks what comes back and when: the
 * echo of each written byte, the meter's answer once booted, the line pace, power loss through
 * DTR, a closed port, and the display worked out from the stored words. A Listener stamps every
 * receive notification with the clock time, so timing can be compared as text. The fault rows run
 * a full TransferCycle over the simulated interface with one fault knob set. They then compare the
 * cycle's result, the reply check's lines and the words the interface ends up storing.
 */
#include "link/clock.h"
#include "link/line_control.h"
#include "link/simulated_interface.h"
#include "link/transfer_cycle.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Collects what arrives, with the arrival time, one entry per notification.
struct Listener {
    SimulatedInterface& sim;
    ManualClock& clock;
    QStringList events; // "t=<ms> <hex bytes>"
    Listener(SimulatedInterface& s, ManualClock& c) : sim(s), clock(c)
    {
        // Reads exactly the n announced bytes, so bytes that arrive in the same millisecond end up
        // in one entry.
        QObject::connect(&sim, &SerialPort::bytesReceived, [this](int n) {
            events << QString("t=%1 %2").arg(clock.now()).arg(QString(sim.readBytes(n).toHex(' ')));
        });
    }
};

// Picks which knob cycleWithFault sets on the interface before the start; NoiseAfter sets none up
// front and injects its noise part-way through instead.
enum Fault { None, NoInterface, NoMeter, DropAnswer, ExtraAfter, NoiseInReset, NoiseAfter, Vanish };

} // namespace

// Registered so the data table can hold a Fault column and QFETCH can read it back.
Q_DECLARE_METATYPE(Fault)

class TestSimulatedInterface : public QObject {
    Q_OBJECT
private slots:
    void echoAndAnswerTimingAndBootTime()
    {
        ManualClock clock;
        SimulatedInterface sim(clock);
        Listener l(sim, clock);
        QVERIFY(!sim.open()); // no name yet
        sim.setDeviceName("COM1");
        QVERIFY(sim.open());
        QVERIFY(!sim.setDeviceName("COM2"));
        // Power comes on through DTR at t=0; the meter takes 300 ms to boot, as display() also
        // checks.
        QVERIFY(sim.setDtr(true));
        clock.advance(100);
        sim.writeByte(0xA6); // still booting: only the interface echoes
        clock.advance(200);
        // The echo comes 3 ms after the write at 100, and no answer follows while booting.
        QCOMPARE(l.events, QStringList{"t=103 a6"});
        l.events.clear();
        sim.writeByte(0xA6);
        clock.advance(10);
        // Booted at 300: the echo at 303 and the meter's answer a millisecond later.
        QCOMPARE(l.events, (QStringList{"t=303 a6", "t=304 a6"}));
        l.events.clear();
        // Writes at 310, 314, 318 and 322, each followed by its echo and answer, giving the eight
        // entries the final check skips.
        for (int k = 1; k <= 4; ++k) {
            sim.writeByte(0x00);
            clock.advance(4);
        }
        // Word 0 = 0, word 1 = 0: the meter answers frame bytes 1..4 with 00.
        // Frame bytes 5, 6 are word 2 = 8192 = 00 20.
        sim.writeByte(0x00);
        sim.writeByte(0x00); // written at once: the second waits for the line
        // From 326: the first echo at 329, then its answer and the second byte's echo share 330,
        // and the second answer comes at 331.
        clock.advance(10);
        // Bytes due in the same millisecond come in one notification.
        QCOMPARE(l.events.mid(8), (QStringList{"t=329 00", "t=330 00 00", "t=331 20"}));
    }

    void pacedExchangeKeepsTheLinePace()
    {
        // A receiver that sends the next byte on every second answer, as the
        // transfer cycle does: the millisecond steps of the clock must not add
        // up, so 33 frame bytes take 33 x 3125 us.
        ManualClock clock;
        SimulatedInterface sim(clock);
        sim.setDeviceName("COM1");
        sim.open();
        sim.setDtr(true);
        // Past the 300 ms boot, so the meter answers.
        clock.advance(300);
        int received = 0;
        // Counts the A6 written below; the handler stops once 33 frame bytes are out.
        int sent = 1;
        qint64 lastAt = -1;
        QObject::connect(&sim, &SerialPort::bytesReceived, [&](int n) {
            received += sim.readBytes(n).size();
            lastAt = clock.now();
            // An even count means the last byte has both its echo and its answer, so the next one
            // may go.
            if (received % 2 == 0 && sent < 33) {
                sim.writeByte(0x00);
                ++sent;
            }
        });
        sim.writeByte(0xA6);
        clock.advance(1000);
        QCOMPARE(received, 66);
        QCOMPARE(lastAt, 300 + 104); // 103.125 ms, on the next millisecond
    }

    void powerOffDropsTheFrameAndAClosedPortFails()
    {
        ManualClock clock;
        SimulatedInterface sim(clock);
        Listener l(sim, clock);
        sim.setDeviceName("COM1");
        sim.open();
        sim.setDtr(true);
        clock.advance(300);
        sim.writeByte(0xA6);
        clock.advance(5);
        // Dropping DTR mid-frame cuts power and blanks the display at once.
        sim.setDtr(false);
        QVERIFY(!sim.powered());
        QCOMPARE(sim.displayText(), QString());
        sim.setDtr(true);
        // Power returns at 305, and the meter has booted by 605.
        clock.advance(300);
        l.events.clear();
        sim.writeByte(0x00); // no frame open: only the echo
        clock.advance(5);
        // The write at 605 echoes at 608; the frame begun before the power loss is gone.
        QCOMPARE(l.events, QStringList{"t=608 00"});
        sim.close();
        // Once closed, every line operation reports failure.
        QVERIFY(!sim.writeByte(0xA6));
        QVERIFY(!sim.setDtr(true));
        QVERIFY(!sim.clearReceiveQueue());
        // failOpen forces the next open to fail even with a name set.
        sim.failOpen = true;
        QVERIFY(!sim.open());
    }

    void cycleWithFault_data()
    {
        QTest::addColumn<int>("expected");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("received");
        QTest::addColumn<bool>("stored");

        const QString iface = "Interface... O.K.";
        const QString line = QString::fromUtf8("Übertragungsstrecke... O.K.");
        const QStringList good{iface, line, "Daten... O.K."};
        const QStringList bad{iface, line, "Fehler Empfang"};
        const QStringList noIface{"kein Interface auf COM1 gefunden"};
        const QStringList noMeter{iface, QString::fromUtf8("Fehler auf Übertragungsstrecke")};

        // Read rows never change the stored words; only writes that complete do.
        QTest::newRow("read") << 66 << None << 0 << good << 66 << false;
        QTest::newRow("write") << 130 << None << 0 << good << 130 << true;
        QTest::newRow("no interface") << 66 << NoInterface << 0 << noIface << 0 << false;
        // Only the interface's echo of A6 comes back: one byte.
        QTest::newRow("no meter") << 130 << NoMeter << 0 << noMeter << 1 << false;
        // The tenth byte never arrives, so the exchange stalls after nine and the data check
        // fails.
        QTest::newRow("lost byte") << 66 << DropAnswer << 10 << bad << 9 << false;
        // Byte 2 is the meter's answer to A6; losing it reads as a fault on the line to the meter.
        QTest::newRow("lost meter answer to start") << 66 << DropAnswer << 2 << noMeter << 1 << false;
        // A byte beyond the expected count after the last answer still passes the check.
        QTest::newRow("extra byte at the end") << 66 << ExtraAfter << 66 << good << 67 << false;
        QTest::newRow("extra byte at the end of a write") << 130 << ExtraAfter << 130 << good << 131 << true;
        // A stray byte after the 20th stops the exchange at 21 bytes and fails the check.
        QTest::newRow("extra byte inside") << 130 << ExtraAfter << 20 << bad << 21 << false;
        QTest::newRow("noise during the reset") << 130 << NoiseInReset << 0 << good << 130 << true;
        QTest::newRow("two noise bytes after") << 66 << NoiseAfter << 2 << bad << 68 << false;
        // The port disappears after 40 writes; 78 bytes have arrived by then, and the port ends
        // closed.
        QTest::newRow("port vanishes") << 130 << Vanish << 40 << bad << 78 << false;
    }
    void cycleWithFault()
    {
        QFETCH(int, expected);
        QFETCH(Fault, fault);
        QFETCH(int, n);
        ManualClock clock;
        SimulatedInterface sim(clock);
        LineControl lines(sim);
        lines.portName = "COM1";
        TransferCycle cycle(sim, lines, clock);
        QSignalSpy errors(&cycle, &TransferCycle::resetFailed);
        QList<TransferResult> results;
        QObject::connect(&cycle, &TransferCycle::finished, &cycle, [&](const TransferResult& r) { results << r; });

        // Every word is 0x4321, so a stored write can be told apart from the factory words.
        SimulatedInterface::Words newWords{};
        newWords.fill(0x4321);
        const Frame frame = BuildFrame(newWords);
        switch (fault) {
        case None:
            break;
        case NoInterface:
            sim.noInterface = true;
            break;
        case NoMeter:
            sim.noMeter = true;
            break;
        case DropAnswer:
            sim.dropAnswer = n;
            break;
        case ExtraAfter:
            sim.extraAfterAnswer = n;
            break;
        case NoiseInReset:
            // Three noise bytes given 1000 here, against 0 for NoiseAfter; the write is still
            // expected to be stored.
            sim.injectNoise(QByteArray("\x12\x34\x56", 3), 1000);
            break;
        case NoiseAfter:
            break;
        case Vanish:
            sim.vanishAfterWrites = n;
            break;
        }
        cycle.start(frame, expected);
        // Runs the 2400 ms reset up to the first send.
        clock.advance(2400);
        if (fault == NoiseAfter) {
            // For a read: 2400 + 66 × 2 + 100 = 2632 ms, a step of 232 ms from 2400. That lands
            // after the last answer, near 2503 ms, and before the 500 ms silence ends.
            clock.advance(2400 + expected * 2 + 100 - clock.now());
            sim.injectNoise(QByteArray(n, '\x7f'), 0);
        }
        // Long enough for every row to end on silence.
        clock.advance(5000);

        QCOMPARE(results.size(), 1);
        // Every fault row ends on the silence time-out, none as flooded or as a port failure.
        QCOMPARE(results[0].outcome, TransferOutcome::Silence);
        QTEST(CheckReply(frame, results[0], "COM1").lines, "lines");
        QTEST(results[0].receivedCount, "received");
        QCOMPARE(results[0].expectedCount, expected);
        QFETCH(bool, stored);
        QCOMPARE(sim.words(), stored ? newWords : SimulatedInterface::factoryWords());
        QCOMPARE(sim.isOpen(), fault != Vanish);
        // resetFailed stays quiet even when the port vanishes.
        QVERIFY(errors.isEmpty());
    }

    void display_data()
    {
        QTest::addColumn<SimulatedInterface::Words>("words");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<QString>("text");
        const auto factory = SimulatedInterface::factoryWords();
        // Copies the factory words with the listed index and value pairs replaced.
        auto with = [&](std::initializer_list<std::pair<int, int>> changes) {
            auto w = factory;
            for (auto [i, v] : changes)
                w[size_t(i)] = quint16(v);
            return w;
        };
        // u - 2048 = 3 (+ 1984 with the signal); factory scale 2049/2048.
        QTest::newRow("factory, zero input") << factory << false << "3";
        // (3 + 1984) × 2049/2048 ≈ 1987.97, shown as 1988.
        QTest::newRow("factory, signal") << factory << true << "1988";
        // Word 0 = 3 and word 3 = 2048 leave the bare 1984.
        QTest::newRow("calibrated offset") << with({{0, 3}, {3, 2048}}) << true << "1984";
        // Word 2 goes from 8192 to 8258: 1984 × 8258/8192 ≈ 2000.
        QTest::newRow("gain 2000/1984") << with({{0, 3}, {2, 8258}, {3, 2048}}) << true << "2000";
        // Word 5 places the decimal comma: code 0 after the last digit, code 2 two digits from the
        // right.
        QTest::newRow("comma code 0") << with({{5, 0}}) << true << "1988,";
        QTest::newRow("comma code 2") << with({{5, 2}}) << true << "19,88";
        // Without the signal, the 3 shows with three decimals.
        QTest::newRow("comma code 3, small") << with({{5, 3}}) << false << "0,003";
        // Word 1 = 500 takes the value to about -497, shown with one decimal under code 1.
        QTest::newRow("negative, bipolar") << with({{1, 500}, {5, 1}}) << false << "-49,7";
        // Word 4 = 0 keeps the display from going negative, so the same input shows 0.
        QTest::newRow("negative, unipolar") << with({{1, 500}, {4, 0}}) << false << "0";
        // The display stays within -1999 to 9999.
        QTest::newRow("clamped high") << with({{3, 32767}}) << true << "9999";
        QTest::newRow("clamped low") << with({{1, 30000}}) << false << "-1999";
    }
    void display()
    {
        QFETCH(SimulatedInterface::Words, words);
        QFETCH(bool, signal);
        ManualClock clock;
        SimulatedInterface sim(clock);
        QSignalSpy changed(&sim, &SimulatedInterface::displayChanged);
        // The words are set before power-up, so the first display after boot uses them.
        sim.setWords(words);
        sim.setDeviceName("COM2");
        sim.open();
        // The row's signal flag goes out on RTS and adds the 1984 seen in the data.
        sim.setRts(signal);
        QCOMPARE(sim.displayText(), QString()); // unpowered
        sim.setDtr(true);
        clock.advance(299);
        QCOMPARE(sim.displayText(), QString()); // booting
        const int before = changed.size();
        clock.advance(1);
        QTEST(sim.displayText(), "text");
        // The end of boot gives exactly one displayChanged.
        QCOMPARE(changed.size(), before + 1);
    }
};

QTEST_GUILESS_MAIN(TestSimulatedInterface)
#include "test_simulated_interface.moc"
