/*
 * Resolves the port name at each open() and from then on forwards every call to the backend it
 * picked, the real port with the resolved path or the simulated one. Both backends' signals are
 * wired once in the constructor and filtered by active_, so only the backend of the last open is
 * heard. failure_ holds only the case where the name led nowhere; every other cause comes from the
 * backend.
 */
#include "link/routed_serial_port.h"

#include "link/logging.h"
#include "link/real_serial_port.h"

RoutedSerialPort::RoutedSerialPort(RealSerialPort& real, SerialPort& simulated, Resolver resolver, QObject* parent)
    : SerialPort(parent), real_(real), simulated_(simulated), resolver_(std::move(resolver))
{
    connect(&real_, &SerialPort::bytesReceived, this, [this](int n) { forward(&real_, n); });
    connect(&simulated_, &SerialPort::bytesReceived, this, [this](int n) { forward(&simulated_, n); });
    // A loss of the backend in use is the loss of this port.
    for (SerialPort* backend : {static_cast<SerialPort*>(&real_), &simulated_})
        connect(backend, &SerialPort::connectionLost, this, [this, backend] {
            // A loss reported by the backend not in use is ignored.
            if (backend == active_)
                emit connectionLost();
        });
}

void RoutedSerialPort::forward(SerialPort* from, int count)
{
    if (from == active_ && count > 0)
        emit bytesReceived(count);
}

bool RoutedSerialPort::setDeviceName(const QString& name)
{
    if (isOpen() && name != name_)
        return false;
    name_ = name;
    return true;
}

bool RoutedSerialPort::open()
{
    if (isOpen())
        return false;
    const PortDevice device = resolver_ ? resolver_(name_) : resolvePortDevice(name_);
    // Cleared before routing, so a backend's failure is not hidden behind an old no-port failure.
    failure_ = {};
    switch (device.kind) {
    case PortKind::Device:
        active_ = &real_;
        // The real backend gets the path resolved here, so it does not resolve the name a second
        // time.
        real_.setDevicePath(device.path);
        break;
    case PortKind::Simulated:
        active_ = &simulated_;
        break;
    case PortKind::None:
        // With no backend, calls fail, bytesWaiting() gives 0 and readBytes() gives nothing.
        active_ = nullptr;
        failure_ = PortFailure::noPortChosen(name_);
        qCDebug(lcLink).nospace() << "open of " << name_ << " failed: " << failure_;
        return false;
    }
    emit routed(device.kind, name_);
    // routed fires even when the open then fails; setDeviceName fails if the backend is still open
    // under another name.
    return active_->setDeviceName(name_) && active_->open();
}

PortFailure RoutedSerialPort::lastFailure() const
{
    if (failure_.isFailure() || !active_)
        return failure_;
    return active_->lastFailure();
}

void RoutedSerialPort::close()
{
    // active_ stays set after close, so lastFailure() and reads still reach the last backend.
    if (active_)
        active_->close();
}

bool RoutedSerialPort::isOpen() const
{
    return active_ && active_->isOpen();
}

bool RoutedSerialPort::clearReceiveQueue()
{
    return isOpen() && active_->clearReceiveQueue();
}

bool RoutedSerialPort::setDtr(bool on)
{
    return isOpen() && active_->setDtr(on);
}

bool RoutedSerialPort::setRts(bool on)
{
    return isOpen() && active_->setRts(on);
}

bool RoutedSerialPort::writeByte(quint8 byte)
{
    return isOpen() && active_->writeByte(byte);
}

int RoutedSerialPort::bytesWaiting() const
{
    return active_ ? active_->bytesWaiting() : 0;
}

QByteArray RoutedSerialPort::readBytes(int maxBytes)
{
    return active_ ? active_->readBytes(maxBytes) : QByteArray();
}
