// The Unix side of platform/process.h: procfs, kill(2) and the user
// database.
#include "platform/process.h"

#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

QString processTableRoot()
{
    return QStringLiteral("/proc");
}

qint64 currentProcessId()
{
    return qint64(::getpid());
}

bool processIsAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 sends nothing but checks the PID; EPERM means a process exists that belongs to
    // another user, while any other failure gives false.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool processListed(qint64 pid, const QString& procRoot)
{
    // Only tests that an entry of that name exists under procRoot.
    return QFileInfo::exists(QDir(procRoot).filePath(QString::number(pid)));
}

QString processCommandName(qint64 pid, const QString& procRoot)
{
    QFile comm(QDir(procRoot).filePath(QString::number(pid)) + QLatin1String("/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return printableSystemText(comm.read(256));
}

ProcessAndName findProcessWithOpenFile(const QStringList& targets, const QString& procRoot)
{
    const QDir proc(procRoot);
    // Only entries whose names parse as positive numbers count as processes; entries such as
    // "self" or "sys" are skipped.
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid <= 0)
            continue;
        const QDir fdDir(proc.filePath(entry + QLatin1String("/fd")));
        // Other users' descriptors are unreadable without privileges: skipped.
        const QStringList fds = fdDir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : fds) {
            const QString target = QFile::symLinkTarget(fdDir.filePath(fd));
            // The link's text must equal one of the targets exactly; the first descriptor that
            // does ends the whole scan.
            if (target.isEmpty() || !targets.contains(target))
                continue;
            QFile comm(proc.filePath(entry + QLatin1String("/comm")));
            QString name;
            if (comm.open(QIODevice::ReadOnly))
                name = printableSystemText(comm.read(256));
            return {pid, name};
        }
    }
    return {};
}

QString processUserName()
{
    QString name;
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        name = QString::fromLocal8Bit(pw->pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return name;
}

bool processCatchesInterrupt(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            // SigCgt is a hex mask with bit SIGINT − 1 set when the signal is caught; with SIGINT
            // being 2 on Linux that is bit 1 (0x2). A value that cannot be parsed counts as
            // caught.
            const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
            return !ok || (caught & (1ULL << (SIGINT - 1))) != 0;
        }
    return true;
}

void interruptProcess(qint64 pid)
{
    ::kill(pid_t(pid), SIGINT);
}
