// The Unix side of platform/terminal.h.
#include "platform/terminal.h"

#include <cerrno>

#include <unistd.h>

bool standardStreamIsTerminal(StandardStream stream)
{
    switch (stream) {
    case StandardStream::Input:
        return ::isatty(STDIN_FILENO) == 1;
    case StandardStream::Output:
        return ::isatty(STDOUT_FILENO) == 1;
    case StandardStream::Error:
        return ::isatty(STDERR_FILENO) == 1;
    }
    return false;
}

qint64 readFromDescriptor(int fd, char* buffer, qint64 size)
{
    const ssize_t n = ::read(fd, buffer, size_t(size));
    if (n > 0)
        return qint64(n);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return -1;
    return 0;
}
