#include "link/transfer_state.h"

#include <QTest>

class TestFrames : public QObject {
    Q_OBJECT
private slots:
    void buildFrameLaysOutStartZerosAndWordsLowByteFirst()
    {
        TransferState s;
        s.ReceiveBuffer[0] = 0xA6;
        s.ReceiveBuffer[1] = 0xA6;
        s.ReceiveBuffer[2] = 0x77;
        s.SendBuffer[5] = 0x99;
        ParameterWords block{};
        block[0] = 0xFFFF;
        block[1] = 0x1234;
        block[15] = 0x00FF;
        BuildFrame(s, block);

        QCOMPARE(s.ReceiveBuffer[0], quint16(0));
        QCOMPARE(s.ReceiveBuffer[1], quint16(0));
        QCOMPARE(s.ReceiveBuffer[2], quint16(0x77)); // other cells keep what was there
        QCOMPARE(s.SendBuffer[0], quint16(0xA6));
        for (int i = 1; i <= 32; ++i)
            QCOMPARE(s.SendBuffer[i], quint16(0));
        QCOMPARE(s.SendBuffer[33], quint16(0xFF)); // 0xFFFF goes out as FF FF
        QCOMPARE(s.SendBuffer[34], quint16(0xFF));
        QCOMPARE(s.SendBuffer[35], quint16(0x34));
        QCOMPARE(s.SendBuffer[36], quint16(0x12));
        QCOMPARE(s.SendBuffer[63], quint16(0xFF));
        QCOMPARE(s.SendBuffer[64], quint16(0x00));
    }

    void checkReply_data()
    {
        QTest::addColumn<int>("cell0");
        QTest::addColumn<int>("cell1");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("received");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("ok");

        const QString iface = "Interface... O.K.";
        const QString line = QString::fromUtf8("Übertragungsstrecke... O.K.");
        const QString noIface = "kein Interface auf COM2 gefunden";
        QTest::newRow("read 66") << 0xA6 << 0xA6 << 66 << 66 << QStringList{iface, line, "Daten... O.K."} << true;
        QTest::newRow("read 67") << 0xA6 << 0xA6 << 66 << 67 << QStringList{iface, line, "Daten... O.K."} << true;
        QTest::newRow("read 65") << 0xA6 << 0xA6 << 66 << 65 << QStringList{iface, line, "Fehler Empfang"} << false;
        QTest::newRow("read 68") << 0xA6 << 0xA6 << 66 << 68 << QStringList{iface, line, "Fehler Empfang"} << false;
        QTest::newRow("write 130") << 0xA6 << 0xA6 << 130 << 130 << QStringList{iface, line, "Daten... O.K."} << true;
        QTest::newRow("write 131") << 0xA6 << 0xA6 << 130 << 131 << QStringList{iface, line, "Daten... O.K."} << true;
        QTest::newRow("write 66") << 0xA6 << 0xA6 << 130 << 66 << QStringList{iface, line, "Fehler Empfang"} << false;
        QTest::newRow("no meter") << 0xA6 << 0x00 << 66 << 66
                                  << QStringList{iface, QString::fromUtf8("Fehler auf Übertragungsstrecke")} << false;
        QTest::newRow("no interface") << 0x00 << 0xA6 << 66 << 66 << QStringList{noIface} << false;
    }
    void checkReply()
    {
        QFETCH(int, cell0);
        QFETCH(int, cell1);
        QFETCH(int, expected);
        QFETCH(int, received);
        TransferState s;
        BuildFrame(s, ParameterWords{});
        s.TransferOk = true; // a stale verdict must not survive
        s.ReceiveBuffer[0] = quint16(cell0);
        s.ReceiveBuffer[1] = quint16(cell1);
        s.ExpectedCount = expected;
        s.ReceivedCount = received;
        QTEST(CheckReply(s, "COM2"), "lines");
        QTEST(s.TransferOk, "ok");
    }

    void noInterfaceAfterAnEarlierGoodEcho()
    {
        // A good transfer, then a new frame and nothing received: cell 0 is
        // cleared by the frame, so the stale echo does not count.
        TransferState s;
        BuildFrame(s, ParameterWords{});
        s.ExpectedCount = ReadExpectedCount;
        s.ReceivedCount = 0;
        for (int i = 0; i < 66; ++i)
            s.storeReceived(i < 2 ? 0xA6 : 0);
        CheckReply(s, "COM1");
        QVERIFY(s.TransferOk);

        BuildFrame(s, ParameterWords{});
        s.ReceivedCount = 0;
        QCOMPARE(CheckReply(s, "COM1"), QStringList{"kein Interface auf COM1 gefunden"});
        QVERIFY(!s.TransferOk);
    }

    void decodeWorkedExampleOfARead()
    {
        // The meter stores word 0 = 0x1234, word 1 = 0x0005, word 15 = 0x8000
        // (cells 0x00 low, 0x80 high). The reply interleaves interface echoes
        // (0 for the zero bytes) with the meter's answers.
        TransferState s;
        ParameterWords meter{};
        meter[0] = 0x1234;
        meter[1] = 0x0005;
        meter[15] = 0x8000;
        QByteArray reply("\xA6\xA6", 2);
        for (int k = 1; k <= 32; ++k) {
            const quint16 w = meter[size_t((k - 1) / 2)];
            reply.append(char(0x00));
            reply.append(char((k - 1) % 2 == 0 ? w & 0xFF : w >> 8));
        }
        QCOMPARE(reply.left(10), QByteArray("\xA6\xA6\x00\x34\x00\x12\x00\x05\x00\x00", 10));
        for (char b : reply)
            s.storeReceived(quint8(b));
        QCOMPARE(s.ReceiveBuffer[3], quint16(0x34));
        QCOMPARE(s.ReceiveBuffer[5], quint16(0x12));
        QCOMPARE(s.ReceiveBuffer[7], quint16(0x05));
        QCOMPARE(s.ReceiveBuffer[9], quint16(0x00));
        QCOMPARE(DecodeReply(s), meter);
        QCOMPARE(s.ReplyWords, meter);
    }

    void bytesBeyondTheBufferAreCountedNotStored()
    {
        // A write's reply (130, or 131 with the tolerated extra byte) and a
        // noisy line beyond it: the fields behind the buffer stay intact.
        TransferState s;
        s.ExpectedCount = WriteExpectedCount;
        for (int i = 0; i < 300; ++i)
            s.storeReceived(quint8(i));
        QCOMPARE(s.ReceivedCount, 300);
        QCOMPARE(s.ExpectedCount, WriteExpectedCount);
        QCOMPARE(s.ReplyWords, ParameterWords{});
        QCOMPARE(s.ReceiveBuffer[127], quint16(127));
        QCOMPARE(s.ReceiveBuffer[0], quint16(0));
    }
};

QTEST_GUILESS_MAIN(TestFrames)
#include "test_frames.moc"
