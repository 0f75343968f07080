// The built program against odd files and outputs: --trace and --log on a
// link, a FIFO without a reader, a folder or a device; a trace that cannot be
// written during the run (a full disk); a standard output whose reader has
// gone; file names that are not valid UTF-8.
#include "config/settings_file.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run {
    int exitCode = -1; // -1: did not end in time, -2: crashed or killed
    QByteArray out;
    QString err;
};

QProcessEnvironment cleanEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QMZ4824_COM1", "QMZ4824_COM2", "QMZ4824_TRACE"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

// Runs `program args` (the built program unless named), ending it after
// `timeout` ms.
Run run(const QStringList& args, const QString& workDir, int timeout = 60000, bool closeOutput = false,
        const QString& program = QStringLiteral(QMZ4824_PROGRAM))
{
    QProcess p;
    p.setProcessEnvironment(cleanEnvironment());
    p.setWorkingDirectory(workDir);
    p.start(program, args);
    p.closeWriteChannel();
    if (closeOutput) {
        // The reader goes away before the program writes its answer.
        p.waitForStarted();
        p.closeReadChannel(QProcess::StandardOutput);
    }
    Run r;
    if (!p.waitForFinished(timeout)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The program's last history entry (of this test's own history).
QJsonObject lastRecord(const QString& workDir)
{
    const Run r = run({"history", "--limit", "1", "--json"}, workDir);
    const QJsonDocument doc = QJsonDocument::fromJson(r.out);
    const QJsonArray records = doc.isArray() ? doc.array() : doc.object().value("records").toArray();
    return records.isEmpty() ? QJsonObject() : records.first().toObject();
}

// A file system of a few KiB in a mount namespace of its own, for a write
// that fails on a full disk; empty when this system allows none.
bool canMountTinyFileSystem()
{
    QProcess p;
    p.start(QStringLiteral("unshare"), {"-rm", "sh", "-c", "mount -t tmpfs -o size=4k none /mnt && echo ok"});
    return p.waitForFinished(10000) && p.readAllStandardOutput().trimmed() == "ok";
}

// Runs the program in a mount namespace with a full 4 KiB file system at
// `mountPoint` (after `prepare`, a shell line run there first).
Run runOnTinyFileSystem(const QString& mountPoint, const QString& prepare, const QStringList& args,
                        const QString& workDir)
{
    QString line = QStringLiteral("mount -t tmpfs -o size=4k none '%1' && %2 exec \"$0\" \"$@\"")
                       .arg(mountPoint, prepare.isEmpty() ? QString() : prepare + QStringLiteral(" && "));
    return run(QStringList{"-rm", "sh", "-c", line, QStringLiteral(QMZ4824_PROGRAM)} + args, workDir, 60000, false,
               QStringLiteral("unshare"));
}

} // namespace

class TestCliHostileFiles : public QObject {
    Q_OBJECT
private slots:
    void traceAndLogOpenOnlyARegularFile_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("kind");
        for (const char* option : {"--trace", "--log"}) {
            for (const char* kind : {"symlink", "dangling symlink", "fifo", "folder", "/dev/full", "under a file"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(option), QLatin1String(kind))))
                    << QString::fromLatin1(option) << QString::fromLatin1(kind);
        }
    }

    void traceAndLogOpenOnlyARegularFile()
    {
        QFETCH(QString, option);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QFile target(dir.filePath("target.txt"));
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("keep me\n");
        target.close();
        QString path = dir.filePath("out");
        if (kind == "symlink")
            QVERIFY(QFile::link(target.fileName(), path));
        else if (kind == "dangling symlink")
            QVERIFY(QFile::link(dir.filePath("nowhere"), path));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir("out"));
        else if (kind == "/dev/full")
            path = QStringLiteral("/dev/full");
        else
            path = target.fileName() + QStringLiteral("/out"); // a folder that is a file

        const Run r = run({"read", "--port", "sim:7", option, path}, dir.path(), 20000);
        QCOMPARE(r.exitCode, 5); // not -1: a FIFO without a reader does not block
        QVERIFY2(r.err.contains(option == "--trace" ? QStringLiteral("Mitschnitt-Datei")
                                                    : QStringLiteral("Protokolldatei")),
                 qPrintable(r.err));
        // Nothing followed the link, nothing was created at its end.
        QCOMPARE(QFile(target.fileName()).size(), qint64(8));
        QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
        // The unit was not touched: no run was recorded.
        QVERIFY(lastRecord(dir.path()).value("port").toString() != QStringLiteral("sim:7"));
    }

    void aTraceThatFailsDuringTheRunEndsWithFive()
    {
        if (!canMountTinyFileSystem())
            QSKIP("no mount namespace here for a full file system");
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("full"));
        // The trace starts on an almost full file system and runs out of room.
        const Run r = runOnTinyFileSystem(dir.filePath("full"), QStringLiteral("head -c 3000 /dev/zero > full/fill"),
                                          {"read", "--port", "sim:8", "--json", "--trace", "full/trace.txt"},
                                          dir.path());
        QCOMPARE(r.exitCode, 5);
        const QJsonObject json = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(json.value("result").toString(), QStringLiteral("file_error"));
        // The program runs under C.UTF-8 (cleanEnvironment): the system's words in English.
        QVERIFY2(json.value("message").toString().contains(QLatin1String("No space left on device")),
                 qPrintable(json.value("message").toString()));
        QCOMPARE(json.value("words").toArray().size(), 16); // what was read is still there
        // The run's record holds the run as it went.
        const QJsonObject record = lastRecord(dir.path());
        QCOMPARE(record.value("port").toString(), QStringLiteral("sim:8"));
        QCOMPARE(record.value("result").toString(), QStringLiteral("ok"));
    }

    void aFullDiskIsReportedWithTheSystemsMessage()
    {
        if (!canMountTinyFileSystem())
            QSKIP("no mount namespace here for a full file system");
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("full"));
        const Run r = runOnTinyFileSystem(dir.filePath("full"), QStringLiteral("head -c 4096 /dev/zero > full/fill"),
                                          {"read", "--port", "sim:9", "--words-out", "full/words.json"}, dir.path());
        QCOMPARE(r.exitCode, 5);
        QVERIFY2(r.err.contains(QString::fromLocal8Bit(strerror(ENOSPC))), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("Unknown error")), qPrintable(r.err));
    }

    void aClosedStandardOutputEndsWithFiveAndKeepsTheRecord()
    {
        QTemporaryDir dir;
        // The reader (true) has long gone when the read ends and answers.
        const Run r = run({"-c", "{ \"$0\" read --port sim:6 --json 2>err.txt; echo $? >rc.txt; } | true",
                           QStringLiteral(QMZ4824_PROGRAM)},
                          dir.path(), 60000, false, QStringLiteral("/bin/sh"));
        QVERIFY(r.exitCode != -1);
        QFile rc(dir.filePath("rc.txt"));
        QVERIFY(rc.open(QIODevice::ReadOnly));
        QCOMPARE(rc.readAll().trimmed(), QByteArray("5")); // not 141, SIGPIPE
        QFile err(dir.filePath("err.txt"));
        QVERIFY(err.open(QIODevice::ReadOnly));
        const QString message = QString::fromUtf8(err.readAll());
        QVERIFY2(message.contains(QStringLiteral("Die Ausgabe kann nicht geschrieben werden: %1")
                                      .arg(QString::fromLocal8Bit(strerror(EPIPE)))),
                 qPrintable(message));
        const QJsonObject record = lastRecord(dir.path());
        QCOMPARE(record.value("port").toString(), QStringLiteral("sim:6"));
        QCOMPARE(record.value("result").toString(), QStringLiteral("ok"));
    }

    void fileNamesAreTheSystemsBytes()
    {
        // "Messgerät" in Latin-1: not valid UTF-8 under a UTF-8 locale.
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray dig = folder + "/Messger\xe4t.dig";
        const QByteArray settings = settingsFileBytes({"4824-1", "V0.3", "COM1", "1", "1", "    4", "    0", "   20",
                                                       " 1000", "   10", "device on", "signal on", "  800", "  700",
                                                       "gwnorm", "+", "", "", ""});
        const int fd = ::open(dig.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, settings.constData(), size_t(settings.size())), ssize_t(settings.size()));
        ::close(fd);

        // Through a shell, so that the arguments are bytes and not texts.
        const QString script = QStringLiteral(
            "p=\"$0\"; d=$(printf 'Messger\\344t.dig'); "
            "\"$p\" verify \"$d\" --port sim:5 --json > verify.json; echo \"verify $?\"; "
            "\"$p\" read --port sim:5 --out \"$(printf 'out\\344.dig')\" --words-out \"$(printf 'w\\344.json')\" "
            "--trace \"$(printf 't\\344.txt')\" --log \"$(printf 'l\\344.log')\" > /dev/null; echo \"read $?\"");
        const Run r = run({"-c", script, QStringLiteral(QMZ4824_PROGRAM)}, dir.path(), 60000, false,
                          QStringLiteral("/bin/sh"));
        QVERIFY2(r.out.contains("verify 4") || r.out.contains("verify 0"), r.out + r.err.toUtf8());
        QVERIFY2(r.out.contains("read 0"), r.out + r.err.toUtf8());
        for (const char* name : {"out\xe4.dig", "w\xe4.json", "t\xe4.txt", "l\xe4.log"}) {
            struct stat st {};
            QVERIFY2(::stat((folder + '/' + name).constData(), &st) == 0 && st.st_size > 0, name);
        }
        // Nothing under a mangled name (QDir would not list these names, nor
        // could QTemporaryDir remove them).
        DIR* listing = ::opendir(folder.constData());
        QVERIFY(listing);
        QList<QByteArray> names;
        while (const dirent* entry = ::readdir(listing))
            if (entry->d_name[0] != '.')
                names << QByteArray(entry->d_name);
        ::closedir(listing);
        std::sort(names.begin(), names.end());
        QCOMPARE(names, (QList<QByteArray>{"Messger\xe4t.dig", "l\xe4.log", "out\xe4.dig", "t\xe4.txt", "verify.json",
                                           "w\xe4.json"}));
        for (const QByteArray& name : names)
            ::unlink((folder + '/' + name).constData());
    }
};

QTEST_GUILESS_MAIN(TestCliHostileFiles)
#include "test_cli_hostile_files.moc"
