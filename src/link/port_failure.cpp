#include "link/port_failure.h"
#include "config/file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

DeviceFacts inspectDevice(const QString& path)
{
    DeviceFacts facts;
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return facts;
    facts.exists = true;
    facts.characterDevice = S_ISCHR(st.st_mode);
    facts.accessible = ::access(native.constData(), R_OK | W_OK) == 0;
    if (const struct group* g = ::getgrgid(st.st_gid))
        facts.group = QString::fromLocal8Bit(g->gr_name);
#else
    Q_UNUSED(path);
    facts.exists = true;
    facts.characterDevice = true;
    facts.accessible = true;
#endif
    return facts;
}

PortHolder findPortHolder(const QString& device, const QString& procRoot)
{
    const QString canonical = QFileInfo(device).canonicalFilePath();
    const QDir proc(procRoot);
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
            if (target.isEmpty() || (target != device && target != canonical))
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

PortFailure checkBeforeOpen(const QString& device, const DeviceFacts& facts)
{
    if (!facts.exists)
        return PortFailure::missing(device);
    if (!facts.characterDevice)
        return PortFailure::notASerialDevice(device);
    return {};
}

PortFailure classifyOpenFailure(const QString& device, const DeviceFacts& facts, QSerialPort::SerialPortError error,
                                const QString& errorText, const std::function<PortHolder()>& holder)
{
    const PortFailure before = checkBeforeOpen(device, facts);
    if (before.isFailure())
        return before;
    if (!facts.accessible)
        return PortFailure::noPermission(device, facts.group);

    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return PortFailure::missing(device);
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError: {
        // Accessible yet refused: the lock file or the exclusive mode of
        // another process (QSerialPort maps EBUSY to PermissionError too).
        const PortHolder h = holder ? holder() : PortHolder{};
        return PortFailure::busy(device, h.pid, h.name);
    }
    case QSerialPort::UnsupportedOperationError:
        return PortFailure::notASerialDevice(device);
    default:
        break;
    }
#ifdef Q_OS_UNIX
    // A character device that is no terminal (/dev/null) fails its first
    // terminal call; the serial layer passes on the system's text for it.
    if (errorText == QString::fromLocal8Bit(std::strerror(ENOTTY)))
        return PortFailure::notASerialDevice(device);
#endif
    const PortHolder h = holder ? holder() : PortHolder{};
    if (h.pid > 0)
        return PortFailure::busy(device, h.pid, h.name);
    return PortFailure::other(device, errorText);
}
