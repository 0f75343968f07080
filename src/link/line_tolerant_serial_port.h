#pragma once

#include "link/forwarding_serial_port.h"

#include <QString>

// A port on a device without modem control lines: a pseudo-terminal, for
// example the local end of a network serial bridge or of a test's meter
// stand-in. Such a device refuses DTR and RTS; the meter behind it is
// supplied some other way. Here a refused line call counts as done while the
// port is open, so the meter reset of a transfer cycle runs its steps instead
// of stopping at the first line call (for the refused step at 500 ms that
// would be the path of a port that cannot be opened). Everything else is
// passed on unchanged; a line call on a closed port still fails.
class LineTolerantSerialPort : public ForwardingSerialPort {
    Q_OBJECT
public:
    using ForwardingSerialPort::ForwardingSerialPort;

    bool setDtr(bool on) override;
    bool setRts(bool on) override;

    // How many line calls the device refused (and were taken as done).
    int refusedLineCalls() const { return refused_; }

private:
    bool tolerate(bool ok);

    int refused_ = 0;
};

// Whether the device path leads (through links) to a pseudo-terminal.
bool isPseudoTerminal(const QString& devicePath);
