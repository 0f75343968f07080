#include "config/settings_file.h"

#include "config/cp1252.h"
#include "config/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString fullName(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The error for the box, with the reason it does not give in the log.
SettingsFileError cannotOpen(const QString& path, const QString& reason)
{
    qCDebug(lcConfig).nospace() << "settings file " << fullName(path) << " not read: " << qUtf8Printable(reason);
    return SettingsFileError(
        QCoreApplication::translate("SettingsFile", "Die Datei %1 kann nicht geöffnet werden.").arg(fullName(path)));
}

SettingsFileError cannotWrite(const QString& path, const QString& reason)
{
    qCDebug(lcConfig).nospace() << "settings file " << fullName(path) << " not written: " << qUtf8Printable(reason);
    return SettingsFileError(
        QCoreApplication::translate("SettingsFile", "Die Datei %1 kann nicht geschrieben werden.").arg(fullName(path)));
}

#ifdef Q_OS_UNIX
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
#endif

#ifdef Q_OS_UNIX
// What stands under the name itself; a symbolic link is not followed. A name
// that cannot be examined counts as something other than a regular file.
enum class NameKind { Missing, RegularFile, Other };

NameKind nameKind(const QByteArray& name, struct stat& st)
{
    if (::lstat(name.constData(), &st) == 0)
        return S_ISREG(st.st_mode) ? NameKind::RegularFile : NameKind::Other;
    return errno == ENOENT ? NameKind::Missing : NameKind::Other;
}

// Writes the bytes to a new temporary file beside the target and renames it
// over the target once it is complete, so that a failure (a full disk, a
// hang-up) leaves the old file whole. Only a regular file, or no file, is
// replaced: a symbolic link (also a dangling one), a FIFO, a device or a
// folder under the name is left untouched and the write fails, so the
// program never writes through a link into a file it was not asked to
// write. The name is checked again right before the rename, and rename()
// replaces whatever then stands there as a name without following it.
void replaceRegularFile(const QFileInfo& info, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());
    struct stat old {};
    const NameKind kind = nameKind(name, old);
    if (kind == NameKind::Other)
        throw cannotWrite(info.filePath(), QStringLiteral("a link, FIFO, device or folder stands under the name"));
    // A read-only file keeps its contents too.
    if (kind == NameKind::RegularFile && ::access(name.constData(), W_OK) != 0)
        throw cannotWrite(info.filePath(), QStringLiteral("the file may not be written: ") + systemError(errno));

    const QByteArray folder = QFile::encodeName(info.absolutePath());
    QByteArray temporary;
    int fd = -1;
    int openError = 0;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        temporary = folder + "/." + QFile::encodeName(info.fileName()) + '.'
                    + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        openError = errno;
        if (fd < 0 && openError != EEXIST)
            break;
    }
    if (fd < 0)
        throw cannotWrite(info.filePath(), QStringLiteral("no temporary file beside it: ") + systemError(openError));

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
    if (!failure.isEmpty()) {
        ::unlink(temporary.constData());
        throw cannotWrite(info.filePath(), failure);
    }
}
#endif

QStringList splitLines(const QString& text)
{
    QStringList lines;
    QString current;
    bool pending = false; // characters since the last line end
    for (qsizetype i = 0; i < text.size() && lines.size() < SettingsLineCount; ++i) {
        const QChar ch = text.at(i);
        if (ch == u'\r' || ch == u'\n') {
            lines.append(current);
            current.clear();
            pending = false;
            if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            current.append(ch);
            pending = true;
        }
    }
    if (pending && lines.size() < SettingsLineCount)
        lines.append(current);
    return lines;
}

} // namespace

QStringList readSettingsFile(const QString& path)
{
    // Only a regular file is a settings file: a FIFO or a terminal device
    // would block the program on opening or reading.
    if (path.isEmpty())
        throw cannotOpen(path, QStringLiteral("no file name"));
    const QFileInfo info(path);
    if (!info.exists())
        throw cannotOpen(path, QStringLiteral("there is no such file"));
    if (!info.isFile())
        throw cannotOpen(path, QStringLiteral("not a regular file (a folder, FIFO or device)"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw cannotOpen(path, file.errorString());

    // At most the read limit, whatever the file's size: a huge or binary file
    // neither hangs the program nor fills its memory. Only its first lines
    // are kept.
    const QByteArray bytes = file.read(SettingsReadLimit);
    if (file.error() != QFileDevice::NoError)
        throw cannotOpen(path, file.errorString());
    QStringList lines = settingsLinesFromBytes(bytes);
    qCDebug(lcConfig).nospace() << "settings file " << fullName(path) << " read: " << bytes.size() << " bytes, "
                                << lines.size() << " lines";
    return lines;
}

QStringList settingsLinesFromBytes(const QByteArray& bytes)
{
    return splitLines(decodeCp1252(bytes.left(SettingsReadLimit)));
}

QByteArray settingsFileBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines.mid(0, SettingsLineCount)) {
        // One byte per character in code page 1252, so the cut never splits
        // a character.
        QByteArray encoded = encodeCp1252(line).left(SettingsValueLimit);
        // A line break inside a value would shift every later line.
        encoded.replace('\r', '?');
        encoded.replace('\n', '?');
        bytes.append(encoded);
        bytes.append("\r\n");
    }
    return bytes;
}

void writeSettingsFile(const QString& path, const QStringList& lines)
{
    const QByteArray bytes = settingsFileBytes(lines);
    if (path.isEmpty())
        throw cannotWrite(path, QStringLiteral("no file name"));
    const QFileInfo info(path);
#ifdef Q_OS_UNIX
    replaceRegularFile(info, bytes);
#else
    if (info.isSymLink() || (info.exists() && (!info.isFile() || !info.isWritable())))
        throw cannotWrite(path, QStringLiteral("a link, a read-only file or no regular file stands under the name"));
    // The new contents go to a temporary file that replaces the old one only
    // when it is complete. Unbuffered, so that a short write (a full disk)
    // shows in the count written.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw cannotWrite(path, file.errorString());
    if (file.write(bytes) != bytes.size() || file.size() != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw cannotWrite(path, reason);
    }
    if (!file.commit())
        throw cannotWrite(path, file.errorString());
#endif
    qCDebug(lcConfig).nospace() << "settings file " << fullName(path) << " written: " << bytes.size() << " bytes, "
                                << std::min<qsizetype>(lines.size(), SettingsLineCount) << " lines";
}

QString settingsLine(const QStringList& lines, int index)
{
    if (index < 0 || index >= lines.size())
        return QString();
    return lines.at(index);
}
