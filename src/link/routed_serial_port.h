#pragma once

#include "link/port_devices.h"
#include "link/serial_port.h"

#include <functional>

class RealSerialPort;

// The one port object of the program. At each open() it resolves the current
// device name (port_devices.h) and from then on forwards every call to the
// chosen backend: the real serial port with the resolved device path, or the
// simulated programming interface. Receive notifications of the active
// backend are passed on.
class RoutedSerialPort : public SerialPort {
    Q_OBJECT
public:
    using Resolver = std::function<PortDevice(const QString& name)>;

    // Without a resolver the process environment decides (resolvePortDevice).
    RoutedSerialPort(RealSerialPort& real, SerialPort& simulated, Resolver resolver = {}, QObject* parent = nullptr);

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
    // A name that leads nowhere, else the active backend's cause.
    PortFailure lastFailure() const override;

    // The backend of the current (or last failed) open, null before.
    SerialPort* activeBackend() const { return active_; }

signals:
    // open() has chosen the backend for the current name (before opening it).
    void routed(PortKind kind, const QString& name);

private:
    void forward(SerialPort* from, int count);

    RealSerialPort& real_;
    SerialPort& simulated_;
    Resolver resolver_;
    SerialPort* active_ = nullptr;
    QString name_;
    PortFailure failure_; // set when the name led nowhere
};
