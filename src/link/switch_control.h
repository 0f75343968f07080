#pragma once

#include <QObject>
#include <QString>

#include <chrono>

class Clock;
class LineControl;
class OneShotTimer;

// The supply switch ("Messgerät an", DTR) and the signal switch ("ext. Signal
// an", RTS) of the programming interface, the port menu and the opening of
// the port at start, with their one-shot timers:
//   Timer1 (200 ms)        opens the port with the remembered states;
//   powerontimer (500 ms)  lets the signal line follow the signal switch;
//   Timer2 (400 ms)        enables the signal switch again;
//   Timer3 (600 ms)        enables the supply switch again.
// It holds the check state and the enabled state of both switches; the main
// window shows them and reports the user's changes.
class SwitchControl : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds ReopenTime{200};       // Timer1
    static constexpr std::chrono::milliseconds SignalFollowTime{500}; // powerontimer
    static constexpr std::chrono::milliseconds Timer2Time{400};       // signal switch enabled again
    static constexpr std::chrono::milliseconds Timer3Time{600};       // supply switch enabled again

    SwitchControl(LineControl& lines, Clock& clock, QObject* parent = nullptr);

    bool supplyChecked() const { return supplyChecked_; }
    bool signalChecked() const { return signalChecked_; }
    bool supplyEnabled() const { return supplyEnabled_; }
    bool signalEnabled() const { return signalEnabled_; }

    // A switch changes its check state, by the user or by the program. A
    // change runs the switch's rule; setting the state it already has runs
    // nothing.
    void setSupplyChecked(bool checked);
    void setSignalChecked(bool checked);

    // Starts Timer1: 200 ms from now the port is reopened with the remembered
    // states and powerontimer is started.
    void openPortSoon();
    // The port menu: the port is (re)opened under the name with the
    // remembered states, and the selection is reported in the memo.
    void selectPort(const QString& portName);
    // After a settings file was applied: the port is reopened under the loaded
    // name with the loaded states, powerontimer is started, and both switches
    // take the loaded states (supply first; a change runs its rule).
    void takeLoadedStates();

signals:
    void supplyCheckedChanged(bool checked);
    void signalCheckedChanged(bool checked);
    void supplyEnabledChanged(bool enabled);
    void signalEnabledChanged(bool enabled);
    // A line for the main window's memo.
    void message(const QString& line);

private:
    void supplySwitched();
    void signalSwitched();
    void Timer1Timer();
    void powerontimerTimer();
    void Timer2Timer();
    void Timer3Timer();
    void setSupplyEnabled(bool enabled);
    void setSignalEnabled(bool enabled);

    LineControl& lines_;
    bool supplyChecked_ = true;
    bool signalChecked_ = true;
    bool supplyEnabled_ = true;
    bool signalEnabled_ = true;

    // Owned by this object (Qt parent), created by the clock.
    OneShotTimer* Timer1_;
    OneShotTimer* powerontimer_;
    OneShotTimer* Timer2_;
    OneShotTimer* Timer3_;
};
