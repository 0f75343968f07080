#pragma once

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// A pseudo-terminal for port tests: the slave path is opened as a serial port,
// the test plays the other end of the line on the master.
class PtyPair {
public:
    PtyPair()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0)
            return;
        if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            closeMaster();
            return;
        }
        const char* name = ::ptsname(master_);
        if (!name) {
            closeMaster();
            return;
        }
        slavePath_ = QString::fromLocal8Bit(name);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair()
    {
        closeMaster();
        if (heldSlave_ >= 0)
            ::close(heldSlave_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isValid() const { return master_ >= 0 && !slavePath_.isEmpty(); }
    QString slavePath() const { return slavePath_; }
    // The master side's descriptor (non-blocking), -1 after closeMaster().
    int masterFd() const { return master_; }

    // Keeps a descriptor of the slave open until the pair is destroyed, so the
    // pty number is not handed to anyone else after a hang-up (the device node
    // still disappears with the master). Call before the port opens the slave.
    bool holdSlave()
    {
        if (heldSlave_ < 0 && !slavePath_.isEmpty())
            heldSlave_ = ::open(slavePath_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        return heldSlave_ >= 0;
    }

    // Hangs up the line as seen from the slave side.
    void closeMaster()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

    bool write(const QByteArray& bytes)
    {
        if (master_ < 0)
            return false;
        return ::write(master_, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // Appends whatever the slave side has sent so far to received() (never waits).
    QByteArray received()
    {
        char buf[256];
        while (master_ >= 0) {
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0)
                break;
            received_.append(buf, qsizetype(n));
        }
        return received_;
    }

private:
    int master_ = -1;
    int heldSlave_ = -1;
    QString slavePath_;
    QByteArray received_;
};
