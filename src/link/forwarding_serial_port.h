#pragma once

#include "link/serial_port.h"

// A port that passes every call on to another port and passes its receive
// and loss notifications back up: the base of the port decorators (tracing, lines that
// a device refuses). Subclasses override the calls they change. The inner
// port must outlive the decorator.
class ForwardingSerialPort : public SerialPort {
    Q_OBJECT
public:
    explicit ForwardingSerialPort(SerialPort& inner, QObject* parent = nullptr) : SerialPort(parent), inner_(inner)
    {
        connect(&inner_, &SerialPort::bytesReceived, this, &SerialPort::bytesReceived);
        connect(&inner_, &SerialPort::connectionLost, this, &SerialPort::connectionLost);
    }

    SerialPort& inner() const { return inner_; }

    bool setDeviceName(const QString& name) override { return inner_.setDeviceName(name); }
    QString deviceName() const override { return inner_.deviceName(); }
    bool open() override { return inner_.open(); }
    void close() override { inner_.close(); }
    bool isOpen() const override { return inner_.isOpen(); }
    bool clearReceiveQueue() override { return inner_.clearReceiveQueue(); }
    bool setDtr(bool on) override { return inner_.setDtr(on); }
    bool setRts(bool on) override { return inner_.setRts(on); }
    bool writeByte(quint8 byte) override { return inner_.writeByte(byte); }
    int bytesWaiting() const override { return inner_.bytesWaiting(); }
    QByteArray readBytes(int maxBytes) override { return inner_.readBytes(maxBytes); }
    PortFailure lastFailure() const override { return inner_.lastFailure(); }

private:
    SerialPort& inner_;
};
