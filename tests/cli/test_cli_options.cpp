/*
 * Unit tests for the command-line layer, calling its functions directly rather than starting the
 * program. Most slots feed argument lists to parseCommand and check either the CliOptions it fills
 * or the error text it returns; others cover reordering of leading flags, deciding whether a
 * window starts, exit-code mapping, log records, verify differences, serial-adapter discovery on a
 * fake sysfs tree, the ports listing, and parsing and printing of history times. The data-driven
 * pairs work as usual in QTest: each _data slot adds rows and the slot of the same name fetches
 * them. initTestCase sets TZ before any slot runs, and every expected local time below assumes
 * that zone's offsets of +01:00 in winter and +02:00 in summer.
 */
#include "cli/cli_history.h"
#include "cli/cli_options.h"
#include "cli/cli_ports.h"
#include "cli/cli_result.h"
#include "cli/cli_session.h"
#include "cli/command_line.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

class TestCliOptions : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all slots, so the time-zone setting is in place before any local time is
    // computed. With another zone, the expected UTC values in the history time tests would be off
    // by the zone difference.
    void initTestCase()
    {
        // The history's local times in a zone with summer time.
        qputenv("TZ", "Europe/Berlin");
    }

    void commandsAndTheirOptions()
    {
        // Shows both option forms: "--port=sim" carries its value after "=", and the settings file
        // is a positional argument that may follow options.
        CliParse p = parseCommand({"write", "--port=sim", "unit.dig", "--no-verify", "--json", "--log", "run.log"});
        QVERIFY2(p.options, qPrintable(p.error));
        QCOMPARE(p.options->command, CliCommand::Write);
        QCOMPARE(p.options->port, QStringLiteral("sim"));
        QCOMPARE(p.options->file, QStringLiteral("unit.dig"));
        QVERIFY(p.options->noVerify);
        QVERIFY(p.options->json);
        QCOMPARE(p.options->log, QStringLiteral("run.log"));

        p = parseCommand({"read", "--port", "COM2", "--base", "b.dig", "--out", "o.dig", "--trace", "t.txt"});
        QVERIFY2(p.options, qPrintable(p.error));
        QCOMPARE(p.options->base, QStringLiteral("b.dig"));
        QCOMPARE(p.options->out, QStringLiteral("o.dig"));
        QCOMPARE(p.options->trace, QStringLiteral("t.txt"));
        QVERIFY(!p.options->json);

        // "-3" follows an option that takes a value, so it is taken as that value and not as an
        // option. Readings are kept as text here and are only checked for being a number later.
        p = parseCommand({"calibrate", "--port", "/dev/ttyUSB0", "--offset-reading", "-3", "--gain-reading=1984"});
        QVERIFY2(p.options, qPrintable(p.error));
        QVERIFY(p.options->file.isEmpty());
        QCOMPARE(p.options->offsetReading, QStringLiteral("-3"));
        QCOMPARE(p.options->gainReading, QStringLiteral("1984"));

        // "--" lets a file name start with a dash.
        p = parseCommand({"verify", "--port", "sim", "--", "-odd.dig"});
        QVERIFY2(p.options, qPrintable(p.error));
        QCOMPARE(p.options->file, QStringLiteral("-odd.dig"));

        // As long as a station's serial may be, and restore's --force.
        const QString long200(200, QLatin1Char('x'));
        // 200 characters is accepted for unit, operator, order and station; the failing rows
        // further down use 201. With --record and --force, the job options derived from the parse
        // have otherUnit set.
        p = parseCommand({"restore", "--port", "sim", "--record", "7", "--force", "--unit", long200, "--operator",
                          long200, "--order", long200, "--station", long200});
        QVERIFY2(p.options, qPrintable(p.error));
        QVERIFY(p.options->force);
        QCOMPARE(p.options->unit, long200);
        QVERIFY(jobOptions(*p.options).otherUnit);

        p = parseCommand({"ports", "--json"});
        QVERIFY2(p.options, qPrintable(p.error));
        QCOMPARE(p.options->command, CliCommand::Ports);

        // touchesUnit is true for a command that talks to a unit (write) and false for history and
        // yield, as checked below.
        p = parseCommand({"write", "u.dig", "--port", "sim", "--unit", "SN 42", "--operator", "Meyer", "--db",
                          "postgresql://linie@db/qmz"});
        QVERIFY2(p.options, qPrintable(p.error));
        QCOMPARE(p.options->unit, QStringLiteral("SN 42"));
        QCOMPARE(p.options->operatorName, QStringLiteral("Meyer"));
        QCOMPARE(p.options->db, QStringLiteral("postgresql://linie@db/qmz"));
        QVERIFY(p.options->touchesUnit());

        // A day counts from its local midnight.
        p = parseCommand({"history", "--unit", "SN 42", "--since", "2026-12-01", "--station", "s1", "--result", "ok",
                          "--csv", "--limit", "5"});
        QVERIFY2(p.options, qPrintable(p.error));
        QVERIFY(!p.options->touchesUnit());
        QCOMPARE(p.options->since, QDate(2026, 12, 1).startOfDay());
        QCOMPARE(p.options->station, QStringLiteral("s1"));
        QCOMPARE(p.options->result, QStringLiteral("ok"));
        QVERIFY(p.options->csv);
        QCOMPARE(p.options->limit, 5);
        // A time with "Z" is kept as that UTC moment, untouched by the local zone.
        p = parseCommand({"history", "--since", "2026-12-01T14:30:00Z"});
        QVERIFY2(p.options, qPrintable(p.error));
        QCOMPARE(p.options->since, QDateTime(QDate(2026, 12, 1), QTime(14, 30), Qt::UTC));
        // A window's run closed before its end is a result of the history too.
        p = parseCommand({"history", "--result", "cancelled", "--until", "2026-12-01"});
        QVERIFY2(p.options, qPrintable(p.error));
        QCOMPARE(p.options->until, QDate(2026, 12, 2).startOfDay());

        // yield: a day as --until takes the whole day.
        p = parseCommand({"yield", "--since", "2026-12-01", "--until", "2026-12-02", "--station", "s1", "--order",
                          "FA-7", "--by", "cause", "--csv"});
        QVERIFY2(p.options, qPrintable(p.error));
        QVERIFY(!p.options->touchesUnit());
        QCOMPARE(p.options->since, QDate(2026, 12, 1).startOfDay());
        QCOMPARE(p.options->until, QDate(2026, 12, 3).startOfDay());
        QCOMPARE(p.options->station, QStringLiteral("s1"));
        QCOMPARE(p.options->workOrder, QStringLiteral("FA-7"));
        QCOMPARE(p.options->by, QStringLiteral("cause"));
        QVERIFY(p.options->csv);
        // --until covers what it names: the second given is included.
        p = parseCommand({"yield", "--until", "2026-12-01T14:30:00Z"});
        QVERIFY2(p.options, qPrintable(p.error));
        QCOMPARE(p.options->until, QDateTime(QDate(2026, 12, 1), QTime(14, 30, 1), Qt::UTC));

        // Several ports, each with its unit; files get the port's name.
        p = parseCommand({"write", "u.dig", "--port", "COM1=SN-1", "--port", "/dev/serial/by-id/usb-FTDI_A-if00-port0",
                          "--port=sim:2=SN 3", "--trace", "out/t.txt", "--log", "run.log"});
        QVERIFY2(p.options, qPrintable(p.error));
        QVERIFY(p.options->isGang());
        QCOMPARE(p.options->targets,
                 QList<PortTarget>(
                     {{"COM1", "SN-1"}, {"/dev/serial/by-id/usb-FTDI_A-if00-port0", ""}, {"sim:2", "SN 3"}}));
        QCOMPARE(p.options->port, QStringLiteral("COM1"));
        CliOptions one = p.options->forTarget(p.options->targets.at(1));
        QCOMPARE(one.port, QStringLiteral("/dev/serial/by-id/usb-FTDI_A-if00-port0"));
        // The port's last path segment is put before the trace's extension: "out/t.txt" becomes
        // "out/t-<segment>.txt". For "sim:2" the ":" is replaced, giving "out/t-sim_2.txt". The
        // log name stays unchanged for every port.
        QCOMPARE(one.trace, QStringLiteral("out/t-usb-FTDI_A-if00-port0.txt"));
        QCOMPARE(one.log, QStringLiteral("run.log"));
        QVERIFY(!one.isGang());
        one = p.options->forTarget(p.options->targets.at(2));
        QCOMPARE(one.unit, QStringLiteral("SN 3"));
        QCOMPARE(one.trace, QStringLiteral("out/t-sim_2.txt"));
        // One port: --unit or P=UNIT, and file names as given.
        p = parseCommand({"read", "--port", "sim", "--unit", "SN-9", "--words-out", "w"});
        QVERIFY2(p.options, qPrintable(p.error));
        QVERIFY(!p.options->isGang());
        QCOMPARE(p.options->targets, QList<PortTarget>({{"sim", "SN-9"}}));
        QCOMPARE(p.options->forTarget(p.options->targets.first()).wordsOut, QStringLiteral("w"));
        // A station counts as a gang even with a single port.
        p = parseCommand({"station", "u.dig", "--port", "sim"});
        QVERIFY2(p.options, qPrintable(p.error));
        QVERIFY(p.options->isGang());
        // A line of simulated units keeps its own "="; a unit follows the last one.
        p = parseCommand({"station", "u.dig", "--port", "sim:1:line=6/2", "--port", "sim:2:line=0.5/1=SN-2",
                          "--serials", "-", "--require-serial", "--no-rework", "--order", "FA-1", "--station",
                          "Linie 2"});
        QVERIFY2(p.options, qPrintable(p.error));
        QCOMPARE(p.options->targets, QList<PortTarget>({{"sim:1:line=6/2", ""}, {"sim:2:line=0.5/1", "SN-2"}}));
        QVERIFY(p.options->requireSerial && p.options->noRework);
        QCOMPARE(p.options->workOrder, QStringLiteral("FA-1"));
        QCOMPARE(p.options->station, QStringLiteral("Linie 2"));

        p = parseCommand({"restore", "--port", "sim", "--record", "17", "--no-record"});
        QVERIFY2(p.options, qPrintable(p.error));
        QCOMPARE(p.options->record, 17);
        QVERIFY(p.options->noRecord);

        // The terminal's conventions: short and long forms, "-" for standard
        // output, the port found by itself.
        p = parseCommand({"read", "-v", "--port", "auto", "--out", "-", "--no-progress"});
        QVERIFY2(p.options, qPrintable(p.error));
        QVERIFY(p.options->verbose && !p.options->quiet && p.options->noProgress);
        QVERIFY(p.options->autoPort());
        QVERIFY(p.options->writesToStandardOutput());
        p = parseCommand({"read", "--port", "sim", "--words-out=-", "--quiet"});
        QVERIFY2(p.options, qPrintable(p.error));
        QVERIFY(p.options->quiet && p.options->writesToStandardOutput());
        p = parseCommand({"ports", "-q"});
        QVERIFY2(p.options, qPrintable(p.error));
        QVERIFY(p.options->quiet);
    }

    // Leading -v, -q and --no-progress belong to the command after them.
    void globalOptionsBeforeTheCommand_data()
    {
        // Each row pairs the arguments given with the order commandFirst must return. Leading -v,
        // -q and --no-progress are moved behind the first command word; anything else leaves the
        // list unchanged.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("ordered");
        QTest::newRow("one") << QStringList{"-v", "read", "--port", "sim"}
                             << QStringList{"read", "-v", "--port", "sim"};
        QTest::newRow("two") << QStringList{"-q", "--no-progress", "write", "a.dig"}
                             << QStringList{"write", "-q", "--no-progress", "a.dig"};
        // Flags that already follow the command, a flag with no command after it, and another
        // option ahead of the flags all leave the list as it is.
        QTest::newRow("after the command: as it is") << QStringList{"read", "-v"} << QStringList{"read", "-v"};
        QTest::newRow("no command after them") << QStringList{"-v"} << QStringList{"-v"};
        QTest::newRow("another option first")
            << QStringList{"--json", "-v", "read"} << QStringList{"--json", "-v", "read"};
    }

    void globalOptionsBeforeTheCommand()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, ordered);
        QCOMPARE(commandFirst(args), ordered);
    }

    // "qmz4824 F.dig" and the desktop entry's "qmz4824 --desktop %f" start the
    // window; a mistyped command does not.
    void windowStarts_data()
    {
        // For each argument list: whether a window starts, whether it starts in desktop mode, and
        // which file it opens (empty if none).
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QString>("file");
        QTest::newRow("nothing") << QStringList{} << true << false << QString();
        QTest::newRow("a settings file") << QStringList{"anlage.dig"} << true << false << QStringLiteral("anlage.dig");
        // The .dig check ignores case, so ".DIG" also counts.
        QTest::newRow("upper case") << QStringList{"/tmp/A.DIG"} << true << false << QStringLiteral("/tmp/A.DIG");
        // Qt's own options, here -style with its value, are passed over before the file is looked
        // for.
        QTest::newRow("Qt's options, then the file")
            << QStringList{"-style", "fusion", "a.dig"} << true << false << QStringLiteral("a.dig");
        QTest::newRow("desktop without a file") << QStringList{"--desktop"} << true << true << QString();
        // After --desktop any file is accepted, not only a .dig file.
        QTest::newRow("desktop with any file")
            << QStringList{"--desktop", "/home/u/x.txt"} << true << true << QStringLiteral("/home/u/x.txt");
        // A mistyped command is not a .dig file, so it does not start the window and stays a
        // command-line error.
        QTest::newRow("not a settings file") << QStringList{"raed"} << false << false << QString();
        QTest::newRow("a command named .dig") << QStringList{"read", "a.dig"} << false << false << QString();
        QTest::newRow("two files") << QStringList{"a.dig", "b.dig"} << false << false << QString();
        QTest::newRow("desktop twice") << QStringList{"--desktop", "--desktop"} << false << false << QString();
        // --desktop only counts as the first argument, and only once.
        QTest::newRow("file before desktop") << QStringList{"a.dig", "--desktop"} << false << false << QString();
    }

    void windowStarts()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, window);
        QFETCH(bool, desktop);
        QFETCH(QString, file);
        const std::optional<WindowStart> start = windowStart(args);
        QCOMPARE(start.has_value(), window);
        // startsWindow must agree with whether windowStart returned a value, so both can be used
        // for the same decision.
        QCOMPARE(startsWindow(args), window);
        if (start)
            QCOMPARE(*start, (WindowStart{desktop, file}));
    }

    void usageErrorsSayWhatIsWrong_data()
    {
        // Each row is an argument list that must fail to parse and a fragment that its error text
        // must contain. The fragments are the program's own German messages, matched literally.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("unknown command") << QStringList{"flash"} << QString::fromUtf8("unbekannter Befehl „flash“");
        QTest::newRow("no port") << QStringList{"read"} << QStringLiteral("braucht --port");
        QTest::newRow("no file") << QStringList{"write", "--port", "sim"} << QStringLiteral("Einstellungsdatei");
        QTest::newRow("two files") << QStringList{"verify", "a.dig", "b.dig", "--port", "sim"}
                                   << QString::fromUtf8("„b.dig“");
        QTest::newRow("file for read") << QStringList{"read", "a.dig", "--port", "sim"}
                                       << QStringLiteral("zu viele Argumente");
        QTest::newRow("unknown option") << QStringList{"read", "--prot", "sim"}
                                        << QString::fromUtf8("unbekannte Option „--prot“");
        QTest::newRow("option of another command") << QStringList{"verify", "a.dig", "--port", "sim", "--no-verify"}
                                                   << QString::fromUtf8("gibt es bei „verify“ nicht");
        QTest::newRow("port for ports") << QStringList{"ports", "--port", "sim"} << QStringLiteral("nicht");
        QTest::newRow("value missing") << QStringList{"read", "--port"} << QStringLiteral("fehlt der Wert");
        QTest::newRow("empty value") << QStringList{"read", "--port="} << QStringLiteral("fehlt der Wert");
        QTest::newRow("value on a flag") << QStringList{"read", "--port", "sim", "--json=yes"}
                                         << QStringLiteral("nimmt keinen Wert");
        QTest::newRow("twice") << QStringList{"read", "--port", "sim", "--log", "a", "--log", "b"}
                               << QStringLiteral("mehrfach");
        // Duplicate ports are compared by port name without the unit, so "sim:2" and "sim:2=SN"
        // collide. The message quotes the later occurrence.
        QTest::newRow("port twice") << QStringList{"read", "--port", "sim:2", "--port", "sim:2=SN"}
                                    << QString::fromUtf8("„sim:2“ ist mehrfach");
        // A bare "sim" counts as "sim:1", capitals do not make a port different, and a condition
        // suffix such as ":absent" still collides with the plain port.
        QTest::newRow("sim is sim:1") << QStringList{"write", "a.dig", "--port", "sim", "--port", "sim:1"}
                                      << QString::fromUtf8("„sim:1“ ist mehrfach");
        QTest::newRow("sim in capitals") << QStringList{"write", "a.dig", "--port", "SIM:6", "--port", "sim:6"}
                                         << QString::fromUtf8("„sim:6“ ist mehrfach");
        QTest::newRow("sim with a condition")
            << QStringList{"write", "a.dig", "--port", "sim:3", "--port", "sim:3:absent"}
            << QString::fromUtf8("„sim:3:absent“ ist mehrfach");
        // "sim=" has nothing before the "=", so there is no port name at all.
        QTest::newRow("unit missing") << QStringList{"read", "--port", "sim="} << QStringLiteral("keine Schnittstelle");
        QTest::newRow("serial without digits")
            << QStringList{"station", "a.dig", "--port", "sim", "--serial-from", "SN-A"} << QStringLiteral("Ziffern");
        QTest::newRow("serials and numbering")
            << QStringList{"station", "a.dig", "--port", "sim", "--serials", "-", "--serial-from", "SN-1"}
            << QString::fromUtf8("schließen sich aus");
        QTest::newRow("serial required from nowhere")
            << QStringList{"station", "a.dig", "--port", "sim", "--require-serial"} << QStringLiteral("--serials");
        QTest::newRow("serials of a write")
            << QStringList{"write", "a.dig", "--port", "sim", "--serials", "-"} << QStringLiteral("gibt es bei");
        QTest::newRow("calibrate on two ports")
            << QStringList{"calibrate", "--port", "sim", "--port", "sim:2"} << QStringLiteral("nur ein --port");
        // A single --unit cannot be shared by several ports; the message points to the per-port
        // P=UNIT form.
        QTest::newRow("unit for two ports")
            << QStringList{"write", "a.dig", "--port", "sim", "--port", "sim:2", "--unit", "x"}
            << QStringLiteral("--port P=");
        QTest::newRow("events and json") << QStringList{"read", "--port", "sim", "--events", "--json"}
                                         << QString::fromUtf8("schließen sich aus");
        QTest::newRow("station without file")
            << QStringList{"station", "--port", "sim"} << QStringLiteral("Einstellungsdatei");
        QTest::newRow("reading not a number") << QStringList{"calibrate", "--port", "sim", "--gain-reading", "abc"}
                                              << QString::fromUtf8("„abc“ ist kein Anzeigewert");
        QTest::newRow("restore without words")
            << QStringList{"restore", "--port", "sim"} << QStringLiteral("genau eines von --words");
        QTest::newRow("restore from two sources")
            << QStringList{"restore", "--port", "sim", "--words", "a.json", "--from-log", "run.log"}
            << QStringLiteral("genau eines von --words");
        QTest::newRow("restore from a log and a record")
            << QStringList{"restore", "--port", "sim", "--record", "3", "--from-log", "run.log"}
            << QStringLiteral("genau eines von --words");
        QTest::newRow("record not a number")
            << QStringList{"restore", "--port", "sim", "--record", "3a"} << QStringLiteral("keine Eintragsnummer");
        QTest::newRow("no record and a database")
            << QStringList{"write", "a.dig", "--port", "sim", "--no-record", "--db", "h.sqlite"}
            << QString::fromUtf8("schließen sich aus");
        QTest::newRow("history as json and csv")
            << QStringList{"history", "--json", "--csv"} << QString::fromUtf8("schließen sich aus");
        QTest::newRow("history since no date")
            << QStringList{"history", "--since", "gestern"} << QString::fromUtf8("„gestern“ ist kein Datum");
        QTest::newRow("history until no date") << QStringList{"history", "--until", "2026-12-01T14"}
                                               << QString::fromUtf8("„2026-12-01T14“ ist kein Datum");
        QTest::newRow("history span backwards")
            << QStringList{"history", "--since", "2026-12-02", "--until", "2026-12-01"}
            << QStringLiteral("--since muss vor --until liegen");
        // The allowed result names are listed in the message, and the match is case-sensitive, as
        // the "OK" row shows.
        QTest::newRow("history unknown result")
            << QStringList{"history", "--result", "failed"}
            << QString::fromUtf8("„failed“ ist kein Ergebnis; möglich: ok, usage_error, reading_missing");
        QTest::newRow("history result in capitals")
            << QStringList{"history", "--result", "OK"} << QString::fromUtf8("„OK“ ist kein Ergebnis");
        QTest::newRow("history without a port") << QStringList{"history", "--port", "sim"} << QStringLiteral("nicht");
        // --limit must be a positive count, so 0 is refused.
        QTest::newRow("history limit") << QStringList{"history", "--limit", "0"} << QStringLiteral("keine Anzahl");
        QTest::newRow("filter of a run") << QStringList{"read", "--port", "sim", "--since", "2026-12-01"}
                                         << QString::fromUtf8("gibt es bei „read“ nicht");
        QTest::newRow("entry without log")
            << QStringList{"restore", "--port", "sim", "--words", "a.json", "--entry", "2"}
            << QStringLiteral("nur mit --from-log");
        // --entry 0 is refused: line numbers start at 1.
        QTest::newRow("entry not a line") << QStringList{"restore", "--port", "sim", "--from-log", "l", "--entry", "0"}
                                          << QStringLiteral("keine Zeilennummer");
        QTest::newRow("verbose and quiet")
            << QStringList{"read", "--port", "sim", "-v", "-q"} << QString::fromUtf8("schließen sich aus");
        // At most one output may go to standard output, and not together with --json or on several
        // ports.
        QTest::newRow("both files to standard output")
            << QStringList{"read", "--port", "sim", "--out", "-", "--words-out", "-"}
            << QStringLiteral("nur eine Datei");
        QTest::newRow("standard output and json")
            << QStringList{"read", "--port", "sim", "--out", "-", "--json"} << QStringLiteral("Standardausgabe");
        QTest::newRow("standard output on two ports")
            << QStringList{"read", "--port", "sim", "--port", "sim:2", "--words-out", "-"}
            << QStringLiteral("nur mit einer Schnittstelle");
        QTest::newRow("auto among others") << QStringList{"read", "--port", "auto", "--port", "sim:2"}
                                           << QStringLiteral("--port auto gibt es nur allein");
        QTest::newRow("no progress without a unit")
            << QStringList{"history", "--no-progress"} << QString::fromUtf8("gibt es bei „history“ nicht");
        QTest::newRow("yield by week") << QStringList{"yield", "--by", "week"}
                                       << QString::fromUtf8("„week“: --by nimmt hour, day, station, port oder cause");
        QTest::newRow("yield until no date")
            << QStringList{"yield", "--until", "morgen"} << QString::fromUtf8("„morgen“ ist kein Datum");
        QTest::newRow("yield until before since")
            << QStringList{"yield", "--since", "2026-12-02", "--until", "2026-12-01T12:00"}
            << QStringLiteral("--since muss vor --until liegen");
        QTest::newRow("yield of a unit") << QStringList{"yield", "--unit", "SN-1"}
                                         << QString::fromUtf8("gibt es bei „yield“ nicht");
        QTest::newRow("yield on a port") << QStringList{"yield", "--port", "sim"} << QStringLiteral("nicht");
        QTest::newRow("by for history") << QStringList{"history", "--by", "day"}
                                        << QString::fromUtf8("gibt es bei „history“ nicht");
        QTest::newRow("backup for write")
            << QStringList{"write", "a.dig", "--port", "sim", "--words-out", "w"} << QStringLiteral("nicht");
        QTest::newRow("force without a record")
            << QStringList{"restore", "--port", "sim", "--words", "w.json", "--force"}
            << QStringLiteral("--force gibt es nur mit --record");
        QTest::newRow("force for write") << QStringList{"write", "a.dig", "--port", "sim", "--force"}
                                         << QString::fromUtf8("gibt es bei „write“ nicht");
        // Identities beyond the 200 characters a station's serial may have.
        const QString long201(201, QLatin1Char('x'));
        QTest::newRow("unit too long") << QStringList{"write", "a.dig", "--port", "sim", "--unit", long201}
                                       << QStringLiteral("--unit ist zu lang: 201 Zeichen, höchstens 200");
        QTest::newRow("unit on the port too long")
            << QStringList{"read", "--port", "sim=" + long201} << QStringLiteral("--port ist zu lang: 201 Zeichen");
        QTest::newRow("operator too long")
            << QStringList{"read", "--port", "sim", "--operator", long201} << QStringLiteral("--operator ist zu lang");
        QTest::newRow("order too long") << QStringList{"station", "a.dig", "--port", "sim", "--order", long201}
                                        << QStringLiteral("--order ist zu lang");
        QTest::newRow("station too long")
            << QStringList{"history", "--station", long201} << QStringLiteral("--station ist zu lang");
        QTest::newRow("history unit too long") << QStringList{"history", "--unit", QString(100000, QLatin1Char('u'))}
                                               << QStringLiteral("--unit ist zu lang: 100000 Zeichen");
    }

    void usageErrorsSayWhatIsWrong()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, fragment);
        const CliParse p = parseCommand(args);
        // A failed parse leaves options empty; the error is printed on failure so a changed
        // wording is easy to see.
        QVERIFY(!p.options);
        QVERIFY2(p.error.contains(fragment), qPrintable(p.error));
    }

    void usageNamesEveryCommandAndExitCode()
    {
        // The usage text must name every command, the key options and the environment variables.
        const QString text = usageText();
        for (const char* word :
             {"ports",      "read",     "write",   "verify",   "calibrate",     "restore",          "history",
              "--trace",    "--log",    "--json",  "--csv",    "--db",          "--no-record",      "--unit",
              "--operator", "--record", "station", "--events", "QMZ4824_TRACE", "QMZ4824_LOCK_DIR", "QMZ4824_DB",
              "yield",      "--until",  "--by"})
            QVERIFY2(text.contains(QLatin1String(word)), word);
        // Each exit code from 0 to 6 must start its own line, indented by two spaces and followed
        // by two spaces.
        for (int code = 0; code <= 6; ++code)
            QVERIFY(text.contains(QStringLiteral("\n  %1  ").arg(code)));
    }

    void outcomesMapToTheirExitCodes()
    {
        // Several outcomes share an exit code: UsageError and ReadingMissing give 1,
        // PortUnavailable and NoInterface give 2, MeterSilent and TransferFailed give 3.
        // outcomeName gives the lower-case, underscore form used in JSON and summaries.
        QCOMPARE(exitCode(CliOutcome::Ok), 0);
        QCOMPARE(exitCode(CliOutcome::UsageError), 1);
        QCOMPARE(exitCode(CliOutcome::ReadingMissing), 1);
        QCOMPARE(exitCode(CliOutcome::PortUnavailable), 2);
        QCOMPARE(exitCode(CliOutcome::NoInterface), 2);
        QCOMPARE(exitCode(CliOutcome::MeterSilent), 3);
        QCOMPARE(exitCode(CliOutcome::TransferFailed), 3);
        QCOMPARE(exitCode(CliOutcome::Differences), 4);
        QCOMPARE(exitCode(CliOutcome::FileError), 5);
        QCOMPARE(exitCode(CliOutcome::RecordFailed), 6);
        QCOMPARE(outcomeName(CliOutcome::TransferFailed), QStringLiteral("transfer_failed"));
    }

    // A write that broke off: the log keeps the words before (to restore the
    // unit), what was sent, and no "after", since nobody knows what the
    // device holds.
    void logRecordOfABrokenWrite()
    {
        CliResult r;
        r.command = QStringLiteral("write");
        r.port = QStringLiteral("COM1");
        r.file = QStringLiteral("unit.dig");
        r.outcome = CliOutcome::TransferFailed;
        r.message = QStringLiteral("Fehler Empfang");
        r.words = ParameterWords{1, 2, 3};
        r.written = ParameterWords{4, 5, 6};
        r.writeBroken = true;
        // 5 ms past the full second, in UTC; the record keeps the milliseconds and writes "Z".
        const QDateTime time(QDate(2026, 12, 13), QTime(11, 45, 0, 5), Qt::UTC);
        const QJsonObject record = logRecord(r, time);
        QCOMPARE(record.value("time").toString(), QStringLiteral("2026-12-13T11:45:00.005Z"));
        QCOMPARE(record.value("result").toString(), QStringLiteral("transfer_failed"));
        QCOMPARE(record.value("before").toArray().at(2).toInt(), 3);
        QCOMPARE(record.value("written").toArray().at(0).toInt(), 4);
        // With writeBroken set and no read-back, "after" is JSON null; "before" and "written" are
        // still kept.
        QVERIFY(record.value("after").isNull());
        QVERIFY(record.value("writeBroken").toBool());

        r.writeBroken = false;
        r.outcome = CliOutcome::Ok;
        // Once a write completes, its read-back words appear as "after".
        r.readBack = ParameterWords{7};
        QCOMPARE(logRecord(r, time).value("after").toArray().at(0).toInt(), 7);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.log"));
        QString error;
        // Each append adds one line, so two appends give exactly two newline-terminated records.
        QVERIFY(appendLogRecord(path, record, &error));
        QVERIFY(appendLogRecord(path, record, &error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count('\n'), 2);
        // Appending under a folder that does not exist fails, and the error names the path.
        QVERIFY(!appendLogRecord(dir.filePath(QStringLiteral("no/run.log")), record, &error));
        QVERIFY(error.contains(QStringLiteral("no/run.log")));
    }

    void verifyReportsEveryDifferingWord()
    {
        CliResult r;
        r.command = QStringLiteral("verify");
        r.outcome = CliOutcome::Differences;
        // The lists are compared index by index. Index 9 differs (9 against 19), and index 11
        // exists only in the file, where the device side is reported as 0. Indices 0–8 and 10
        // match, so there are exactly 2 differences.
        r.differences = wordDifferences(ParameterWords{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                        ParameterWords{0, 1, 2, 3, 4, 5, 6, 7, 8, 19, 10, 11});
        QCOMPARE(r.differences.size(), 2);
        const QJsonArray diffs = resultJson(r).value("differences").toArray();
        QCOMPARE(diffs.size(), 2);
        const QJsonObject first = diffs.at(0).toObject();
        QCOMPARE(first.value("word").toInt(), 9);
        // Each difference carries the word's name and field from the program's word table,
        // alongside both values.
        QCOMPARE(first.value("name").toString(), QStringLiteral("StoredInput1Word"));
        QCOMPARE(first.value("field").toString(), QStringLiteral("Skalin1"));
        QCOMPARE(first.value("device").toInt(), 9);
        QCOMPARE(first.value("file").toInt(), 19);
        QVERIFY(resultText(r).contains(
            QString::fromUtf8("Unterschied Wort 11 StoredDisplay1Word (Skalout1): Gerät 0, Datei 11")));
        // A verify without differences still names the (empty) list.
        r.differences.clear();
        // The key stays an array even when it is empty, so a script can always iterate it.
        QVERIFY(resultJson(r).value("differences").isArray());
    }

    // ports: every adapter with its facts, and the program's names that lead
    // to it; the text names the same.
    // "--port auto" on a sysfs tree of this test: a built-in UART is never
    // chosen, an adapter the user may not open does not count.
    void autoPortChoosesTheOneUsableUsbAdapter_data()
    {
        // Each tty is written as "name:driver", with an optional third part that makes its device
        // node unusable.
        QTest::addColumn<QStringList>("ttys"); // name:driver[:unusable]
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("problem");
        // listed is the number of lines in the choice's listing; built-in UARTs are never among
        // them.
        QTest::addColumn<int>("listed");
        QTest::newRow("one FTDI beside a UART")
            << QStringList{"ttyS0:serial8250", "ttyUSB0:ftdi_sio"} << "ttyUSB0" << QString() << 1;
        QTest::newRow("one ACM") << QStringList{"ttyACM0:cdc_acm"} << "ttyACM0" << QString() << 1;
        QTest::newRow("a UART alone") << QStringList{"ttyS0:serial8250"} << QString()
                                      << QStringLiteral("kein USB-Seriell-Adapter gefunden") << 0;
        QTest::newRow("nothing") << QStringList{} << QString() << QStringLiteral("kein USB-Seriell-Adapter gefunden")
                                 << 0;
        QTest::newRow("two") << QStringList{"ttyUSB0:ftdi_sio", "ttyUSB1:ch341-uart"} << QString()
                             << QStringLiteral("2 USB-Seriell-Adapter gefunden") << 2;
        QTest::newRow("two, one unusable")
            << QStringList{"ttyUSB0:ftdi_sio:unusable", "ttyUSB1:ch341-uart"} << "ttyUSB1" << QString() << 2;
        QTest::newRow("only an unusable one") << QStringList{"ttyUSB0:ftdi_sio:unusable"} << QString()
                                              << QString::fromUtf8("den dieser Benutzer öffnen darf") << 1;
    }

    void autoPortChoosesTheOneUsableUsbAdapter()
    {
        QFETCH(QStringList, ttys);
        QFETCH(QString, chosen);
        QFETCH(QString, problem);
        QFETCH(int, listed);

        QTemporaryDir root;
        QDir dir(root.path());
        // The three paths point into the temporary tree instead of the real /sys and /dev, so the
        // result does not depend on the test machine's hardware.
        InventoryPaths paths{root.filePath("sys/class/tty"), root.filePath("dev"), root.filePath("dev/serial/by-id")};
        QVERIFY(dir.mkpath("sys/class/tty") && dir.mkpath("dev/serial/by-id"));
        const auto write = [](const QString& path, const QByteArray& text) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        for (const QString& tty : ttys) {
            const QStringList parts = tty.split(QLatin1Char(':'));
            const QString name = parts.at(0);
            // sys/devices/<usb device>/<tty>, linked from sys/class/tty
            const QString device = root.filePath("sys/devices/usb-" + name);
            const QString ttyDir = device + "/tty/" + name;
            QVERIFY(dir.mkpath(ttyDir + "/device"));
            QVERIFY(write(ttyDir + "/uevent", "DEVNAME=" + name.toLatin1() + "\n"));
            QVERIFY(write(ttyDir + "/device/uevent", "DRIVER=" + parts.at(1).toLatin1() + "\n"));
            // A ttyS entry gets a "type" file as a built-in UART would have. Every other entry
            // gets an idVendor file on its parent device, which marks it as USB.
            if (name.startsWith("ttyS"))
                QVERIFY(write(ttyDir + "/type", "4\n"));
            else
                QVERIFY(write(device + "/idVendor", "0403\n"));
            QVERIFY(QFile::link(ttyDir, paths.sysClassTty + "/" + name));
            // A node the user may not open: one that access(2) refuses even
            // to root, a link to nowhere.
            const QString node = paths.deviceFolder + "/" + name;
            if (parts.size() > 2)
                QVERIFY(QFile::link(root.filePath("nowhere"), node));
            else
                QVERIFY(write(node, QByteArray()));
        }
        const QList<SerialAdapter> adapters = listSerialAdapters(paths);
        // listSerialAdapters returns every tty, UARTs included; only chooseAutoPort's listing
        // leaves them out.
        QCOMPARE(adapters.size(), ttys.size());
        // A port is chosen only if exactly one usable USB adapter is left. Two usable adapters
        // give a problem naming the count, and an unusable adapter is listed but never chosen.
        const AutoPortChoice choice = chooseAutoPort(adapters);
        QCOMPARE(choice.adapter.has_value(), !chosen.isEmpty());
        if (choice.adapter) {
            QCOMPARE(choice.adapter->device, paths.deviceFolder + "/" + chosen);
            QVERIFY(choice.problem.isEmpty());
            // The line announcing the chosen adapter must contain its device path.
            QVERIFY(autoPortLine(*choice.adapter).contains(choice.adapter->device));
        } else {
            QVERIFY2(choice.problem.contains(problem), qPrintable(choice.problem));
        }
        QCOMPARE(choice.listing.size(), listed);
        for (const QString& line : choice.listing)
            QVERIFY2(!line.contains(QLatin1String("ttyS")), qPrintable(line));
    }

    void portsListEveryAdapterAndItsNames()
    {
        // One adapter is fully described. The other sets only its device, so its defaults show up
        // as a null vendorId and accessible false in the checks below.
        SerialAdapter ftdi;
        ftdi.device = QStringLiteral("/dev/ttyUSB0");
        ftdi.byIdPath = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0");
        ftdi.description = QStringLiteral("FT232R USB UART");
        ftdi.manufacturer = QStringLiteral("FTDI");
        ftdi.serialNumber = QStringLiteral("A1");
        ftdi.vendorId = 0x0403;
        ftdi.productId = 0x6001;
        ftdi.accessible = true;
        SerialAdapter acm;
        acm.device = QStringLiteral("/dev/ttyACM0");
        // Maps program port names to devices. Only "COM1" leads to /dev/ttyUSB0, so only that
        // adapter gets a portNames entry.
        const auto route = [](const QString& name) {
            return name == QLatin1String("COM1") ? PortDevice{PortKind::Device, QStringLiteral("/dev/ttyUSB0")}
                                                 : PortDevice{PortKind::Simulated, QString()};
        };
        const CliResult r = portsResult({acm, ftdi}, route);
        QCOMPARE(r.outcome, CliOutcome::Ok);
        const QJsonArray ports = resultJson(r).value("ports").toArray();
        QCOMPARE(ports.size(), 2);
        const QJsonObject first = ports.at(0).toObject();
        QCOMPARE(first.value("device").toString(), QStringLiteral("/dev/ttyACM0"));
        QVERIFY(first.value("vendorId").isNull());
        QVERIFY(!first.value("accessible").toBool());
        QVERIFY(first.value("portNames").toArray().isEmpty());
        const QJsonObject second = ports.at(1).toObject();
        // The IDs are printed as four hex digits: 0x0403 becomes "0403".
        QCOMPARE(second.value("vendorId").toString(), QStringLiteral("0403"));
        QCOMPARE(second.value("productId").toString(), QStringLiteral("6001"));
        QCOMPARE(second.value("serialNumber").toString(), QStringLiteral("A1"));
        QCOMPARE(second.value("portNames").toArray(), QJsonArray{QStringLiteral("COM1")});
        const QString text = resultText(r);
        QVERIFY(text.contains(QStringLiteral("/dev/ttyUSB0  /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0  "
                                             "FT232R USB UART  FTDI  A1  0403:6001  nutzbar  = COM1")));
        QVERIFY(text.contains(QStringLiteral("/dev/ttyACM0  kein Zugriff")));
        // An empty adapter list still counts as a result and carries its own message.
        QCOMPARE(portsResult({}, route).message, QStringLiteral("keine serielle Schnittstelle gefunden"));
    }

    // --since and --until: a day, a local time or a time with its zone;
    // --until covers what it names (exclusive of the moment after it).
    void historyTimesTakeTheirZone_data()
    {
        // Columns: the text; whether it is read as an --until bound (through) rather than a
        // --since bound; and the expected UTC moment, or empty when the text must be rejected.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("through");
        QTest::addColumn<QString>("utc"); // "" for no time
        // Local midnight in winter (+01:00) is 23:00 UTC on the day before. Read as through, the
        // bound moves to the next midnight. In summer (+02:00) that midnight is 22:00 UTC.
        QTest::newRow("day from") << "2026-12-01" << false << "2026-11-30T23:00:00.000Z";
        QTest::newRow("day through") << "2026-12-01" << true << "2026-12-01T23:00:00.000Z";
        QTest::newRow("summer day through") << "2026-07-01" << true << "2026-07-01T22:00:00.000Z";
        QTest::newRow("minute from") << "2026-12-01T14:30" << false << "2026-12-01T13:30:00.000Z";
        // Through adds one unit of the finest field given: a minute for 14:30 (13:30 becomes 13:31
        // UTC), a second for 14:30:15, and a millisecond for .250.
        QTest::newRow("minute through") << "2026-12-01T14:30" << true << "2026-12-01T13:31:00.000Z";
        QTest::newRow("second through") << "2026-12-01 14:30:15" << true << "2026-12-01T13:30:16.000Z";
        QTest::newRow("millisecond through") << "2026-12-01T14:30:15.250Z" << true << "2026-12-01T14:30:15.251Z";
        // An explicit offset overrides TZ: 14:30 at +05:30 is 09:00 UTC.
        QTest::newRow("offset") << "2026-12-01T14:30+05:30" << false << "2026-12-01T09:00:00.000Z";
        QTest::newRow("as the table shows it") << "2026-07-01 10:00:00 +02:00" << false << "2026-07-01T08:00:00.000Z";
        QTest::newRow("utc") << "2026-12-01T14:30Z" << true << "2026-12-01T14:31:00.000Z";
        // Rejected forms: free text, an hour without minutes, month 13, and an offset after a date
        // with no time.
        QTest::newRow("no time") << "gestern" << false << "";
        QTest::newRow("hour only") << "2026-12-01T14" << false << "";
        QTest::newRow("no month 13") << "2026-13-01" << true << "";
        QTest::newRow("blank offset alone") << "2026-12-01 +01:00" << false << "";
    }

    void historyTimesTakeTheirZone()
    {
        QFETCH(QString, text);
        QFETCH(bool, through);
        QFETCH(QString, utc);
        const QDateTime t = historyTime(text, through ? HistoryTimeEdge::Through : HistoryTimeEdge::From);
        // An invalid result is compared as an empty string, which matches the rejected rows.
        QCOMPARE(t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString(), utc);
    }

    // Every time the history prints says its zone: local with the offset of
    // its day.
    void historyTimesSayTheirZone()
    {
        const QDateTime winter = QDateTime::fromString(QStringLiteral("2026-12-14T09:00:00.250Z"), Qt::ISODateWithMs);
        const QDateTime summer = QDateTime::fromString(QStringLiteral("2026-07-01T08:00:00Z"), Qt::ISODate);
        // The table form has seconds and the offset of that day but no milliseconds. The ISO form
        // keeps milliseconds (.250, or .000 when there are none).
        QCOMPARE(historyTableTime(winter), QStringLiteral("2026-12-14 10:00:00 +01:00"));
        QCOMPARE(historyTableTime(summer), QStringLiteral("2026-07-01 10:00:00 +02:00"));
        QCOMPARE(historyIsoTime(winter), QStringLiteral("2026-12-14T10:00:00.250+01:00"));
        QCOMPARE(historyIsoTime(summer), QStringLiteral("2026-07-01T10:00:00.000+02:00"));
        // An invalid time prints as an empty string.
        QCOMPARE(historyIsoTime(QDateTime()), QString());
        // What the table shows is taken back as the same moment.
        QCOMPARE(historyTime(historyTableTime(summer), HistoryTimeEdge::From), summer);
    }
};

QTEST_GUILESS_MAIN(TestCliOptions)
#include "test_cli_options.moc"
