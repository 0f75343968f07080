#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

// File names as the system's bytes. A name from the command line or a folder
// listing need not be valid in the locale's encoding (a file copied from an
// old system, "Messger\xE4t.dig"): such a name is decoded with each byte that
// does not decode standing for itself as a lone surrogate U+DC80..U+DCFF, and
// encoded back to exactly the bytes it came from. A valid name decodes as the
// locale decodes it (QFile::decodeName).
QString fileNameFromNative(const QByteArray& bytes);
QByteArray nativeFileName(const QString& name);
// Whether the name holds bytes that are not valid in the locale's encoding.
bool hasRawBytes(const QString& name);
// The name for a message: the raw bytes shown as \xNN.
QString displayFileName(const QString& name);

// Opens `path` for writing the way an output file of a run is opened: only a
// regular file or a new one (mode 0644 before the umask), never through a
// symbolic link under the final name, never a FIFO, device or folder (the
// check itself cannot block: O_NONBLOCK, then fstat), close-on-exec. With
// `append` the writes go to its end, else it is emptied. Null on failure,
// with the reason (the system's message, or what stands under the name) in
// `reason`.
std::unique_ptr<QFile> openOutputFile(const QString& path, bool append, QString* reason);

// Opens `path` for reading as an input file of a run is opened: only a
// regular file (a FIFO or terminal would block the program), never blocking
// on the open itself. Null on failure, with the reason in `reason`.
std::unique_ptr<QFile> openInputFile(const QString& path, QString* reason);

// Writes `bytes` to `path` as a whole: into a new temporary file beside it
// (".NAME.<random>", see isOwnTemporaryFile), synced, then renamed over it,
// so that a failure (a full disk, a kill) leaves the old file whole. Only a
// regular file, or no file, is replaced: a symbolic link (also a dangling
// one), a FIFO, a device or a folder under the name is left untouched and
// the write fails. Empty on success, else what failed with the system's
// message ("writing the temporary file: No space left on device").
QString replaceRegularFile(const QString& path, const QByteArray& bytes);
// Whether `fileName` (a name in a folder, without the folder) is a temporary
// file replaceRegularFile makes for `target` (a name in the same folder).
bool isOwnTemporaryFile(const QString& fileName, const QString& target);
// Removes the temporary files a replaceRegularFile of `path` left behind
// when its process was killed before the rename (only regular files of that
// pattern, older than `minimumAge` seconds, so that a write under way in
// another process is not cut off). Returns how many were removed.
int removeStaleTemporaryFiles(const QString& path, int minimumAge = 10);

// Appends `line` (with its line end) to `file`, an output file opened with
// `append` (openOutputFile), as one whole line: after a line an earlier
// writer could not finish, a line end goes first; on a regular file the line
// is synced to the disk, and a line that cannot be written whole is cut off
// again (the file gets back its size before). Empty on success, else the
// system's message; `cutBackFailure` gets the system's message when cutting
// back failed too.
QString appendWholeLine(QFile& file, QByteArray line, QString* cutBackFailure = nullptr);

// Text the system hands over (sysfs attributes, /proc/PID/comm) made safe to
// show and print: decoded as UTF-8 with each byte that does not decode shown
// as \xNN, and every control character (C0, DEL, C1; an escape sequence's
// ESC) shown as \xNN too, so that nothing read from a device or another
// process can move the terminal's cursor, change its colours or hide text.
// With `simplify` runs of white space (tabs, line ends) become one space and
// the ends are trimmed first.
QString printableSystemText(const QByteArray& bytes, bool simplify = true);
// The same for text already decoded.
QString printableText(const QString& text);

// The folder of this user's state that the program keeps for itself (the
// simulated meters, the records waiting for the shared history):
// $XDG_STATE_HOME/QMZ4824, else ~/.local/state/QMZ4824. Not created here.
QString programStateFolder();

// Which file stands under `path` now (its device and inode), so that a file
// removed or replaced since can be told; empty when no regular file is there.
QString fileIdentity(const QString& path);
