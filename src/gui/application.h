#pragma once

#include "link/line_control.h"
#include "link/transfer_state.h"

#include <QPointer>

class Clock;
class SerialPort;
class TComPreSelect;
class TForm1;
class TPortAssignment;
class TProgramForm;
class TQMZ1Help;
class TQMZ1about;
class TQMZCom;

// The program's windows and shared state. Creates every window once, hidden,
// in this order: the main window (which restores the settings while it is
// created), the transfer window, the help and About windows, the port
// selection and the programming wizard; owns the line control and the
// transfer state, and wires them together. Beside these, the adapter
// assignment ("Adapter zuordnen"), reached from the port menu and from the
// port selection, and the tooltip of ComInfo that says where the port leads. The serial port and the clock are
// the caller's and must outlive the application.
class Application {
public:
    Application(Clock& clock, SerialPort& port);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    TForm1& mainWindow() const;
    TQMZCom& transferWindow() const;
    TQMZ1Help& helpWindow() const;
    TQMZ1about& aboutWindow() const;
    TComPreSelect& portSelection() const;
    TProgramForm& programForm() const;
    TPortAssignment& portAssignment() const;

    // Shows the adapter assignment modally. From the main window's menu
    // (reopen true) an accepted choice re-runs the current port's menu item,
    // so the port reopens on the new adapter; from the first-start port
    // selection it takes effect when the port opens.
    void showPortAssignment(bool reopen);
    LineControl& lines() { return lines_; }
    TransferState& transferState() { return transferState_; }

private:
    TransferState transferState_;
    LineControl lines_;
    // The main window owns the others (Qt parent); the destructor deletes
    // them in the reverse order of their creation, the main window last.
    QPointer<TForm1> mainWindow_;
    QPointer<TQMZCom> transferWindow_;
    QPointer<TQMZ1Help> helpWindow_;
    QPointer<TQMZ1about> aboutWindow_;
    QPointer<TComPreSelect> portSelection_;
    QPointer<TProgramForm> programForm_;
    QPointer<TPortAssignment> portAssignment_;
    bool reopenAfterAssignment_ = false;
};
