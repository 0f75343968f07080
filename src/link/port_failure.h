#pragma once

#include "platform/process.h"
#include "platform/serial.h"

#include <QSerialPort>
#include <QString>

#include <functional>

// Why a port could not be opened or a control line could not be driven: a
// value that the port reports (SerialPort::lastFailure). The link reports it
// as it is; portFailureLine() (presentation/port_failure_text.h) turns it into
// one German line with cause and remedy, for the main window's memo, the
// transfer window's error box and the command line.
struct PortFailure {
    enum class Kind {
        None,                  // no failure known
        NoPortChosen,          // the port name leads to no device ("", "COM3")
        Missing,               // `device` does not exist (adapter unplugged, by-id link dangling)
        NoPermission,          // the user may not read and write `device`; `group` owns it
        Busy,                  // another process holds `device`; `holderPid`/`holderName` when known
        ModemLinesUnsupported, // `device` refuses to switch DTR/RTS
        NotASerialDevice,      // `device` is a file, a folder or another kind of device
        Other,                 // anything else; `detail` is the system's message
    };

    Kind kind = Kind::None;
    QString device;       // device path; the port name for NoPortChosen
    QString group;        // NoPermission: the group that owns the device node
    qint64 holderPid = 0; // Busy: 0 when the holder is unknown
    QString holderName;   // Busy: the holder's command name
    QString detail;       // Other: the system's error text

    bool isFailure() const { return kind != Kind::None; }

    static PortFailure make(Kind kind, const QString& device)
    {
        PortFailure f;
        f.kind = kind;
        f.device = device;
        return f;
    }
    static PortFailure noPortChosen(const QString& portName) { return make(Kind::NoPortChosen, portName); }
    static PortFailure missing(const QString& device) { return make(Kind::Missing, device); }
    static PortFailure noPermission(const QString& device, const QString& group)
    {
        PortFailure f = make(Kind::NoPermission, device);
        f.group = group;
        return f;
    }
    static PortFailure busy(const QString& device, qint64 pid = 0, const QString& name = {})
    {
        PortFailure f = make(Kind::Busy, device);
        f.holderPid = pid;
        f.holderName = name;
        return f;
    }
    static PortFailure modemLinesUnsupported(const QString& device)
    {
        return make(Kind::ModemLinesUnsupported, device);
    }
    static PortFailure notASerialDevice(const QString& device) { return make(Kind::NotASerialDevice, device); }
    static PortFailure other(const QString& device, const QString& detail)
    {
        PortFailure f = make(Kind::Other, device);
        f.detail = detail;
        return f;
    }

    friend bool operator==(const PortFailure&, const PortFailure&) = default;
};

// What the file system says about a device path (DeviceFacts of
// platform/serial.h; never opens it).
DeviceFacts inspectDevice(const QString& path);

// A process that has `device` open.
struct PortHolder {
    qint64 pid = 0; // 0: none found
    QString name;   // its command name, printable
};

// Scans the open files of every process for `device` (or the node it
// resolves to) and returns the first holder found: findProcessWithOpenFile
// of platform/process.h; procRoot is a fake process table in tests.
PortHolder findPortHolder(const QString& device, const QString& procRoot = processTableRoot());

// Why opening `device` failed, from the facts of the node, the serial layer's
// error and, only when the node is there and accessible, the holder lookup.
PortFailure classifyOpenFailure(const QString& device, const DeviceFacts& facts, QSerialPort::SerialPortError error,
                                const QString& errorText, const std::function<PortHolder()>& holder);

// Why a device that is not opened now cannot be used before trying: missing or
// not a character device. Kind::None when the node looks like a device.
PortFailure checkBeforeOpen(const QString& device, const DeviceFacts& facts);
