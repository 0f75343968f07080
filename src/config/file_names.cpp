/*
 * Carries native file-name bytes through QString without loss, and opens, replaces and cleans up
 * files under such names. A byte the system encoding cannot decode is kept as the lone low
 * surrogate RawByteBase + byte. nativeFileName, displayFileName and printableText all read it back
 * that way. On Unix, files are opened through descriptors with O_NOFOLLOW and checked to be
 * regular files before a QFile takes them over. replaceRegularFile writes a randomly named file
 * beside the target and renames it over the target, and removeStaleTemporaryFiles deletes such
 * leftovers by the same naming rule. Elsewhere QFile and QSaveFile do this work.
 */
#include "config/file_names.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A byte 0x80..0xFF maps to RawByteBase + byte, which is U+DC80..U+DCFF; bytes below 0x80 are
// never raw.
constexpr char16_t RawByteBase = 0xDC00;

// Whether the character at `i` stands for a raw byte: a low surrogate of
// the range that no high surrogate comes before (the second half of a valid
// pair, U+10000 and above, may fall into the same range).
bool isRawByte(const QString& text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    return c >= RawByteBase + 0x80 && c <= RawByteBase + 0xFF && (i == 0 || !text.at(i - 1).isHighSurrogate());
}

} // namespace

QString fileNameFromNative(const QByteArray& bytes)
{
    // This is the fast path. It applies when the whole name decodes without error, is valid UTF-16
    // and encodes back to exactly the same bytes. Otherwise the name is rebuilt piece by piece
    // below.
    QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    if (!decoder.hasError() && decoded.isValidUtf16() && !hasRawBytes(decoded) && QFile::encodeName(decoded) == bytes)
        return decoded;
    // Byte by byte: the longest valid sequence at each place, else the byte
    // itself as a lone surrogate.
    QString name;
    qsizetype i = 0;
    while (i < bytes.size()) {
        bool taken = false;
        // Tries 4, 3, 2 and then 1 bytes at position i, and keeps the first piece that decodes
        // alone to a non-empty text. That text must also encode back to the same bytes and contain
        // no replacement character.
        for (qsizetype len = std::min<qsizetype>(4, bytes.size() - i); len >= 1 && !taken; --len) {
            const QByteArray piece = bytes.mid(i, len);
            QStringDecoder one(QStringDecoder::System, QStringDecoder::Flag::Stateless);
            const QString text = one.decode(piece);
            if (!one.hasError() && !text.isEmpty() && text.isValidUtf16() && QFile::encodeName(text) == piece
                && !text.contains(QChar::ReplacementCharacter)) {
                name += text;
                i += len;
                taken = true;
            }
        }
        // No length worked. A high byte is stored as a raw-byte unit; under UTF-8, for instance, a
        // stray 0xFF becomes U+DCFF. A byte below 0x80 stays the character it is.
        if (!taken) {
            const auto byte = quint8(bytes.at(i));
            name += byte >= 0x80 ? QChar(char16_t(RawByteBase + byte)) : QChar(char16_t(byte));
            ++i;
        }
    }
    return name;
}

bool hasRawBytes(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        if (isRawByte(name, i))
            return true;
    return false;
}

// This is the inverse of fileNameFromNative. Runs of ordinary text go through QFile::encodeName,
// and each raw-byte unit is written back as the one byte it stands for. That way a name read from
// a folder reaches the same file again.
QByteArray nativeFileName(const QString& name)
{
    if (!hasRawBytes(name))
        return QFile::encodeName(name);
    QByteArray bytes;
    QString run;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (isRawByte(name, i)) {
            bytes += QFile::encodeName(run);
            run.clear();
            // U+DCFF minus RawByteBase is 0xFF, so the conversion to char yields that byte.
            bytes += char(name.at(i).unicode() - RawByteBase);
        } else {
            run += name.at(i);
        }
    }
    // Adds the run after the last raw byte, which may be empty.
    return bytes + QFile::encodeName(run);
}

// Prepares a name for messages. Each raw-byte unit is shown as \x and two lower-case hex digits,
// so U+DCE9 shows as \xe9; all other characters are kept.
QString displayFileName(const QString& name)
{
    if (!hasRawBytes(name))
        return name;
    QString shown;
    for (qsizetype i = 0; i < name.size(); ++i)
        shown += isRawByte(name, i)
                     ? QStringLiteral("\\x%1").arg(name.at(i).unicode() - RawByteBase, 2, 16, QLatin1Char('0'))
                     : QString(name.at(i));
    return shown;
}

// Returns null on failure and sets *reason when reason is given. With append, the contents are
// kept and writes go to the end. Otherwise the file is truncated, but only once it is known to be
// a regular file.
std::unique_ptr<QFile> openOutputFile(const QString& path, bool append, QString* reason)
{
    const auto fail = [reason](const QString& why) -> std::unique_ptr<QFile> {
        if (reason)
            *reason = why;
        return nullptr;
    };
    if (path.isEmpty())
        return fail(QCoreApplication::translate("FileNames", "kein Dateiname"));
#ifdef Q_OS_UNIX
    const QByteArray name = nativeFileName(path);
    int fd;
    // The open is retried while a signal interrupts it. O_NONBLOCK keeps it from hanging on a FIFO
    // that has no reader. O_NOFOLLOW makes a symbolic link at the name fail with ELOOP. A new file
    // gets mode 0644, less the umask.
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
    // fstat examines the descriptor, so the check applies to the object that was actually opened,
    // not to whatever the name points to by now.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QCoreApplication::translate("FileNames", "keine gewöhnliche Datei (FIFO oder Gerät)"));
    }
    // Writes to a regular file block as any other would.
    const int flags = ::fcntl(fd, F_GETFL);
    // O_NONBLOCK is cleared and O_APPEND is set in one call. Truncation happens only here, after
    // the regular-file check.
    if (flags < 0 || ::fcntl(fd, F_SETFL, (flags & ~O_NONBLOCK) | (append ? O_APPEND : 0)) != 0
        || (!append && ::ftruncate(fd, 0) != 0)) {
        const int error = errno;
        ::close(fd);
        return fail(QString::fromLocal8Bit(std::strerror(error)));
    }
    auto file = std::make_unique<QFile>();
    // AutoCloseHandle passes the descriptor to the QFile, which closes it when destroyed.
    if (!file->open(fd, append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly,
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file->errorString());
    }
    return file;
#else
    // Here QFile opens the path directly; the path is not checked for a link or for the file's
    // kind.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(file->errorString());
    return file;
#endif
}

// Makes text printable on one line. C0 and C1 control characters and DEL become \xNN, so a tab
// gives \x09. A raw-byte unit becomes \xNN of its byte, and a surrogate half without its partner
// becomes U+FFFD.
QString printableText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t c = ch.unicode();
        // A surrogate counts as paired when its partner stands right beside it on the correct
        // side.
        const bool paired = (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                            || (ch.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate());
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f))
            shown += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        else if (isRawByte(text, i))
            shown += QStringLiteral("\\x%1").arg(int(c - RawByteBase), 2, 16, QLatin1Char('0'));
        else if (ch.isSurrogate() && !paired)
            shown += QChar(QChar::ReplacementCharacter);
        else
            shown += ch;
    }
    return shown;
}

// Decodes bytes as UTF-8, one sequence at a time, whatever the system encoding is. A byte that
// starts no valid sequence becomes a raw-byte unit and is shown as \xNN. With simplify, runs of
// white space are collapsed and the ends trimmed before escaping.
QString printableSystemText(const QByteArray& bytes, bool simplify)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = quint8(bytes.at(i));
        // The sequence length comes from the lead byte: 0xxxxxxx is one byte, 110xxxxx two,
        // 1110xxxx three and 11110xxx four. A continuation byte or other lead gives 0. For
        // example, 0xE2 & 0xF0 is 0xE0, which means 3.
        int length = lead < 0x80             ? 1
                     : (lead & 0xE0) == 0xC0 ? 2
                     : (lead & 0xF0) == 0xE0 ? 3
                     : (lead & 0xF8) == 0xF0 ? 4
                                             : 0;
        if (length > 1 && i + length <= bytes.size()) {
            const QByteArray piece = bytes.mid(i, length);
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = utf8.decode(piece);
            // A sequence is taken only if it decodes and encodes back to exactly the same bytes.
            if (!utf8.hasError() && decoded.toUtf8() == piece) {
                text += decoded;
                i += length;
                continue;
            }
        }
        // A lead byte whose sequence is cut off by the end of the data, or does not decode,
        // becomes a raw-byte unit by itself. The bytes after it are examined afresh.
        if (length == 1)
            text += QChar(char16_t(lead));
        else
            text += QChar(char16_t(RawByteBase + lead)); // shown as \xNN below
        ++i;
    }
    if (simplify)
        text = text.simplified();
    return printableText(text);
}

// Opens an existing regular file for reading and refuses a folder, FIFO or device. O_NONBLOCK
// keeps the open from blocking on a FIFO that has no writer, and it is cleared once the file is
// known to be regular.
std::unique_ptr<QFile> openInputFile(const QString& path, QString* reason)
{
    const auto fail = [reason](const QString& why) -> std::unique_ptr<QFile> {
        if (reason)
            *reason = why;
        return nullptr;
    };
    if (path.isEmpty())
        return fail(QCoreApplication::translate("FileNames", "kein Dateiname"));
#ifdef Q_OS_UNIX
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
    // A failure to clear the flag is not treated as an error.
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file->errorString());
    }
    return file;
#else
    auto file = std::make_unique<QFile>(path);
    // A path that is not a regular file is refused before the open is attempted.
    if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly))
        return fail(file->errorString());
    return file;
#endif
}

// Matches the temporary names that replaceRegularFile creates: a dot, the target name, a dot, and
// one to seven base-36 digits in lower case. For example, the largest 32-bit number gives
// ".a.ini.1z141z3" for the target "a.ini". A name ending right after the second dot does not
// match.
bool isOwnTemporaryFile(const QString& fileName, const QString& target)
{
    const QString prefix = QLatin1Char('.') + target + QLatin1Char('.');
    if (!fileName.startsWith(prefix))
        return false;
    const QString tail = fileName.mid(prefix.size());
    // A 32-bit number in base 36.
    if (tail.isEmpty() || tail.size() > 7)
        return false;
    return std::all_of(tail.cbegin(), tail.cend(),
                       [](QChar ch) { return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'z'); });
}

#ifdef Q_OS_UNIX

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What stands under the name itself; a symbolic link is not followed. A name
// that cannot be examined counts as something other than a regular file.
enum class NameKind { Missing, RegularFile, Other };

// lstat does not follow a link. Any error other than ENOENT, such as a denied search permission,
// makes the name count as Other, so callers refuse it.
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
    // For example, "d/a.ini" gives "d" and "a.ini", "/a.ini" gives "/" and "a.ini", and a name
    // without a slash gives "." and the name.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QStringLiteral("."), path};
    return {slash == 0 ? QStringLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

} // namespace

// The name is checked again right before the rename, and rename() replaces
// whatever then stands there as a name without following it.
QString replaceRegularFile(const QString& path, const QByteArray& bytes)
{
    // Returns an empty string on success, or else the reason. The target must be missing or a
    // regular file this process may write. Its contents stay untouched until the rename.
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
    // Up to 64 random names are tried. O_EXCL never opens an existing name, and O_NOFOLLOW never
    // opens a link. Only EEXIST leads to another attempt; any other error ends the search.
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
    // Records only the error of the first failing step. The later steps still run, so the
    // descriptor is always closed, but they cannot replace that reason.
    const auto failed = [&failure](const char* step) {
        const int error = errno;
        if (failure.isEmpty())
            failure = QLatin1String(step) + QStringLiteral(": ") + systemError(error);
    };
    if (kind == NameKind::RegularFile)
        (void)::fchmod(fd, old.st_mode & 07777); // the replaced file's permissions, as far as allowed
    // write() may take fewer bytes than asked, so the loop continues from the offset reached.
    // EINTR repeats the call, and a return of zero counts as a failure so the loop cannot spin.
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
    // The data is synced before the rename, so the name only ever points at contents already on
    // disk.
    if (::fsync(fd) != 0)
        failed("fsync");
    if (::close(fd) != 0)
        failed("closing the temporary file");
    struct stat now {};
    if (failure.isEmpty() && nameKind(name, now) == NameKind::Other)
        failure = QStringLiteral("a link, FIFO, device or folder appeared under the name meanwhile");
    if (failure.isEmpty() && ::rename(temporary.constData(), name.constData()) != 0)
        failed("renaming the temporary file over it");
    // On any failure the temporary file is removed, and the target stays as it was.
    if (!failure.isEmpty())
        ::unlink(temporary.constData());
    return failure;
}

// Deletes leftovers beside the target whose names match isOwnTemporaryFile and that are regular
// files, without following links. A file modified less than minimumAge seconds ago is kept; with
// 3600, a file touched ten minutes ago stays. Returns the number removed, or 0 if the folder
// cannot be opened.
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
        // Entry names are decoded like any other native name, so names containing raw bytes still
        // compare correctly.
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

#else

// QSaveFile writes a temporary file and commits it by renaming. With the direct-write fallback
// switched off, a folder where no temporary file can be created gives an error rather than an
// in-place write.
QString replaceRegularFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    return file.commit() ? QString() : file.errorString();
}

// Nothing is removed here; the result is always 0.
int removeStaleTemporaryFiles(const QString&, int)
{
    return 0;
}

#endif
