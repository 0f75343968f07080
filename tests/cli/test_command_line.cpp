#include "cli/command_line.h"
#include "platform/files.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTextStream>

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void decodesArgumentsAfterTheProgramName();
    void programAnswersWithoutDisplay_data();
    void programAnswersWithoutDisplay();
    void hidesDatabasePasswords_data();
    void hidesDatabasePasswords();
    void passwordIsGoneFromTheProcessArguments();
};

// exitCode -1: the main window starts.
void TestCommandLine::answers_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString hint = QString::fromUtf8("Weitere Informationen mit „qmz4824 --help“.\n");
    QTest::newRow("no arguments: window") << QStringList{} << -1 << QString() << QString();
    QTest::newRow("Qt's window options: window")
        << QStringList{"-platform", "xcb", "--style", "fusion", "-reverse", "-session", "1234_5"} << -1 << QString()
        << QString();
    QTest::newRow("version") << QStringList{"--version"} << 0 << QStringLiteral("qmz4824 " QMZ4824_VERSION "\n")
                             << QString();
    QTest::newRow("unknown option") << QStringList{"--verbose"} << 1 << QString()
                                    << QString::fromUtf8("qmz4824: unbekannte Option „--verbose“\n") + hint;
    QTest::newRow("single-dash version is unknown")
        << QStringList{"-version"} << 1 << QString()
        << QString::fromUtf8("qmz4824: unbekannte Option „-version“\n") + hint;
    QTest::newRow("unknown command") << QStringList{"flash", "COM1"} << 1 << QString()
                                     << QString::fromUtf8("qmz4824: unbekannter Befehl „flash“\n") + hint;
    QTest::newRow("command with a wrong argument")
        << QStringList{"read", "COM1"} << 1 << QString()
        << QString::fromUtf8("qmz4824 read: zu viele Argumente für „read“: „COM1“\n") + hint;
    QTest::newRow("a valid command is not run here")
        << QStringList{"read", "--port", "sim"} << 1 << QString()
        << QString::fromUtf8("qmz4824 read: Befehle laufen nur im Programm qmz4824\n") + hint;
    QTest::newRow("usage error with --json")
        << QStringList{"write", "--port", "sim", "--json"} << 1
        << QString::fromUtf8("{\n    \"command\": \"write\",\n    \"message\": \"„write“ braucht eine "
                             "Einstellungsdatei (F.dig)\",\n    \"port\": \"\",\n    \"result\": \"usage_error\",\n"
                             "    \"schema\": \"qmz4824-result/3\"\n}\n")
        << QString::fromUtf8("qmz4824 write: „write“ braucht eine Einstellungsdatei (F.dig)\n") + hint;
    QTest::newRow("argument after --version")
        << QStringList{"--version", "x"} << 1 << QString()
        << QString::fromUtf8("qmz4824: zu viele Argumente nach „--version“\n") + hint;
    QTest::newRow("window option without its value")
        << QStringList{"-platform"} << 1 << QString()
        << QString::fromUtf8("qmz4824: unbekannte Option „-platform“\n") + hint;
    QTest::newRow("window option then a command")
        << QStringList{"-platform", "xcb", "read"} << 1 << QString()
        << QString::fromUtf8("qmz4824: unbekannte Option „-platform“\n") + hint;
}

void TestCommandLine::answers()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QString outText;
    QString errText;
    QTextStream outStream(&outText);
    QTextStream errStream(&errText);
    const std::optional<int> result = runCommandLine(args, outStream, errStream);
    QCOMPARE(result.value_or(-1), exitCode);
    QCOMPARE(startsWindow(args), exitCode == -1);
    QCOMPARE(outText, out);
    QCOMPARE(errText, err);
}

void TestCommandLine::decodesArgumentsAfterTheProgramName()
{
    const char* argv[] = {"qmz4824", "--version", "Messgerät"};
    QCOMPARE(commandLineArguments(3, argv), (QStringList{"--version", QString::fromUtf8("Messgerät")}));
    QCOMPARE(commandLineArguments(1, argv), QStringList{});
    // A name that is not valid UTF-8 keeps its bytes.
    const char* latin1[] = {"qmz4824", "verify", "Messger\xe4t.dig"};
    const QStringList args = commandLineArguments(3, latin1);
    QCOMPARE(nativeFileName(args.at(1)), QByteArray("Messger\xe4t.dig"));
    QCOMPARE(displayFileName(args.at(1)), QStringLiteral("Messger\\xe4t.dig"));
}

void TestCommandLine::programAnswersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outStart");
    QTest::addColumn<QString>("errStart");

    QTest::newRow("help") << QStringList{"--help"} << 0 << QStringLiteral("Aufruf: qmz4824 [Option]\n") << QString();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << QStringLiteral("Aufruf: qmz4824 [Option]\n") << QString();
    QTest::newRow("version") << QStringList{"--version"} << 0 << QStringLiteral("qmz4824 " QMZ4824_VERSION "\n")
                             << QString();
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 1 << QString()
                                    << QString::fromUtf8("qmz4824: unbekannte Option „--bogus“\n");
}

// No DISPLAY, no Wayland, no QT_QPA_PLATFORM: a window program would abort for
// want of a platform plugin, the command line must not need one.
void TestCommandLine::programAnswersWithoutDisplay()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, outStart);
    QFETCH(QString, errStart);

    QProcessEnvironment env;
    const QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    for (const QString& name :
         {QStringLiteral("PATH"), QStringLiteral("ASAN_OPTIONS"), QStringLiteral("UBSAN_OPTIONS")})
        if (inherited.contains(name))
            env.insert(name, inherited.value(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QMZ4824_PROGRAM), args);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitCode(), exitCode);
    QVERIFY2(out.startsWith(outStart) && (outStart.isEmpty() ? out.isEmpty() : true), qPrintable(out));
    QVERIFY2(err.startsWith(errStart) && (errStart.isEmpty() ? err.isEmpty() : true), qPrintable(err));
    if (args.constFirst() == QLatin1String("--help")) {
        QVERIFY(out.contains(QLatin1String("--version")));
        QVERIFY(out.contains(QString::fromUtf8("Ohne Argumente öffnet sich das Programmfenster.")));
    }
}

void TestCommandLine::hidesDatabasePasswords_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("shown");
    // clang-format off
    QTest::newRow("--db=URL") << QStringList{"history", "--db=postgresql://linie:geheim@db/qmz"}
                              << QStringList{"history", "--db=postgresql://linie:xxxxxx@db/qmz"};
    QTest::newRow("--db URL with port and options")
        << QStringList{"write", "a.dig", "--db", "postgres://l:pw@127.0.0.1:5432/q?sslmode=require", "--port", "sim"}
        << QStringList{"write", "a.dig", "--db", "postgres://l:xx@127.0.0.1:5432/q?sslmode=require", "--port", "sim"};
    QTest::newRow("@ in the password") << QStringList{"history", "--db", "postgresql://l:a@b@db/q"}
                                       << QStringList{"history", "--db", "postgresql://l:xxx@db/q"};
    QTest::newRow("no password") << QStringList{"history", "--db", "postgresql://linie@db/qmz"}
                                 << QStringList{"history", "--db", "postgresql://linie@db/qmz"};
    QTest::newRow("a file") << QStringList{"history", "--db", "/srv/qmz/verlauf:1@x.sqlite"}
                            << QStringList{"history", "--db", "/srv/qmz/verlauf:1@x.sqlite"};
    QTest::newRow("not --db") << QStringList{"write", "a.dig", "--unit", "postgresql://a:b@c/d", "--port", "sim"}
                              << QStringList{"write", "a.dig", "--unit", "postgresql://a:b@c/d", "--port", "sim"};
    QTest::newRow("--db without value") << QStringList{"history", "--db"} << QStringList{"history", "--db"};
    // clang-format on
}

void TestCommandLine::hidesDatabasePasswords()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, shown);
    std::vector<QByteArray> bytes{QByteArray("qmz4824")};
    for (const QString& a : args)
        bytes.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    hideDatabasePasswords(int(argv.size()), argv.data());
    QStringList after;
    for (size_t i = 1; i < argv.size(); ++i)
        after << QString::fromUtf8(argv[i]);
    QCOMPARE(after, shown);
}

// What ps shows of a running program: its arguments without the password,
// while the run (waiting on a server that never answers) still has it.
void TestCommandLine::passwordIsGoneFromTheProcessArguments()
{
    // A server on 127.0.0.1 that takes the connection and never answers.
    QProcess silent;
    silent.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import socket, time\n"
                                                       "s = socket.socket()\n"
                                                       "s.bind(('127.0.0.1', 0))\n"
                                                       "s.listen()\n"
                                                       "print(s.getsockname()[1], flush=True)\n"
                                                       "c = s.accept()\n"
                                                       "print('connected', flush=True)\n"
                                                       "time.sleep(20)\n")});
    QVERIFY(silent.waitForReadyRead(5000));
    const int port = silent.readLine().trimmed().toInt();
    QVERIFY(port > 0);
    QProcess p;
    p.start(QStringLiteral(QMZ4824_PROGRAM),
            {QStringLiteral("history"),
             QStringLiteral("--db=postgresql://linie:geheim@127.0.0.1:%1/qmz?connect_timeout=3").arg(port)});
    QVERIFY(p.waitForStarted());
    QVERIFY(silent.waitForReadyRead(5000));
    // As ps reads them (looked at again for a moment, should the program
    // still be starting).
    QByteArray shown;
    for (int tries = 0; tries < 100; ++tries) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(p.processId()));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        shown = cmdline.readAll().replace('\0', ' ');
        if (!shown.contains("geheim"))
            break;
        QTest::qWait(20);
    }
    QVERIFY2(!shown.contains("geheim"), shown.constData());
    QVERIFY2(shown.contains("postgresql://linie:xxxxxx@127.0.0.1:"), shown.constData());
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 6);
    silent.kill();
    silent.waitForFinished();
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
