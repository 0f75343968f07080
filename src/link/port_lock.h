#pragma once

#include "link/port_failure.h"

#include <QString>

// The lock of one serial device that every instance of this program
// respects, so that a run keeps its device from its first transfer to its
// last although the transfers close and reopen the port in between.
//
// A lock file per device, held with flock(LOCK_EX | LOCK_NB) and holding the
// holder's PID as a UUCP lock does (ten characters, right-aligned, and a line
// end). The flock decides: it ends with the process that took it, however
// that process ends, so a file left behind by a crash (its PID gone or given
// to another process) is simply taken over. The PID only tells a refused
// instance who holds the device.
//
// The files live in the folder QMZ4824_LOCK_DIR names when that is set, else
// in /run/lock when it is writable, else in /tmp (shared by every user, as
// the device is), named after the device the path leads to:
// /dev/ttyUSB0 and a /dev/serial/by-id link to it both lock
// LCK..ttyUSB0.qmz4824, /dev/pts/3 locks LCK..pts_3.qmz4824. The name is not
// the UUCP lock LCK..ttyUSB0 itself: QSerialPort takes that one (with
// QLockFile) while the port is open, and it cannot open while a file of that
// name is locked by anyone else, even by its own process.
//
// Locks are per object, not per process: a second PortLock of this process on
// the same device is refused like another process, unless the lock was
// shared (share()).
class PortLock {
public:
    enum class Result {
        Held,        // this object holds the device
        Refused,     // another holder has it: holder() tells who
        Unavailable, // no lock file can be made here (the folder is missing or read-only)
    };

    PortLock() = default;
    ~PortLock() { release(); }
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // Takes the lock of the device `devicePath` leads to. Holding it already
    // succeeds at once; taking another device lets the held one go first.
    Result acquire(const QString& devicePath);
    // Lets the lock go and removes its file; does nothing when none is held.
    void release();

    bool isHeld() const { return fd_ >= 0 || borrowed_; }
    // Shares the lock held with this process's other PortLocks of the
    // device: while shared they borrow it instead of being refused (a
    // station holds its ports for its whole run, its units' runs use them).
    // Other processes stay refused. Ends with release().
    void share();
    bool holds(const QString& devicePath) const { return isHeld() && file_ == lockFileFor(devicePath); }
    // The file of the lock held, or of the last one refused or unavailable.
    QString file() const { return file_; }
    // Who holds the device after a refusal.
    PortHolder holder() const { return holder_; }
    // Why the last acquire() was Unavailable (the system's text).
    QString error() const { return error_; }

    // The folder of the lock files (see above).
    static QString lockDirectory();
    // The lock file of the device `devicePath` leads to, in `directory`.
    static QString lockFileFor(const QString& devicePath, const QString& directory = lockDirectory());
    // The holder a lock file names: its PID while that process runs, with
    // its command name (processCommandName); pid 0 when the file names no
    // running process.
    static PortHolder holderOf(const QString& lockFile, const QString& procRoot = processTableRoot());

private:
    int fd_ = -1;
    bool borrowed_ = false; // this process shares its lock of the device with this object
    bool shared_ = false;   // this object's lock is shared
    QString file_;
    PortHolder holder_;
    QString error_;
};
