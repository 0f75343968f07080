#include "link/port_lock.h"

#include "link/logging.h"
#include "link/port_devices.h"
#include "platform/process.h"
#include "platform/serial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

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
    if (!processListed(pid, procRoot))
        return {};
    return {pid, processCommandName(pid, procRoot)};
}

namespace {

// The lock files this process holds and shares (PortLock::share()).
QSet<QString>& sharedLocks()
{
    static QSet<QString> files;
    return files;
}

} // namespace

void PortLock::share()
{
    if (fd_ < 0 || shared_)
        return;
    sharedLocks().insert(file_);
    shared_ = true;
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
    if (sharedLocks().contains(file)) {
        borrowed_ = true;
        qCDebug(lcLink).nospace() << "lock " << file << " borrowed for " << devicePath;
        return Result::Held;
    }
    // The holder before us removes the file as it lets go: a file opened
    // just before that is locked in vain and opened anew.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const FileLock lock = takeFileLock(file);
        switch (lock.status) {
        case FileLock::Status::CannotOpen:
            error_ = lock.error;
            qCDebug(lcLink).nospace() << "lock file " << file << " cannot be made: " << error_;
            return Result::Unavailable;
        case FileLock::Status::CannotLock:
            error_ = lock.error;
            qCDebug(lcLink).nospace() << "lock file " << file << " cannot be locked: " << error_;
            return Result::Unavailable;
        case FileLock::Status::Busy:
            holder_ = holderOf(file);
            qCDebug(lcLink).nospace() << "lock " << file << " is held by PID " << holder_.pid << " (" << holder_.name
                                      << ')';
            return Result::Refused;
        case FileLock::Status::Replaced:
            continue;
        case FileLock::Status::Held:
            break;
        }
        if (lock.writable) {
            // The PID as a UUCP lock holds it: ten characters, right-aligned.
            const QByteArray pid = QByteArray::number(currentProcessId()).rightJustified(10, ' ') + '\n';
            if (const QString error = writeFileLock(lock.handle, pid); !error.isEmpty())
                qCDebug(lcLink).nospace() << "lock file " << file << " does not take the PID: " << error;
        }
        fd_ = lock.handle;
        qCDebug(lcLink).nospace() << "lock " << file << " taken for " << devicePath;
        return Result::Held;
    }
    // The file kept changing under us: someone else is taking it right now.
    holder_ = holderOf(file);
    return Result::Refused;
}

void PortLock::release()
{
    borrowed_ = false;
    if (fd_ < 0)
        return;
    if (shared_) {
        sharedLocks().remove(file_);
        shared_ = false;
    }
    // Removed while still locked, so no one locks a file that is about to go.
    releaseFileLock(fd_, file_);
    fd_ = -1;
    qCDebug(lcLink).nospace() << "lock " << file_ << " released";
}
