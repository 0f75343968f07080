#pragma once

#include "link/forwarding_serial_port.h"

#include <QString>

#include <memory>

class Clock;
class QIODevice;

// Writes a trace of everything that happens on a port: every byte sent and
// received and every change of the control lines, one event a line, each
// with the milliseconds since the trace began (from the clock), bytes in hex:
//
//        0 open /dev/ttyUSB0
//      200 dtr 0
//      200 rts 0
//     2400 tx A6
//     2403 rx A6 A6
//      900 rts 0 refused
//     5120 connection lost
//
// A call that fails carries " failed" ("refused" for a control line the
// device cannot drive while the port is open). A receive event lists the
// bytes one read took, so the bytes of one line arrived together. Every
// event is flushed to the device at once: a trace ends with the last event
// even when the program does not.
class TracingSerialPort : public ForwardingSerialPort {
    Q_OBJECT
public:
    // The trace goes to `out`, which must be open for writing and outlive
    // the port.
    TracingSerialPort(SerialPort& inner, const Clock& clock, QIODevice& out, QObject* parent = nullptr);
    ~TracingSerialPort() override;

    bool open() override;
    void close() override;
    bool clearReceiveQueue() override;
    bool setDtr(bool on) override;
    bool setRts(bool on) override;
    bool writeByte(quint8 byte) override;
    QByteArray readBytes(int maxBytes) override;

    // Writes one line of free text into the trace (a comment on what follows,
    // "# read", "# write"), with the time stamp.
    void note(const QString& text);

    // Why a line of the trace could not be written (the first failure, in
    // the system's words), empty while every line went out.
    QString writeError() const { return writeError_; }

private:
    void event(const QString& text);
    QString lineCall(const char* line, bool on, bool ok) const;

    const Clock& clock_;
    QIODevice& out_;
    qint64 start_;
    QString writeError_;
};

// The file named by the environment variable QMZ4824_TRACE, opened (and
// emptied) for a trace as an output file is (platform/files.h: a regular
// file or a new one, never through a link); null when the variable is unset or empty, or when the
// file cannot be opened (then `error` tells why, in German).
std::unique_ptr<QIODevice> openTraceFileFromEnvironment(QString* error = nullptr);

// The same for a named file.
std::unique_ptr<QIODevice> openTraceFile(const QString& path, QString* error = nullptr);
