#include "config/settings_file.h"

#include "config/cp1252.h"
#include "config/number_syntax.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace {

QString fullName(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

SettingsFileError cannotOpen(const QString& path)
{
    return SettingsFileError(
        QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(fullName(path)));
}

SettingsFileError cannotWrite(const QString& path)
{
    return SettingsFileError(
        QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(fullName(path)));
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

SettingsFileError::SettingsFileError(QString message)
    : message_(std::move(message)), utf8_(message_.toStdString())
{
}

QStringList readSettingsFile(const QString& path)
{
    // Only a regular file is a settings file: a FIFO or a terminal device
    // would block the program on opening or reading.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw cannotOpen(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw cannotOpen(path);

    // At most the read limit, whatever the file's size: a huge or binary file
    // neither hangs the program nor fills its memory. Only its first lines
    // are kept.
    const QByteArray bytes = file.read(SettingsReadLimit);
    if (file.error() != QFileDevice::NoError)
        throw cannotOpen(path);
    return splitLines(decodeCp1252(bytes));
}

void writeSettingsFile(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        QByteArray encoded = encodeCp1252(line);
        // A line break inside a value would shift every later line.
        encoded.replace('\r', '?');
        encoded.replace('\n', '?');
        bytes.append(encoded);
        bytes.append("\r\n");
    }

    const QFileInfo info(path);
    if (path.isEmpty() || info.isDir() || (info.exists() && !info.isWritable()))
        throw cannotWrite(path);

    // The new contents go to a temporary file that replaces the old one only
    // when it is complete. Unbuffered, so that a short write (a full disk)
    // shows in the count written instead of being lost in a buffer flush that
    // reports success; the size is checked again before the file is replaced.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw cannotWrite(path);
    if (file.write(bytes) != bytes.size() || file.size() != bytes.size()) {
        file.cancelWriting(); // the temporary file is removed, the old file stays
        throw cannotWrite(path);
    }
    if (!file.commit())
        throw cannotWrite(path);
}

QString settingsLine(const QStringList& lines, int index)
{
    if (index < 0 || index >= lines.size())
        return QString();
    return lines.at(index);
}

QStringList CollectSettingsLines(const MeterConfiguration& c, const QString& portName, bool supplyOn,
                                 bool signalOn)
{
    const int range = (c.selectRangeIndex >= 0 && c.selectRangeIndex < int(DeviceTypes.size()))
                          ? c.selectRangeIndex
                          : -1;
    return {
        QStringLiteral("4824-1"),
        QStringLiteral("V0.3"),
        portName,
        QString::number(c.decimalPointCode),
        QString::number(range),
        c.skalin1,
        c.skalout1,
        c.skalin2,
        c.skalout2,
        c.testin1,
        supplyOn ? QStringLiteral("device on") : QStringLiteral("device off"),
        signalOn ? QStringLiteral("signal on") : QStringLiteral("signal off"),
        c.relaisOn,
        c.relaisOff,
        c.limitMode,
        c.polarity,
        QString(),
        QString(),
        QString(),
    };
}

void ApplySettingsLines(const QStringList& dateimem, MeterConfiguration& c, QString& portName, bool& supplyOn,
                        bool& signalOn, Feedback& fb)
{
    auto line = [&dateimem](int index) { return settingsLine(dateimem, index); };

    portName = line(2);

    const QString codeText = line(3);
    const std::optional<qint32> code = parseInteger(codeText);
    if (!code)
        throw ConversionError::notInteger(codeText);
    c.decimalPointCode = *code;

    const QString rangeText = line(4);
    const std::optional<qint32> range = parseInteger(rangeText);
    if (!range)
        throw ConversionError::notInteger(rangeText);
    c.selectRangeIndex = (*range >= 0 && *range < int(DeviceTypes.size())) ? *range : -1;

    c.skalin1 = line(5);
    c.skalout1 = line(6);
    c.skalin2 = line(7);
    c.skalout2 = line(8);
    c.testin1 = line(9);

    supplyOn = line(10) != QStringLiteral("device off");
    signalOn = line(11) != QStringLiteral("signal off");

    c.relaisOn = line(12);
    c.relaisOff = line(13);

    const QString mode = line(14);
    const bool known = mode == QStringLiteral("gwnorm") || mode == QStringLiteral("gwinv")
                       || mode == QStringLiteral("gwno");
    c.limitMode = known ? mode : QStringLiteral("gwnorm");
    c.limitPicture = limitPictureOf(c.limitMode);

    c.polarity = line(15) == QStringLiteral("+") ? QStringLiteral("+") : QStringLiteral("+ / -");

    // The radio button of the code is checked, none for a code outside 0..4.
    // A button that becomes checked runs its click rule, as a click by the
    // user does; one that was checked already runs nothing.
    const int button = decimalButtonOfCode(c.decimalPointCode);
    if (button < 0)
        c.checkedDecimalButton = -1;
    else if (c.checkedDecimalButton != c.decimalPointCode)
        DPClick(c, button, true, fb);
}
