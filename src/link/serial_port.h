#pragma once

#include "link/port_failure.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// The one serial port of the programming interface, as the rest of the program
// sees it. Implementations: the real port (QSerialPort), the simulated
// programming interface with its meter, and recording fakes in tests.
//
// Failures are results (false), never exceptions. Settings whenever open:
// 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control, exclusive.
class SerialPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialPort() override = default;

    // Device name ("COM1", "COM2") used by the next open(). Fails while the
    // port is open under a different name.
    virtual bool setDeviceName(const QString& name) = 0;
    virtual QString deviceName() const = 0;
    // Opens the named port; fails when it does not exist, is in use, or no
    // name is set.
    virtual bool open() = 0;
    // Releases the port; does nothing when it is not open.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Discards every received byte not yet read; fails when not open.
    virtual bool clearReceiveQueue() = 0;
    // Assert (true) or clear the DTR / RTS line; fails when not open or the
    // line cannot be driven.
    virtual bool setDtr(bool on) = 0;
    virtual bool setRts(bool on) = 0;
    // Queues one byte for sending; fails when not open.
    virtual bool writeByte(quint8 byte) = 0;
    // Number of received bytes waiting to be read.
    virtual int bytesWaiting() const = 0;
    // Reads and removes up to maxBytes waiting bytes (never waits).
    virtual QByteArray readBytes(int maxBytes) = 0;
    // Why the last open or line call that failed did so (a call failing only
    // because the port is closed keeps the cause of the open before it);
    // Kind::None after a successful open, and for ports that cannot tell.
    virtual PortFailure lastFailure() const { return {}; }

signals:
    // Bytes have arrived; count is the number waiting (never 0). Delivered on
    // the user-interface thread through the event loop.
    void bytesReceived(int count);
    // The line of the open port went away (adapter pulled, other end hung up)
    // and the port has been closed. Once per loss, through the event loop.
    void connectionLost();
};
