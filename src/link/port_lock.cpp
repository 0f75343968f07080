#include "link/port_lock.h"

#include "config/file_names.h"
#include "link/logging.h"
#include "link/port_devices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString PortLock::lockDirectory()
{
    const QString configured = systemEnvironment(QStringLiteral("QMZ4824_LOCK_DIR"));
    if (!configured.isEmpty())
        return configured;
    const QFileInfo runLock(QStringLiteral("/run/lock"));
    if (runLock.isDir() && runLock.isWritable())
        return runLock.filePath();
    return QStringLiteral("/tmp");
}

QString PortLock::lockFileFor(const QString& devicePath, const QString& directory)
{
    // Every name of one device locks the same file: links are followed.
    QString device = QFileInfo(devicePath).canonicalFilePath();
    if (device.isEmpty())
        device = QFileInfo(devicePath).absoluteFilePath();
    if (device.startsWith(QLatin1String("/dev/")))
        device = device.mid(5);
    device.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(directory).filePath(QStringLiteral("LCK..%1.qmz4824").arg(device));
}

PortHolder PortLock::holderOf(const QString& lockFile, const QString& procRoot)
{
    QFile file(lockFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    bool numeric = false;
    const qint64 pid = file.readLine(64).trimmed().toLongLong(&numeric);
    if (!numeric || pid <= 0)
        return {};
    const QString procEntry = QDir(procRoot).filePath(QString::number(pid));
    if (!QFileInfo::exists(procEntry))
        return {};
    QFile comm(procEntry + QLatin1String("/comm"));
    QString name;
    if (comm.open(QIODevice::ReadOnly))
        name = printableSystemText(comm.read(256));
    return {pid, name};
}

PortLock::Result PortLock::acquire(const QString& devicePath)
{
    const QString file = lockFileFor(devicePath);
    if (isHeld() && file == file_)
        return Result::Held;
    release();
    file_ = file;
    holder_ = {};
    error_.clear();
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(file);
    // The holder before us removes the file as it lets go: a file opened
    // just before that is locked in vain and opened anew.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Never through a link another user may have laid in a shared folder.
        int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        const bool writable = fd >= 0;
        if (fd < 0 && errno == EACCES) // another user's file: it can still be locked
            fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            error_ = systemError(errno);
            qCDebug(lcLink).nospace() << "lock file " << file << " cannot be made: " << error_;
            return Result::Unavailable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error != EWOULDBLOCK) {
                error_ = systemError(error);
                qCDebug(lcLink).nospace() << "lock file " << file << " cannot be locked: " << error_;
                return Result::Unavailable;
            }
            holder_ = holderOf(file);
            qCDebug(lcLink).nospace() << "lock " << file << " is held by PID " << holder_.pid << " (" << holder_.name
                                      << ')';
            return Result::Refused;
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) != 0 || ::stat(native.constData(), &named) != 0 || locked.st_ino != named.st_ino
            || locked.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        if (writable) {
            // The PID as a UUCP lock holds it: ten characters, right-aligned.
            const QByteArray pid = QByteArray::number(qint64(::getpid())).rightJustified(10, ' ') + '\n';
            if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size())
                qCDebug(lcLink).nospace() << "lock file " << file << " does not take the PID: " << systemError(errno);
        }
        fd_ = fd;
        qCDebug(lcLink).nospace() << "lock " << file << " taken for " << devicePath;
        return Result::Held;
    }
    // The file kept changing under us: someone else is taking it right now.
    holder_ = holderOf(file);
    return Result::Refused;
#else
    return Result::Unavailable;
#endif
}

void PortLock::release()
{
#ifdef Q_OS_UNIX
    if (fd_ < 0)
        return;
    // Removed while still locked, so no one locks a file that is about to go.
    ::unlink(QFile::encodeName(file_).constData());
    ::close(fd_);
    fd_ = -1;
    qCDebug(lcLink).nospace() << "lock " << file_ << " released";
#endif
}
