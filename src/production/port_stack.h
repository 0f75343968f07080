#pragma once

#include "link/port_devices.h"
#include "link/port_failure.h"
#include "link/simulated_interface.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Clock;
class LineTolerantSerialPort;
class QIODevice;
class RealSerialPort;
class SerialPort;
class TracingSerialPort;

// The trace file (--trace) that a port stack writes through.
enum class TraceFailure {
    CannotOpen,  // opening it failed: nothing is sent
    CannotWrite, // a write into it failed during the run
};

// Why a port stack was not built: the name leads to no device.
struct PortStackFailure {
    QString name; // the port as the stack names it ("COM1", "sim", a path)
};

// What a port name leads to, for telling whether two names mean the same
// port: "sim:N" for a simulated meter ("sim", "SIM:1" and "sim:1:absent" are
// "sim:1"), the device a COM name or a path resolves to (links followed), or
// the name itself when it leads nowhere yet.
QString portIdentity(const QString& port);

// A port as given with its unit, "P=UNIT": the port and the unit (empty
// without one). A simulated meter's name with its own "=" ("sim:2:line=6/2")
// is a port on its own; with a unit the last "=" separates them.
struct PortAndUnit {
    QString port;
    QString unit;
};
PortAndUnit splitPortAndUnit(const QString& given);

// The port a unit's job talks through, built in one place from the port's
// name: the simulated meter ("sim", "sim:N", COM1/COM2 mapped to it), a real
// device (COM1/COM2 as resolvePortDevice decides, or a path), with a tracer
// over it when a trace file is given and a line-tolerant port over a
// pseudo-terminal (no modem lines). A real device is held for the whole
// job (hold()), so no other instance takes it between transfers.
class PortStack {
public:
    explicit PortStack(Clock& clock);
    ~PortStack();
    PortStack(const PortStack&) = delete;
    PortStack& operator=(const PortStack&) = delete;

    // Opens the trace file first (before anything else of the job);
    // CannotOpen with the system's reason in `error`.
    std::optional<TraceFailure> openTrace(const QString& path, QString* error);
    // Builds the stack for `port`. `simulated` is the meter a test hands in
    // for "sim" (null: the stack makes one with the words the last run left,
    // and keeps them at release()). `traceNote` is the trace's first line.
    std::optional<PortStackFailure> build(const QString& port, SimulatedInterface* simulated, const QString& traceNote);
    // Holds a real device for the job; the holder's failure when another
    // instance has it. Nothing to hold for the simulated meter.
    std::optional<PortFailure> hold();
    // Keeps the simulated meter's words (when the run changed them) and lets
    // the device go (with the port's next close). Empty, or why the meter's
    // words could not be kept (its file path first, then the reason).
    QStringList release();

    SerialPort& port() const { return *port_; }
    // The port as the lines name it: "sim", "sim:2", "COM1", a path.
    QString name() const { return name_; }
    // What the port leads to: the device path, or the simulated meter by its
    // own name ("sim", "sim:2").
    QString device() const { return device_; }
    PortKind kind() const { return kind_; }
    // COM1/COM2 resolved to a device path of another name.
    bool renamed() const { return kind_ == PortKind::Device && name_ != device_; }
    bool pseudoTerminal() const { return tolerant_ != nullptr; }
    // The simulated meter behind the port (null for a real device).
    SimulatedInterface* simulated() const { return simulated_; }
    // A write into the trace file failed: the system's reason (empty: none).
    QString traceWriteError() const;

private:
    Clock& clock_;
    QString name_;
    QString device_;
    PortKind kind_ = PortKind::None;
    SimulatedInterface* simulated_ = nullptr;
    std::unique_ptr<SimulatedInterface> ownSimulated_;
    int simulatedNumber_ = 0;                 // of ownSimulated_: its words are kept at release()
    int lineNumber_ = 0;                      // of ownSimulated_, a unit of a simulated line
    SimulatedInterface::Words loadedWords_{}; // what ownSimulated_ started with
    std::unique_ptr<RealSerialPort> realPort_;
    std::unique_ptr<QIODevice> traceFile_;
    std::unique_ptr<TracingSerialPort> tracer_;
    std::unique_ptr<LineTolerantSerialPort> tolerant_;
    SerialPort* port_ = nullptr;
};
