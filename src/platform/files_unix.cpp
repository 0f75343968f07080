// The Unix side of platform/files.h: file descriptors opened with the
// flags that keep an output file a regular file, and whole-file writes
// through a temporary file and rename(2).
#include "platform/files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What stands under the name itself; a symbolic link is not followed. A name
// that cannot be examined counts as something other than a regular file.
enum class NameKind { Missing, RegularFile, Other };

NameKind nameKind(const QByteArray& name, struct stat& st)
{
    if (::lstat(name.constData(), &st) == 0)
        return S_ISREG(st.st_mode) ? NameKind::RegularFile : NameKind::Other;
    return errno == ENOENT ? NameKind::Missing : NameKind::Other;
}

// The folder and the name in it, cut as text: QFileInfo would pass the path
// through the locale's encoding and lose bytes that are not valid in it.
std::pair<QString, QString> folderAndName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QStringLiteral("."), path};
    return {slash == 0 ? QStringLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

} // namespace

std::unique_ptr<QFile> openOutputFile(const QString& path, bool append, QString* reason)
{
    const auto fail = [reason](const QString& why) -> std::unique_ptr<QFile> {
        if (reason)
            *reason = why;
        return nullptr;
    };
    if (path.isEmpty())
        return fail(QCoreApplication::translate("FileNames", "kein Dateiname"));
    const QByteArray name = nativeFileName(path);
    int fd;
    do
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP)
            return fail(QCoreApplication::translate("FileNames", "unter dem Namen steht eine symbolische Verknüpfung"));
        // A FIFO without a reader: opened without blocking, it says ENXIO.
        if (error == ENXIO)
            return fail(QCoreApplication::translate("FileNames", "keine gewöhnliche Datei (FIFO oder Gerät)"));
        return fail(QString::fromLocal8Bit(std::strerror(error)));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QCoreApplication::translate("FileNames", "keine gewöhnliche Datei (FIFO oder Gerät)"));
    }
    // Writes to a regular file block as any other would.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, (flags & ~O_NONBLOCK) | (append ? O_APPEND : 0)) != 0
        || (!append && ::ftruncate(fd, 0) != 0)) {
        const int error = errno;
        ::close(fd);
        return fail(QString::fromLocal8Bit(std::strerror(error)));
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly,
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file->errorString());
    }
    return file;
}

std::unique_ptr<QFile> openInputFile(const QString& path, QString* reason)
{
    const auto fail = [reason](const QString& why) -> std::unique_ptr<QFile> {
        if (reason)
            *reason = why;
        return nullptr;
    };
    if (path.isEmpty())
        return fail(QCoreApplication::translate("FileNames", "kein Dateiname"));
    int fd;
    do
        fd = ::open(nativeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QCoreApplication::translate("FileNames", "keine gewöhnliche Datei (Ordner, FIFO oder Gerät)"));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file->errorString());
    }
    return file;
}

QString appendWholeLine(QFile& file, QByteArray line, QString* cutBackFailure)
{
    const int fd = file.handle();
    struct stat st = {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const off_t sizeBefore = regular ? st.st_size : 0;

    char last = '\n';
    if (sizeBefore > 0 && ::pread(fd, &last, 1, sizeBefore - 1) == 1 && last != '\n')
        line.prepend('\n'); // the end of a line an earlier run could not finish

    ssize_t written;
    do
        written = ::write(fd, line.constData(), size_t(line.size()));
    while (written < 0 && errno == EINTR);
    int number = errno;
    bool ok = written == ssize_t(line.size());
    if (!ok && written >= 0) {
        // A short write: the rest tells why (a full disk, a size limit).
        const ssize_t rest = ::write(fd, line.constData() + written, size_t(line.size() - written));
        number = rest < 0 ? errno : ENOSPC;
    }
    if (ok && regular && ::fdatasync(fd) != 0) {
        number = errno;
        ok = false;
    }
    if (!ok && regular && ::ftruncate(fd, sizeBefore) != 0 && cutBackFailure)
        *cutBackFailure = systemError(errno);
    return ok ? QString() : systemError(number);
}

// The name is checked again right before the rename, and rename() replaces
// whatever then stands there as a name without following it.
QString replaceRegularFile(const QString& path, const QByteArray& bytes)
{
    const auto [folderName, fileName] = folderAndName(path);
    const QByteArray name = nativeFileName(path);
    struct stat old {};
    const NameKind kind = nameKind(name, old);
    if (kind == NameKind::Other)
        return QStringLiteral("a link, FIFO, device or folder stands under the name");
    // A read-only file keeps its contents too.
    if (kind == NameKind::RegularFile && ::access(name.constData(), W_OK) != 0)
        return QStringLiteral("the file may not be written: ") + systemError(errno);

    const QByteArray folder = nativeFileName(folderName);
    QByteArray temporary;
    int fd = -1;
    int openError = 0;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        temporary = folder + "/." + nativeFileName(fileName) + '.'
                    + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        openError = errno;
        if (fd < 0 && openError != EEXIST)
            break;
    }
    if (fd < 0)
        return QStringLiteral("no temporary file beside it: ") + systemError(openError);

    // The first step that failed, empty while every step succeeds.
    QString failure;
    const auto failed = [&failure](const char* step) {
        const int error = errno;
        if (failure.isEmpty())
            failure = QLatin1String(step) + QStringLiteral(": ") + systemError(error);
    };
    if (kind == NameKind::RegularFile)
        (void)::fchmod(fd, old.st_mode & 07777); // the replaced file's permissions, as far as allowed
    for (qsizetype done = 0; failure.isEmpty() && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0)
            failed("writing the temporary file"); // a full disk, a file size limit
        else
            failure = QStringLiteral("writing the temporary file: nothing written");
    }
    if (::fsync(fd) != 0)
        failed("fsync");
    if (::close(fd) != 0)
        failed("closing the temporary file");
    struct stat now {};
    if (failure.isEmpty() && nameKind(name, now) == NameKind::Other)
        failure = QStringLiteral("a link, FIFO, device or folder appeared under the name meanwhile");
    if (failure.isEmpty() && ::rename(temporary.constData(), name.constData()) != 0)
        failed("renaming the temporary file over it");
    if (!failure.isEmpty())
        ::unlink(temporary.constData());
    return failure;
}

int removeStaleTemporaryFiles(const QString& path, int minimumAge)
{
    const auto [folderName, target] = folderAndName(path);
    const QByteArray folder = nativeFileName(folderName);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (!isOwnTemporaryFile(fileNameFromNative(entryName), target))
            continue;
        const QByteArray full = folder + '/' + entryName;
        struct stat st {};
        if (::lstat(full.constData(), &st) != 0 || !S_ISREG(st.st_mode) || now - st.st_mtime < minimumAge)
            continue;
        if (::unlink(full.constData()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

QString fileIdentity(const QString& path)
{
    struct stat st {};
    if (::lstat(nativeFileName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}
