// The configuration's diagnostic messages (qmz.config): nothing by default;
// switched on, settings files read and written with their full path and
// size, and a refused file or programming with the reason the error box
// does not give.
#include "config/settings_check.h"
#include "config/settings_file.h"
#include "log_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each row of fileEvents names one action, and run carries it out in a fresh temporary folder.
enum class Action {
    Read,
    ReadFolder,
    ReadMissing,
    Write,
    WriteThroughLink,
    WriteIntoMissingFolder,
    CheckForProgramming,
};

QStringList settingsLines(const QString& deviceType = QStringLiteral("1"))
{
    QStringList lines(SettingsLineCount, QStringLiteral("0"));
    lines[0] = QStringLiteral("4824-1");
    lines[4] = deviceType;
    return lines;
}

// Runs the action in `dir` on the file "initdig.txt" there.
void run(Action action, const QTemporaryDir& dir)
{
    // A failed QVERIFY here returns only from run, so each caller checks currentTestFailed
    // afterwards.
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("initdig.txt"));
    switch (action) {
    case Action::Read:
        // The file is written first so that the read has something to find, and the read must
        // return SettingsLineCount lines.
        writeSettingsFile(file, settingsLines());
        QCOMPARE(readSettingsFile(file).size(), SettingsLineCount);
        break;
    case Action::ReadFolder:
        QVERIFY_THROWS_EXCEPTION(SettingsFileError, readSettingsFile(dir.path()));
        break;
    case Action::ReadMissing:
        QVERIFY_THROWS_EXCEPTION(SettingsFileError, readSettingsFile(file));
        break;
    case Action::Write:
        // One line is passed beyond the settings lines, yet the expected log line for this row
        // reports 19 lines, just as the read row does.
        writeSettingsFile(file, settingsLines() << QStringLiteral("beyond the last line"));
        break;
    case Action::WriteThroughLink:
        // The symbolic link points at a file that does not exist, and the write must refuse to go
        // through it.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere.txt")), file));
        QVERIFY_THROWS_EXCEPTION(SettingsFileError, writeSettingsFile(file, settingsLines()));
        break;
    case Action::WriteIntoMissingFolder:
        // The folder "none" does not exist inside the temporary folder.
        QVERIFY_THROWS_EXCEPTION(SettingsFileError,
                                 writeSettingsFile(dir.filePath(QStringLiteral("none/initdig.txt")), settingsLines()));
        break;
    case Action::CheckForProgramming:
        QVERIFY(checkSettingsForProgramming(settingsLines(QStringLiteral("9"))).has_value());
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Action)

class TestConfigLogging : public QObject {
    Q_OBJECT
private slots:
    void fileEvents_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("expected"); // {dir} stands for the folder
        // The expected texts are regular expressions. The read and write rows are anchored to the
        // whole line, the others may match anywhere in a line, and \d+ leaves the byte count open.
        QTest::newRow("read") << Action::Read
                              << R"(^qmz\.config: settings file "{dir}/initdig\.txt" read: \d+ bytes, 19 lines$)";
        QTest::newRow("read a folder") << Action::ReadFolder << R"(settings file "{dir}" not read: not a regular file)";
        QTest::newRow("read a missing file")
            << Action::ReadMissing << R"(settings file "{dir}/initdig\.txt" not read: there is no such file)";
        QTest::newRow("write") << Action::Write
                               << R"(^qmz\.config: settings file "{dir}/initdig\.txt" written: \d+ bytes, 19 lines$)";
        QTest::newRow("write through a link") << Action::WriteThroughLink
                                              << R"("{dir}/initdig\.txt" not written: a link, FIFO, device or folder )"
                                                 R"(stands under the name)";
        QTest::newRow("write into a missing folder")
            << Action::WriteIntoMissingFolder
            << R"(settings file "{dir}/none/initdig\.txt" not written: no temporary file beside it: \w+)";
        QTest::newRow("refused for programming")
            << Action::CheckForProgramming << "settings refused for programming at line 5: \"Zeile 5 ";
    }

    void fileEvents()
    {
        QFETCH(Action, action);
        QFETCH(QString, expected);

        // The silent-by-default check runs only when the environment sets no logging rules, since
        // rules from the environment would make the default state unknown. Each pass gets its own
        // folder, so for example the link from WriteThroughLink does not already exist when the
        // second pass creates it.
        if (!LogCapture::rulesFromEnvironment()) {
            const QTemporaryDir dir;
            const LogCapture capture;
            run(action, dir);
            // Stopping here keeps a failure inside run from also showing up as a misleading log
            // mismatch.
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(capture.lines(), QStringList());
        }

        const QTemporaryDir dir;
        // The capture turns on debug output for the qmz.config category only.
        const LogCapture capture(QStringLiteral("qmz.config.debug=true"));
        run(action, dir);
        if (QTest::currentTestFailed())
            return;
        // The folder path is regex-escaped before it replaces {dir}, so characters in the path
        // such as dots match only themselves.
        const QString pattern = expected.replace(QStringLiteral("{dir}"), QRegularExpression::escape(dir.path()));
        QVERIFY2(capture.has(pattern), qPrintable(pattern + "\nnot among:\n" + capture.lines().join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestConfigLogging)
#include "test_logging.moc"
