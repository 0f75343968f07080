// A shared history that goes away: the built program against a PostgreSQL
// server of its own (scripts/pg-test-server.sh), stopped and started again
// while a station programs simulated units on four ports, and a station
// killed while its records wait. Every unit ends up in the history once.
#include "records/record_spool.h"
#include "records/record_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>

namespace {

// Path of the server control script, built from the source directory macro. server() runs it with
// bash, followed by an action (start, stop, pause or resume) and the server's folder.
const QString Script = QStringLiteral(QMZ4824_SOURCE_DIR "/scripts/pg-test-server.sh");

// A server counts as installed when any folder exists under /usr/lib/postgresql. A missing folder
// gives an empty list just as an empty one does, and either makes initTestCase skip or fail.
bool serverInstalled()
{
    return !QDir(QStringLiteral("/usr/lib/postgresql"))
                .entryList({QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot)
                .isEmpty();
}

// Reads a station's event lines as they come.
class StationEvents {
public:
    // Only a reference to the process is kept, so a StationEvents must not outlive the QProcess it
    // reads. In the test the events are declared after the station and so are destroyed first.
    explicit StationEvents(QProcess& process) : process_(process) {}

    // Reads until `done` holds; false when the time runs out or the
    // station ends first.
    bool until(const std::function<bool()>& done, int ms)
    {
        // done() is checked before any read, so a condition that already holds returns true at
        // once. Otherwise each pass waits up to 200 ms for output and parses it. The limit counts
        // from the start: with ms = 120000 the last pass can end about 120.2 s after it.
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            // Checking for NotRunning ends the wait as soon as the station has exited, instead of
            // spinning until the time runs out.
            if (timer.elapsed() > ms || process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForReadyRead(200);
            take();
        }
        return true;
    }

    void take()
    {
        // Output arrives in chunks of any size, so bytes are collected in pending_ and only
        // complete lines are parsed. A partial last line waits there for its newline.
        pending_ += process_.readAllStandardOutput();
        qsizetype end;
        while ((end = pending_.indexOf('\n')) >= 0) {
            // A line that is not a JSON object gives an empty object, whose event is an empty
            // string, so it is dropped silently. The line and its '\n' are removed, which is the
            // end + 1 bytes.
            const QJsonObject o = QJsonDocument::fromJson(pending_.left(end)).object();
            pending_.remove(0, end + 1);
            const QString event = o.value(QLatin1String("event")).toString();
            // Only "unit" and "history" events are kept; any other event is read and discarded.
            if (event == QLatin1String("unit"))
                units << o;
            else if (event == QLatin1String("history"))
                history << o;
        }
    }

    // A missing "reachable" counts as true through the default, so only an explicit false reports
    // a loss. The answer stays true once such an event has been seen, whatever comes later.
    bool lostHistory() const
    {
        for (const QJsonObject& h : history)
            if (!h.value(QLatin1String("reachable")).toBool(true))
                return true;
        return false;
    }

    // Events in arrival order. They are public so the test's conditions can count them and look at
    // the latest one.
    QList<QJsonObject> units;
    QList<QJsonObject> history;

private:
    QProcess& process_;
    // Bytes read but not yet ended by a newline.
    QByteArray pending_;
};

} // namespace

// One server, started in initTestCase and stopped in cleanupTestCase, serves both tests, and home_
// holds state that carries over between them, since Qt runs the slots in the order they are
// declared.
class TestCliOutage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Without a server the whole class is skipped, unless QMZ4824_TEST_PG_REQUIRED holds a
        // nonzero integer; then the missing server is a failure.
        if (!serverInstalled()) {
            if (qEnvironmentVariableIntValue("QMZ4824_TEST_PG_REQUIRED"))
                QFAIL("no PostgreSQL server installed (Debian package postgresql)");
            QSKIP("no PostgreSQL server installed");
        }
        QVERIFY(home_.isValid() && serverHome_.isValid());
        // A folder of its own: the script hands it to the server's user.
        serverDir_ = serverHome_.path();
        QString out;
        // On success the script prints the connection URL, which is read after trimming. On
        // failure `out` holds both stdout and stderr and becomes the message.
        QVERIFY2(server(QStringLiteral("start"), &out), qPrintable(out));
        url_ = out.trimmed();
        QVERIFY(url_.startsWith(QLatin1String("postgresql://")));
        // The settings file used by the station, written with CR LF line ends.
        QFile unit(home_.filePath(QStringLiteral("unit.dig")));
        QVERIFY(unit.open(QIODevice::WriteOnly));
        unit.write("4824-1\r\nV0.3\r\nCOM1\r\n1\r\n1\r\n    4\r\n    0\r\n   20\r\n 1000\r\n   10\r\ndevice on\r\n"
                   "signal on\r\n  800\r\n  700\r\ngwnorm\r\n+\r\n\r\n\r\n\r\n");
    }

    void cleanupTestCase()
    {
        // url_ is set only after a successful start, so a skipped or failed start leaves no server
        // to stop.
        if (!url_.isEmpty())
            server(QStringLiteral("stop"), nullptr);
    }

    // The server stopped while the station programs: the units go on, the
    // events say the records wait, and once the server is back they are in
    // the history. Stopped again and the station killed: the next start of
    // the program forwards what waited, the unfinished runs as interrupted.
    void stationThroughAnOutageAndAKill()
    {
        QProcess station;
        station.setProcessEnvironment(environment());
        QStringList args{QStringLiteral("station")};
        // Four simulated ports, 31 to 34. Each wait below therefore asks for four more unit
        // events, one round across the ports.
        for (int port = 31; port <= 34; ++port)
            args << QStringLiteral("--port") << QStringLiteral("sim:%1:line=0.2/0.2").arg(port);
        args << home_.filePath(QStringLiteral("unit.dig")) << QStringLiteral("--db") << url_
             << QStringLiteral("--events");
        station.start(QStringLiteral(QMZ4824_PROGRAM), args);
        QVERIFY(station.waitForStarted());
        StationEvents events(station);
        // If a failed check returns early, the guard kills a station that is still running, so no
        // process outlives the test.
        const auto killStation = qScopeGuard([&] {
            if (station.state() != QProcess::NotRunning) {
                station.kill();
                station.waitForFinished();
            }
        });

        QVERIFY2(events.until([&] { return events.units.size() >= 4; }, 120000), station.readAllStandardError());
        QString out;
        // With the server paused, the station must finish four more units and report at least one
        // history event with reachable false: it keeps programming while its records wait.
        QVERIFY2(server(QStringLiteral("pause"), &out), qPrintable(out));
        const qsizetype online = events.units.size();
        QVERIFY2(events.until([&] { return events.units.size() >= online + 4 && events.lostHistory(); }, 120000),
                 station.readAllStandardError());
        QVERIFY2(server(QStringLiteral("resume"), &out), qPrintable(out));
        // Only history events newer than `reports` count. history.last() cannot be empty here,
        // because lostHistory() above needed at least one history event.
        const qsizetype reports = events.history.size();
        QVERIFY2(events.until(
                     [&] {
                         const QJsonObject& last = events.history.last();
                         return events.history.size() > reports && last.value(QLatin1String("reachable")).toBool()
                                && last.value(QLatin1String("waiting")).toInt() == 0;
                     },
                     60000),
                 station.readAllStandardError());

        // A second outage. After four more units the station gets SIGKILL, which it cannot catch,
        // so the finished units' records are left waiting and any run under way gets no end.
        QVERIFY2(server(QStringLiteral("pause"), &out), qPrintable(out));
        const qsizetype before = events.units.size();
        QVERIFY2(events.until([&] { return events.units.size() >= before + 4; }, 120000),
                 station.readAllStandardError());
        ::kill(pid_t(station.processId()), SIGKILL);
        QVERIFY(station.waitForFinished());
        // Parses the output still unread after the kill, so passedEvents counts every unit the
        // station reported.
        events.take();
        QVERIFY2(server(QStringLiteral("resume"), &out), qPrintable(out));

        // The next start (here: reading the history) forwards what waited.
        QProcess history;
        history.setProcessEnvironment(environment());
        history.start(QStringLiteral(QMZ4824_PROGRAM),
                      {QStringLiteral("history"), QStringLiteral("--db"), url_, QStringLiteral("--json")});
        QVERIFY(history.waitForFinished(60000));
        QCOMPARE(history.exitCode(), 0);
        const QJsonArray records = QJsonDocument::fromJson(history.readAllStandardOutput()).array();

        // Units the station reported as ok; the history must hold exactly as many ok records.
        int passedEvents = 0;
        for (const QJsonObject& u : events.units)
            passedEvents += u.value(QLatin1String("result")).toString() == QLatin1String("ok") ? 1 : 0;
        int passed = 0;
        int interrupted = 0;
        QSet<QString> runs;
        for (const QJsonValue& v : records) {
            const QJsonObject r = v.toObject();
            // A run is keyed by its port and start time. A key seen twice would mean one record
            // was forwarded twice.
            const QString run = r.value(QLatin1String("port")).toString()
                                + r.value(QLatin1String("started")).toString();
            QVERIFY2(!runs.contains(run), qPrintable(run)); // once
            runs.insert(run);
            QVERIFY(r.value(QLatin1String("before")).isArray()); // words before kept
            if (r.value(QLatin1String("result")).toString() == QLatin1String("ok")) {
                ++passed;
                QVERIFY(r.value(QLatin1String("readBack")).isArray());
            } else {
                QCOMPARE(r.value(QLatin1String("result")).toString(), QStringLiteral("interrupted"));
                ++interrupted;
            }
        }
        QCOMPARE(passed, passedEvents);
        // The three waits together asked for twelve unit events; this expects at least twelve ok
        // records.
        QVERIFY(passed >= 12);
        // At most one unfinished run per port, and there are four ports.
        QVERIFY(interrupted <= 4); // the runs under way when it was killed

        // The spool is read from the state folder that environment() sets. For this server's
        // target, named by its display name, no record may still wait.
        RecordSpool spool;
        QString error;
        QVERIFY(spool.open(home_.filePath(QStringLiteral("state/QMZ4824/spool.sqlite")), &error));
        QCOMPARE(spool.backlog(targetOf(url_).displayName(), &error)->records, 0);
    }

    // With the server away, --offline=stop touches no unit, and records
    // that have waited longer than --spool-max stop the line.
    void offlineLimits()
    {
        QString out;
        QVERIFY2(server(QStringLiteral("pause"), &out), qPrintable(out));
        // The guard resumes the server on every return, a failed check included, so
        // cleanupTestCase can still stop it.
        const auto resume = qScopeGuard([this] { server(QStringLiteral("resume"), nullptr); });
        const QString file = home_.filePath(QStringLiteral("unit.dig"));

        QProcess stop;
        stop.setProcessEnvironment(environment());
        stop.start(QStringLiteral(QMZ4824_PROGRAM),
                   {QStringLiteral("write"), file, QStringLiteral("--port"), QStringLiteral("sim:41"),
                    QStringLiteral("--db"), url_, QStringLiteral("--offline=stop")});
        QVERIFY(stop.waitForFinished(60000));
        // With the server away and --offline=stop, the run must end with code 6, and no state file
        // for sim:41 may appear.
        QCOMPARE(stop.exitCode(), 6);
        QVERIFY(!QFileInfo::exists(home_.filePath(QStringLiteral("state/QMZ4824/sim-41.json"))));

        // The same arguments serve two runs on sim:42. The first spools its record and exits 0.
        // After the 1.2 s wait that record is older than the 1 s limit, so the second run must end
        // with 6 and name --spool-max.
        const QStringList spooled{QStringLiteral("write"),       file,
                                  QStringLiteral("--port"),      QStringLiteral("sim:42"),
                                  QStringLiteral("--db"),        url_,
                                  QStringLiteral("--spool-max"), QStringLiteral("1s")};
        QProcess first;
        first.setProcessEnvironment(environment());
        first.start(QStringLiteral(QMZ4824_PROGRAM), spooled);
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        QTest::qWait(1200); // the spool's limit is wall-clock time
        QProcess second;
        second.setProcessEnvironment(environment());
        second.start(QStringLiteral(QMZ4824_PROGRAM), spooled);
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 6);
        QVERIFY(second.readAllStandardError().contains("--spool-max"));
    }

private:
    static DatabaseTarget targetOf(const QString& url)
    {
        QString error;
        return *parseDatabaseUrl(url, &error);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Display, port, trace, logging and database variables from the calling shell are removed,
        // so no window opens and only the arguments decide the target.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QMZ4824_COM1", "QMZ4824_TRACE",
                                 "QT_LOGGING_RULES", "QMZ4824_DB"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // The XDG folders point into home_, so the spool and the simulated units' state live there
        // and are shared by every run in the class.
        env.insert(QStringLiteral("XDG_STATE_HOME"), home_.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        return env;
    }

    bool server(const QString& action, QString* out) const
    {
        QProcess p;
        p.start(QStringLiteral("bash"), {Script, action, serverDir_});
        // Waits up to 120 s. A timeout, a crash or a nonzero exit code each count as failure, and
        // the output is collected in every case when `out` is given.
        const bool ended = p.waitForFinished(120000);
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir home_;
    QTemporaryDir serverHome_;
    QString serverDir_;
    QString url_;
};

QTEST_GUILESS_MAIN(TestCliOutage)
#include "test_cli_outage.moc"
