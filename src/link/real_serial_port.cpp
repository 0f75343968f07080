/*
 * Drives the computer's serial device through QSerialPort and a PortLock, turning each failure it
 * can name into a PortFailure kept in failure_. open() picks a path, checks the node, takes the
 * lock, applies 9600 baud 8N1 and opens; close() and a detected hang-up let the lock go unless
 * holdExclusive() keeps it for a run. The OwnCall guard raises ownCall_ around calls whose errors
 * belong to that call, so onError skips them. session_ and hangUpPending_ make a queued hang-up
 * close act only on the open it was raised in.
 */
#include "link/real_serial_port.h"

#include "link/logging.h"
#include "link/port_devices.h"
#include "platform/serial.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <limits>

namespace {

// Marks a call of ours on the port: the error it may raise is that call's
// failure, not a lost line.
class OwnCall {
public:
    // Each guard adds one and takes it away at scope end, so nested guards keep the depth above
    // zero until the outermost ends; the counter must outlive the guard.
    explicit OwnCall(int& depth) : depth_(depth) { ++depth_; }
    ~OwnCall() { --depth_; }
    OwnCall(const OwnCall&) = delete;
    OwnCall& operator=(const OwnCall&) = delete;

private:
    int& depth_;
};

} // namespace

// Only readyRead is wired here; the error connection is made at the first open and remade after a
// hang-up drops it.
RealSerialPort::RealSerialPort(QObject* parent) : SerialPort(parent), serial_(this)
{
    connect(&serial_, &QSerialPort::readyRead, this, &RealSerialPort::onReadyRead);
}

RealSerialPort::~RealSerialPort()
{
    // Disconnected first so the close below cannot run onError. Member destruction afterwards
    // still releases lock_ through PortLock's destructor, even while a run holds it.
    QObject::disconnect(errorConnection_);
    if (serial_.isOpen()) {
        serial_.close();
        qCDebug(lcLink) << "closed" << name_ << "on" << openedPath_ << "at the port's end";
    }
}

bool RealSerialPort::setDeviceName(const QString& name)
{
    // Setting the same name again while open succeeds; only a rename is refused.
    if (serial_.isOpen() && name != name_)
        return false;
    name_ = name;
    return true;
}

QString RealSerialPort::pathToOpen() const
{
    // No name, no port: a fixed path does not stand in for a missing name.
    if (name_.isEmpty())
        return {};
    // Order: the fixed path, then the injected resolver, then the environment. A name that
    // resolves to a simulated or absent device gives an empty path, which open() reports as no
    // port chosen.
    if (!devicePath_.isEmpty())
        return devicePath_;
    if (resolver_)
        return resolver_(name_);
    const PortDevice device = resolvePortDevice(name_);
    return device.kind == PortKind::Device ? device.path : QString();
}

bool RealSerialPort::isUsbSerialDevice(const QString& path)
{
    // Links are followed, so a /dev/serial/by-id link to /dev/ttyUSB0 counts. A path that does not
    // resolve is tested as written: a missing "/dev/ttyACM1" still gives true.
    QString device = QFileInfo(path).canonicalFilePath();
    if (device.isEmpty())
        device = path;
    return device.startsWith(QLatin1String("/dev/ttyUSB")) || device.startsWith(QLatin1String("/dev/ttyACM"));
}

bool RealSerialPort::requestLowLatency(int fd)
{
    return requestSerialLowLatency(fd);
}

bool RealSerialPort::open()
{
    // A second open fails without touching failure_, so the cause of the earlier open stays
    // readable.
    if (serial_.isOpen())
        return false;
    failure_ = {};
    lowLatency_ = false;
    const QString path = pathToOpen();
    // Kept even when empty or failing, so later failures and the hang-up check name the path of
    // the last attempt.
    openedPath_ = path;
    if (path.isEmpty()) {
        failure_ = PortFailure::noPortChosen(name_);
        qCDebug(lcLink).nospace() << "open of " << name_ << " failed: " << failure_;
        return false;
    }
    // A file, a folder or a missing node is never handed to the serial layer.
    failure_ = checkBeforeOpen(path, inspectDevice(path));
    if (failure_.isFailure()) {
        qCDebug(lcLink).nospace() << "open of " << name_ << " on " << path << " failed: " << failure_;
        return false;
    }
    // The lock comes before the settings and the open; lockDevice has already recorded a Busy
    // failure when it refuses.
    if (!lockDevice(path))
        return false;

    serial_.setPortName(path);
    serial_.setBaudRate(QSerialPort::Baud9600);
    serial_.setDataBits(QSerialPort::Data8);
    serial_.setParity(QSerialPort::NoParity);
    serial_.setStopBits(QSerialPort::OneStop);
    serial_.setFlowControl(QSerialPort::NoFlowControl);

    // A new session, together with the cleared flag, discards a hang-up close still queued from an
    // earlier open.
    ++session_;
    hangUpPending_ = false;
    if (!errorConnection_)
        errorConnection_ = connect(&serial_, &QSerialPort::errorOccurred, this, &RealSerialPort::onError);

    bool ok;
    {
        // Errors raised inside open() are the open's own failure: onError skips them and they are
        // classified below.
        const OwnCall own(ownCall_);
        ok = serial_.open(QIODevice::ReadWrite);
    }
    if (!ok) {
        const QSerialPort::SerialPortError error = serial_.error();
        // The holder lookup is passed as a function, so it runs only if the classifier asks for
        // it.
        failure_ = classifyOpenFailure(path, inspectDevice(path), error, serial_.errorString(),
                                       [&path] { return findPortHolder(path); });
        qCDebug(lcLink).nospace() << "open of " << name_ << " on " << path << " failed: " << failure_ << " (" << error
                                  << ' ' << serial_.errorString() << ')';
        // A failed open frees the lock unless a run holds it.
        unlockDevice();
    } else {
        const bool usb = isUsbSerialDevice(path);
        // A refusal leaves the adapter as it is (only this message tells).
        if (usb)
            lowLatency_ = requestLowLatency(int(serial_.handle()));
        qCDebug(lcLink).nospace() << "opened " << name_ << " on " << path
                                  << (usb ? (lowLatency_ ? ", low latency" : ", low latency refused") : "");
    }
    // Leaves serial_.error() at NoError, so a code from this open is not read as the cause of a
    // later call.
    serial_.clearError();
    return ok;
}

void RealSerialPort::lineFailed(const char* line, bool on)
{
    // The adapter may have gone away under the call.
    const DeviceFacts facts = inspectDevice(openedPath_);
    // A node that has vanished is reported as missing rather than as lines the device cannot
    // drive.
    failure_ = facts.exists ? PortFailure::modemLinesUnsupported(openedPath_) : PortFailure::missing(openedPath_);
    qCDebug(lcLink).nospace() << line << (on ? " on" : " off") << " failed on " << name_ << ": " << failure_;
}

void RealSerialPort::close()
{
    // Also cancels a queued hang-up close: the queued code sees the flag cleared and does nothing.
    hangUpPending_ = false;
    if (serial_.isOpen()) {
        serial_.close();
        qCDebug(lcLink) << "closed" << name_ << "on" << openedPath_;
    }
    serial_.clearError();
    unlockDevice();
}

bool RealSerialPort::lockDevice(const QString& path)
{
    // Compares lock files, so a by-id link and the device it leads to count as the same lock.
    if (lock_.holds(path))
        return true;
    switch (lock_.acquire(path)) {
    case PortLock::Result::Held:
        return true;
    case PortLock::Result::Unavailable:
        // A system without a usable lock folder still has its port.
        qCDebug(lcLink).nospace() << name_ << " on " << path << " is used without a lock: " << lock_.error();
        return true;
    // Falls through to record Busy with the holder's PID and name; the PID is 0 when the lock file
    // names no running process.
    case PortLock::Result::Refused:
        break;
    }
    const PortHolder holder = lock_.holder();
    failure_ = PortFailure::busy(path, holder.pid, holder.name);
    qCDebug(lcLink).nospace() << "lock of " << name_ << " on " << path << " refused: " << failure_;
    return false;
}

void RealSerialPort::unlockDevice()
{
    if (!holdForRun_)
        lock_.release();
}

bool RealSerialPort::holdExclusive(bool hold)
{
    // Ending the hold releases at once only while closed; an open port keeps the lock until its
    // next close(), where unlockDevice no longer keeps it.
    if (!hold) {
        holdForRun_ = false;
        if (!serial_.isOpen())
            lock_.release();
        return true;
    }
    // Unlike pathToOpen(), a fixed path is used here even when no name is set.
    const QString path = serial_.isOpen() ? openedPath_ : !devicePath_.isEmpty() ? devicePath_ : pathToOpen();
    if (path.isEmpty()) {
        failure_ = PortFailure::noPortChosen(name_);
        return false;
    }
    if (!lockDevice(path))
        return false;
    // Set only after the lock is taken, so a refused hold leaves the earlier state.
    holdForRun_ = true;
    qCDebug(lcLink).nospace() << name_ << " keeps " << path << " for the run";
    return true;
}

bool RealSerialPort::isOpen() const
{
    return serial_.isOpen();
}

bool RealSerialPort::clearReceiveQueue()
{
    if (!serial_.isOpen())
        return false;
    // Without the guard, an error raised by clear() could be taken by onError for a lost line.
    const OwnCall own(ownCall_);
    if (serial_.clear(QSerialPort::Input))
        return true;
    // A vanished node is reported as missing; otherwise the serial layer's text is kept.
    failure_ = inspectDevice(openedPath_).exists ? PortFailure::other(openedPath_, serial_.errorString())
                                                 : PortFailure::missing(openedPath_);
    qCDebug(lcLink).nospace() << "clearing the receive queue failed on " << name_ << ": " << failure_;
    return false;
}

bool RealSerialPort::setDtr(bool on)
{
    if (!serial_.isOpen())
        return false;
    const OwnCall own(ownCall_);
    if (serial_.setDataTerminalReady(on))
        return true;
    lineFailed("DTR", on);
    return false;
}

bool RealSerialPort::setRts(bool on)
{
    if (!serial_.isOpen())
        return false;
    const OwnCall own(ownCall_);
    if (serial_.setRequestToSend(on))
        return true;
    lineFailed("RTS", on);
    return false;
}

bool RealSerialPort::writeByte(quint8 byte)
{
    if (!serial_.isOpen())
        return false;
    const char c = char(byte);
    // A short write fails without recording anything in failure_.
    if (serial_.write(&c, 1) != 1)
        return false;
    // Hand the byte to the driver now rather than at the next event loop turn.
    serial_.flush();
    return true;
}

int RealSerialPort::bytesWaiting() const
{
    if (!serial_.isOpen())
        return 0;
    const qint64 n = serial_.bytesAvailable();
    // Clamped: 3000000000 waiting bytes report as 2147483647.
    return n > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(n);
}

QByteArray RealSerialPort::readBytes(int maxBytes)
{
    if (!serial_.isOpen() || maxBytes <= 0)
        return {};
    return serial_.read(maxBytes);
}

void RealSerialPort::onReadyRead()
{
    const int n = bytesWaiting();
    // Zero is never emitted, which keeps the signal's promise that the count is never 0.
    if (n > 0)
        emit bytesReceived(n);
}

void RealSerialPort::onError(QSerialPort::SerialPortError error)
{
    // Counted before any filtering, so tests can see a hang-up flood come to an end.
    ++errorsHandled_;
    // NoError follows every successful open; errors of our own calls (a line
    // the device cannot drive) are that call's failure only.
    if (error == QSerialPort::NoError || ownCall_ > 0 || !serial_.isOpen() || hangUpPending_)
        return;
    // Only read, write and resource errors mean a lost line; any other error leaves the port open.
    if (error != QSerialPort::ReadError && error != QSerialPort::WriteError && error != QSerialPort::ResourceError)
        return;

    // The line is gone. Stop listening to the error flood of this session and
    // close from the event loop, outside QSerialPort's own notification code.
    hangUpPending_ = true;
    // Dropping the connection stops the flood; clearing errorConnection_ lets the next open()
    // connect again.
    QObject::disconnect(errorConnection_);
    errorConnection_ = {};
    // The captured session lets the queued close leave a later open alone if the port was closed
    // and reopened before it runs.
    const quint64 session = session_;
    QMetaObject::invokeMethod(
        this,
        [this, session, error] {
            if (session != session_ || !hangUpPending_)
                return;
            hangUpPending_ = false;
            if (serial_.isOpen())
                serial_.close();
            serial_.clearError();
            // A run's lock survives the hang-up, as it would a close().
            unlockDevice();
            failure_ = inspectDevice(openedPath_).exists
                           ? PortFailure::other(openedPath_, QCoreApplication::translate("RealSerialPort",
                                                                                         "Verbindung unterbrochen"))
                           : PortFailure::missing(openedPath_);
            qCDebug(lcLink).nospace() << "connection lost on " << name_ << " (" << error
                                      << "), port closed: " << failure_;
            // Emitted after the close, so listeners already see isOpen() false.
            emit connectionLost();
        },
        Qt::QueuedConnection);
}
