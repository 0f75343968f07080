// The built program on a pseudo-terminal whose other end the test plays: how
// a run ends on a line that never falls silent, and two runs on one device.
// Real processes, so real time.
#include "cli_fixture.h"
#include "link/port_lock.h"
#include "link/transfer_cycle.h"
#include "meter_stand_in.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

namespace {

// The program started in the background, so the test's event loop keeps
// playing the line while it runs; killed when the test leaves early.
struct Program {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QElapsedTimer clock;

    Program(const QStringList& args, const QString& workDir, const QString& lockDir = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QMZ4824_COM1", "QMZ4824_COM2",
                                 "QMZ4824_TRACE", "QMZ4824_LOCK_DIR"})
            env.remove(QLatin1String(name));
        if (!lockDir.isEmpty())
            env.insert(QStringLiteral("QMZ4824_LOCK_DIR"), lockDir);
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(workDir);
        clock.start();
        process->start(QStringLiteral(QMZ4824_PROGRAM), args);
        process->closeWriteChannel();
    }
    ~Program()
    {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    bool running() const { return process->state() != QProcess::NotRunning; }
    int exitCode() const { return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -2; }
    QJsonObject json() const { return QJsonDocument::fromJson(process->readAllStandardOutput()).object(); }
    QString err() const { return QString::fromUtf8(process->readAllStandardError()); }
};

constexpr qint64 longestTransferMs = std::chrono::milliseconds(TransferCycle::LongestTransfer).count();

} // namespace

class TestCliProgramPty : public QObject {
    Q_OBJECT
private slots:
    // A wrong device or a shorted adapter sends without end: the read ends
    // as a failed transfer well within the cycle's bound instead of running
    // for ever.
    void aLineThatNeverFallsSilentEndsTheRead()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        QVERIFY(pty.holdSlave());
        RealClock clock;
        MeterStandIn line(pty, clock);
        line.startFlood(10, 10);
        QTemporaryDir dir;

        Program read({"read", "--port", pty.slavePath(), "--json"}, dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(!read.running(), int(longestTransferMs) + 5000);
        QVERIFY2(read.clock.elapsed() < longestTransferMs, qPrintable(QString::number(read.clock.elapsed())));
        QCOMPARE(read.exitCode(), 3);
        const QJsonObject json = read.json();
        QCOMPARE(json.value("result").toString(), QStringLiteral("transfer_failed"));
        QVERIFY2(json.value("message").toString().startsWith(QStringLiteral("Leitung sendet ununterbrochen")),
                 qPrintable(json.value("message").toString()));
        QVERIFY2(json.value("hint").toString().contains(QStringLiteral("Programmierinterface")),
                 qPrintable(json.value("hint").toString()));
    }

    // A write holds the device from its first transfer to its last: reads
    // started meanwhile are refused with exit 2 and the holder named, and send
    // nothing; the write ends as usual, having stored one frame. (That the
    // device is kept while the write's port is closed between two transfers
    // is shown step by step on the manual clock in test_cli_pty.)
    void aSecondRunOnTheDeviceIsRefused()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        QVERIFY(pty.holdSlave());
        RealClock clock;
        MeterStandIn meter(pty, clock);
        QTemporaryDir dir;
        QTemporaryDir locks;
        writeSettingsFile(dir.filePath("unit.dig"), unitFile());
        const QString lockFile = PortLock::lockFileFor(pty.slavePath(), locks.path());

        Program write({"write", "unit.dig", "--port", pty.slavePath()}, dir.path(), locks.path());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lockFile), 10000);
        const QString holder = QString::fromUtf8("%1 wird vom Programm „qmz4824“ (PID %2) belegt")
                                   .arg(pty.slavePath())
                                   .arg(write.process->processId());
        int refused = 0;
        int readAfterTheWrite = 0; // frame bytes of a read that came after the write let the device go
        while (write.running()) {
            Program read({"read", "--port", pty.slavePath()}, dir.path(), locks.path());
            QTRY_VERIFY_WITH_TIMEOUT(!read.running(), 10000);
            if (!write.running()) {
                readAfterTheWrite = read.exitCode() == 0 ? ReadExpectedCount / 2 : 0;
                break;
            }
            QCOMPARE(read.exitCode(), 2);
            QVERIFY2(read.err().contains(holder), qPrintable(read.err()));
            ++refused;
            QTest::qWait(250); // the next attempt at another moment of the write
        }
        QVERIFY(refused > 0);
        QCOMPARE(write.exitCode(), 0);
        QCOMPARE(meter.framesStored(), 1);
        // The write's read, write and read-back: no refused read sent a byte.
        QCOMPARE(meter.bytesTaken(),
                 ReadExpectedCount / 2 + WriteExpectedCount / 2 + ReadExpectedCount / 2 + readAfterTheWrite);
        QVERIFY(!QFile::exists(lockFile));
    }
};

QTEST_GUILESS_MAIN(TestCliProgramPty)
#include "test_cli_program_pty.moc"
