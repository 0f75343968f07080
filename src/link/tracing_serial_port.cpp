/*
 * Wraps a serial port so that each call is forwarded to the inner port first and its outcome then
 * written as one time-stamped text line. event() is the single writer: it stamps the milliseconds
 * since construction, writes and flushes the line, and keeps the first write error. Each override
 * formats its own line from the arguments and the forwarded result. The two open functions at the
 * end create the output device that the constructor later takes.
 */
#include "link/tracing_serial_port.h"

#include "link/clock.h"

#include "platform/files.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// Two upper-case hex digits with a leading zero, so 10 gives "0A" and 166 gives "A6".
QString hexByte(quint8 byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

TracingSerialPort::TracingSerialPort(SerialPort& inner, const Clock& clock, QIODevice& out, QObject* parent)
    : ForwardingSerialPort(inner, parent), clock_(clock), out_(out), start_(clock.now())
{
    // Loss of the link is reported by the inner port, so this connects to it directly.
    connect(&inner, &SerialPort::connectionLost, this, [this] { event(QStringLiteral("connection lost")); });
}

TracingSerialPort::~TracingSerialPort() = default;

void TracingSerialPort::event(const QString& text)
{
    // The elapsed time is right-aligned in eight columns, so 2400 ms gives "    2400 tx A6".
    const QByteArray line = QStringLiteral("%1 %2\n").arg(clock_.now() - start_, 8).arg(text).toUtf8();
    bool ok = out_.write(line) == line.size();
    // Only file devices are flushed, so each line reaches the file at once; a failed flush also
    // counts as a failure.
    if (auto* file = qobject_cast<QFileDevice*>(&out_))
        ok = file->flush() && ok;
    // The first failure is kept (a full disk, a size limit); the run goes on
    // and its end reports it.
    if (!ok && writeError_.isEmpty()) {
        writeError_ = out_.errorString();
        // Some devices report no error text, so a generic one is used.
        if (writeError_.isEmpty())
            writeError_ = QStringLiteral("write failed");
    }
}

void TracingSerialPort::note(const QString& text)
{
    event(QStringLiteral("# ") + text);
}

bool TracingSerialPort::open()
{
    const bool ok = ForwardingSerialPort::open();
    // Traced after the call, so the line shows the result, e.g. "open COM1 failed".
    event(QStringLiteral("open %1%2").arg(deviceName(), ok ? QString() : QStringLiteral(" failed")));
    return ok;
}

void TracingSerialPort::close()
{
    // A close of a port that was not open leaves no line.
    const bool wasOpen = isOpen();
    ForwardingSerialPort::close();
    if (wasOpen)
        event(QStringLiteral("close"));
}

bool TracingSerialPort::clearReceiveQueue()
{
    // Not a line event, but bytes it discards are never seen as received.
    const int discarded = bytesWaiting();
    // The waiting bytes are counted before the clear, because the clear removes them.
    const bool ok = ForwardingSerialPort::clearReceiveQueue();
    // A clear that succeeds with nothing waiting leaves no line; three discarded bytes give "clear
    // 3 discarded".
    if (!ok || discarded > 0)
        event(QStringLiteral("clear%1%2")
                  .arg(discarded > 0 ? QStringLiteral(" %1 discarded").arg(discarded) : QString(),
                       ok ? QString() : QStringLiteral(" failed")));
    return ok;
}

QString TracingSerialPort::lineCall(const char* line, bool on, bool ok) const
{
    QString text = QStringLiteral("%1 %2").arg(QLatin1String(line)).arg(on ? 1 : 0);
    // A false result while the port is open means the device declined the line.
    if (!ok)
        text += isOpen() ? QStringLiteral(" refused") : QStringLiteral(" failed");
    return text;
}

bool TracingSerialPort::setDtr(bool on)
{
    const bool ok = ForwardingSerialPort::setDtr(on);
    event(lineCall("dtr", on, ok));
    return ok;
}

bool TracingSerialPort::setRts(bool on)
{
    const bool ok = ForwardingSerialPort::setRts(on);
    event(lineCall("rts", on, ok));
    return ok;
}

bool TracingSerialPort::writeByte(quint8 byte)
{
    const bool ok = ForwardingSerialPort::writeByte(byte);
    // The byte is traced even when the write fails.
    event(QStringLiteral("tx ") + hexByte(byte) + (ok ? QString() : QStringLiteral(" failed")));
    return ok;
}

QByteArray TracingSerialPort::readBytes(int maxBytes)
{
    const QByteArray bytes = ForwardingSerialPort::readBytes(maxBytes);
    // Empty reads leave no line.
    if (!bytes.isEmpty()) {
        QString text = QStringLiteral("rx");
        for (char b : bytes)
            text += QLatin1Char(' ') + hexByte(quint8(b));
        event(text);
    }
    return bytes;
}

std::unique_ptr<QIODevice> openTraceFile(const QString& path, QString* error)
{
    // Only a regular file or a new one: never through a link, never a FIFO
    // (which would block) or a device.
    QString reason;
    std::unique_ptr<QFile> file = openOutputFile(path, false, &reason);
    if (!file) {
        // The error text is optional; a null pointer skips it.
        if (error)
            *error = QCoreApplication::translate("TracingSerialPort",
                                                 "Die Mitschnitt-Datei %1 kann nicht angelegt werden: %2")
                         .arg(displayFileName(path), reason);
        return nullptr;
    }
    return file;
}

std::unique_ptr<QIODevice> openTraceFileFromEnvironment(QString* error)
{
    // An unset or empty variable gives null and leaves the error untouched.
    const QString path = qEnvironmentVariable("QMZ4824_TRACE");
    if (path.isEmpty())
        return nullptr;
    return openTraceFile(path, error);
}
