#pragma once

#include "link/clock.h"
#include "link/serial_port.h"

#include <QByteArray>
#include <QMetaObject>
#include <QStringList>

// A serial port for tests: records every call with the clock time
// ("t=200 open COM1", "t=200 dtr 1", "t=2400 write a6", ...), can be told to
// fail, and can be fed received bytes (delivered through the event loop).
class RecordingSerialPort : public SerialPort {
public:
    explicit RecordingSerialPort(const Clock* clock = nullptr) : clock_(clock) {}

    // Failure switches.
    bool failOpen = false;  // open() fails (port missing or in use)
    bool failLines = false; // setDtr/setRts fail although open (a pty, say)
    PortFailure failure;    // what lastFailure() reports

    bool dtr = false;
    bool rts = false;
    QStringList calls;
    QByteArray written;

    bool setDeviceName(const QString& name) override
    {
        record("name " + name);
        if (open_ && name != name_)
            return false;
        name_ = name;
        return true;
    }
    QString deviceName() const override { return name_; }
    bool open() override
    {
        record("open " + name_);
        if (open_ || failOpen || name_.isEmpty())
            return false;
        open_ = true;
        return true;
    }
    void close() override
    {
        record("close");
        open_ = false;
        pending_.clear();
    }
    bool isOpen() const override { return open_; }
    bool clearReceiveQueue() override
    {
        record("clear");
        pending_.clear();
        return open_;
    }
    bool setDtr(bool on) override
    {
        record(QString("dtr %1").arg(on ? 1 : 0));
        if (!open_ || failLines)
            return false;
        dtr = on;
        return true;
    }
    bool setRts(bool on) override
    {
        record(QString("rts %1").arg(on ? 1 : 0));
        if (!open_ || failLines)
            return false;
        rts = on;
        return true;
    }
    bool writeByte(quint8 byte) override
    {
        record(QString("write %1").arg(byte, 2, 16, QChar('0')));
        if (!open_)
            return false;
        written.append(char(byte));
        return true;
    }
    int bytesWaiting() const override { return int(pending_.size()); }
    PortFailure lastFailure() const override { return failure; }
    QByteArray readBytes(int maxBytes) override
    {
        QByteArray out = pending_.left(maxBytes);
        pending_.remove(0, out.size());
        return out;
    }

    // Bytes arrive from the line; the notification comes through the event loop.
    void receive(const QByteArray& bytes)
    {
        pending_.append(bytes);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!pending_.isEmpty())
                    emit bytesReceived(int(pending_.size()));
            },
            Qt::QueuedConnection);
    }

    // The line goes away while the port is open (an adapter pulled): the port
    // closes, and the loss is reported through the event loop, as the real
    // port does.
    void hangUp()
    {
        if (!open_)
            return;
        open_ = false;
        pending_.clear();
        QMetaObject::invokeMethod(
            this, [this] { emit connectionLost(); }, Qt::QueuedConnection);
    }

    // Calls recorded so far that start with the given word after the time stamp.
    QStringList callsOf(const QString& what) const
    {
        QStringList out;
        for (const QString& c : calls)
            if (c.section(' ', 1, 1) == what)
                out << c;
        return out;
    }

private:
    void record(const QString& what) { calls << QString("t=%1 %2").arg(clock_ ? clock_->now() : 0).arg(what); }

    const Clock* clock_;
    QString name_;
    bool open_ = false;
    QByteArray pending_;
};
