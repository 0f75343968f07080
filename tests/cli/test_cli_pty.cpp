#include "cli_fixture.h"
#include "link/real_serial_port.h"
#include "meter_stand_in.h"
#include "programming/device_parameter_block.h"

#include <QDir>
#include <QTest>

// The command line against a real serial port: a pseudo-terminal whose other
// end plays the programming interface and the meter. The manual clock only
// steps when the line has gone quiet, so every byte has been answered before
// the silence time-out can fall due.
namespace {

struct PtyBench {
    PtyPair pty;
    CliFixture f;
    std::unique_ptr<MeterStandIn> meter;

    PtyBench()
    {
        pty.holdSlave(); // closing and reopening the port must not hang the line up
        meter = std::make_unique<MeterStandIn>(pty, f.clock);
        f.step = [this] {
            int quiet = 0;
            int taken = meter->bytesTaken();
            for (int i = 0; i < 2000 && quiet < 3; ++i) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                QTest::qWait(1);
                quiet = meter->bytesTaken() == taken ? quiet + 1 : 0;
                taken = meter->bytesTaken();
            }
            const qint64 due = f.clock.nextDue();
            if (due >= 0)
                f.clock.advance(due);
        };
    }

    CliResult run(QStringList args)
    {
        args << "--port" << pty.slavePath();
        return f.run(args);
    }

    // How many descriptors of this process lead to the pty's slave: the one
    // the bench holds, and the port's while it is open.
    int slaveDescriptors() const
    {
        int n = 0;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot))
            n += QFile::symLinkTarget(fds.filePath(fd)) == pty.slavePath();
        return n;
    }
};

} // namespace

class TestCliPty : public QObject {
    Q_OBJECT
private slots:
    void readWriteVerifyThroughARealPort()
    {
        PtyBench b;
        QVERIFY(b.pty.isValid());
        const MeterStandIn::Words before = b.meter->words;

        const CliResult read = b.run({"read"});
        QCOMPARE(read.outcome, CliOutcome::Ok);
        QCOMPARE(*read.words, ParameterWords(before));
        QVERIFY(read.details.join('\n').contains(QStringLiteral("Pseudo-Terminal")));
        QCOMPARE(b.meter->framesStored(), 0);

        const QString file = b.f.writeFile("unit.dig", unitFile());
        const CliResult verify = b.run({"verify", file});
        QCOMPARE(verify.outcome, CliOutcome::Differences);
        QCOMPARE(b.meter->framesStored(), 0);

        const CliResult write = b.run({"write", file});
        QCOMPARE(write.outcome, CliOutcome::Ok);
        QCOMPARE(b.meter->framesStored(), 1);
        QCOMPARE(ParameterWords(b.meter->words), *write.written);
        QCOMPARE(*write.readBack, *write.written);
        QCOMPARE(write.written->at(OffsetWord), before[OffsetWord]);

        QCOMPARE(b.run({"verify", file}).outcome, CliOutcome::Ok);

        const CliResult cal = b.run({"calibrate", file, "--offset-reading", "-2", "--gain-reading", "2010"});
        QCOMPARE(cal.outcome, CliOutcome::Ok);
        QCOMPARE(b.meter->framesStored(), 4); // initial values, offset, everything
        QCOMPARE(b.meter->words[OffsetWord], quint16(-2));
    }

    void failuresThroughARealPort_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("outcome");
        QTest::newRow("no interface") << "noInterface" << int(CliOutcome::NoInterface);
        QTest::newRow("meter silent") << "noMeter" << int(CliOutcome::MeterSilent);
        QTest::newRow("write broken half-way") << "break" << int(CliOutcome::TransferFailed);
    }

    void failuresThroughARealPort()
    {
        QFETCH(QString, fault);
        QFETCH(int, outcome);
        PtyBench b;
        QVERIFY(b.pty.isValid());
        const MeterStandIn::Words before = b.meter->words;
        b.meter->noInterface = fault == QLatin1String("noInterface");
        b.meter->noMeter = fault == QLatin1String("noMeter");
        b.meter->breakAtFrameByte = fault == QLatin1String("break") ? 50 : 0;

        const CliResult r = b.run({"write", b.f.writeFile("unit.dig", unitFile())});
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.writeBroken, fault == QLatin1String("break"));
        QCOMPARE(b.meter->framesStored(), 0);
        QCOMPARE(b.meter->words, before);
        if (r.writeBroken) {
            QVERIFY(r.message.contains(QString::fromUtf8("beim Schreiben abgebrochen")));
            QVERIFY(r.message.contains(QStringLiteral("von 130 Bytes")));
        }
    }

    // Another port of the program on the device is refused at every step of
    // a write, also while the write has closed its port in a transfer's
    // reset; the write goes on undisturbed.
    void theDeviceIsKeptFromTheFirstTransferToTheLast()
    {
        PtyBench b;
        QVERIFY(b.pty.isValid());
        int refused = 0;
        int refusedWhileClosed = 0;
        int openedBySecond = 0;
        const std::function<void()> step = b.f.step;
        b.f.step = [&] {
            const bool closed = b.slaveDescriptors() == 1;
            RealSerialPort second;
            second.setDevicePath(b.pty.slavePath());
            second.setDeviceName("COM2");
            if (second.open()) {
                ++openedBySecond;
            } else if (second.lastFailure().kind == PortFailure::Kind::Busy
                       && second.lastFailure().holderPid == QCoreApplication::applicationPid()) {
                ++refused;
                refusedWhileClosed += closed;
            }
            second.close();
            step();
        };
        const CliResult write = b.run({"write", b.f.writeFile("unit.dig", unitFile())});
        QCOMPARE(write.outcome, CliOutcome::Ok);
        QCOMPARE(b.meter->framesStored(), 1);
        QCOMPARE(openedBySecond, 0);
        QVERIFY(refused > 0);
        QVERIFY(refusedWhileClosed > 0);

        // After the run the device is free again.
        b.f.session.reset();
        RealSerialPort next;
        next.setDevicePath(b.pty.slavePath());
        next.setDeviceName("COM2");
        QVERIFY(next.open());
    }

    void aDeviceThatDoesNotExist()
    {
        CliFixture f;
        const CliResult r = f.run({"read", "--port", f.path("ttyNone")});
        QCOMPARE(r.outcome, CliOutcome::PortUnavailable);
        QCOMPARE(exitCode(r.outcome), 2);
        QVERIFY2(r.message.contains(QString::fromUtf8("kann nicht geöffnet werden")), qPrintable(r.message));
    }
};

QTEST_GUILESS_MAIN(TestCliPty)
#include "test_cli_pty.moc"
