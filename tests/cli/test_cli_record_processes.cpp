// The history with real processes: several writing at once, one killed after
// its read, and a database that cannot be reached, on SQLite and on the
// PostgreSQL server of the test script.
#include "database_fixture.h"
#include "link/clock.h"
#include "meter_stand_in.h"
#include "production/words_backup.h"
#include "records/record_store.h"
#include "records/run_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

QProcessEnvironment programEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QMZ4824_COM1", "QMZ4824_COM2",
                             "QMZ4824_TRACE", "QT_LOGGING_RULES", "QMZ4824_DB"})
        env.remove(QLatin1String(name));
    // A fixed UTF-8 locale makes each child run alike whatever locale the host has.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

void writeUnitFile(const QString& path)
{
    QFile unit(path);
    // qFatal ends the whole test binary, since without this file every write would fail for an
    // unrelated reason.
    if (!unit.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // CRLF-separated lines written as raw bytes; the write commands load them as unit.dig from
    // their working directory.
    unit.write("4824-1\r\nV0.3\r\nCOM1\r\n1\r\n1\r\n    4\r\n    0\r\n   20\r\n 1000\r\n   10\r\ndevice on\r\n"
               "signal on\r\n  800\r\n  700\r\ngwnorm\r\n+\r\n\r\n\r\n\r\n");
}

} // namespace

class TestCliRecordProcesses : public QObject {
    Q_OBJECT
private slots:
    void fourProcessesAtOnceLoseNoRecord_data()
    {
        // Each backend row runs the test once with its own database, so both stores face the same
        // concurrent load.
        TestDatabase::addBackendColumns();
        TestDatabase::addBackendRows();
    }

    // 4 processes of 50 write runs each, all at once: 200 complete records.
    void fourProcessesAtOnceLoseNoRecord()
    {
        QFETCH(QString, backend);
        TestDatabase db;
        QMZ_TEST_DATABASE(db, backend);
        constexpr int Processes = 4;
        constexpr int Runs = 50;
        // All helpers are started before any is awaited, so their runs overlap; QProcess is a
        // QObject and cannot be copied, hence the unique_ptr.
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < Processes; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(programEnvironment());
            p->start(QStringLiteral(QMZ4824_RECORD_RUNS), {db.url(), QString::number(Runs)});
            QVERIFY(p->waitForStarted());
            processes.push_back(std::move(p));
        }
        for (auto& p : processes) {
            // Generous bound per helper, since 50 runs on a loaded server can take long.
            QVERIFY(p->waitForFinished(240000));
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                     p->readAllStandardError().constData());
        }
        QString error;
        RecordStore store;
        QVERIFY2(store.open(targetOf(db.url()), &error), qPrintable(error));
        const std::optional<QList<RunRecord>> records = store.records({}, &error);
        QVERIFY2(records, qPrintable(error));
        // 4 × 50 = 200; a lost or doubled record changes this count.
        QCOMPARE(records->size(), Processes * Runs);
        QSet<QString> units;
        QMap<qint64, int> perProcess;
        for (const RunRecord& r : *records) {
            QCOMPARE(r.state, RecordState::Complete);
            QCOMPARE(r.result, QStringLiteral("ok"));
            QVERIFY(r.wordsBefore && r.wordsWritten && r.wordsReadBack);
            units.insert(r.identity.unit);
            ++perProcess[r.identity.processId];
        }
        // 200 distinct units shows that no two runs overwrote or shared one record.
        QCOMPARE(units.size(), Processes * Runs);
        // Exactly four process ids with 50 records each ties every record to the helper that made
        // it.
        QCOMPARE(perProcess.size(), Processes);
        for (int n : perProcess)
            QCOMPARE(n, Runs);
    }

    void killedAfterItsReadLeavesAnInterruptedRecord_data()
    {
        TestDatabase::addBackendColumns();
        TestDatabase::addBackendRows();
    }

    // SIGKILL between the read and the write: nothing completes the record,
    // yet it holds the start and the words before, and the history shows it
    // interrupted once the process is gone.
    void killedAfterItsReadLeavesAnInterruptedRecord()
    {
        QFETCH(QString, backend);
        TestDatabase db;
        QMZ_TEST_DATABASE(db, backend);
        QTemporaryDir dir;
        writeUnitFile(dir.filePath("unit.dig"));
        RealClock clock;
        PtyPair pty;
        QVERIFY(pty.isValid());
        pty.holdSlave();
        MeterStandIn meter(pty, clock);
        const MeterStandIn::Words before = meter.words;

        QProcess p;
        p.setProcessEnvironment(programEnvironment());
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(QMZ4824_PROGRAM),
                {"write", "unit.dig", "--port", pty.slavePath(), "--db", db.url(), "--unit", "SN-kill"});
        QVERIFY(p.waitForStarted());
        p.closeWriteChannel();

        QString error;
        RecordStore store;
        QVERIFY2(store.open(targetOf(db.url()), &error), qPrintable(error));
        bool killed = false;
        // Polls every 2 ms, up to 20000 times, until the first record holds the words before,
        // which means the read is stored and the write not yet done.
        for (int i = 0; i < 20000 && !killed && p.state() != QProcess::NotRunning; ++i) {
            QTest::qWait(2);
            const std::optional<QList<RunRecord>> records = store.records({}, &error);
            if (records && !records->isEmpty() && records->first().wordsBefore) {
                ::kill(pid_t(p.processId()), SIGKILL);
                killed = true;
            }
        }
        QVERIFY(killed);
        QVERIFY(p.waitForFinished(10000));
        // QProcess reports a death by signal as CrashExit.
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        // Holds only if the kill landed before the meter stored a frame, so the unit stayed
        // unchanged.
        QCOMPARE(meter.framesStored(), 0);

        QProcess history;
        history.setProcessEnvironment(programEnvironment());
        // Runs after the writer is gone, so the history can judge the open record as interrupted.
        history.start(QStringLiteral(QMZ4824_PROGRAM), {"history", "--db", db.url(), "--json"});
        QVERIFY(history.waitForFinished(30000));
        QCOMPARE(history.exitCode(), 0);
        const QJsonArray records = QJsonDocument::fromJson(history.readAllStandardOutput()).array();
        QCOMPARE(records.size(), 1);
        const QJsonObject r = records.first().toObject();
        QCOMPARE(r.value("state").toString(), QStringLiteral("interrupted"));
        QCOMPARE(r.value("unit").toString(), QStringLiteral("SN-kill"));
        // The stored words must equal what the meter held before the run began.
        QCOMPARE(parameterWordsFromJson(r.value("before")), std::optional(ParameterWords(before)));
        QVERIFY(r.value("written").isNull());
        QVERIFY(r.value("ended").isNull());
        QVERIFY(!r.value("started").toString().isEmpty());
    }

    // A line must not program units it cannot record: an unreachable server
    // ends the command before a single byte reaches the port.
    void anUnreachableServerRefusesBeforeAnyByte()
    {
        QTemporaryDir dir;
        writeUnitFile(dir.filePath("unit.dig"));
        RealClock clock;
        PtyPair pty;
        QVERIFY(pty.isValid());
        pty.holdSlave();
        MeterStandIn meter(pty, clock);
        const QString server = QStringLiteral("postgresql://linie@127.0.0.1:1/verlauf");

        QProcess p;
        p.setProcessEnvironment(programEnvironment());
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(QMZ4824_PROGRAM),
                {"write", "unit.dig", "--port", pty.slavePath(), "--db", server, "--offline=stop"});
        QVERIFY(p.waitForStarted());
        p.closeWriteChannel();
        for (int i = 0; i < 30000 && p.state() != QProcess::NotRunning; ++i)
            QTest::qWait(1);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 6);
        QTest::qWait(50);
        QCOMPARE(meter.bytesTaken(), 0);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // The message must name the server URL as given, so the operator can tell which database
        // failed.
        QVERIFY2(err.contains(server) && err.contains(QLatin1String("nicht erreichbar")), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestCliRecordProcesses)
#include "test_cli_record_processes.moc"
