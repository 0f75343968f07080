#pragma once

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
