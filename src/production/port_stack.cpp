/*
 * Builds the port a unit's job talks through, one layer at a time: a base port (a simulated meter
 * or a real device), an optional tracer over it, and a line-tolerant port over a pseudo-terminal.
 * port() returns the outermost layer. openTrace() must come before build(), since build() adds the
 * tracer only if the trace file is already open. hold() and release() bracket the job: a real
 * device is held exclusively, and at release the stack's own simulated meter keeps its words for
 * the next run. Also derives port identities and splits "port=unit" arguments.
 */
#include "production/port_stack.h"

#include "link/clock.h"
#include "link/line_tolerant_serial_port.h"
#include "link/real_serial_port.h"
#include "link/simulated_interface.h"
#include "link/simulated_meters.h"
#include "link/tracing_serial_port.h"

#include <QFileInfo>
#include <QIODevice>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPortStack, "qmz.production", QtWarningMsg)

namespace {

bool isComName(const QString& port)
{
    // Only COM1 and COM2, in any letter case, go through resolvePortDevice; any other name is used
    // as a device path as given.
    return port.compare(QLatin1String("COM1"), Qt::CaseInsensitive) == 0
           || port.compare(QLatin1String("COM2"), Qt::CaseInsensitive) == 0;
}

QString simulatedName(int number)
{
    // Meter 1 is named plain "sim" and any other meter "sim:N", so 2 gives "sim:2".
    return number == 1 ? QStringLiteral("sim") : QStringLiteral("sim:%1").arg(number);
}

} // namespace

PortStack::PortStack(Clock& clock) : clock_(clock) {}

PortStack::~PortStack() = default;

std::optional<TraceFailure> PortStack::openTrace(const QString& path, QString* error)
{
    traceFile_ = openTraceFile(path, error);
    if (!traceFile_)
        return TraceFailure::CannotOpen;
    return std::nullopt;
}

std::optional<PortStackFailure> PortStack::build(const QString& port, SimulatedInterface* simulated,
                                                 const QString& traceNote)
{
    name_ = port;
    PortDevice device;
    // A name that parses as a simulated meter takes the simulated branch, ahead of the COM check.
    std::optional<SimulatedMeterName> meter = parseSimulatedMeterName(port);
    if (meter) {
        name_ = simulatedName(meter->number);
        device.kind = PortKind::Simulated;
    } else if (isComName(port)) {
        name_ = port.toUpper();
        // resolvePortDevice may map COM1/COM2 to the simulated meter, to a device path, or to
        // nothing (PortKind::None).
        device = resolvePortDevice(name_);
    } else {
        device = {PortKind::Device, port};
    }
    kind_ = device.kind;

    SerialPort* base = nullptr;
    switch (device.kind) {
    case PortKind::Simulated:
        if (!meter)
            meter = SimulatedMeterName{}; // COM1 or COM2 leading to "sim"
        simulated_ = simulated;
        if (!simulated_ && meter->condition == SimulatedCondition::Line) {
            // A unit of the line, if one is on the port now.
            ownSimulated_ = std::make_unique<SimulatedInterface>(clock_);
            const SimulatedLineUnit unit = simulatedLineUnit(*meter, clock_.now());
            ownSimulated_->setWords(unit.words);
            ownSimulated_->noMeter = !unit.on;
            lineNumber_ = meter->number;
            simulated_ = ownSimulated_.get();
            // The line condition has been used up here; resetting it keeps applySimulatedCondition
            // below from applying it a second time.
            meter->condition.reset();
        } else if (!simulated_) {
            // The meter's words as the last run left them.
            ownSimulated_ = std::make_unique<SimulatedInterface>(clock_);
            // loadedWords_ is kept so that release() can compare against it.
            loadedWords_ = loadSimulatedWords(meter->number);
            ownSimulated_->setWords(loadedWords_);
            simulatedNumber_ = meter->number;
            simulated_ = ownSimulated_.get();
        }
        // Any remaining condition is also applied to a meter that a test hands in.
        if (meter->condition)
            applySimulatedCondition(*simulated_, *meter->condition);
        base = simulated_;
        // device_ names the meter, while name_ keeps the COM name when the meter was reached
        // through COM1 or COM2.
        device_ = simulatedName(meter->number);
        break;
    case PortKind::Device: {
        auto real = std::make_unique<RealSerialPort>();
        real->setDevicePath(device.path);
        base = real.get();
        // base keeps the raw pointer and realPort_ takes ownership, so base stays valid as long as
        // the stack lives.
        realPort_ = std::move(real);
        device_ = device.path;
        break;
    }
    case PortKind::None:
        // Nothing is built and port_ stays null, so port() must not be called after this result.
        return PortStackFailure{name_};
    }

    // The tracer wraps the base port directly; the line-tolerant port, when there is one, goes
    // outermost.
    if (traceFile_) {
        tracer_ = std::make_unique<TracingSerialPort>(*base, clock_, *traceFile_);
        tracer_->note(traceNote);
        base = tracer_.get();
    }
    if (device.kind == PortKind::Device && isPseudoTerminal(device.path)) {
        // No modem lines: the meter is supplied some other way, the reset
        // steps run without switching.
        tolerant_ = std::make_unique<LineTolerantSerialPort>(*base);
        base = tolerant_.get();
    }
    port_ = base;
    qCDebug(lcPortStack) << "port" << name_ << "leads to"
                         << (device.kind == PortKind::Simulated ? QStringLiteral("the simulated meter") : device.path);
    return std::nullopt;
}

std::optional<PortFailure> PortStack::hold()
{
    // Returns success when there is nothing to hold (a simulated meter or no device built).
    // Otherwise, if holdExclusive(true) fails, the real port's last failure is returned.
    if (!realPort_ || realPort_->holdExclusive(true))
        return std::nullopt;
    qCDebug(lcPortStack) << "device" << realPort_->devicePath() << "is held elsewhere";
    return realPort_->lastFailure();
}

QStringList PortStack::release()
{
    QStringList notKept;
    // A line unit's words are kept only while a unit is on that port (noMeter is false).
    if (ownSimulated_ && lineNumber_ > 0 && !ownSimulated_->noMeter)
        keepSimulatedLineWords(lineNumber_, ownSimulated_->words());
    // A run that wrote nothing leaves the meter's file as it is.
    if (ownSimulated_ && simulatedNumber_ > 0 && ownSimulated_->words() != loadedWords_) {
        const QString error = saveSimulatedWords(simulatedNumber_, ownSimulated_->words());
        if (!error.isEmpty()) {
            qCWarning(lcPortStack) << "the words of the simulated meter" << simulatedNumber_ << "cannot be kept in"
                                   << simulatedMeterFile(simulatedNumber_) << error;
            // The list holds the meter file's path first, then the reason; an empty list means
            // nothing failed.
            notKept = {simulatedMeterFile(simulatedNumber_), error};
        } else {
            // After a successful save, the saved words become the new baseline, so a second
            // release() with no further writes saves nothing.
            loadedWords_ = ownSimulated_->words();
        }
    }
    if (realPort_)
        realPort_->holdExclusive(false);
    return notKept;
}

QString PortStack::traceWriteError() const
{
    return tracer_ ? tracer_->writeError() : QString();
}

QString portIdentity(const QString& port)
{
    // Every simulated name, whatever condition follows it, becomes "sim:N".
    if (const std::optional<SimulatedMeterName> meter = parseSimulatedMeterName(port))
        return QStringLiteral("sim:%1").arg(meter->number);
    QString path = port;
    // A positive port number marks a COM name, which is resolved the same way build() resolves it.
    // A COM name that leads to the simulated meter is "sim:1", and one that leads nowhere is its
    // upper-case name.
    if (portNumber(port) > 0) {
        const PortDevice device = resolvePortDevice(port);
        if (device.kind == PortKind::Simulated)
            return QStringLiteral("sim:1");
        if (device.kind == PortKind::None)
            return port.toUpper();
        path = device.path;
    }
    // Links are followed. A path that does not exist has no canonical path and stays as given.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

PortAndUnit splitPortAndUnit(const QString& given)
{
    // When the whole argument is a simulated name, such as "sim:2:line=6/2", it is a port with no
    // unit.
    if (parseSimulatedMeterName(given))
        return {given, QString()};
    // "sim:2:line=6/2=SN-1": the simulated meter's own "=" stays with it.
    qsizetype at = given.lastIndexOf(QLatin1Char('='));
    // The last "=" is tried first, so "sim:2:line=6/2=SN-1" splits at the last one because
    // "sim:2:line=6/2" parses. If the left part is not a simulated name, the first "=" splits
    // instead: "/dev/ttyUSB0=A=B" gives port "/dev/ttyUSB0" and unit "A=B".
    if (at >= 0 && !parseSimulatedMeterName(given.left(at)))
        at = given.indexOf(QLatin1Char('=')); // a unit may hold a "=" of its own
    if (at < 0)
        return {given, QString()};
    return {given.left(at), given.mid(at + 1)};
}
