/*
 * Checks the frame and reply handling of the link. BuildFrame lays sixteen parameter words out as
 * cells: a start value, 32 zero cells, then each word low byte first. CheckReply reads a
 * TransferResult and returns a verdict with user lines and a fault. It judges the two echo cells,
 * the received count against the expected count, and whether the line flooded. ReceiveBuffer
 * stores incoming bytes into cells across transfers; its echo cells can be cleared and its count
 * restarted. DecodeReply takes the meter's answers out of the interleaved reply cells and rebuilds
 * the words.
 */
#include "link/transfer_frame.h"

#include <QTest>

Q_DECLARE_METATYPE(TransferOutcome)
Q_DECLARE_METATYPE(ReplyFault)

namespace {

// Sets only the two echo cells and the two counts; everything else in the result stays as
// default-constructed, and checkReply sets the outcome afterwards.
TransferResult replyOf(int cell0, int cell1, int expected, int received)
{
    TransferResult r;
    r.reply[InterfaceEchoCell] = quint16(cell0);
    r.reply[MeterEchoCell] = quint16(cell1);
    r.expectedCount = expected;
    r.receivedCount = received;
    return r;
}

} // namespace

class TestFrames : public QObject {
    Q_OBJECT
private slots:
    void buildFrameLaysOutStartZerosAndWordsLowByteFirst()
    {
        ParameterWords block{};
        block[0] = 0xFFFF;
        block[1] = 0x1234;
        block[15] = 0x00FF;
        const Frame f = BuildFrame(block);

        // Word n goes to cells 33+2n (low) and 34+2n (high), so word 15 ends at cell 64 and cell
        // 65 stays zero.
        QCOMPARE(f.cells[0], quint16(0xA6));
        for (int i = 1; i <= 32; ++i)
            QCOMPARE(f.cells[i], quint16(0));
        QCOMPARE(f.cells[33], quint16(0xFF)); // 0xFFFF goes out as FF FF
        QCOMPARE(f.cells[34], quint16(0xFF));
        QCOMPARE(f.cells[35], quint16(0x34));
        QCOMPARE(f.cells[36], quint16(0x12));
        QCOMPARE(f.cells[63], quint16(0xFF));
        QCOMPARE(f.cells[64], quint16(0x00));
        QCOMPARE(f.cells[65], quint16(0));
    }

    void checkReply_data()
    {
        QTest::addColumn<int>("cell0");
        QTest::addColumn<int>("cell1");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("received");
        QTest::addColumn<TransferOutcome>("outcome");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<ReplyFault>("fault");

        const QString iface = "Interface... O.K.";
        const QString line = QString::fromUtf8("Übertragungsstrecke... O.K.");
        const QString noIface = "kein Interface auf COM2 gefunden";
        const QString noLine = QString::fromUtf8("Fehler auf Übertragungsstrecke");
        const QString flood = "Leitung sendet ununterbrochen";
        const auto silent = TransferOutcome::Silence;
        const auto flooded = TransferOutcome::Flooded;
        // A read expects 66 bytes and a write 130. Exactly one byte over passes (67, 131); one
        // under or two over fails with ByteCount.
        QTest::newRow("read 66") << 0xA6 << 0xA6 << 66 << 66 << silent << QStringList{iface, line, "Daten... O.K."}
                                 << ReplyFault::None;
        QTest::newRow("read 67") << 0xA6 << 0xA6 << 66 << 67 << silent << QStringList{iface, line, "Daten... O.K."}
                                 << ReplyFault::None;
        QTest::newRow("read 65") << 0xA6 << 0xA6 << 66 << 65 << silent << QStringList{iface, line, "Fehler Empfang"}
                                 << ReplyFault::ByteCount;
        QTest::newRow("read 68") << 0xA6 << 0xA6 << 66 << 68 << silent << QStringList{iface, line, "Fehler Empfang"}
                                 << ReplyFault::ByteCount;
        QTest::newRow("write 130") << 0xA6 << 0xA6 << 130 << 130 << silent << QStringList{iface, line, "Daten... O.K."}
                                   << ReplyFault::None;
        QTest::newRow("write 131") << 0xA6 << 0xA6 << 130 << 131 << silent << QStringList{iface, line, "Daten... O.K."}
                                   << ReplyFault::None;
        QTest::newRow("write 66") << 0xA6 << 0xA6 << 130 << 66 << silent << QStringList{iface, line, "Fehler Empfang"}
                                  << ReplyFault::ByteCount;
        // The echoes are checked in order: a bad interface echo gives only the one line naming the
        // port, while a bad meter echo follows the interface line.
        QTest::newRow("no meter") << 0xA6 << 0x00 << 66 << 66 << silent << QStringList{iface, noLine}
                                  << ReplyFault::NoMeter;
        QTest::newRow("no interface") << 0x00 << 0xA6 << 66 << 66 << silent << QStringList{noIface}
                                      << ReplyFault::NoInterface;
        // A line that kept sending fails after its echoes, even with a count
        // that would pass (ended by the time bound).
        QTest::newRow("flooded, count right")
            << 0xA6 << 0xA6 << 66 << 66 << flooded << QStringList{iface, line, flood} << ReplyFault::Flooded;
        // Flooded wins over any count, here 400 for a write, and its line comes after whatever the
        // echo checks reported.
        QTest::newRow("flooded write") << 0xA6 << 0xA6 << 130 << 400 << flooded << QStringList{iface, line, flood}
                                       << ReplyFault::Flooded;
        // 0x55 is neither the start value nor zero, yet it fails the echo check like 0x00 does.
        QTest::newRow("flooded, no meter")
            << 0xA6 << 0x55 << 66 << 90 << flooded << QStringList{iface, noLine, flood} << ReplyFault::Flooded;
        QTest::newRow("flooded, no interface")
            << 0x55 << 0x55 << 66 << 90 << flooded << QStringList{noIface, flood} << ReplyFault::Flooded;
    }
    void checkReply()
    {
        QFETCH(int, cell0);
        QFETCH(int, cell1);
        QFETCH(int, expected);
        QFETCH(int, received);
        QFETCH(TransferOutcome, outcome);
        QFETCH(ReplyFault, fault);
        TransferResult result = replyOf(cell0, cell1, expected, received);
        result.outcome = outcome;
        // The frame holds all-zero words; "COM2" is the name that goes into the no-interface line.
        const ReplyVerdict v = CheckReply(BuildFrame(ParameterWords{}), result, "COM2");
        QTEST(v.lines, "lines");
        QCOMPARE(v.fault, fault);
        // ok must agree with the fault: true only for ReplyFault::None.
        QCOMPARE(v.ok, fault == ReplyFault::None);
    }

    void newFrameClearsOnlyTheEchoCells()
    {
        // A good transfer, then a new frame and nothing received: the echo
        // cells are cleared, so the stale echo does not count; the other
        // cells keep what the earlier transfer left.
        ReceiveBuffer buffer;
        // Cells 0 and 1 get the start value as good echoes, and cell i otherwise holds i.
        for (int i = 0; i < 66; ++i)
            buffer.store(i < 2 ? 0xA6 : quint8(i));
        // Aggregate order: outcome, reply cells, received count, expected count, and a last member
        // left empty.
        TransferResult first{TransferOutcome::Silence, buffer.cells(), buffer.count(), ReadExpectedCount, {}};
        QVERIFY(CheckReply(BuildFrame({}), first, "COM1").ok);

        // Both steps come before the next transfer: without clearing, the old 0xA6 echoes would
        // still pass the echo check.
        buffer.clearEchoCells();
        buffer.restartCount();
        TransferResult second{TransferOutcome::Silence, buffer.cells(), buffer.count(), ReadExpectedCount, {}};
        const ReplyVerdict v = CheckReply(BuildFrame({}), second, "COM1");
        // The cleared interface echo fails first, so only the no-interface line appears, naming
        // COM1.
        QCOMPARE(v.lines, QStringList{"kein Interface auf COM1 gefunden"});
        QVERIFY(!v.ok);
        // Cells 2 and 65 still hold the values 2 and 65 from the first transfer.
        QCOMPARE(buffer.cells()[2], quint16(2));
        QCOMPARE(buffer.cells()[65], quint16(65));
    }

    void decodeWorkedExampleOfARead()
    {
        // The meter stores word 0 = 0x1234, word 1 = 0x0005, word 15 = 0x8000
        // (cells 0x00 low, 0x80 high). The reply interleaves interface echoes
        // (0 for the zero bytes) with the meter's answers.
        ParameterWords meter{};
        meter[0] = 0x1234;
        meter[1] = 0x0005;
        meter[15] = 0x8000;
        // The reply opens with the two echoes of the start value.
        QByteArray reply("\xA6\xA6", 2);
        // For each zero byte k of the frame, the interface echoes 0 and the meter answers a byte
        // of word (k-1)/2: the low byte when k-1 is even. So k=1 gives 00 34 and k=2 gives 00 12.
        for (int k = 1; k <= 32; ++k) {
            const quint16 w = meter[size_t((k - 1) / 2)];
            reply.append(char(0x00));
            reply.append(char((k - 1) % 2 == 0 ? w & 0xFF : w >> 8));
        }
        // Word 0 lands in bytes 2..5 (00 34 00 12) and word 1 in bytes 6..9 (00 05 00 00).
        QCOMPARE(reply.left(10), QByteArray("\xA6\xA6\x00\x34\x00\x12\x00\x05\x00\x00", 10));
        ReceiveBuffer buffer;
        for (char b : reply)
            buffer.store(quint8(b));
        // The answers sit at the odd cells: word n low at 3+4n and high at 5+4n, so word 0 uses
        // cells 3 and 5.
        QCOMPARE(buffer.cells()[replyLowCell(0)], quint16(0x34));
        QCOMPARE(buffer.cells()[replyHighCell(0)], quint16(0x12));
        // Cells 7 and 9 hold word 1 (0x0005), low then high.
        QCOMPARE(buffer.cells()[7], quint16(0x05));
        QCOMPARE(buffer.cells()[9], quint16(0x00));
        // Word 15 comes from cells 63 (0x00) and 65 (0x80), giving 0x8000.
        QCOMPARE(DecodeReply(buffer.cells()), meter);
    }

    void shortReadDecodesWhatEarlierTransfersLeft()
    {
        ReceiveBuffer buffer;
        // Stands for an earlier full transfer that left 0x11 in all 66 cells.
        for (int i = 0; i < 66; ++i)
            buffer.store(0x11);
        buffer.clearEchoCells();
        buffer.restartCount();
        // Six bytes fill cells 0 to 5, which reaches the high byte of word 0 at cell 5.
        for (int i = 0; i < 6; ++i) // echoes and word 0's low byte, then silence
            buffer.store(0x22);
        const ParameterWords words = DecodeReply(buffer.cells());
        QCOMPARE(words[0], quint16(0x2222)); // cells 3 and 5 are new
        QCOMPARE(words[1], quint16(0x1111)); // cells 7 and 9 are left over
    }

    void bytesBeyondTheBufferAreCountedNotStored()
    {
        // A write's reply (130, or 131 with the tolerated extra byte) and a
        // noisy line beyond it.
        ReceiveBuffer buffer;
        // The count takes in every byte; only the storing stops.
        for (int i = 0; i < 300; ++i)
            buffer.store(quint8(i));
        QCOMPARE(buffer.count(), 300);
        // Cells keep the byte that first reached them, so cell 127 holds byte 127.
        QCOMPARE(buffer.cells()[127], quint16(127));
        QCOMPARE(buffer.cells()[0], quint16(0));
    }
};

QTEST_GUILESS_MAIN(TestFrames)
#include "test_frames.moc"
