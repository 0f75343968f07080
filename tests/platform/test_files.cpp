// File names as the system's bytes, output files that are only ever regular
// files, and the temporary files of a whole-file write.
#include "platform/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Creates or truncates the file and writes the bytes without checking how many were written. A
// failed open is recorded as a test failure, but QVERIFY returns only from this helper, so the
// calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Sets the file's modification time `seconds` into the past.
void age(const QString& path, int seconds)
{
    const qint64 then = QDateTime::currentSecsSinceEpoch() - seconds;
    // The first entry is the access time and the second the modification time. Both are set to the
    // same past second with zero microseconds.
    const struct timeval times[2] = {{time_t(then), 0}, {time_t(then), 0}};
    // The path goes through QFile::encodeName, so the system receives the same bytes QFile would
    // use for this name.
    QCOMPARE(::utimes(QFile::encodeName(path).constData(), times), 0);
}

// The names in a folder as the system lists them (QDir decodes them, and
// drops what it cannot).
QList<QByteArray> folderEntries(const QString& folder)
{
    QList<QByteArray> names;
    // Uses opendir and readdir so that each name arrives as raw d_name bytes and compares byte for
    // byte. A folder that cannot be opened yields an empty list rather than a failure.
    if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

} // namespace

// Each slot builds its files in its own QTemporaryDir, so no case sees another's leftovers.
class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Under a UTF-8 locale, as the program runs.
        qputenv("LC_ALL", "C.UTF-8");
        // setlocale with an explicit name takes effect at once. The environment variable covers
        // whatever reads LC_ALL afterwards.
        setlocale(LC_ALL, "C.UTF-8");
    }

    // Each row pairs a name's system bytes with what displayFileName must show. Valid UTF-8
    // decodes to its characters, and every byte outside a valid sequence appears as a backslash, x
    // and two hex digits.
    void namesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("ASCII")          << QByteArray("unit.dig")           << QStringLiteral("unit.dig");
        QTest::newRow("UTF-8")          << QByteArray("Messger\xc3\xa4t.dig") << QString::fromUtf8("Messgerät.dig");
        // A lone byte that is not valid UTF-8 is escaped by itself, while the plain ASCII around
        // it stays readable.
        QTest::newRow("Latin-1")        << QByteArray("Messger\xe4t.dig")     << QStringLiteral("Messger\\xe4t.dig");
        // In the cut, surrogate and overlong rows, no byte is decoded partly: the shown column
        // escapes every byte of the rejected sequence.
        QTest::newRow("cut sequence")   << QByteArray("a\xe2\x82")            << QStringLiteral("a\\xe2\\x82");
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xb2\x80")      << QStringLiteral("\\xed\\xb2\\x80");
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf")             << QStringLiteral("\\xc0\\xaf");
        // The second half of a pair falls into the raw bytes' range: still a character.
        QTest::newRow("plane 11 then a raw byte") << QByteArray("\xf2\xb2\xb2\xb2\xb2")
            << QString::fromUcs4(U"\U000B2CB2") + QStringLiteral("\\xb2");
        // clang-format on
    }

    // Two checks in one. First, the bytes to QString to bytes round trip must be the identity.
    // Second, a real file must exist on disk under exactly those bytes after going through the
    // QString-based helpers.
    void namesKeepTheirBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        const QString name = fileNameFromNative(bytes);
        // nativeFileName must return the original bytes, including those that display as escapes.
        QCOMPARE(nativeFileName(name), bytes);
        QCOMPARE(displayFileName(name), shown);

        // A file under that name is read and written under exactly it.
        QTemporaryDir dir;
        // The path is joined as a QString, so the name must survive QDir's handling unchanged.
        const QString path = QDir(dir.path()).filePath(name);
        // replaceRegularFile returns an empty string on success and a reason on failure.
        QCOMPARE(replaceRegularFile(path, "words\n"), QString());
        struct stat st {};
        // stat uses the folder's encoded path plus the raw bytes. This proves the file landed
        // under exactly those bytes, not under a re-encoded name.
        QCOMPARE(::stat((QFile::encodeName(dir.path()) + '/' + bytes).constData(), &st), 0);
        QString reason;
        // openInputFile yields a null pointer on failure and writes the reason into the given
        // string.
        const std::unique_ptr<QFile> in = openInputFile(path, &reason);
        QVERIFY2(in, qPrintable(reason));
        QCOMPARE(in->readAll(), QByteArray("words\n"));
        // The folder must hold this one entry and nothing else, so the whole-file write left no
        // temporary file beside it.
        QCOMPARE(folderEntries(dir.path()), QList<QByteArray>{bytes});
        // (QTemporaryDir cannot remove a name it cannot encode.)
        QCOMPARE(::unlink((QFile::encodeName(dir.path()) + '/' + bytes).constData()), 0);
    }

    // Only the new and existing regular-file rows may open. Symlinks (even dangling ones), a FIFO,
    // a folder, a device and a path below a regular file are all refused.
    void outputFilesAreRegularFilesOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("opens");
        QTest::newRow("new file") << "new" << true;
        QTest::newRow("existing file") << "existing" << true;
        QTest::newRow("symlink to a file") << "symlink" << false;
        QTest::newRow("dangling symlink") << "dangling" << false;
        QTest::newRow("FIFO without a reader") << "fifo" << false;
        QTest::newRow("folder") << "folder" << false;
        // For this row the path is the device itself rather than a name in the temporary folder.
        QTest::newRow("/dev/full") << "/dev/full" << false;
        QTest::newRow("below a file") << "below" << false;
    }

    // Each kind is opened twice on the same path, first truncating and then appending. Refused
    // kinds must be refused both ways.
    void outputFilesAreRegularFilesOnly()
    {
        QFETCH(QString, kind);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        // target holds five bytes that must stay unchanged. This shows that neither the symlink
        // nor the "below" path wrote through to it.
        const QString target = dir.filePath("target");
        writeBytes(target, "keep\n");
        QString path = dir.filePath("out");
        // "new" matches no branch, so out is simply absent when opened.
        if (kind == "existing")
            writeBytes(path, "old contents\n");
        else if (kind == "symlink")
            QVERIFY(QFile::link(target, path));
        else if (kind == "dangling")
            QVERIFY(QFile::link(dir.filePath("nowhere"), path));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir("out"));
        else if (kind == "/dev/full")
            path = kind;
        else if (kind == "below")
            path = target + "/out";

        // The first pass truncates and the second appends, in that order; the size check below
        // relies on this.
        for (const bool append : {false, true}) {
            QString reason;
            // (A FIFO without a reader would block an ordinary open for ever.)
            const std::unique_ptr<QFile> file = openOutputFile(path, append, &reason);
            QCOMPARE(bool(file), opens);
            // Success and an empty reason always go together. A refusal must come with a reason,
            // and a successful open must leave it empty.
            QCOMPARE(reason.isEmpty(), opens);
            if (file) {
                QCOMPARE(file->write("x\n"), qint64(2));
                QVERIFY(file->flush());
                // Each opened descriptor must carry close-on-exec, so started child processes do
                // not inherit the output file.
                QVERIFY(::fcntl(file->handle(), F_GETFD) & FD_CLOEXEC);
            }
        }
        // Truncate-then-append leaves "x\n" twice, 4 bytes. For "existing", the 13 bytes of old
        // contents are gone.
        if (opens) // emptied once, then appended to
            QCOMPARE(QFile(path).size(), qint64(4));
        // "keep\n" is 5 bytes; any write through a link or below the file would change this.
        QCOMPARE(QFile(target).size(), qint64(5));
        // The dangling link's destination was never created, so opening did not create a file
        // through the link.
        QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
    }

    // Files named like the save's temporary files and older than a limit are removed. Other names,
    // files that are too new, and folders stay.
    void leftoversOfAnInterruptedSaveAreRemoved()
    {
        QTemporaryDir dir;
        const QString initdig = dir.filePath("initdig.txt");
        writeBytes(initdig, "settings\n");
        // The kept names hem in the accepted pattern: no leading dot, an empty suffix, capitals,
        // an eight-digit suffix, another base name, or anything after the suffix all stay.
        const QStringList ours{".initdig.txt.1x3kz9", ".initdig.txt.0"};
        const QStringList others{"initdig.txt.1x3kz9",    ".initdig.txt.",     ".initdig.txt.ABC",
                                 ".initdig.txt.12345678", ".other.txt.1x3kz9", ".initdig.txt.1x3kz9.bak"};
        for (const QString& name : ours + others) {
            writeBytes(dir.filePath(name), "partial");
            // Every named file is an hour old, so age is not why the others stay; only the name
            // decides.
            age(dir.filePath(name), 3600);
        }
        // This file matches the name pattern but was just written, so its freshness alone must
        // keep it.
        const QString fresh = dir.filePath(".initdig.txt.abc"); // a save under way elsewhere
        writeBytes(fresh, "partial");
        // A folder with a matching name is aged too, yet only regular files are removed.
        QVERIFY(QDir(dir.path()).mkdir(".initdig.txt.d1r")); // ours by name, but no file
        age(dir.filePath(".initdig.txt.d1r"), 3600);

        // The return value counts the removed files, here 2.
        QCOMPARE(removeStaleTemporaryFiles(initdig), ours.size());
        for (const QString& name : ours)
            QVERIFY2(!QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        for (const QString& name : others)
            QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        QVERIFY(QFileInfo::exists(fresh));
        QVERIFY(QFileInfo::exists(dir.filePath(".initdig.txt.d1r")));
        QVERIFY(QFileInfo::exists(initdig));
        // A second call finds nothing more to remove and returns 0.
        QCOMPARE(removeStaleTemporaryFiles(initdig), 0);
    }

    // Failures return readable reasons and leave no temporary file in the folder.
    void aFailedWholeFileWriteSaysWhy()
    {
        QTemporaryDir dir;
        // A folder under the name: refused, nothing left behind.
        QVERIFY(QDir(dir.path()).mkdir("words.json"));
        // A folder under the target name is refused with a reason instead of being replaced.
        QVERIFY(!replaceRegularFile(dir.filePath("words.json"), "x").isEmpty());
        // No folder to put the temporary file in: the system's words.
        const QString missing = replaceRegularFile(dir.filePath("none/words.json"), "x");
        // strerror is decoded with fromLocal8Bit, matching how the system's message enters the
        // reason under this locale.
        QVERIFY2(missing.contains(QString::fromLocal8Bit(strerror(ENOENT))), qPrintable(missing));
        // After both failures the folder holds only the words.json folder, hidden entries
        // included.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"words.json"});
    }

    // printableSystemText decodes UTF-8 bytes and escapes control characters such as ESC as \x1b.
    // printableText does the same on a QString, so newline and U+0085 become \x0a and \x85.
    void systemTextIsPrintable()
    {
        QCOMPARE(printableSystemText("J\xc3\xbcrgen \x1b[31mrot\x1b[0m"),
                 QString::fromUtf8("Jürgen \\x1b[31mrot\\x1b[0m"));
        QCOMPARE(printableText(QStringLiteral("a\nb\u0085")), QStringLiteral("a\\x0ab\\x85"));
    }
};

// Runs with a QCoreApplication; no GUI is needed.
QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
