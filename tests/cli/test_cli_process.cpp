// The built program as a process that is stopped from outside or runs out of
// disk: termination signals at several points of a write against the meter
// stand-in on a pseudo-terminal, the log on a tiny file system that is full,
// and the window closed by SIGTERM.
#include "link/clock.h"
#include "meter_stand_in.h"
#include "production/words_backup.h"
#include "pty_pair.h"
#include "records/run_record.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>

namespace {

QProcessEnvironment programEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QMZ4824_COM1", "QMZ4824_COM2",
                             "QMZ4824_TRACE", "QT_LOGGING_RULES"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

// A settings file of a unit: 4...20 mA to 0...1000 with a relay.
bool writeUnitFile(const QString& path)
{
    QFile unit(path);
    return unit.open(QIODevice::WriteOnly)
           && unit.write("4824-1\r\nV0.3\r\nCOM1\r\n1\r\n1\r\n    4\r\n    0\r\n   20\r\n 1000\r\n   10\r\n"
                         "device on\r\nsignal on\r\n  800\r\n  700\r\ngwnorm\r\n+\r\n\r\n\r\n\r\n")
                  > 0;
}

// Every line of a log parses as one JSON object.
QList<QJsonObject> logLines(const QString& path, bool* allParse)
{
    QList<QJsonObject> lines;
    *allParse = true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    while (!f.atEnd()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readLine(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            *allParse = false;
        lines << doc.object();
    }
    return lines;
}

} // namespace

class TestCliProcess : public QObject {
    Q_OBJECT
private slots:
    // SIGINT or SIGTERM sent to the process while it writes a unit: one
    // parseable record with the words before, the documented exit code, and
    // the unit written exactly once or not at all.
    void signalDuringAWrite_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("atByte"); // bytes the stand-in has taken when the signal is sent
        QTest::addColumn<int>("frames"); // frames the unit has stored at the end
        QTest::newRow("SIGTERM before the write frame") << SIGTERM << 20 << 0;
        QTest::newRow("SIGINT inside the write frame") << SIGINT << 33 + 40 << 1;
        QTest::newRow("SIGTERM after the write frame") << SIGTERM << 33 + 65 << 1;
    }
    void signalDuringAWrite()
    {
        QFETCH(int, signal);
        QFETCH(int, atByte);
        QFETCH(int, frames);
        QTemporaryDir dir;
        RealClock clock;
        PtyPair pty;
        QVERIFY(pty.isValid());
        pty.holdSlave();
        MeterStandIn meter(pty, clock);
        const MeterStandIn::Words before = meter.words;
        QVERIFY(writeUnitFile(dir.filePath("unit.dig")));

        QProcess p;
        p.setProcessEnvironment(programEnvironment());
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(QMZ4824_PROGRAM),
                {"write", "unit.dig", "--port", pty.slavePath(), "--json", "--log", "run.log"});
        QVERIFY(p.waitForStarted());
        p.closeWriteChannel();
        bool sent = false;
        for (int i = 0; i < 60000 && p.state() != QProcess::NotRunning; ++i) {
            QTest::qWait(1);
            if (!sent && meter.bytesTaken() >= atByte) {
                sent = true;
                ::kill(pid_t(p.processId()), signal);
            }
        }
        QVERIFY(sent);
        QCOMPARE(p.state(), QProcess::NotRunning);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 128 + signal);
        QCOMPARE(meter.framesStored(), frames);
        const QJsonObject json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QCOMPARE(json.value("result").toString(), QStringLiteral("interrupted"));

        bool allParse = false;
        const QList<QJsonObject> records = logLines(dir.filePath("run.log"), &allParse);
        QVERIFY(allParse);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().value("result").toString(), QStringLiteral("interrupted"));
        QCOMPARE(records.first().value("signal").toInt(), signal);
        QCOMPARE(parameterWordsFromJson(records.first().value("before")), std::optional(ParameterWords(before)));
        QCOMPARE(parameterWordsFromJson(records.first().value("after")), std::optional(ParameterWords(meter.words)));
    }

    // A log on a file system that is full: the record is not half written,
    // the failure is exit 5 with the system's message, and the record with
    // the words before goes to standard error. With room again the next
    // record follows on a line of its own.
    void logOnAFullFileSystem()
    {
        QTemporaryDir dir;
        const QString tiny = dir.filePath("tiny");
        QVERIFY(QDir().mkdir(tiny));
        if (::mount("tmpfs", QFile::encodeName(tiny).constData(), "tmpfs", 0, "size=8k,mode=0777") != 0)
            QSKIP("a tmpfs cannot be mounted here (needs root)");
        const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(tiny).constData(), MNT_DETACH); });
        const QString log = tiny + QStringLiteral("/run.log");
        {
            // One page of earlier records, the other page taken by a filler:
            // the next record does not fit.
            QFile f(log);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray line = "{\"pad\":\"" + QByteArray(90, 'x') + "\"}\n";
            while (f.size() + line.size() <= 4000)
                f.write(line);
            QFile filler(tiny + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            QCOMPARE(filler.write(QByteArray(4096, 'f')), qint64(4096));
        }
        const qint64 sizeBefore = QFileInfo(log).size();

        QProcess p;
        p.setProcessEnvironment(programEnvironment());
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(QMZ4824_PROGRAM), {"read", "--port", "sim", "--log", log});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 5);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // The system's own words for it, in the language of this environment.
        QVERIFY2(err.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(err));
        QJsonObject record;
        for (const QString& line : err.split('\n'))
            if (line.startsWith('{'))
                record = QJsonDocument::fromJson(line.toUtf8()).object();
        QVERIFY(parameterWordsFromJson(record.value("before")).has_value());
        QCOMPARE(QFileInfo(log).size(), sizeBefore);
        bool allParse = false;
        logLines(log, &allParse);
        QVERIFY(allParse);

        QVERIFY(QFile::remove(tiny + QStringLiteral("/filler")));
        p.start(QStringLiteral(QMZ4824_PROGRAM), {"read", "--port", "sim", "--log", log});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QList<QJsonObject> lines = logLines(log, &allParse);
        QVERIFY(allParse);
        QCOMPARE(lines.last().value("result").toString(), QStringLiteral("ok"));
    }

    // SIGTERM closes the window as its close box does: the settings file is
    // saved.
    void windowClosesOnSigterm()
    {
        QTemporaryDir dir;
        QFile settings(dir.filePath("initdig.txt"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("4824-1\r\nV0.3\r\nCOM1\r\n4\r\n1\r\n    0\r\n    0\r\n   20\r\n 2000\r\n   10\r\ndevice on\r\n"
                       "signal on\r\n 2000\r\n 2000\r\ngwnorm\r\n+ / -\r\n\r\n\r\n\r\n");
        settings.close();
        const QDateTime written = QFileInfo(settings).lastModified();
        QTest::qWait(20);

        QProcess p;
        QProcessEnvironment env = programEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QMZ4824_COM1"), QStringLiteral("sim"));
        env.insert(QStringLiteral("QMZ4824_TRACE"), dir.filePath("trace.txt"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(QMZ4824_PROGRAM), QStringList{});
        QVERIFY(p.waitForStarted());
        // The port is opened once the window is up.
        for (int i = 0; i < 20000 && QFileInfo(dir.filePath("trace.txt")).size() == 0; ++i)
            QTest::qWait(1);
        QVERIFY(QFileInfo(dir.filePath("trace.txt")).size() > 0);
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFileInfo(dir.filePath("initdig.txt")).lastModified() > written);
    }

    // A station holds its ports for its whole run, also while no unit
    // answers: a second station or a command on the port is refused with
    // exit 2 naming the holder, and the port is free once it has ended.
    void stationHoldsItsPortsForItsRun()
    {
        QTemporaryDir dir;
        PtyPair pty;
        QVERIFY(pty.isValid());
        pty.holdSlave(); // nothing answers: the station waits for a unit
        QVERIFY(writeUnitFile(dir.filePath("unit.dig")));
        QProcessEnvironment env = programEnvironment();
        env.insert(QStringLiteral("QMZ4824_LOCK_DIR"), dir.path());
        env.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath("state"));
        const QStringList station{"station", dir.filePath("unit.dig"), "--port",  pty.slavePath(),
                                  "--db",    dir.filePath("h.sqlite"), "--events"};

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(QStringLiteral(QMZ4824_PROGRAM), station);
        QVERIFY(first.waitForStarted());
        const qint64 holder = first.processId();
        const auto stopFirst = qScopeGuard([&] {
            first.kill();
            first.waitForFinished();
        });
        QByteArray events;
        QTRY_VERIFY2_WITH_TIMEOUT((events += first.readAllStandardOutput()).contains("\"event\":\"port\""),
                                  first.readAllStandardError().constData(), 20000);

        for (const QStringList& args : {station, QStringList{"read", "--port", pty.slavePath(), "--no-record"}}) {
            QProcess second;
            second.setProcessEnvironment(env);
            second.start(QStringLiteral(QMZ4824_PROGRAM), args);
            QVERIFY(second.waitForFinished(30000));
            const QString err = QString::fromUtf8(second.readAllStandardError());
            QVERIFY2(second.exitCode() == 2, qPrintable(args.first() + QLatin1String(": ") + err));
            QVERIFY2(err.contains(QStringLiteral("PID %1").arg(holder)), qPrintable(err));
        }

        ::kill(pid_t(holder), SIGINT);
        QVERIFY(first.waitForFinished(30000));
        QProcess after;
        after.setProcessEnvironment(env);
        after.start(QStringLiteral(QMZ4824_PROGRAM), {"read", "--port", pty.slavePath(), "--no-record"});
        QVERIFY(after.waitForFinished(30000));
        QVERIFY(!after.readAllStandardError().contains("PID " + QByteArray::number(holder)));
    }

    // The history file removed or replaced while a run is under way: its
    // record cannot be completed where anyone will read it. The run ends
    // with record_failed (exit 6) and gives the unit's words on standard
    // error.
    void historyReplacedDuringARunFailsItsRecord()
    {
        QTemporaryDir dir;
        QVERIFY(writeUnitFile(dir.filePath("unit.dig")));
        QProcessEnvironment env = programEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath("state"));
        const QString history = dir.filePath("h.sqlite");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QMZ4824_PROGRAM),
                {"write", dir.filePath("unit.dig"), "--port", "sim:7", "--db", history, "-v"});
        QVERIFY(p.waitForStarted());
        // Once the run's first step is under way (-v names it), its record
        // is open; the read and the write take seconds after that.
        QByteArray err;
        QTRY_VERIFY_WITH_TIMEOUT(
            (err += p.readAllStandardError()).contains("qmz4824:") || p.state() != QProcess::Running, 20000);
        QVERIFY(p.state() == QProcess::Running);
        QVERIFY(QFile::rename(history, dir.filePath("h.old")));
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 6);
        const QString text = QString::fromUtf8(err + p.readAllStandardError());
        QVERIFY2(text.contains(QStringLiteral("entfernt oder ersetzt")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("0000 0000 2000")), qPrintable(text)); // the words before
    }

    // A history on a full disk: a record that could not be stored is never
    // reported as opened, and the unit is not touched.
    void historyOnAFullDiskIsNeverReportedOpened()
    {
        QTemporaryDir dir;
        const QString tiny = dir.filePath("tiny");
        QVERIFY(QDir().mkdir(tiny));
        if (::mount("tmpfs", QFile::encodeName(tiny).constData(), "tmpfs", 0, "size=512k,mode=0777") != 0)
            QSKIP("a tmpfs cannot be mounted here (needs root)");
        const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(tiny).constData(), MNT_DETACH); });
        QVERIFY(writeUnitFile(dir.filePath("unit.dig")));
        QProcessEnvironment env = programEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath("state"));
        const QString history = tiny + QStringLiteral("/h.sqlite");
        QProcess p;
        p.setProcessEnvironment(env);
        // The history made (one read recorded), then the disk filled up.
        p.start(QStringLiteral(QMZ4824_PROGRAM), {"read", "--port", "sim:8", "--db", history});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        {
            QFile filler(tiny + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        const QString meter = dir.filePath("state/QMZ4824/sim-8.json");
        const QByteArray meterBefore = [&] {
            QFile f(meter);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        p.start(QStringLiteral(QMZ4824_PROGRAM),
                {"write", dir.filePath("unit.dig"), "--port", "sim:8", "--db", history, "--json"});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput();
        const QJsonObject result = QJsonDocument::fromJson(out).object();
        if (p.exitCode() == 6) {
            // Refused: no record named, the unit untouched.
            QVERIFY2(!result.contains("record"), out.constData());
            for (const QJsonValue& line : result.value("details").toArray())
                QVERIFY2(!line.toString().contains(QStringLiteral("im Verlauf")), qPrintable(line.toString()));
            QVERIFY(!result.contains("written"));
            QFile after(meter);
            QVERIFY(!after.exists() || (after.open(QIODevice::ReadOnly) && after.readAll() == meterBefore));
            return;
        }
        // SQLite found room in what it had (its write-ahead log is reused):
        // then the record it named is really there.
        QCOMPARE(p.exitCode(), 0);
        const qint64 id = result.value("record").toInteger();
        QVERIFY(id > 0);
        QVERIFY(QFile::remove(tiny + QStringLiteral("/filler")));
        p.start(QStringLiteral(QMZ4824_PROGRAM), {"history", "--db", history, "--json"});
        QVERIFY(p.waitForFinished(60000));
        bool found = false;
        for (const QJsonValue& r : QJsonDocument::fromJson(p.readAllStandardOutput()).array())
            found = found
                    || (r.toObject().value("id").toInteger() == id
                        && r.toObject().value("result").toString() == QLatin1String("ok"));
        QVERIFY(found);
    }
};

QTEST_GUILESS_MAIN(TestCliProcess)
#include "test_cli_process.moc"
