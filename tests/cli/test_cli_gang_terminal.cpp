// The built program on several simulated ports as a user and a script see
// it: live lines redrawn in place on a terminal, JSON lines with --events.
#include "pty_pair.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

QProcessEnvironment programEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QMZ4824_COM1", "QMZ4824_COM2",
                             "QMZ4824_TRACE", "QT_LOGGING_RULES", "QMZ4824_DB", "QMZ4824_SIM2"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home);
    return env;
}

} // namespace

class TestCliGangTerminal : public QObject {
    Q_OBJECT
private slots:
    // On a terminal: one line per port, redrawn in place (cursor up, line
    // cleared), then the summary.
    void liveLinesOnATerminal()
    {
        QTemporaryDir home;
        PtyPair terminal;
        QVERIFY(terminal.isValid());
        QProcess p;
        QProcessEnvironment env = programEnvironment(home.path());
        env.insert(QStringLiteral("TERM"), QStringLiteral("xterm"));
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(terminal.slavePath());
        p.start(QStringLiteral(QMZ4824_PROGRAM), {"read", "--port", "sim:1=SN-1", "--port", "sim:2:absent"});
        QVERIFY(p.waitForStarted());
        for (int i = 0; i < 30000 && p.state() != QProcess::NotRunning; ++i) {
            QTest::qWait(1);
            terminal.received();
        }
        QCOMPARE(p.exitCode(), 3);
        const QString shown = QString::fromUtf8(terminal.received());
        QVERIFY2(shown.contains(QLatin1String("\033[2A")), qPrintable(shown.left(400)));
        QVERIFY(shown.contains(QLatin1String("\r\033[K")));
        QVERIFY(shown.contains(QLatin1String("sim:1 (SN-1)")));
        QVERIFY(shown.contains(QString::fromUtf8("liest")));
        QVERIFY(shown.contains(QLatin1String("sim:2:absent")));
        // The last drawing: both ports ended; then the summary.
        const qsizetype last = shown.lastIndexOf(QLatin1String("\033[2A"));
        const QString end = shown.mid(last);
        QVERIFY2(end.contains(QLatin1String("ok")) && end.contains(QLatin1String("meter_silent")), qPrintable(end));
        QVERIFY(end.contains(QString::fromUtf8("1 von 2 Geräten erfolgreich")));
    }

    // A station whose file cannot be programmed does not start: every unit
    // put on would fail.
    void stationRefusesAFileItCannotProgram()
    {
        QTemporaryDir home;
        QProcess p;
        p.setProcessEnvironment(programEnvironment(home.path()));
        p.start(QStringLiteral(QMZ4824_PROGRAM), {"station", home.filePath("fehlt.dig"), "--port", "sim:1"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 5);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(QLatin1String("fehlt.dig")) && err.contains(QLatin1String("nicht gestartet")),
                 qPrintable(err));
    }

    // --events: every line one JSON object, the ports' progress and ends,
    // and the summary last.
    void eventLinesForAScript()
    {
        QTemporaryDir home;
        QProcess p;
        p.setProcessEnvironment(programEnvironment(home.path()));
        p.start(QStringLiteral(QMZ4824_PROGRAM), {"read", "--port", "sim:1", "--port", "sim:2", "--events"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
        QVERIFY(lines.size() > 4);
        QStringList ended;
        for (const QByteArray& line : lines) {
            QJsonParseError error;
            const QJsonObject o = QJsonDocument::fromJson(line, &error).object();
            QVERIFY2(error.error == QJsonParseError::NoError, line.constData());
            if (o.value("stage").toString() == QLatin1String("passed"))
                ended << o.value("port").toString();
        }
        ended.sort();
        QCOMPARE(ended, QStringList({"sim:1", "sim:2"}));
        const QJsonObject summary = QJsonDocument::fromJson(lines.last()).object();
        QCOMPARE(summary.value("event").toString(), QStringLiteral("summary"));
        QCOMPARE(summary.value("passed").toInt(), 2);
        QCOMPARE(summary.value("result").toString(), QStringLiteral("ok"));
    }

    // A station on a line of simulated units, fed serials on standard input
    // as a scanner would type them: each unit's events and record carry its
    // own serial, in the order they were scanned; Ctrl+C ends it.
    void stationTakesSerialsFromStandardInput()
    {
        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("unit.dig"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("4824-1\r\nV0.3\r\nCOM1\r\n1\r\n1\r\n    4\r\n    0\r\n   20\r\n 1000\r\n   10\r\n"
                    "device on\r\nsignal on\r\n  800\r\n  700\r\ngwnorm\r\n+\r\n\r\n\r\n\r\n");
        }
        const QString db = home.filePath(QStringLiteral("h.sqlite"));
        QProcess p;
        p.setProcessEnvironment(programEnvironment(home.path()));
        p.start(QStringLiteral(QMZ4824_PROGRAM), {"station", file, "--port", "sim:1:line=0.3/0.1", "--port",
                                                  "sim:2:line=0.3/0.1", "--serials", "-", "--db", db, "--events"});
        QVERIFY(p.waitForStarted());
        p.write("SN-A\nSN-B\n\nSN-C\nSN-D\n");
        QStringList units;
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (units.size() < 4 && t.elapsed() < 60000) {
            p.waitForReadyRead(500);
            out += p.readAllStandardOutput();
            qsizetype end;
            while ((end = out.indexOf('\n')) >= 0) {
                const QJsonObject o = QJsonDocument::fromJson(out.left(end)).object();
                out.remove(0, end + 1);
                if (o.value("event").toString() == QLatin1String("unit"))
                    units << o.value("unit").toString();
            }
        }
        ::kill(pid_t(p.processId()), SIGINT);
        QVERIFY(p.waitForFinished(30000));
        units.sort();
        QCOMPARE(units, QStringList({"SN-A", "SN-B", "SN-C", "SN-D"}));

        QProcess history;
        history.setProcessEnvironment(programEnvironment(home.path()));
        history.start(QStringLiteral(QMZ4824_PROGRAM), {"history", "--db", db, "--json"});
        QVERIFY(history.waitForFinished(30000));
        QStringList recorded;
        for (const QJsonValue v : QJsonDocument::fromJson(history.readAllStandardOutput()).array())
            if (v.toObject().value("result").toString() == QLatin1String("ok"))
                recorded.prepend(v.toObject().value("unit").toString());
        QCOMPARE(recorded.mid(0, 4), QStringList({"SN-A", "SN-B", "SN-C", "SN-D"}));
    }
};

QTEST_GUILESS_MAIN(TestCliGangTerminal)
#include "test_cli_gang_terminal.moc"
