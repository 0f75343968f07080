#pragma once

#include <QList>
#include <QString>

#include <optional>

// What the serial side of the program needs from the system beyond Qt Serial
// Port: facts of a device node, the low-latency mode of a USB adapter, the
// system's own list of serial ports, and lock files that end with their
// process.

// What the file system says about a device path (never opens it).
struct DeviceFacts {
    bool exists = false; // the path (after following links) exists
    bool characterDevice = false;
    bool accessible = false; // access(R_OK | W_OK) succeeds
    QString group;           // name of the group owning the node, empty when unknown
};

// stat(2) and access(2) of `path`.
DeviceFacts deviceFacts(const QString& path);

// Whether `errorText` is the system's message for a call that only a
// terminal takes (ENOTTY: a character device that is no serial line).
bool isNotATerminalError(const QString& errorText);

// Asks the driver of the open serial device `fd` to pass on received bytes
// at once instead of after its latency timer (a USB adapter's 16 ms).
// Whether the device is in that mode now.
bool requestSerialLowLatency(int fd);

// A serial port as the system lists it (the texts already printable).
struct SystemSerialPort {
    QString name; // the device node's name in the device folder ("ttyUSB0")
    QString description;
    QString manufacturer;
    QString serialNumber;
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
};

// The folder the system lists its terminal devices in (sysfs's class/tty).
QString serialClassFolder();

// The serial ports in `classFolder` (serialClassFolder(), or a test's tree),
// in the order of their names: read from sysfs the way QSerialPortInfo does
// (the same ports, the same USB texts and ids), except that a built-in 8250
// UART is kept or dropped by its "type" attribute instead of opening the
// device to ask the driver. No value where the system has no such list (then
// QSerialPortInfo lists the ports).
std::optional<QList<SystemSerialPort>> listSystemSerialPorts(const QString& classFolder);

// A lock file held exclusively (flock(LOCK_EX | LOCK_NB)): the lock ends
// with the process that took it, however it ends.
struct FileLock {
    enum class Status {
        Held,       // `handle` holds the lock
        Busy,       // another holder has it
        CannotOpen, // the file cannot be opened or made; `error` says why
        CannotLock, // the file cannot be locked; `error` says why
        Replaced,   // the file was removed or replaced while it was locked: try again
    };
    Status status = Status::CannotOpen;
    int handle = -1;       // Held: the open file, to be given to releaseFileLock
    bool writable = false; // Held: opened for writing (else another user's file, locked read-only)
    QString error;         // the system's message
};

// Opens or makes (mode 0644) the lock file `file`, never through a symbolic
// link, and locks it without waiting. Another user's file that cannot be
// opened for writing is locked read-only.
FileLock takeFileLock(const QString& file);
// Replaces what the locked file holds by `content`; empty on success, else
// the system's message.
QString writeFileLock(int handle, const QByteArray& content);
// Removes the file `file` while it is still locked, so that no one locks a
// file about to go, then lets the lock go.
void releaseFileLock(int handle, const QString& file);
