#include "config/settings_file.h"

#include "config/cp1252.h"
#include "config/logging.h"
#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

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
    // (Opened by the name's bytes as given: a name that is not valid in the
    // locale's encoding reaches its file too.)
    if (!hasRawBytes(path)) {
        const QFileInfo info(path);
        if (!info.exists())
            throw cannotOpen(path, QStringLiteral("there is no such file"));
        if (!info.isFile())
            throw cannotOpen(path, QStringLiteral("not a regular file (a folder, FIFO or device)"));
    }
    QString reason;
    const std::unique_ptr<QFile> opened = openInputFile(path, &reason);
    if (!opened)
        throw cannotOpen(path, reason);
    QFile& file = *opened;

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
    // A whole new file renamed over the old one; only a regular file or
    // none is replaced (platform/files.h).
    const QString failure = replaceRegularFile(path, bytes);
    if (!failure.isEmpty())
        throw cannotWrite(path, failure);
    qCDebug(lcConfig).nospace() << "settings file " << fullName(path) << " written: " << bytes.size() << " bytes, "
                                << std::min<qsizetype>(lines.size(), SettingsLineCount) << " lines";
}

QString settingsLine(const QStringList& lines, int index)
{
    if (index < 0 || index >= lines.size())
        return QString();
    return lines.at(index);
}
