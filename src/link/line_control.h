#pragma once

#include "link/port_failure.h"

#include <QObject>
#include <QString>

class SerialPort;

// The chosen port, the remembered switch states, and SetPortAndLines. Failures
// are reported as facts (openFailed, connectionLost), never to the caller; the
// main window's memo makes its lines of them (presentation/port_failure_text.h).
class LineControl : public QObject {
    Q_OBJECT
public:
    explicit LineControl(SerialPort& port, QObject* parent = nullptr);

    SerialPort& port() { return port_; }

    QString portName;      // "COM1", "COM2" or empty
    bool supplyOn = false; // SupplyOn
    bool signalOn = false; // SignalOn

    // Opens or reopens the port under `port` and sets DTR to supply and RTS to
    // signal. On the first failing step the rest is skipped and openFailed()
    // is emitted with the port's cause (PortFailure::Kind::None when it knows
    // none). Returns whether every step succeeded (callers may ignore it).
    bool SetPortAndLines(const QString& port, bool supply, bool signal, bool reopen);
    // Sets the supply line (DTR) or the signal line (RTS) alone; reports
    // nothing, returns whether the port took it.
    bool setSupply(bool on);
    bool setSignal(bool on);

signals:
    // SetPortAndLines could not open or drive `port`.
    void openFailed(const QString& port, const PortFailure& cause);
    // The open port's line was lost (the adapter pulled), once per loss.
    void connectionLost(const QString& device);

private:
    SerialPort& port_;
};
