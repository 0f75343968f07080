/*
 * Defines the link's logging category and the stream operators that print port failures, port
 * devices and transfer outcomes by their enumerator names, adding a failure's details only where
 * they are set.
 */
#include "link/logging.h"

// QtWarningMsg leaves debug and info messages of this category off until logging rules switch them
// on.
Q_LOGGING_CATEGORY(lcLink, "qmz.link", QtWarningMsg)

namespace {

const char* kindName(PortFailure::Kind kind)
{
    switch (kind) {
    case PortFailure::Kind::None:
        return "None";
    case PortFailure::Kind::NoPortChosen:
        return "NoPortChosen";
    case PortFailure::Kind::Missing:
        return "Missing";
    case PortFailure::Kind::NoPermission:
        return "NoPermission";
    case PortFailure::Kind::Busy:
        return "Busy";
    case PortFailure::Kind::ModemLinesUnsupported:
        return "ModemLinesUnsupported";
    case PortFailure::Kind::NotASerialDevice:
        return "NotASerialDevice";
    case PortFailure::Kind::Other:
        return "Other";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

const char* kindName(PortKind kind)
{
    switch (kind) {
    case PortKind::None:
        return "None";
    case PortKind::Device:
        return "Device";
    case PortKind::Simulated:
        return "Simulated";
    }
    return "?";
}

} // namespace

QDebug operator<<(QDebug debug, const PortFailure& failure)
{
    // The saver restores the stream's spacing when the operator returns, so nospace() does not
    // carry over into the caller's message.
    const QDebugStateSaver saver(debug);
    debug.nospace() << kindName(failure.kind);
    // A value that is no failure prints its kind name alone, such as "None".
    if (!failure.isFailure())
        return debug;
    debug << ' ' << failure.device;
    if (!failure.group.isEmpty())
        debug << " group " << failure.group;
    // The holder part appears when either the PID or the name is known, so a name without a PID
    // prints "PID 0".
    if (failure.holderPid != 0 || !failure.holderName.isEmpty())
        debug << " held by " << failure.holderName << " PID " << failure.holderPid;
    if (!failure.detail.isEmpty())
        debug << ": " << failure.detail;
    return debug;
}

QDebug operator<<(QDebug debug, const PortDevice& device)
{
    const QDebugStateSaver saver(debug);
    debug.nospace() << kindName(device.kind);
    if (!device.path.isEmpty())
        debug << ' ' << device.path;
    return debug;
}

QDebug operator<<(QDebug debug, TransferOutcome outcome)
{
    const QDebugStateSaver saver(debug);
    switch (outcome) {
    case TransferOutcome::Silence:
        return debug << "Silence";
    case TransferOutcome::HandedBack:
        return debug << "HandedBack";
    case TransferOutcome::PortFailure:
        return debug << "PortFailure";
    case TransferOutcome::Flooded:
        return debug << "Flooded";
    }
    // A value outside the enumerators prints as its number.
    return debug << int(outcome);
}
