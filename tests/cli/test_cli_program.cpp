// The built program as a production script runs it: no display, no platform
// plugin, the simulated meter, exit codes and JSON on standard output.
#include "config/settings_file.h"
#include "database_fixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// exitCode stays -1 when the run did not end within 60 s, and is -2 when the process ended
// abnormally rather than by a normal exit.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// `input`: standard input, a pipe (no terminal), closed after it.
Run runProgram(const QStringList& args, const QString& workDir, const QString& language = QStringLiteral("de"),
               const QByteArray& input = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LANGUAGE chooses the program's language, German unless a test passes another. Display and
    // port variables are removed so the program runs without a window and uses only the ports in
    // its arguments.
    env.insert(QStringLiteral("LANGUAGE"), language);
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QMZ4824_COM1", "QMZ4824_COM2", "QMZ4824_TRACE"})
        env.remove(QLatin1String(name));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(QMZ4824_PROGRAM), args);
    // The input is written and the channel closed at once; with empty input the program meets end
    // of file on its first read.
    p.write(input);
    p.closeWriteChannel(); // no terminal: a missing reading ends the run
    Run r;
    // A run that times out returns the default Run: exit code -1 and no output.
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// unit.dig, a unit's settings, and bad.dig, the same with a scaling point
// that is no number.
void writeUnitFiles(const QTemporaryDir& dir)
{
    // One entry per line of the settings file. Index 8 is the ninth line, which is why the row for
    // bad.dig below expects "Zeile 9".
    QStringList unit{"4824-1",    "V0.3",      "COM1",  "1",     "1",      "    4", "    0", "   20", " 1000", "   10",
                     "device on", "signal on", "  800", "  700", "gwnorm", "+",     "",      "",      ""};
    writeSettingsFile(dir.filePath("unit.dig"), unit);
    unit[8] = QStringLiteral("tausend");
    writeSettingsFile(dir.filePath("bad.dig"), unit);
}

} // namespace

class TestCliProgram : public QObject {
    Q_OBJECT
private slots:
    void readsTheSimulatedMeterWithoutADisplay()
    {
        QTemporaryDir dir;
        // A read of the plain simulated port with JSON output and a log file. It must succeed with
        // nothing on standard error, and the log's first record must carry the same words as
        // "before".
        const Run r = runProgram({"read", "--port", "sim", "--json", "--log", "run.log"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QJsonParseError error;
        const QJsonObject json = QJsonDocument::fromJson(r.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(json.value("command").toString(), QStringLiteral("read"));
        QCOMPARE(json.value("port").toString(), QStringLiteral("sim"));
        QCOMPARE(json.value("result").toString(), QStringLiteral("ok"));
        QCOMPARE(json.value("words").toArray().size(), 16);
        QCOMPARE(json.value("configuration").toObject().value("scaleOut2"), QJsonValue(2000));
        QFile log(dir.filePath("run.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QJsonObject record = QJsonDocument::fromJson(log.readLine()).object();
        QCOMPARE(record.value("result").toString(), QStringLiteral("ok"));
        QCOMPARE(record.value("before"), json.value("words"));
        QVERIFY(!QFileInfo::exists(dir.filePath("initdig.txt"))); // the window's file is not touched
    }

    void failuresEndWithTheirCodeAndAGermanMessage_data()
    {
        // Each row gives the arguments, the exit code and a piece of the German message. In these
        // rows usage problems end with 1, a port that cannot be opened with 2, differences with 4,
        // and file problems with 5.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("errFragment");
        QTest::newRow("usage") << QStringList{"write", "--port", "sim"} << 1 << QStringLiteral("Einstellungsdatei");
        QTest::newRow("unknown command") << QStringList{"flash"} << 1 << QStringLiteral("unbekannter Befehl");
        QTest::newRow("no such device") << QStringList{"read", "--port", "./ttyNone"} << 2
                                        << QString::fromUtf8("kann nicht geöffnet werden");
        QTest::newRow("unreadable file") << QStringList{"verify", "none.dig", "--port", "sim"} << 5
                                         << QStringLiteral("none.dig");
        QTest::newRow("not programmable")
            << QStringList{"write", "bad.dig", "--port", "sim"} << 5 << QStringLiteral("Zeile 9");
        // The file's settings differ from the fresh simulated meter's words, so verify reports
        // differences.
        QTest::newRow("verify mismatch") << QStringList{"verify", "unit.dig", "--port", "sim"} << 4
                                         << QStringLiteral("unterscheiden sich");
        // Standard input is closed, so the second reading cannot be asked for and the run ends as
        // a usage failure.
        QTest::newRow("no reading") << QStringList{"calibrate", "--port", "sim", "--offset-reading", "3"} << 1
                                    << QStringLiteral("Kein Anzeigewert");
        // The message must list every result name in this order, so a new result name means
        // changing this row.
        QTest::newRow("no such result")
            << QStringList{"history", "--result", "failed"} << 1
            << QStringLiteral("möglich: ok, usage_error, reading_missing, reading_refused, port_unavailable, "
                              "no_interface, meter_silent, transfer_failed, differences, file_error, "
                              "record_failed, interrupted, refused, cancelled");
    }

    void failuresEndWithTheirCodeAndAGermanMessage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, errFragment);
        QTemporaryDir dir;
        writeUnitFiles(dir);

        const Run r = runProgram(args, dir.path());
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(errFragment), qPrintable(r.err));
        // Whatever the failure, standard error must show no uncaught-exception "terminate" text
        // and no platform plugin message.
        QVERIFY2(!r.err.contains(QStringLiteral("terminate")) && !r.err.contains(QStringLiteral("qt.qpa")),
                 qPrintable(r.err));
    }

    // Readings on standard input (no terminal) whose word would not fit:
    // exit 1, the simulated meter holds its words before, nothing says the
    // calibration succeeded, and the history records reading_refused.
    void refusedReadingEndsWithTheUnitUnchanged_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("success");
        // Each row types two readings on standard input, one per line. The expected text is the
        // range the program names, and the success text must not appear.
        QTest::newRow("gain 198") << "de" << QByteArray("0\n198\n") << "ab 251"
                                  << "erfolgreich";
        QTest::newRow("gain 198, English") << "en" << QByteArray("0\n198\n") << "251 or more"
                                           << "successfully";
        QTest::newRow("gain negative") << "de" << QByteArray("3\n-2000\n") << "ab 251"
                                       << "erfolgreich";
        QTest::newRow("offset beyond") << "de" << QByteArray("32768\n1984\n") << "von -32768 bis 32767"
                                       << "erfolgreich";
    }
    void refusedReadingEndsWithTheUnitUnchanged()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, typed);
        QFETCH(QString, expected);
        QFETCH(QString, success);
        QTemporaryDir dir;
        const QString port = QStringLiteral("sim:41"); // keeps its words between runs
        // Reads use --no-record, so checking the words adds nothing to the history.
        const auto wordsOf = [&] {
            const Run read = runProgram({"read", "--port", port, "--no-record", "--json"}, dir.path());
            return QJsonDocument::fromJson(read.out).object().value("words").toArray();
        };
        const QJsonArray before = wordsOf();
        QCOMPARE(before.size(), 16);
        const QString db = dir.filePath("history.sqlite");

        // A fresh history file, so the only record in it is this calibrate run.
        const Run r = runProgram({"calibrate", "--port", port, "--db", db}, dir.path(), language, typed);
        QCOMPARE(r.exitCode, 1);
        const QString all = QString::fromUtf8(r.out) + r.err;
        QVERIFY2(all.contains(expected), qPrintable(all));
        QVERIFY2(!all.contains(success), qPrintable(all));
        // The words after the refused run equal those before: the unit was not changed.
        QCOMPARE(wordsOf(), before);
        const Run history = runProgram({"history", "--db", db, "--json"}, dir.path());
        const QJsonObject record = QJsonDocument::fromJson(history.out).array().at(0).toObject();
        QCOMPARE(record.value("command").toString(), QStringLiteral("calibrate"));
        QCOMPARE(record.value("result").toString(), QStringLiteral("reading_refused"));
        // The record's after words equal the words read before, so the history also shows the unit
        // unchanged.
        QCOMPARE(record.value("after"), QJsonValue(before));
    }

    // A file with equal scaling inputs cannot be verified or written, in
    // either language: the refusal rests on the preview's facts.
    void equalInputsRefusedInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("German") << "de" << QStringLiteral("gleiche Eingangswerte");
        QTest::newRow("English") << "en" << QStringLiteral("equal input values");
    }
    void equalInputsRefusedInEveryLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, fragment);
        QTemporaryDir dir;
        // Indexes 5 and 7 both hold 4, the two equal input values; elsewhere the list matches
        // unit.dig.
        QStringList unit{"4824-1", "V0.3",  "COM1",  "1",         "1",         "    4", "    0",
                         "    4",  " 1000", "   10", "device on", "signal on", "  800", "  700",
                         "gwnorm", "+",     "",      "",          ""};
        writeSettingsFile(dir.filePath("equal.dig"), unit);
        // Both commands must refuse the file with exit 5 and result file_error, and the JSON
        // message carries the row's language.
        for (const char* command : {"verify", "write"}) {
            const Run r = runProgram({command, "equal.dig", "--port", "sim", "--json"}, dir.path(), language);
            QCOMPARE(r.exitCode, 5);
            const QJsonObject json = QJsonDocument::fromJson(r.out).object();
            QCOMPARE(json.value("result").toString(), QStringLiteral("file_error"));
            QVERIFY2(json.value("message").toString().contains(fragment), r.out.constData());
        }
    }

    // The program's language follows the user's first UI language: English
    // for English, German for every other one and for C/POSIX.
    void speaksTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("usage");
        QTest::addColumn<QString>("unknownCommand");
        // Rows cover plain German, en_US, en_GB listed before de, and French. A list that starts
        // with English gives English, and French falls back to German.
        QTest::newRow("de") << "de"
                            << "Aufruf: qmz4824" << QString::fromUtf8("unbekannter Befehl „frobnicate“");
        QTest::newRow("en_US") << "en_US"
                               << "Usage: qmz4824" << QString::fromUtf8("unknown command “frobnicate”");
        QTest::newRow("en_GB before de") << "en_GB:de"
                                         << "Usage: qmz4824" << QString::fromUtf8("unknown command “frobnicate”");
        QTest::newRow("fr") << "fr"
                            << "Aufruf: qmz4824" << QString::fromUtf8("unbekannter Befehl „frobnicate“");
    }
    void speaksTheUsersLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, usage);
        QFETCH(QString, unknownCommand);
        QTemporaryDir dir;
        const Run help = runProgram({QStringLiteral("--help")}, dir.path(), language);
        QCOMPARE(help.exitCode, 0);
        const QString text = QString::fromUtf8(help.out);
        QVERIFY2(text.startsWith(usage), qPrintable(text.left(200)));
        // For English help the whole text is searched for German letters, quotes and headings; the
        // first match becomes the failure message.
        if (usage.startsWith(QLatin1String("Usage"))) {
            // Nothing German left: no umlaut, no German quotes, none of the German headings.
            static const QRegularExpression german(
                QString::fromUtf8("[äöüÄÖÜß„]|Befehle|Optionen|Rückgabewerte|Umgebung|Gerät|Schnittstelle"));
            QVERIFY2(!text.contains(german), qPrintable(german.match(text).captured()));
        }
        const Run wrong = runProgram({QStringLiteral("frobnicate")}, dir.path(), language);
        QCOMPARE(wrong.exitCode, 1);
        // The unknown command's name must come back inside the language's own quotation marks.
        QVERIFY2(wrong.err.contains(unknownCommand), qPrintable(wrong.err));
    }

    // The conventions of terminal tools: "-" for standard output, -v, -q,
    // no progress line when standard error is no terminal.
    void terminalConventions()
    {
        QTemporaryDir dir;
        writeUnitFiles(dir);

        // sim:7 keeps its words, so both reads see the same unit. The first writes read.dig; the
        // second, with "-", must put the same bytes on stdout and create no file named "-".
        Run file = runProgram({"read", "--port", "sim:7", "--no-record", "--out", "read.dig"}, dir.path());
        QCOMPARE(file.exitCode, 0);
        QFile written(dir.filePath("read.dig"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        Run r = runProgram({"read", "--port", "sim:7", "--no-record", "--out", "-"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, written.readAll()); // the file alone, byte for byte
        // The summary goes to standard error, so standard output holds only the file.
        QVERIFY2(r.err.startsWith(QStringLiteral("read sim:7: ok\n")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(dir.filePath("-")));

        // -v stands before the command. --words-out - sends the words backup as JSON to stdout
        // while the steps go to stderr.
        r = runProgram({"-v", "read", "--port", "sim:7", "--no-record", "--words-out", "-"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        const QJsonObject backup = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(backup.value("schema").toString(), QStringLiteral("qmz4824-words/1"));
        QCOMPARE(backup.value("words").toArray().size(), 16);
        QVERIFY2(r.err.contains(QString::fromUtf8("  Gerät auslesen\n")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("  Ende (")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1Char('\r')), qPrintable(r.err)); // no terminal: no progress line

        // -q silences a successful write entirely, while --quiet on a failing write still prints
        // its error.
        r = runProgram({"write", "unit.dig", "--port", "sim:7", "--no-record", "-q"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, QString());
        r = runProgram({"write", "bad.dig", "--port", "sim:7", "--no-record", "--quiet"}, dir.path());
        QCOMPARE(r.exitCode, 5);
        QVERIFY2(r.err.contains(QStringLiteral("Zeile 9")), qPrintable(r.err));
    }

    // A reader that goes away before the end (history | head): the history
    // stops and ends with file_error's code, saying why.
    void historyStopsWhenItsReaderHasGone()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("history.sqlite"));
        {
            // Opening the store creates the history file before addRuns fills it.
            RecordStore store;
            QString error;
            QVERIFY2(store.open(targetOf(db), &error), qPrintable(error));
        }
        // 5000 runs give far more output than head's 100 bytes, so the pipe closes long before the
        // history is done.
        addRuns(db, 5000, QDateTime::currentDateTimeUtc());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
        p.setProcessEnvironment(env);
        // The program path and the database are passed as $0 and $1 so that no quoting is needed.
        // PIPESTATUS[0] makes the shell's exit code the program's, not head's.
        p.start(QStringLiteral("bash"),
                {"-c", "\"$0\" history --db \"$1\" | head -c 100 > /dev/null; exit \"${PIPESTATUS[0]}\"",
                 QStringLiteral(QMZ4824_PROGRAM), db});
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Losing the reader must end the history with 5 and the German message for output that
        // cannot be written.
        QCOMPARE(p.exitCode(), 5);
        QVERIFY2(err.contains(QStringLiteral("Die Ausgabe kann nicht geschrieben werden")), qPrintable(err));
    }

    // restore --record of another unit's record: refused (exit 1, both units
    // named, the unit untouched) unless --force, which writes the words and
    // says so on standard error. A record without a unit counts as another
    // unit's when --unit is given; without --unit nothing is compared.
    void restoreRefusesAnotherUnitsWords()
    {
        QTemporaryDir dir;
        writeUnitFiles(dir);
        // sim:43 keeps its words between runs, so the restores act on the unit the writes left.
        const QString port = QStringLiteral("sim:43");
        const QString db = dir.filePath("history.sqlite");
        const auto wordsOf = [&] {
            const Run read = runProgram({"read", "--port", port, "--no-record", "--json"}, dir.path());
            return QJsonDocument::fromJson(read.out).object().value("words").toArray();
        };
        // Record 1 is the write with unit SN-A; record 2 is a second write that names no unit.
        // `programmed` holds the words after both.
        QCOMPARE(runProgram({"write", "unit.dig", "--port", port, "--db", db, "--unit", "SN-A"}, dir.path()).exitCode,
                 0);
        QCOMPARE(runProgram({"write", "unit.dig", "--port", port, "--db", db}, dir.path()).exitCode, 0);
        const QJsonArray programmed = wordsOf();
        QCOMPARE(programmed.size(), 16);

        // With --unit SN-B both records are refused: record 1 names another unit, and record 2
        // names none, which counts as another unit's when --unit is given. Only record 1's refusal
        // can name SN-A.
        for (const QString& record : {QStringLiteral("1"), QStringLiteral("2")}) {
            const Run refused =
                runProgram({"restore", "--port", port, "--db", db, "--record", record, "--unit", "SN-B"}, dir.path());
            QCOMPARE(refused.exitCode, 1);
            QVERIFY2(refused.err.contains(QStringLiteral("SN-B")), qPrintable(refused.err));
            if (record == QLatin1String("1"))
                QVERIFY2(refused.err.contains(QStringLiteral("SN-A")), qPrintable(refused.err));
            QVERIFY2(refused.err.contains(QStringLiteral("--force")), qPrintable(refused.err));
            QVERIFY2(refused.out.contains("refused"), refused.out.constData());
            QCOMPARE(wordsOf(), programmed);
        }
        // The same refusal in English with --json: result "refused", and the message still names
        // SN-A.
        const Run json = runProgram({"restore", "--port", port, "--db", db, "--record", "1", "--unit", "SN-B",
                                     "--json"},
                                    dir.path(), QStringLiteral("en"));
        QCOMPARE(json.exitCode, 1);
        const QJsonObject result = QJsonDocument::fromJson(json.out).object();
        QCOMPARE(result.value("result").toString(), QStringLiteral("refused"));
        QVERIFY2(result.value("message").toString().contains(QStringLiteral("SN-A")), json.out.constData());

        // --force restores despite the mismatch, exits 0 and warns with both unit names; the words
        // then differ from `programmed`.
        const Run forced = runProgram(
            {"restore", "--port", port, "--db", db, "--record", "1", "--unit", "SN-B", "--force"}, dir.path());
        QCOMPARE(forced.exitCode, 0);
        QVERIFY2(forced.err.contains(QStringLiteral("Warnung")) && forced.err.contains(QStringLiteral("SN-A"))
                     && forced.err.contains(QStringLiteral("SN-B")),
                 qPrintable(forced.err));
        QVERIFY(wordsOf() != programmed);

        // The unit's own record, and no unit named: as before.
        for (const QStringList& own : {QStringList{"--unit", "SN-A"}, QStringList{}}) {
            const Run r = runProgram(QStringList{"restore", "--port", port, "--db", db, "--record", "1"} + own,
                                     dir.path());
            QCOMPARE(r.exitCode, 0);
            QVERIFY2(!r.err.contains(QStringLiteral("Warnung")), qPrintable(r.err));
        }
    }

    // Units, operators and port names with control characters: escaped in
    // the history's table and in messages, exact in JSON and CSV, the CSV one
    // record per row.
    void controlCharactersNeverReachTheTerminal()
    {
        QTemporaryDir dir;
        writeUnitFiles(dir);
        const QString db = dir.filePath("history.sqlite");
        // One unit name holds an escape sequence, CR, LF, a comma and quotes, so table escaping,
        // exact JSON and CSV quoting are all tested at once.
        const QString unit = QStringLiteral("SN\x1b[2J\rX\nY,\"Z\"");
        QCOMPARE(runProgram({"write", "unit.dig", "--port", "sim:44", "--db", db, "--unit", unit, "--operator",
                             QStringLiteral("Ope\x07rator")},
                            dir.path())
                     .exitCode,
                 0);
        // A read without a unit, so the history holds two records.
        QCOMPARE(runProgram({"read", "--port", "sim:44", "--db", db}, dir.path()).exitCode, 0);

        const Run table = runProgram({"history", "--db", db}, dir.path());
        QCOMPARE(table.exitCode, 0);
        const QString shown = QString::fromUtf8(table.out);
        QVERIFY2(shown.contains(QStringLiteral("SN\\x1b[2J\\rX\\nY")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Ope\\x07rator")), qPrintable(shown));
        // No raw control character may reach the table. Because the LF is printed as \n, it adds
        // no line to the count below.
        for (const char control : {'\x1b', '\r', '\x07'})
            QVERIFY(!table.out.contains(control));
        QCOMPARE(table.out.count('\n'), 4); // heading, two records, count

        const Run json = runProgram({"history", "--db", db, "--json"}, dir.path());
        // Records come newest first, so index 1 is the write; JSON must give its unit exactly, LF
        // and escape included.
        QCOMPARE(QJsonDocument::fromJson(json.out).array().at(1).toObject().value("unit").toString(), unit);

        // The CSV read as a spreadsheet reads it: quoted fields, rows ending
        // in CR LF outside quotes.
        const Run csv = runProgram({"history", "--db", db, "--csv"}, dir.path());
        // A small CSV reader: a doubled quote inside quotes gives one quote, and commas and CR LF
        // end fields and rows only outside quotes. rows starts with one empty row, and the final
        // CR LF opens one more that removeLast drops.
        QList<QStringList> rows{{}};
        QString field;
        bool quoted = false;
        const QString text = QString::fromUtf8(csv.out);
        const auto next = [&text](qsizetype i) { return i + 1 < text.size() ? text.at(i + 1) : QChar(); };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (quoted) {
                if (c == QLatin1Char('"') && next(i) == QLatin1Char('"'))
                    field += text.at(++i);
                else if (c == QLatin1Char('"'))
                    quoted = false;
                else
                    field += c;
            } else if (c == QLatin1Char('"')) {
                quoted = true;
            } else if (c == QLatin1Char(',')) {
                rows.last() << field;
                field.clear();
            } else if (c == QLatin1Char('\r') && next(i) == QLatin1Char('\n')) {
                rows.last() << field;
                field.clear();
                rows << QStringList{};
                ++i;
            } else {
                field += c;
            }
        }
        rows.removeLast();
        // The header plus two records, newest first, so row 2 is the write. The unit name's LF and
        // comma must not split it.
        QCOMPARE(rows.size(), 3);
        const qsizetype unitColumn = rows.at(0).indexOf(QStringLiteral("unit"));
        for (const QStringList& row : rows)
            QCOMPARE(row.size(), rows.at(0).size());
        QCOMPARE(rows.at(2).at(unitColumn), unit);

        // A port name echoed by an error.
        const Run port = runProgram({"read", "--port", QStringLiteral("./tty\x1b]0;X\x07"), "--no-record"}, dir.path());
        QCOMPARE(port.exitCode, 2);
        QVERIFY2(port.err.contains(QStringLiteral("./tty\\x1b]0;X\\x07")), qPrintable(port.err));
        QVERIFY(!port.err.contains(QChar(0x1b)));
    }

    // Without exactly one USB serial adapter "--port auto" lists what there
    // is and ends as a usage error, before anything is opened.
    void autoPortWithoutAnAdapter()
    {
        // QDir::System is needed so device nodes are listed; any ttyUSB or ttyACM device skips the
        // test.
        const QStringList usb = QDir(QStringLiteral("/dev")).entryList({"ttyUSB*", "ttyACM*"}, QDir::System);
        if (!usb.isEmpty())
            QSKIP("this computer has a USB serial adapter");
        QTemporaryDir dir;
        const Run r = runProgram({"read", "--port", "auto", "--no-record"}, dir.path());
        QCOMPARE(r.exitCode, 1);
        // The message must be the first thing on standard error and standard output must stay
        // empty, so nothing ran before the port was chosen.
        QVERIFY2(r.err.startsWith(QStringLiteral("qmz4824 read: --port auto: kein USB-Seriell-Adapter gefunden\n")),
                 qPrintable(r.err));
        QCOMPARE(r.out, QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestCliProgram)
#include "test_cli_program.moc"
