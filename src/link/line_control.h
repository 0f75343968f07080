#pragma once

#include <QObject>
#include <QString>

class SerialPort;

// The chosen port, the remembered switch states, and SetPortAndLines. Failures
// are reported as lines for the main window's memo (signal message), never to
// the caller.
class LineControl : public QObject {
    Q_OBJECT
public:
    explicit LineControl(SerialPort& port, QObject* parent = nullptr);

    SerialPort& port() { return port_; }

    QString portName;      // "COM1", "COM2" or empty
    bool supplyOn = false; // SupplyOn
    bool signalOn = false; // SignalOn

    // Opens or reopens the port under `port` and sets DTR to supply and RTS to
    // signal. On the first failing step the rest is skipped and the two memo
    // lines "<port> kann nicht geöffnet werden", "(eventuell bereits belegt)"
    // are emitted, followed by the port's cause line "Ursache: ..." when the
    // port reports one (port_failure.h). Returns whether every step succeeded (callers may ignore it).
    bool SetPortAndLines(const QString& port, bool supply, bool signal, bool reopen);
    // Sets the supply line (DTR) or the signal line (RTS) alone; reports
    // nothing, returns whether the port took it.
    bool setSupply(bool on);
    bool setSignal(bool on);

signals:
    // A line for the memo. Besides the failures of SetPortAndLines, the loss
    // of the open port's line: "Verbindung zu <port> unterbrochen", once per
    // loss.
    void message(const QString& line);

private:
    SerialPort& port_;
};
