// The report command of the built program as a script runs it: no display,
// the PDF's text (pdftotext) and its page as pixels (pdftoppm), the exit
// codes of a file that cannot be read and of a unit that does not answer,
// no half PDF after a failure, the verdict a report of a record states, and
// a report in English with English dates and numbers and no German word.
#include "config/settings_check.h"
#include "config/settings_file.h"
#include "german_words.h"
#include "report/characteristic_curve.h"
#include "report/unit_report.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Outcome of one child process. exitCode stays -1 when the process did not finish in time and
// becomes -2 when it crashed, so neither can match a real exit code that a test expects.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Starts program in workDir with a copy of the test's own environment. With clean set it removes
// the display variables, so the program has to work without a display, and it removes the two COM
// variables. A non-empty language goes into LANGUAGE, which the tests use to choose the report's
// language.
Run run(const QString& program, const QStringList& args, const QString& workDir, bool clean = true,
        const QString& language = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (clean)
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QMZ4824_COM1", "QMZ4824_COM2"})
            env.remove(QLatin1String(name));
    if (!language.isEmpty())
        env.insert(QStringLiteral("LANGUAGE"), language);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(program, args);
    // Closing standard input at once gives a program that reads it end of file, instead of leaving
    // it waiting until the timeout.
    p.closeWriteChannel();
    Run r;
    // Waits up to 120 seconds, since runs on the simulated meter take seconds. On a timeout r is
    // returned unchanged: exitCode -1, with no output and no error text.
    if (!p.waitForFinished(120000))
        return r;
    // A crash or signal gives -2, so it never matches 0 or any of the failure codes checked in
    // failuresLeaveNoPdf.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Always runs the built program (path QMZ4824_PROGRAM) with the cleaned environment. Only the
// optional language differs from call to call.
Run qmz(const QStringList& args, const QString& workDir, const QString& language = {})
{
    return run(QStringLiteral(QMZ4824_PROGRAM), args, workDir, true, language);
}

// 4..20 mA shown as 0..1000 with one decimal, contact ON at 800, OFF at 750.
QStringList unitLines()
{
    // Tests copy this list and overwrite single entries by index (7 in
    // noCalculationInEveryLanguage, 12 in aRecordsReportStatesItsVerdict), so the order of the
    // entries matters.
    return {"4824-1",    "V0.3",      "COM1",  "1",     "1",      "    4", "    0", "   20", " 1000", "   12",
            "device on", "signal on", "  800", "  750", "gwnorm", "+ / -", "",      "",      ""};
}

// The PDF's text, in the page's columns (`layout`) or in reading order.
QString pdfText(const QString& pdf, bool layout = true)
{
    // With -layout, a label and its values stay on one row, which lets the hex and decimal of a
    // word be matched with \s+. Reading order is used together with simplified() where a phrase
    // may wrap. The output file "-" sends the text to standard output, which run captures.
    const QStringList args = layout ? QStringList{QStringLiteral("-layout"), pdf, QStringLiteral("-")}
                                    : QStringList{pdf, QStringLiteral("-")};
    // The environment is left as it is for pdftotext. When extraction fails the result is an empty
    // string, so every contains check then fails and prints that empty text.
    const Run r = run(QStringLiteral("pdftotext"), args, QFileInfo(pdf).absolutePath(), false);
    return r.exitCode == 0 ? QString::fromUtf8(r.out) : QString();
}

// Besides the files named, nothing in the folder (no temporary files left).
QStringList filesIn(const QString& dir)
{
    // Hidden is included so that a dot-named temporary file left beside the PDF would be listed.
    // Sorting by name fixes the order that the expected lists must follow.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Each test runs the program as a child process in a temporary folder and checks its exit code,
// its standard error, its JSON and the PDF it leaves behind.
class TestReportProgram : public QObject {
    Q_OBJECT
    // The runs of the verdict's rows, each run once (a write takes seconds
    // on the simulated meter) into one history: its arguments -> its record.
    QTemporaryDir runs_;
    // Key: the run's arguments joined by spaces, without the --db and --json that get appended.
    // Value: the history record id from the JSON output. Because both members live for the whole
    // class, later data rows reuse a run that an earlier row already made in the same history.
    QMap<QString, int> recorded_;

private slots:
    // A QSKIP in initTestCase skips every test of the class, because each one reads the PDF
    // through pdftotext.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("poppler-utils (pdftotext, pdftoppm) are not installed: scripts/setup.sh --tests");
    }

    // Report from a settings file. It must exit 0 with nothing on stderr, and its JSON must name
    // the command, the result and the PDF's relative path. Afterwards the folder holds only the
    // input and the PDF.
    void aReportOfASettingsFileHoldsEveryField()
    {
        QTemporaryDir dir;
        writeSettingsFile(dir.filePath("unit.dig"), unitLines());
        const Run r = qmz({"report", "unit.dig", "--pdf", "unit.pdf", "--unit", "SN-4711", "--operator", "Erika Muster",
                           "--json"},
                          dir.path());
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        const QJsonObject json = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(json.value("command").toString(), QStringLiteral("report"));
        QCOMPARE(json.value("result").toString(), QStringLiteral("ok"));
        QCOMPARE(json.value("pdf").toString(), QStringLiteral("unit.pdf"));
        QCOMPARE(filesIn(dir.path()), (QStringList{"unit.dig", "unit.pdf"}));

        const QString text = pdfText(dir.filePath("unit.pdf"));
        QStringList expected{
            QString::fromUtf8("Gerätebericht QMZ 48x24"),
            QStringLiteral("Version %1").arg(QStringLiteral(QMZ4824_VERSION)),
            QStringLiteral("Erstellt am"),
            QStringLiteral("Station"),
            QStringLiteral("Erika Muster"),
            QStringLiteral("SN-4711"),
            QStringLiteral("unit.dig"),
            QString::fromUtf8("Gerätetyp"),
            QStringLiteral("20 mA"),
            QStringLiteral("Anzeige 888,8"),
            QString::fromUtf8("4 mA → Anzeige 0,0"),
            QString::fromUtf8("20 mA → Anzeige 100,0"),
            QStringLiteral("-25,0 bis 100,0 (Eingang 0 bis 20 mA)"),
            QStringLiteral("geschlossen oberhalb der Grenze (gwnorm)"),
            QStringLiteral("Schaltpunkt EIN"),
            QStringLiteral("80,0"),
            QStringLiteral("Schaltpunkt AUS"),
            QStringLiteral("75,0"),
            QString::fromUtf8("Polarität"),
            QStringLiteral("+ / - (positive und negative Werte)"),
            QStringLiteral("kein Abgleich"),
            QString::fromUtf8("Parameterwörter"),
            QStringLiteral("Kennlinie"),
            QStringLiteral("Eingangssignal [mA]"),
            QStringLiteral("EIN 80,0"),
            QStringLiteral("AUS 75,0"),
        };
        // The 16 words a write would send, hex and decimal.
        LoadedSettings settings;
        Feedback fb;
        loadSettingsLines(unitLines(), settings, fb);
        const ParameterWords words = wordsOfConfiguration(settings.configuration);
        for (int w = 0; w < 16; ++w) {
            expected << reportWordName(w);
            // Four upper-case hex digits padded with zeros: a word of 800 becomes "0320", and the
            // row regex then expects "0320", whitespace, "800".
            const QString hex = QStringLiteral("%1").arg(words[size_t(w)], 4, 16, QLatin1Char('0')).toUpper();
            const QRegularExpression row(hex + QStringLiteral("\\s+") + QString::number(words[size_t(w)]));
            QVERIFY2(text.contains(row), qPrintable(hex));
        }
        for (const QString& field : expected)
            QVERIFY2(text.contains(field), qPrintable(field + QStringLiteral("\n") + text));

        // The page, rendered: the curve's colour along the line between the
        // two scaling points.
        constexpr int Dpi = 100;
        const Run render = run(QStringLiteral("pdftoppm"),
                               {"-r", QString::number(Dpi), "-png", "-singlefile", "unit.pdf", "page"}, dir.path(),
                               false);
        QCOMPARE(render.exitCode, 0);
        const QImage page(dir.filePath("page.png"));
        QVERIFY(!page.isNull());
        QCOMPARE(page.width(), qRound(210 / 25.4 * Dpi));
        const qreal writerDpi = 300; // the resolution the report is drawn at
        const QRectF mm = reportCurveAreaMm();
        // The curve area in millimetres becomes pixels at 300 dpi, the coordinates CurveGeometry
        // is built in. The third argument is 300 / 96 = 3.125.
        const QRectF area(mm.left() / 25.4 * writerDpi, mm.top() / 25.4 * writerDpi, mm.width() / 25.4 * writerDpi,
                          mm.height() / 25.4 * writerDpi);
        const CurveGeometry g(computeCharacteristicCurve(settings.configuration), area, writerDpi / 96);
        const QColor colour = curveColour();
        const auto curveNear = [&](double input, double display) {
            // Scales the point from 300 dpi down to the rendered 100 dpi, a factor of 1/3.
            const QPointF at = g.at(input, display) * (Dpi / writerDpi);
            // Searches a 5 × 5 square around the point, and each colour channel may differ by up
            // to 50. This tolerates rounding, and the blending of the line's edges with the
            // background.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const QColor p = page.pixelColor(qRound(at.x()) + dx, qRound(at.y()) + dy);
                    if (qAbs(p.red() - colour.red()) < 50 && qAbs(p.green() - colour.green()) < 50
                        && qAbs(p.blue() - colour.blue()) < 50)
                        return true;
                }
            return false;
        };
        // Inputs 5 to 19 mA on the 0..1000 scale of unitLines. 4 mA gives 0 and 20 mA gives 1000,
        // so the slope is 1000 / 16 = 62.5 and 10 mA lies at 375.
        for (double input = 5; input < 20; input += 1)
            if (input != 12) // the test input's mark lies over the line there
                QVERIFY2(curveNear(input, (input - 4) * 62.5), qPrintable(QString::number(input)));
        // At 6 mA the line lies at 125, so a point at 900 is far off it; a page coloured all over
        // would fail here.
        QVERIFY(!curveNear(6, 900)); // not just anywhere
    }

    // Equal scaling inputs: no display range and no line, whatever the
    // language of the texts.
    void noCalculationInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("noCalculation");
        QTest::addColumn<QString>("computedRange"); // what a computed range would say
        // The first column goes through qmz into LANGUAGE.
        QTest::newRow("German") << "de" << QString::fromUtf8("keine Berechnung möglich") << "(Eingang 0 bis";
        QTest::newRow("English") << "en"
                                 << "no calculation possible"
                                 << "(input 0 to";
    }
    void noCalculationInEveryLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, noCalculation);
        QFETCH(QString, computedRange);
        QTemporaryDir dir;
        QStringList lines = unitLines();
        lines[7] = QStringLiteral("    4"); // input 2 equal to input 1
        writeSettingsFile(dir.filePath("equal.dig"), lines);
        const Run r = qmz({"report", "equal.dig", "--pdf", "equal.pdf"}, dir.path(), language);
        QCOMPARE(r.exitCode, 0);
        const QString text = pdfText(dir.filePath("equal.pdf"));
        // Once in the settings (display range), once in the curve's place.
        QVERIFY2(text.count(noCalculation) >= 2, qPrintable(text));
        // A computed range would appear as in the first test, "(Eingang 0 bis 20 mA)", so the
        // fragment without its upper value catches any such range.
        QVERIFY2(!text.contains(computedRange), qPrintable(text));

        constexpr int Dpi = 100;
        const Run render = run(QStringLiteral("pdftoppm"),
                               {"-r", QString::number(Dpi), "-png", "-singlefile", "equal.pdf", "page"}, dir.path(),
                               false);
        QCOMPARE(render.exitCode, 0);
        const QImage page(dir.filePath("page.png"));
        QVERIFY(!page.isNull());
        const QRectF mm = reportCurveAreaMm();
        // This time the area goes straight into 100 dpi pixels and every pixel in it is checked.
        // No pixel there may come close to the curve's colour.
        const QRect area(qRound(mm.left() / 25.4 * Dpi), qRound(mm.top() / 25.4 * Dpi), qRound(mm.width() / 25.4 * Dpi),
                         qRound(mm.height() / 25.4 * Dpi));
        const QColor colour = curveColour();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor p = page.pixelColor(x, y);
                QVERIFY2(!(qAbs(p.red() - colour.red()) < 50 && qAbs(p.green() - colour.green()) < 50
                           && qAbs(p.blue() - colour.blue()) < 50),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
    }

    // Each row gives the arguments, the exit code and a piece of stderr. Since qmz sets no
    // language, the pieces are German. The codes: 5 for an input or output file that fails, 3 for
    // a unit that does not answer, 2 for a port that cannot be opened, 1 for a command line that
    // is incomplete.
    void failuresLeaveNoPdf_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("errFragment");
        QTest::newRow("unreadable file") << QStringList{"report", "none.dig", "--pdf", "out.pdf"} << 5
                                         << QStringLiteral("none.dig");
        QTest::newRow("no unit on the interface")
            << QStringList{"report", "--port", "sim:2:absent", "--pdf", "out.pdf", "--no-record"} << 3
            << QStringLiteral("Messgerät");
        QTest::newRow("no such device") << QStringList{"report", "--port",  "./ttyNone",
                                                       "--pdf",  "out.pdf", "--no-record"}
                                        << 2 << QString::fromUtf8("kann nicht geöffnet werden");
        QTest::newRow("folder missing") << QStringList{"report", "unit.dig", "--pdf", "none/out.pdf"} << 5
                                        << QStringLiteral("none/out.pdf");
        QTest::newRow("no source") << QStringList{"report", "--pdf", "out.pdf"} << 1 << QStringLiteral("genau eines");
        QTest::newRow("a device under the name")
            << QStringList{"report", "unit.dig", "--pdf", "/dev/full"} << 5 << QStringLiteral("/dev/full");
        QTest::newRow("no pdf") << QStringList{"report", "unit.dig"} << 1 << QStringLiteral("--pdf");
    }
    void failuresLeaveNoPdf()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, errFragment);
        QTemporaryDir dir;
        // Written in every row, even where the arguments do not use it, so every row ends with the
        // same single-file folder.
        writeSettingsFile(dir.filePath("unit.dig"), unitLines());
        const Run r = qmz(args, dir.path());
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(errFragment), qPrintable(r.err));
        // Neither out.pdf nor any other file may be left behind, hidden temporary files included.
        // Only files are listed, so a created folder would not show here.
        QCOMPARE(filesIn(dir.path()), QStringList{"unit.dig"});
        // A device named as the PDF stays the device.
        struct stat st {};
        // Checked after every row. It fails if a run has put something other than a character
        // device under that name.
        QVERIFY(::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode));
    }

    // A link or a FIFO under the PDF's name is refused and left as it was:
    // the report never replaces what is not a regular file.
    void onlyARegularFileIsReplaced_data()
    {
        // When false, the row creates a symbolic link instead.
        QTest::addColumn<bool>("fifo");
        QTest::newRow("a symbolic link") << false;
        QTest::newRow("a FIFO") << true;
    }
    void onlyARegularFileIsReplaced()
    {
        QFETCH(bool, fifo);
        QTemporaryDir dir;
        writeSettingsFile(dir.filePath("unit.dig"), unitLines());
        // Encoded for the POSIX calls mkfifo and lstat, which take a byte path.
        const QByteArray name = QFile::encodeName(dir.filePath("out.pdf"));
        if (fifo)
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else
            QVERIFY(QFile::link(dir.filePath("unit.dig"), dir.filePath("out.pdf")));
        // Refusing the name gives the same code 5 as the other output failures.
        const Run r = qmz({"report", "unit.dig", "--pdf", "out.pdf"}, dir.path());
        QCOMPARE(r.exitCode, 5);
        struct stat st {};
        QVERIFY(::lstat(name.constData(), &st) == 0);
        QVERIFY(fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
        QCOMPARE(readSettingsFile(dir.filePath("unit.dig")), unitLines());
    }

    // A report of the unit reads it (writing nothing) and is recorded; a
    // report of a calibration's record carries its readings.
    void fromTheUnitAndFromACalibrationsRecord()
    {
        QTemporaryDir dir;
        writeSettingsFile(dir.filePath("unit.dig"), unitLines());
        const QString db = dir.filePath("history.sqlite");
        // Reading from port sim:3 with --db records the run. The JSON must give a record id above
        // 0 and all 16 words.
        const Run read = qmz({"report", "--port", "sim:3", "--pdf", "read.pdf", "--db", db, "--json"}, dir.path());
        QCOMPARE(read.exitCode, 0);
        const QJsonObject readJson = QJsonDocument::fromJson(read.out).object();
        QVERIFY(readJson.value("record").toInt() > 0);
        QCOMPARE(readJson.value("words").toArray().size(), 16);
        QVERIFY(pdfText(dir.filePath("read.pdf")).contains(QStringLiteral("sim:3 gelesen")));

        // Same history as the read. Readings 3 and 1987 and unit SN-42 must reappear in the report
        // of this record.
        const Run calibrate = qmz({"calibrate", "--port", "sim:3", "unit.dig", "--offset-reading", "3",
                                   "--gain-reading", "1987", "--db", db, "--unit", "SN-42", "--json"},
                                  dir.path());
        QCOMPARE(calibrate.exitCode, 0);
        const int record = QJsonDocument::fromJson(calibrate.out).object().value("record").toInt();
        QVERIFY(record > 0);
        const Run report = qmz({"report", "--record", QString::number(record), "--db", db, "--pdf", "cal.pdf"},
                               dir.path());
        QCOMPARE(report.exitCode, 0);
        const QString text = pdfText(dir.filePath("cal.pdf"));
        // The record number, the unit, the calibration's date label, the offset and gain readings,
        // and the scaling taken from unit.dig.
        for (const QString& field : {QStringLiteral("Eintrag %1 des Verlaufs").arg(record), QStringLiteral("SN-42"),
                                     QStringLiteral("Abgleich am"), QStringLiteral("Anzeige Offset-Abgleich"),
                                     QStringLiteral("1987"), QString::fromUtf8("20 mA → Anzeige 100,0")})
            QVERIFY2(text.contains(field), qPrintable(field + QStringLiteral("\n") + text));
    }

    // A report of a record states the run's verdict at the top: passed only
    // for a write read back as written (or a verify that matched), failed
    // with the cause and the differing settings, and that a run never
    // reached its unit; a plain read has none.
    void aRecordsReportStatesItsVerdict_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QList<QStringList>>("runs"); // the last one's record is reported
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        // write and verifyOther share port sim:31 and unit SN-1. Through recorded_, the write in
        // later rows is the same recorded run as the first row's.
        const QStringList write{"write", "unit.dig", "--port", "sim:31", "--unit", "SN-1"};
        const QStringList verifyOther{"verify", "other.dig", "--port", "sim:31", "--unit", "SN-1"};
        // "BESTANDEN" is also part of "NICHT BESTANDEN", so the failed verdict has to be listed as
        // not shown for the check to mean anything.
        QTest::newRow("a good write") << "de" << QList<QStringList>{write} << QStringList{"BESTANDEN", "SN-1"}
                                      << QStringList{"NICHT BESTANDEN"};
        QTest::newRow("a verify that differs")
            << "de" << QList<QStringList>{write, verifyOther}
            << QStringList{"NICHT BESTANDEN", "abweichend: Schaltpunkt EIN", "80,0 (Soll: 90,0)"} << QStringList{};
        QTest::newRow("a verify that matches")
            << "de" << QList<QStringList>{write, {"verify", "unit.dig", "--port", "sim:31"}} << QStringList{"BESTANDEN"}
            << QStringList{"NICHT BESTANDEN"};
        QTest::newRow("a meter that is silent")
            << "de" << QList<QStringList>{{"write", "unit.dig", "--port", "sim:32:absent"}}
            << QStringList{"NICHT BESTANDEN", QString::fromUtf8("Der Lauf hat das Gerät nicht erreicht"),
                           "keine: der Lauf hat"}
            << QStringList{"Anzeige-Offset"};
        QTest::newRow("a port that cannot be opened")
            << "de" << QList<QStringList>{{"write", "unit.dig", "--port", "./ttyNone"}}
            << QStringList{"NICHT BESTANDEN", QString::fromUtf8("nicht erreicht"), "ttyNone"} << QStringList{};
        // Excluding "BESTANDEN" also excludes "NICHT BESTANDEN", so a plain read may state neither
        // verdict.
        QTest::newRow("a plain read") << "de" << QList<QStringList>{{"read", "--port", "sim:31"}}
                                      << QStringList{"Anzeige-Offset"} << QStringList{"BESTANDEN"};
        QTest::newRow("a good write in English")
            << "en" << QList<QStringList>{write} << QStringList{"PASSED"} << QStringList{"FAILED"};
        QTest::newRow("a verify that differs in English")
            << "en" << QList<QStringList>{write, verifyOther}
            << QStringList{"FAILED", "differing: Switching point ON", "80.0 (expected: 90.0)"} << QStringList{"PASSED"};
    }
    void aRecordsReportStatesItsVerdict()
    {
        QFETCH(QString, language);
        QFETCH(QList<QStringList>, runs);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        // runs_ is shared by all rows and by aReportSpeaksItsLanguage, so the history in it grows
        // over the class. The settings files are rewritten the same way each time.
        const QString dir = runs_.path();
        writeSettingsFile(runs_.filePath("unit.dig"), unitLines());
        QStringList other = unitLines();
        other[12] = QStringLiteral("  900"); // contact ON at 90,0
        writeSettingsFile(runs_.filePath("other.dig"), other);
        const QString db = runs_.filePath("history.sqlite");
        int record = 0;
        // Each argument list is run only the first time it appears; record ends up as the record
        // of the list's last run.
        for (const QStringList& args : runs) {
            const QString key = args.join(QLatin1Char(' '));
            if (!recorded_.contains(key)) {
                // --db and --json are appended to a copy, so the key stays the bare argument list.
                const Run r = qmz(QStringList(args) << "--db" << db << "--json", dir);
                recorded_[key] = QJsonDocument::fromJson(r.out).object().value("record").toInt();
                // Only the record id is checked, not the exit code, since the silent meter and the
                // unopenable port rows fail and are still recorded.
                QVERIFY2(recorded_[key] > 0, qPrintable(r.err));
            }
            record = recorded_[key];
        }
        const Run r = qmz({"report", "--record", QString::number(record), "--db", db, "--pdf", "run.pdf"}, dir,
                          language);
        QCOMPARE(r.exitCode, 0);
        // Reading order plus simplified() turns line breaks and runs of spaces into single spaces,
        // so a phrase that wraps in the PDF still matches.
        const QString text = pdfText(runs_.filePath("run.pdf"), false).simplified();
        for (const QString& field : shown)
            QVERIFY2(text.contains(field), qPrintable(field + QStringLiteral("\n") + text));
        for (const QString& field : notShown)
            QVERIFY2(!text.contains(field), qPrintable(field + QStringLiteral("\n") + text));
    }

    // A calibration's record reported in each language: its dates (made,
    // calibrated, the run's start in the source) and numbers in the
    // language's order, and under English not one German word.
    void aReportSpeaksItsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("date");  // a date and time as the report writes it
        QTest::addColumn<QString>("other"); // one in the other language's order
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("otherNumber"); // a number in the other order
        // German writes dd.MM.yyyy HH:mm with a decimal comma. An English-style fraction such as
        // "100.0" must not appear, and neither may a slash between digits.
        QTest::newRow("German") << "de"
                                << R"(\b\d\d\.\d\d\.\d{4} \d\d:\d\d\b)"
                                << R"(\d/\d)" << QString::fromUtf8("4 mA → Anzeige 0,0") << R"(100\.0)";
        // English writes M/d/yyyy h:mm AM or PM with a decimal point. "\d,\d" would also catch a
        // group separator, so the gain reading 1987 must appear without one.
        QTest::newRow("English") << "en"
                                 << R"(\b\d{1,2}/\d{1,2}/\d{4} \d{1,2}:\d\d [AP]M\b)"
                                 << R"(\d\.\d\d\.\d{4})" << QString::fromUtf8("4 mA → display 0.0") << R"(\d,\d)";
    }
    void aReportSpeaksItsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, date);
        QFETCH(QString, other);
        QFETCH(QString, number);
        QFETCH(QString, otherNumber);
        const QSet<QString> germanOnly = germanOnlyWords(QStringLiteral(QMZ_TRANSLATION_SOURCE));
        QVERIFY(germanOnly.contains(QStringLiteral("Kennlinie")));
        writeSettingsFile(runs_.filePath("unit.dig"), unitLines());
        const QString db = runs_.filePath("history.sqlite");
        // The same calibration as in fromTheUnitAndFromACalibrationsRecord, but on port sim:33 and
        // with an operator. Through recorded_, the German and English rows report one shared
        // record.
        const QStringList calibrate{"calibrate",      "--port", "sim:33", "unit.dig", "--offset-reading", "3",
                                    "--gain-reading", "1987",   "--unit", "SN-42",    "--operator",       "tester"};
        const QString key = calibrate.join(QLatin1Char(' '));
        if (!recorded_.contains(key)) {
            const Run r = qmz(QStringList(calibrate) << "--db" << db << "--json", runs_.path());
            recorded_[key] = QJsonDocument::fromJson(r.out).object().value("record").toInt();
            QVERIFY2(recorded_[key] > 0, qPrintable(r.err));
        }
        const Run r = qmz({"report", "--record", QString::number(recorded_[key]), "--db", db, "--pdf", "lang.pdf"},
                          runs_.path(), language);
        QCOMPARE(r.exitCode, 0);
        const QString text = pdfText(runs_.filePath("lang.pdf"), false).simplified();
        // Exactly three, so a missing date or one more date in this language's format fails.
        QCOMPARE(text.count(QRegularExpression(date)), 3);
        QVERIFY2(!text.contains(QRegularExpression(other)), qPrintable(text));
        QVERIFY2(text.contains(number), qPrintable(text));
        QVERIFY2(!text.contains(QRegularExpression(otherNumber)), qPrintable(text));
        const QStringList german = germanWordsIn(text, germanOnly);
        if (language == QLatin1String("en"))
            QVERIFY2(german.isEmpty(), qPrintable(german.join(QStringLiteral(", ")) + QStringLiteral("\n") + text));
        else
            QVERIFY2(german.contains(QStringLiteral("Kennlinie")), qPrintable(text));
    }
};

QTEST_MAIN(TestReportProgram)
#include "test_report_program.moc"
