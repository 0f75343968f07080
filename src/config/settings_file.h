#pragma once

#include "config/message_error.h"
#include "config/settings_document.h"

#include <QString>
#include <QStringList>

// A settings file that cannot be read or written. Carries the German message
// shown in the error box.
class SettingsFileError : public MessageError {
public:
    using MessageError::MessageError;
};

// Most bytes read from a settings file, whatever its size.
constexpr qint64 SettingsReadLimit = 64 * 1024;
// Most characters written for one value (a line without its CR LF). Longer
// values, which only a hand-edited file brings, are cut to their first
// characters, so that every file the program writes (at most 19 x 257
// bytes) reads back whole within the read limit.
constexpr int SettingsValueLimit = 255;
static_assert(SettingsLineCount * (SettingsValueLimit + 2) <= SettingsReadLimit);

// Name of the settings file kept in the current working directory.
inline QString initFileName()
{
    return QStringLiteral("initdig.txt");
}

// Reads a settings file (code page 1252; CR LF, lone LF and lone CR each end a
// line). At most SettingsReadLimit bytes are read, and only the first
// SettingsLineCount lines are kept.
// Throws SettingsFileError when the file cannot be opened or read, and for
// anything that is not a regular file (a folder, a FIFO, a device).
QStringList readSettingsFile(const QString& path);
// The lines of a settings file's contents, as readSettingsFile takes them
// (the first SettingsReadLimit bytes, at most SettingsLineCount lines).
QStringList settingsLinesFromBytes(const QByteArray& bytes);

// The bytes of a settings file: the first SettingsLineCount lines, each cut
// to SettingsValueLimit characters and followed by CR LF, in code page 1252
// ('?' for characters it cannot hold and for line breaks inside a value).
QByteArray settingsFileBytes(const QStringList& lines);

// Writes settingsFileBytes(lines) to the file. Only a regular file or a new
// file is written: when the name is a symbolic link (even a dangling one), a
// FIFO, a device or a folder, it is left untouched and SettingsFileError is
// thrown. The file is replaced atomically: on any failure the old file stays
// as it was and SettingsFileError is thrown.
void writeSettingsFile(const QString& path, const QStringList& lines);

// Line `index` of the list, empty beyond its end (and for a negative index).
QString settingsLine(const QStringList& lines, int index);
