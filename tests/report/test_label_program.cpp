// The label command of the built program: the label of a record as a PDF,
// its DataMatrix code read back from the rendered page (pdftoppm, dmtxread),
// its text (pdftotext), and the exit codes of a bad size, a record that does
// not exist and a file that cannot be written.
#include "config/settings_file.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Outcome of one child process. exitCode stays -1 when the process did not finish in time and
// becomes -2 after a crash, so neither matches the exit codes the tests expect.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Run run(const QString& program, const QStringList& args, const QString& workDir, const QString& language = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These variables are removed from the child's environment, so values set where the tests run
    // cannot reach the program.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QMZ4824_COM1", "QMZ4824_COM2"})
        env.remove(QLatin1String(name));
    // LANGUAGE is set only when a language is asked for; otherwise the child inherits whatever the
    // environment holds.
    if (!language.isEmpty())
        env.insert(QStringLiteral("LANGUAGE"), language);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(program, args);
    // Closing the write channel at once gives the child end of file on standard input instead of
    // leaving it waiting for input.
    p.closeWriteChannel();
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

Run qmz(const QStringList& args, const QString& workDir, const QString& language = {})
{
    // QMZ4824_PROGRAM is a string-literal macro naming the program under test.
    return run(QStringLiteral(QMZ4824_PROGRAM), args, workDir, language);
}

QStringList unitLines()
{
    // These are the lines of a settings file for the unit: scaling 4 → 0 and 20 → 1000, test input
    // 12, relay ON 800 and OFF 750, gwnorm and + / -, followed by three empty lines.
    return {"4824-1",    "V0.3",      "COM1",  "1",     "1",      "    4", "    0", "   20", " 1000", "   12",
            "device on", "signal on", "  800", "  750", "gwnorm", "+ / -", "",      "",      ""};
}

bool have(const char* program)
{
    // findExecutable searches PATH, so a helper tool counts as present only when it is found
    // there.
    return !QStandardPaths::findExecutable(QLatin1String(program)).isEmpty();
}

// A run recorded in `db`; its record's number.
int recordedRun(const QStringList& args, const QString& db, const QString& dir)
{
    // --json makes the program print a JSON object on standard output. toInt yields 0 when the
    // output is not JSON or lacks "record", which callers reject with a > 0 check.
    const Run r = qmz(QStringList(args) << "--db" << db << "--json", dir);
    return QJsonDocument::fromJson(r.out).object().value("record").toInt();
}

} // namespace

class TestLabelProgram : public QObject {
    Q_OBJECT
    // One good write of SN-4711 (a write takes seconds on the simulated
    // meter), recorded in history.sqlite here, for the tests that need any
    // record.
    QTemporaryDir shared_;
    // db_ lies inside shared_, whose directory lives as long as the test object, so every test
    // function reads the same history.
    QString db_;
    // Stays 0 until initTestCase has recorded the shared write.
    int written_ = 0;

private slots:
    void initTestCase()
    {
        // The settings file must exist in the working directory before the write, because the
        // write names it relatively as unit.dig.
        writeSettingsFile(shared_.filePath("unit.dig"), unitLines());
        db_ = shared_.filePath("history.sqlite");
        written_ = recordedRun({"write", "unit.dig", "--port", "sim:41", "--unit", "SN-4711"}, db_, shared_.path());
        // A failure in initTestCase skips every later test function, and all of them need this
        // record.
        QVERIFY(written_ > 0);
    }

    // The code on the page reads exactly "SN:<serial>;REC:<record>"; the text
    // names the serial, the verdict and the settings file.
    void theLabelCarriesItsUnitInTextAndCode_data()
    {
        QTest::addColumn<QStringList>("run"); // empty: the shared write
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("verdict");
        // An empty size passes no --size option, and the page is then expected to be 50 × 25 mm.
        // The ":absent" port row is the silent meter, whose label must show the failed verdict.
        QTest::newRow("a good write, 50x25")
            << QStringList{"write", "unit.dig", "--port", "sim:41", "--unit", "SN-4711"} << ""
            << "SN-4711"
            << "BESTANDEN";
        QTest::newRow("a silent meter, 62x29")
            << QStringList{"write", "unit.dig", "--port", "sim:42:absent", "--unit", "A-17/3"} << "62x29"
            << "A-17/3"
            << "NICHT BESTANDEN";
    }
    void theLabelCarriesItsUnitInTextAndCode()
    {
        QFETCH(QStringList, run);
        QFETCH(QString, size);
        QFETCH(QString, serial);
        QFETCH(QString, verdict);
        if (!have("pdftotext") || !have("pdftoppm"))
            QSKIP("poppler-utils (pdftotext, pdftoppm) are not installed: scripts/setup.sh --tests");
        QTemporaryDir dir;
        writeSettingsFile(dir.filePath("unit.dig"), unitLines());
        QString db = dir.filePath("history.sqlite");
        int record = 0;
        // An empty run list reuses the shared database and its record instead of a fresh write.
        if (run.isEmpty()) {
            db = db_;
            record = written_;
        } else {
            // Otherwise the row writes its own record into a database in its own temporary
            // directory.
            record = recordedRun(run, db, dir.path());
        }
        QVERIFY(record > 0);
        QStringList args{"label", "--record", QString::number(record), "--db", db, "--pdf", "label.pdf", "--json"};
        if (!size.isEmpty())
            args << "--size" << size;
        const Run label = qmz(args, dir.path());
        QCOMPARE(label.exitCode, 0);
        const QJsonObject json = QJsonDocument::fromJson(label.out).object();
        QCOMPARE(json.value("command").toString(), QStringLiteral("label"));
        QCOMPARE(json.value("pdf").toString(), QStringLiteral("label.pdf"));
        QVERIFY(QFileInfo(dir.filePath("label.pdf")).isFile());

        const Run text = ::run(QStringLiteral("pdftotext"), {"label.pdf", "-"}, dir.path());
        QCOMPARE(text.exitCode, 0);
        // simplified() joins the page's words with single spaces, so a field such as "NICHT
        // BESTANDEN" is found even where pdftotext breaks the line.
        const QString words = QString::fromUtf8(text.out).simplified();
        for (const QString& field : {serial, verdict, QStringLiteral("unit.dig")})
            QVERIFY2(words.contains(field), qPrintable(field + QStringLiteral("\n") + words));
        // "BESTANDEN" is contained in "NICHT BESTANDEN", so a passing label must also be checked
        // for the absence of "NICHT".
        if (verdict == QLatin1String("BESTANDEN"))
            QVERIFY(!words.contains(QStringLiteral("NICHT")));

        // The page at 600 dpi: its size (to a quarter of a millimetre: the
        // PDF's page is in whole points), then the code.
        const Run render = ::run(QStringLiteral("pdftoppm"), {"-r", "600", "-png", "-singlefile", "label.pdf", "label"},
                                 dir.path());
        QCOMPARE(render.exitCode, 0);
        const QImage page(dir.filePath("label.png"));
        // At 600 dpi, 50 × 25 mm is 50 / 25.4 × 600 ≈ 1181 by 591 pixels, and the 6-pixel
        // tolerance is 6 / 600 × 25.4 ≈ 0.25 mm.
        const QSizeF mm = size.isEmpty() ? QSizeF(50, 25) : QSizeF(62, 29);
        QVERIFY2(qAbs(page.width() - mm.width() / 25.4 * 600) <= 6, qPrintable(QString::number(page.width())));
        QVERIFY2(qAbs(page.height() - mm.height() / 25.4 * 600) <= 6, qPrintable(QString::number(page.height())));
        // The page size is checked before this skip, so a missing dmtxread drops only the code
        // check.
        if (!have("dmtxread"))
            QSKIP("dmtx-utils (dmtxread) is not installed: scripts/setup.sh --tests");
        // -N 1 stops after the first code. The output must be exactly the code's text, with no
        // trailing newline, for example "SN:A-17/3;REC:" followed by the record number.
        const Run decoded = ::run(QStringLiteral("dmtxread"), {"-N", "1", "label.png"}, dir.path());
        QCOMPARE(decoded.exitCode, 0);
        QCOMPARE(QString::fromUtf8(decoded.out), QStringLiteral("SN:%1;REC:%2").arg(serial).arg(record));
    }

    void failuresEndWithTheirExitCodes_data()
    {
        // Argument errors end with exit code 1, and a missing record or an unwritable path ends
        // with 5. In each case standard error must name the offending option or value.
        QTest::addColumn<QStringList>("args"); // "N": the record
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("errFragment");
        QTest::newRow("a size without height")
            << QStringList{"--record", "N", "--pdf", "l.pdf", "--size", "50"} << 1 << QStringLiteral("--size");
        QTest::newRow("a side too small")
            << QStringList{"--record", "N", "--pdf", "l.pdf", "--size", "50x5"} << 1 << QStringLiteral("50x5");
        QTest::newRow("a size that is no number")
            << QStringList{"--record", "N", "--pdf", "l.pdf", "--size", "ax25"} << 1 << QStringLiteral("ax25");
        QTest::newRow("no record") << QStringList{"--pdf", "l.pdf"} << 1 << QStringLiteral("--record");
        QTest::newRow("no pdf") << QStringList{"--record", "N"} << 1 << QStringLiteral("--pdf");
        QTest::newRow("a record that does not exist")
            << QStringList{"--record", "999", "--pdf", "l.pdf"} << 5 << QStringLiteral("999");
        QTest::newRow("a folder that does not exist")
            << QStringList{"--record", "N", "--pdf", "none/l.pdf"} << 5 << QStringLiteral("none/l.pdf");
    }
    void failuresEndWithTheirExitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, errFragment);
        QTemporaryDir dir;
        // The anchored pattern replaces only an argument that is exactly "N" with the shared
        // record's number, leaving options such as --pdf untouched.
        args.replaceInStrings(QRegularExpression("^N$"), QString::number(written_));
        const Run r = qmz(QStringList{"label"} << args << "--db" << db_, dir.path());
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(errFragment), qPrintable(r.err));
        // The fresh working directory must stay empty, hidden files included, so a failure may
        // leave no PDF or partial file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    }

    // "--pdf -": the PDF alone on standard output.
    void theLabelGoesToStandardOutput()
    {
        QTemporaryDir dir;
        // Without --json, standard output carries only the PDF bytes.
        const Run r = qmz({"label", "--record", QString::number(written_), "--db", db_, "--pdf", "-"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("%PDF-"));
        // trimmed() drops whitespace after the "%%EOF" marker before the check.
        QVERIFY(r.out.trimmed().endsWith("%%EOF"));
    }
};

QTEST_MAIN(TestLabelProgram)
#include "test_label_program.moc"
