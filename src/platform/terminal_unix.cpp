// The Unix side of platform/terminal.h.
#include "platform/terminal.h"

#include "platform/files.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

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
    // Reached only for a value outside the enum's three cases.
    return false;
}

qint64 readFromDescriptor(int fd, char* buffer, qint64 size)
{
    const ssize_t n = ::read(fd, buffer, size_t(size));
    if (n > 0)
        return qint64(n);
    // EAGAIN comes from a non-blocking descriptor that has no data yet, and EINTR from a signal
    // during the read; both are worth retrying. Every other error folds into 0, the same as end of
    // input.
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return -1;
    return 0;
}

int openLineSource(const QString& path, QString* reason)
{
    const QByteArray name = nativeFileName(path);
    struct stat st {};
    // A FIFO is opened for reading and writing: it never ends while we hold it.
    const bool fifo = ::stat(name.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    int fd;
    // Retried for as long as a signal interrupts open.
    do
        fd = ::open(name.constData(), (fifo ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    // fstat checks what was actually opened, since the name may have changed after stat. Anything
    // but a regular file or a FIFO (a directory, a device) is closed and refused.
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
        ::close(fd);
        if (reason)
            *reason = QCoreApplication::translate("FileNames", "weder eine gewöhnliche Datei noch ein FIFO");
        return -1;
    }
    return fd;
}

void closeDescriptor(int fd)
{
    if (fd >= 0)
        ::close(fd);
}
