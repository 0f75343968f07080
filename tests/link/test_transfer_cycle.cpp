// The transfer cycle on the manual clock, without any window: the reset
// timeline, pacing, the gauge, the silence time-out, hand-back and failures.
#include "link/clock.h"
#include "link/line_control.h"
#include "link/simulated_interface.h"
#include "link/transfer_cycle.h"
#include "recording_serial_port.h"

#include "link_messages.h"
#include <QTest>

#include <chrono>

namespace {

// The memo shows the first text while the reset runs and the second from the first send on.
const QString ResetText = QString::fromUtf8("Reset Gerät...");
const QString RunningText = QString::fromUtf8("Übertragung läuft...");

// Gives the recording port a ManualClock& constructor, so Rig can build either port type from the
// same clock member.
struct RecPort : RecordingSerialPort {
    explicit RecPort(ManualClock& c) : RecordingSerialPort(&c) {}
};

// A cycle on a port of the test's choice (the recording port or the
// simulated interface), with what it reports collected.
template <class Port>
struct Rig {
    // Declaration order is build order: the clock, then the port, the lines, and last the cycle
    // that uses all three.
    ManualClock clock;
    Port port{clock};
    LineControl lines{port};
    TransferCycle cycle{port, lines, clock};
    int expected;
    // Built from default words; a test may replace it before start().
    Frame frame = BuildFrame(ParameterWords{});
    QList<TransferResult> results;
    QList<qint64> finishedAt;
    QStringList errors;
    int starts = 0;
    QList<QPair<int, int>> gaugeAtCount; // (bytes received, gauge) at each gauge step

    // Defaults to the read count. Every result, finish time, reset error and gauge step is
    // collected as it is reported.
    explicit Rig(int expectedCount = ReadExpectedCount) : expected(expectedCount)
    {
        lines.portName = "COM1";
        QObject::connect(&cycle, &TransferCycle::started, &cycle, [this] { ++starts; });
        QObject::connect(&cycle, &TransferCycle::finished, &cycle, [this](const TransferResult& r) {
            results << r;
            finishedAt << clock.now();
        });
        onResetFailures(cycle, &cycle, [this](const QString& m) { errors << m; });
        QObject::connect(&cycle, &TransferCycle::gaugeChanged, &cycle,
                         [this](int g) { gaugeAtCount << qMakePair(cycle.receiveBuffer().count(), g); });
    }

    void start() { cycle.start(frame, expected); }
    QString memo() const { return cycle.memoLines().join('\n'); }
    int received() const { return cycle.receiveBuffer().count(); }
    // Answers with `total` bytes, `perEvent` bytes per receive event.
    void feed(int total, int perEvent)
    {
        // Sends whole events, so a total that is not a multiple of perEvent is rounded up; each
        // event is followed by 1 ms.
        for (int sent = 0; sent < total; sent += perEvent) {
            port.receive(QByteArray(perEvent, char(0xA6)));
            clock.advance(1);
        }
    }
};

using RecRig = Rig<RecPort>;
using SimRig = Rig<SimulatedInterface>;

} // namespace

class TestTransferCycle : public QObject {
    Q_OBJECT
private slots:
    void resetTimelineAndSilenceWithNothingConnected()
    {
        RecRig r;
        // 17 bytes left from an earlier exchange.
        r.port.setDeviceName("COM1");
        r.port.open();
        // Their value 1 shows up later in reply cells the cycle does not clear.
        r.port.receive(QByteArray(17, '\x01'));
        r.clock.advance(1000);
        r.port.calls.clear();
        const qint64 t0 = r.clock.now();
        // From t0 the reset runs 2400 ms before A6 is sent.
        r.start();
        QCOMPARE(r.starts, 1);
        QVERIFY(r.cycle.awaitingReport());
        QCOMPARE(r.memo(), ResetText);
        QCOMPARE(r.cycle.gauge(), 0);
        r.clock.advance(2399);
        QCOMPARE(r.memo(), ResetText);
        QCOMPARE(r.received(), 17); // only the first send resets the count
        r.clock.advance(1);
        QCOMPARE(r.memo(), RunningText);
        // The send at 2400 cleared the buffer.
        QCOMPARE(r.received(), 0);
        // Pairs with the offsets below: close at once, reopen at 200 with both lines off, DTR
        // again at 500, RTS and a clear at 900, DTR on with a clear at 1400, then a clear and A6
        // at 2400.
        QStringList expected{"close", "name COM1", "open COM1", "clear", "dtr 0", "rts 0",   "dtr 0",
                             "rts 0", "clear",     "dtr 1",     "clear", "clear", "write a6"};
        const int at[] = {0, 200, 200, 200, 200, 200, 500, 900, 900, 1400, 1400, 2400, 2400};
        for (int i = 0; i < expected.size(); ++i)
            expected[i] = QString("t=%1 %2").arg(t0 + at[i]).arg(expected[i]);
        QCOMPARE(r.port.calls, expected);
        // With nothing answering, the cycle ends 500 ms after the send.
        r.clock.advance(499);
        QVERIFY(r.results.isEmpty());
        r.clock.advance(1);
        QCOMPARE(r.finishedAt, (QList<qint64>{t0 + 2900}));
        QCOMPARE(r.results[0].outcome, TransferOutcome::Silence);
        QCOMPARE(r.results[0].receivedCount, 0);
        QCOMPARE(r.results[0].reply[0], quint16(0)); // the echo cells were cleared
        QCOMPARE(r.results[0].reply[2], quint16(1)); // the rest keeps the earlier bytes
        QVERIFY(!r.cycle.awaitingReport());
        QCOMPARE(r.cycle.gauge(), 0);
        QCOMPARE(r.clock.activeTimers(), 0);
        QVERIFY(r.port.dtr && !r.port.rts);
        QVERIFY(r.errors.isEmpty());
    }

    void readAndWriteExchange_data()
    {
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("closesAt");
        // Each frame byte costs three byte times at 9600 baud (3125 us): the
        // last answer arrives at 2400 ms + 33 x 3.125 ms = 2503.1 ms (read),
        // 2400 ms + 65 x 3.125 ms = 2603.1 ms (write), on the clock's next
        // millisecond; the cycle ends 500 ms later.
        QTest::newRow("read") << ReadExpectedCount << 3004;
        QTest::newRow("write") << WriteExpectedCount << 3104;
    }
    void readAndWriteExchange()
    {
        QFETCH(int, expected);
        SimRig r(expected);
        SimulatedInterface::Words newWords{};
        // The words 0x0101, 0x0202 and so on all differ, so a misplaced word shows.
        for (size_t i = 0; i < newWords.size(); ++i)
            newWords[i] = quint16(0x0101 * (i + 1));
        r.frame = BuildFrame(newWords);
        r.start();
        // After the send at 2400, the exchange and its 500 ms silence both fit in the next second.
        r.clock.advance(2400);
        r.clock.advance(1000);
        QCOMPARE(r.received(), expected);
        QCOMPARE(r.cycle.gauge(), 100);
        // At half the expected count, for example 33 of 66, the gauge reads 50.
        QVERIFY(r.gaugeAtCount.contains(qMakePair(expected / 2, 50)));
        QCOMPARE(r.results.size(), 1);
        QTEST(int(r.finishedAt[0]), "closesAt");
        const TransferResult& result = r.results[0];
        QCOMPARE(result.receivedCount, expected);
        QCOMPARE(result.expectedCount, expected);
        QCOMPARE(CheckReply(r.frame, result, "COM1").lines.last(), QString("Daten... O.K."));
        // A read leaves the stored words at factory values and returns them decoded; a write
        // stores the frame's words.
        if (expected == ReadExpectedCount) {
            QCOMPARE(DecodeReply(result.reply), SimulatedInterface::factoryWords());
            QCOMPARE(r.port.words(), SimulatedInterface::factoryWords());
        } else {
            QCOMPARE(r.port.words(), newWords);
        }
    }

    // Whether a pair arrives as one event or two, it must cause exactly one pacing write.
    void onePacingSendPerPair_data()
    {
        QTest::addColumn<int>("perEvent");
        QTest::newRow("two events") << 1;
        QTest::newRow("one event") << 2;
    }
    void onePacingSendPerPair()
    {
        QFETCH(int, perEvent);
        RecRig r;
        r.start();
        r.clock.advance(2400);
        r.feed(2, perEvent);
        // A6 plus one pacing byte for the first pair.
        QCOMPARE(r.port.callsOf("write").size(), 2);
        r.feed(2, perEvent);
        QCOMPARE(r.port.callsOf("write").size(), 3);
    }

    void pacingByteGoesOutBeforeTheGaugeMoves()
    {
        RecRig r;
        QObject::connect(&r.cycle, &TransferCycle::gaugeChanged, &r.cycle,
                         [&](int g) { r.port.calls << QString("gauge %1").arg(g); });
        r.start();
        r.clock.advance(2400);
        r.port.calls.clear();
        r.feed(2, 2);
        QCOMPARE(r.port.calls.size(), 2);
        QVERIFY(r.port.calls[0].endsWith("write 00"));
        // 2 of 66 bytes: 2 × 100 / 66 ≈ 3.
        QCOMPARE(r.port.calls[1], QString("gauge 3"));
    }

    void extraByteAfterTheLastIsCountedAndSendsNothing()
    {
        RecRig r;
        r.start();
        r.clock.advance(2400);
        // 33 pairs give A6 plus 32 pacing bytes, 33 writes in all; the last pair sends nothing.
        r.feed(66, 2);
        QCOMPARE(r.port.written.size(), 33);
        // One byte past the expected count is counted, but nothing is written and the gauge stays
        // at 100.
        r.feed(1, 1);
        QCOMPARE(r.received(), 67);
        QCOMPARE(r.port.written.size(), 33);
        QCOMPARE(r.cycle.gauge(), 100);
        // feed advanced 1 ms after the byte, so the byte came at now - 1.
        const qint64 last = r.clock.now() - 1;
        r.clock.advance(600);
        // The silence runs 500 ms from the last byte.
        QCOMPARE(r.finishedAt, (QList<qint64>{last + 500}));
        QCOMPARE(r.results[0].receivedCount, 67);
        // An extra byte after a full reply does not fail the check.
        QVERIFY(CheckReply(r.frame, r.results[0], "COM1").ok);
    }

    // The port cannot be reopened: the error goes out, and the transfer ends
    // at once as failed with nothing sent.
    void portNotReopenedEndsTheTransferAsFailed()
    {
        RecRig r;
        r.port.failOpen = true;
        QStringList memoLines;
        QStringList order;
        onLineMessages(r.lines, &r.lines, [&](const QString& l) { memoLines << l; });
        onResetFailures(r.cycle, &r.cycle, [&](const QString&) { order << "error"; });
        QObject::connect(&r.cycle, &TransferCycle::finished, &r.cycle, [&] { order << "finished"; });
        r.start();
        r.clock.advance(5000);
        QCOMPARE(memoLines.size(), 2); // SetPortAndLines' own report
        QCOMPARE(r.errors, QStringList{QString::fromUtf8("Schnittstelle COM1 nicht geöffnet")});
        QCOMPARE(order, (QStringList{"error", "finished"}));
        // The report comes at 500 ms, 300 ms after the failed open at 200.
        QCOMPARE(r.finishedAt, (QList<qint64>{500}));
        QCOMPARE(r.results[0].outcome, TransferOutcome::PortFailure);
        // A port failure reads as no interface on COM1.
        QCOMPARE(CheckReply(r.frame, r.results[0], "COM1").lines, QStringList{"kein Interface auf COM1 gefunden"});
        QCOMPARE(r.port.callsOf("write").size(), 0);
        QVERIFY(r.port.calls.last().startsWith("t=200 "));
        QCOMPARE(r.clock.activeTimers(), 0);
        r.cycle.handBack(); // nothing more to hand back
        QCOMPARE(r.results.size(), 1);
    }

    void handBackMidCycle_data()
    {
        QTest::addColumn<int>("closeAt");
        // One hand-back during the 2400 ms reset, one after the send.
        QTest::newRow("during the reset") << 1000;
        QTest::newRow("during the exchange") << 2450;
    }
    void handBackMidCycle()
    {
        QFETCH(int, closeAt);
        SimRig r;
        r.start();
        r.clock.advance(closeAt);
        r.cycle.handBack();
        // The report comes at the moment of the hand-back, not at the end of the cycle.
        QCOMPARE(r.finishedAt, (QList<qint64>{closeAt}));
        QCOMPARE(r.results[0].outcome, TransferOutcome::HandedBack);
        QVERIFY(!CheckReply(r.frame, r.results[0], "COM1").ok);
        r.cycle.handBack(); // handing back twice reports once
        QCOMPARE(r.results.size(), 1);
        r.clock.advance(5000);
        // The steps went on unseen and the exchange completed, without a
        // second report.
        QCOMPARE(r.received(), ReadExpectedCount);
        QCOMPARE(r.results.size(), 1);
        QCOMPARE(r.clock.activeTimers(), 0);
    }

    void newCycleStopsTheOldOne_data()
    {
        QTest::addColumn<int>("restartAt");
        QTest::newRow("during the reset") << 1000;
        // 2600 falls inside the 500 ms silence after the send at 2400.
        QTest::newRow("waiting for silence") << 2600;
    }
    void newCycleStopsTheOldOne()
    {
        QFETCH(int, restartAt);
        RecRig r;
        r.start();
        r.clock.advance(restartAt);
        r.port.calls.clear();
        // The restart closes the port at once and runs the full reset timeline again from there.
        r.start();
        r.clock.advance(2400);
        const QString t0 = QString::number(restartAt);
        // Same offsets as a first cycle: 200, 500, 900, 1400 and 2400 ms after the restart.
        QCOMPARE(r.port.calls,
                 (QStringList{"t=" + t0 + " close", QString("t=%1 name COM1").arg(restartAt + 200),
                              QString("t=%1 open COM1").arg(restartAt + 200),
                              QString("t=%1 clear").arg(restartAt + 200), QString("t=%1 dtr 0").arg(restartAt + 200),
                              QString("t=%1 rts 0").arg(restartAt + 200), QString("t=%1 dtr 0").arg(restartAt + 500),
                              QString("t=%1 rts 0").arg(restartAt + 900), QString("t=%1 clear").arg(restartAt + 900),
                              QString("t=%1 dtr 1").arg(restartAt + 1400), QString("t=%1 clear").arg(restartAt + 1400),
                              QString("t=%1 clear").arg(restartAt + 2400),
                              QString("t=%1 write a6").arg(restartAt + 2400)}));
        // The stopped cycle never reports, even when it was restarted during its silence.
        QVERIFY(r.results.isEmpty());
        r.clock.advance(500);
        // Only the new cycle finishes, 500 ms after its own send.
        QCOMPARE(r.finishedAt, (QList<qint64>{restartAt + 2900}));
    }

    void noiseDuringTheResetDoesNotEndTheCycle()
    {
        RecRig r;
        r.start();
        r.clock.advance(1000);
        // One byte at 1000 ms, during the reset.
        r.port.receive(QByteArray(1, char(0x3C)));
        r.clock.advance(1000);
        QVERIFY(r.results.isEmpty());
        r.clock.advance(400);
        // The send at 2400 cleared it.
        QCOMPARE(r.received(), 0);
        r.clock.advance(500);
        // The cycle still ends on silence, 500 ms after the send.
        QCOMPARE(r.finishedAt, (QList<qint64>{2900}));
    }

    // A line that never falls silent (a wrong device, an adapter sending
    // garbage): fast bytes end the cycle at the byte count's bound, a trickle
    // that keeps the silence from running out at the time bound. Either way
    // the cycle reports once, sends and times nothing more, and the next
    // start runs as usual.
    void aLineThatNeverFallsSilentEndsAsFlooded_data()
    {
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("perEvent");
        QTest::addColumn<int>("everyMs");
        QTest::addColumn<bool>("byCount"); // else by the time bound
        // The first two rows pour 8 bytes every millisecond. The last two send one byte every 400
        // ms or two every 499 ms, each gap shorter than the 500 ms silence.
        QTest::newRow("read, bytes pour in") << ReadExpectedCount << 8 << 1 << true;
        QTest::newRow("write, bytes pour in") << WriteExpectedCount << 8 << 1 << true;
        QTest::newRow("read, a slow trickle") << ReadExpectedCount << 1 << 400 << false;
        QTest::newRow("write, pairs just inside the silence") << WriteExpectedCount << 2 << 499 << false;
    }
    void aLineThatNeverFallsSilentEndsAsFlooded()
    {
        QFETCH(int, expected);
        QFETCH(int, perEvent);
        QFETCH(int, everyMs);
        QFETCH(bool, byCount);
        RecRig r(expected);
        int writtenAtEnd = -1;
        QObject::connect(&r.cycle, &TransferCycle::finished, &r.cycle,
                         [&] { writtenAtEnd = int(r.port.written.size()); });
        r.start();
        r.clock.advance(2400);
        // The time bound, counted from t=0, where the cycle starts.
        const qint64 longest = std::chrono::milliseconds(TransferCycle::LongestTransfer).count();
        // Keeps feeding to twice the bound, so any pacing or report after the end would show.
        while (r.clock.now() < 2 * longest) {
            r.port.receive(QByteArray(perEvent, char(0x55)));
            r.clock.advance(everyMs);
        }

        QCOMPARE(r.results.size(), 1);
        const TransferResult& result = r.results[0];
        QCOMPARE(result.outcome, TransferOutcome::Flooded);
        if (byCount) {
            // The first event that takes the count past the margin ends it.
            const int limit = expected + TransferCycle::FloodMargin;
            // The count moves in steps of perEvent, so it ends on the smallest multiple of
            // perEvent above limit.
            QCOMPARE(result.receivedCount, (limit / perEvent + 1) * perEvent);
            // This comes well before the silence could end.
            QVERIFY(r.finishedAt[0] < 2400 + 500);
        } else {
            // A trickle ends exactly at the time bound.
            QCOMPARE(r.finishedAt[0], longest);
            QVERIFY(result.receivedCount <= expected + TransferCycle::FloodMargin);
        }
        QVERIFY(r.cycle.flooded());
        QVERIFY(!r.cycle.isRunning());
        QCOMPARE(r.clock.activeTimers(), 0);
        QCOMPARE(int(r.port.written.size()), writtenAtEnd); // no pacing byte after the end
        QCOMPARE(r.received(), result.receivedCount);       // the rest was drained unseen
        const ReplyVerdict verdict = CheckReply(r.frame, result, "COM1");
        QVERIFY(!verdict.ok);
        QCOMPARE(verdict.fault, ReplyFault::Flooded);
        QCOMPARE(verdict.lines.last(), QString("Leitung sendet ununterbrochen"));

        // The line falls silent: the next cycle runs as any other.
        const qint64 t0 = r.clock.now();
        // flooded() clears when the next cycle starts.
        r.start();
        QVERIFY(!r.cycle.flooded());
        r.clock.advance(2400);
        // A6 at the send, then one pacing byte for the pair.
        QCOMPARE(r.port.written.size(), writtenAtEnd + 1);
        r.feed(2, 2);
        QCOMPARE(r.port.written.size(), writtenAtEnd + 2);
        r.clock.advance(1000);
        QCOMPARE(r.results.size(), 2);
        QCOMPARE(r.results[1].outcome, TransferOutcome::Silence);
        // It ends on silence 500 ms after its send, as usual.
        QCOMPARE(r.finishedAt[1], t0 + 2400 + 500);
        QCOMPARE(r.clock.activeTimers(), 0);
    }

    // The count's bound lies FloodMargin bytes beyond the expected count: up
    // to it the silence judges the reply, one byte more ends the cycle.
    void floodMarginIsTheEdge_data()
    {
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("extra");
        QTest::addColumn<bool>("flooded");
        QTest::newRow("read, at the margin") << ReadExpectedCount << TransferCycle::FloodMargin << false;
        QTest::newRow("read, one beyond") << ReadExpectedCount << TransferCycle::FloodMargin + 1 << true;
        QTest::newRow("write, at the margin") << WriteExpectedCount << TransferCycle::FloodMargin << false;
        QTest::newRow("write, one beyond") << WriteExpectedCount << TransferCycle::FloodMargin + 1 << true;
    }
    void floodMarginIsTheEdge()
    {
        QFETCH(int, expected);
        QFETCH(int, extra);
        QFETCH(bool, flooded);
        RecRig r(expected);
        r.start();
        r.clock.advance(2400);
        r.port.receive(QByteArray(expected + extra, char(0xA6)));
        r.clock.advance(1);
        // Beyond the margin the cycle ends within a millisecond; at the margin it waits for the
        // silence.
        QCOMPARE(r.results.size(), flooded ? 1 : 0);
        r.clock.advance(500);
        QCOMPARE(r.results.size(), 1);
        QCOMPARE(r.results[0].outcome, flooded ? TransferOutcome::Flooded : TransferOutcome::Silence);
        QCOMPARE(r.results[0].receivedCount, expected + extra);
        // At the margin the reply is judged on its byte count, which is wrong; beyond it the
        // verdict is a flood.
        QCOMPARE(CheckReply(r.frame, r.results[0], "COM1").fault,
                 flooded ? ReplyFault::Flooded : ReplyFault::ByteCount);
    }

    void bytesOutsideACycleAreStoredButReportNothing()
    {
        // The receive rule holds whenever the port is open.
        RecRig r;
        r.port.setDeviceName("COM1");
        r.port.open();
        r.port.receive(QByteArray("\xA6\xA6", 2));
        r.clock.advance(1);
        QCOMPARE(r.received(), 2);
        QCOMPARE(r.port.callsOf("write").size(), 0); // nothing expected yet
        r.clock.advance(1000);
        QVERIFY(r.results.isEmpty());

        // After a cycle the last frame and count still pace stray bytes.
        r.start();
        // 2400 ms of reset plus 500 ms of silence.
        r.clock.advance(2900);
        QCOMPARE(r.results.size(), 1);
        r.port.receive(QByteArray("\xA6\xA6", 2));
        r.clock.advance(1);
        // A6 from the cycle plus one pacing byte for the stray pair.
        QCOMPARE(r.port.callsOf("write").size(), 2);
        r.clock.advance(1000);
        // Stray bytes after the cycle bring no second report.
        QCOMPARE(r.results.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTransferCycle)
#include "test_transfer_cycle.moc"
