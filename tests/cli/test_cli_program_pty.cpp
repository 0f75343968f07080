// The built program on a pseudo-terminal whose other end the test plays: how
// a run ends on a line that never falls silent. Real processes, so real time:
// every case here ends within a few seconds.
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

    Program(const QStringList& args, const QString& workDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QMZ4824_COM1", "QMZ4824_COM2",
                                 "QMZ4824_TRACE"})
            env.remove(QLatin1String(name));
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
};

QTEST_GUILESS_MAIN(TestCliProgramPty)
#include "test_cli_program_pty.moc"
