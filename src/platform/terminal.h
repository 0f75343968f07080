#pragma once

#include <QString>
#include <QtGlobal>

// The process's standard streams and the terminal behind them.

enum class StandardStream { Input, Output, Error };

// Whether the stream is a terminal (not a file or a pipe). Whether that
// terminal can show more than plain lines ($TERM) is for the caller to ask.
bool standardStreamIsTerminal(StandardStream stream);

// Reads what is there of the descriptor `fd` (0 is standard input), never
// waiting on a descriptor opened without blocking: the number of bytes read
// into `buffer` (at most `size`); -1 when nothing is there yet or the read
// was interrupted (a later try may bring more); 0 at the end of input or on
// an error.
qint64 readFromDescriptor(int fd, char* buffer, qint64 size);

// Opens a source of lines that come as they come (a scanner's serials): a
// regular file, or a FIFO, which is kept open for writing too so that its
// input does not end when one writer goes. Without blocking, close-on-exec.
// The descriptor, or -1 with the reason in `reason` (the system's message,
// or what stands under the name).
int openLineSource(const QString& path, QString* reason);
void closeDescriptor(int fd);
