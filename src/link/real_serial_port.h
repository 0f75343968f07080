#pragma once

#include "link/port_lock.h"
#include "link/serial_port.h"

#include <QMetaObject>
#include <QSerialPort>

#include <functional>

// The serial port of the computer, on QSerialPort: 9600 baud, 8N1, no flow
// control, opened read-write and exclusively. QSerialPort itself holds the
// UUCP lock file LCK..<device> (in /var/lock, through QLockFile) and sets
// TIOCEXCL while the port is open, and lets both go at close; so besides,
// every open takes the device's PortLock, which a run can keep across the
// close and reopen of its transfers (holdExclusive). A device locked by
// another instance of the program fails to open as Busy, with the holder's
// PID and name.
//
// A hung-up line (USB adapter pulled, pty whose other end closed) makes
// QSerialPort report read/resource errors in a tight loop while it stays open;
// the first such error closes the port once, so isOpen() turns false and the
// next open() fails the usual way. Refused line calls (DTR/RTS on a pty) only
// fail that call.
class RealSerialPort : public SerialPort {
    Q_OBJECT
public:
    // Device path for a port name; empty when the name leads to no device.
    using Resolver = std::function<QString(const QString& name)>;

    // Without a resolver the name is resolved through the process environment
    // (see port_devices.h).
    explicit RealSerialPort(QObject* parent = nullptr);
    ~RealSerialPort() override;

    // A fixed device path for the next open(), used instead of resolving the
    // device name (a name must still be set); an empty path returns to
    // resolving.
    void setDevicePath(const QString& path) { devicePath_ = path; }
    QString devicePath() const { return devicePath_; }
    void setResolver(Resolver resolver) { resolver_ = std::move(resolver); }

    bool setDeviceName(const QString& name) override;
    QString deviceName() const override { return name_; }
    bool open() override;
    void close() override;
    bool isOpen() const override;
    bool clearReceiveQueue() override;
    bool setDtr(bool on) override;
    bool setRts(bool on) override;
    bool writeByte(quint8 byte) override;
    int bytesWaiting() const override;
    QByteArray readBytes(int maxBytes) override;
    PortFailure lastFailure() const override { return failure_; }

    // Keeps the device's lock from now on across close() and open() (hold),
    // until the next close() after the hold ends (or at once when the port is
    // closed then). Taken for the fixed device path, else for the one the
    // name leads to; fails as Busy when another holder has it (lastFailure()
    // names it) and when no device is chosen. Without a lock folder the
    // device is used unlocked.
    bool holdExclusive(bool hold);

    // Whether the driver took the low-latency request at the last open.
    bool lowLatency() const { return lowLatency_; }

    // Whether `path` (after following links) is a USB serial adapter's node,
    // /dev/ttyUSB* or /dev/ttyACM*.
    static bool isUsbSerialDevice(const QString& path);
    // Asks the driver of the open terminal `fd` for ASYNC_LOW_LATENCY (Linux
    // TIOCGSERIAL/TIOCSSERIAL): a USB adapter then hands on received bytes
    // at once instead of at its latency timer (16 ms by default). Returns
    // whether the driver took it; elsewhere it does nothing and says false.
    static bool requestLowLatency(int fd);

    // How often the error handler has run since construction (for tests: a
    // hang-up must not make it run without end).
    int errorsHandled() const { return errorsHandled_; }


private:
    void onError(QSerialPort::SerialPortError error);
    void onReadyRead();
    QString pathToOpen() const;
    // A DTR or RTS call failed: records and logs why.
    void lineFailed(const char* line, bool on);
    // Takes the lock of `path` unless it is held already; false (with the
    // failure recorded) when another holder has it.
    bool lockDevice(const QString& path);
    // Lets the lock go unless a run holds it.
    void unlockDevice();

    QSerialPort serial_;
    QString name_;
    QString devicePath_;
    Resolver resolver_;
    QMetaObject::Connection errorConnection_;
    quint64 session_ = 0;        // counts opens; a pending hang-up close belongs to one
    bool hangUpPending_ = false; // a hang-up close is queued for the current session
    int ownCall_ = 0;            // >0 while a call of ours may raise its own error
    int errorsHandled_ = 0;
    QString openedPath_; // device path of the current or last open
    PortFailure failure_;
    bool lowLatency_ = false;
    PortLock lock_;
    bool holdForRun_ = false;
};
