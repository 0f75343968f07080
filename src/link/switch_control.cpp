/*
 * Drives DTR and RTS through LineControl from the two switch states. A switch change is stored in
 * LineControl, applied at once, and locks that switch until its timer enables it again. The supply
 * rule forces RTS on, and powerontimer sets RTS from the signal switch 500 ms later; reopening the
 * port also starts powerontimer.
 */
#include "link/switch_control.h"

#include "link/clock.h"
#include "link/line_control.h"
#include "link/serial_port.h"

#include <QCoreApplication>

SwitchControl::SwitchControl(LineControl& lines, Clock& clock, QObject* parent)
    : QObject(parent), lines_(lines), Timer1_(clock.createTimer(ReopenTime, this)),
      powerontimer_(clock.createTimer(SignalFollowTime, this)), Timer2_(clock.createTimer(Timer2Time, this)),
      Timer3_(clock.createTimer(Timer3Time, this))
{
    connect(Timer1_, &OneShotTimer::timeout, this, &SwitchControl::Timer1Timer);
    connect(powerontimer_, &OneShotTimer::timeout, this, &SwitchControl::powerontimerTimer);
    connect(Timer2_, &OneShotTimer::timeout, this, &SwitchControl::Timer2Timer);
    connect(Timer3_, &OneShotTimer::timeout, this, &SwitchControl::Timer3Timer);
}

void SwitchControl::setSupplyChecked(bool checked)
{
    // Setting the same state does nothing; otherwise listeners hear the new state before the rule
    // runs.
    if (checked == supplyChecked_)
        return;
    supplyChecked_ = checked;
    emit supplyCheckedChanged(checked);
    supplySwitched();
}

void SwitchControl::setSignalChecked(bool checked)
{
    if (checked == signalChecked_)
        return;
    signalChecked_ = checked;
    emit signalCheckedChanged(checked);
    signalSwitched();
}

void SwitchControl::openPortSoon()
{
    Timer1_->start();
}

void SwitchControl::selectPort(const QString& portName)
{
    lines_.portName = portName;
    lines_.SetPortAndLines(portName, lines_.supplyOn, lines_.signalOn, true);
    emit message(QCoreApplication::translate("SwitchControl", "ausgewählte Schnittstelle seriell: ") + portName);
}

void SwitchControl::takeLoadedStates()
{
    lines_.SetPortAndLines(lines_.portName, lines_.supplyOn, lines_.signalOn, true);
    // Started before the switches take the loaded states, and each switch that changes then runs
    // its rule and locks itself.
    powerontimer_->start();
    setSupplyChecked(lines_.supplyOn);
    setSignalChecked(lines_.signalOn);
}

// The supply line takes the switch's state while the signal line is held on
// for 500 ms; the switch stays locked for 600 ms.
void SwitchControl::supplySwitched()
{
    lines_.supplyOn = supplyChecked_;
    // RTS is forced on whatever the signal switch says, and powerontimer later sets it from the
    // switch.
    lines_.SetPortAndLines(lines_.portName, lines_.supplyOn, true, false);
    powerontimer_->start();
    Timer3_->start();
    setSupplyEnabled(false);
}

void SwitchControl::signalSwitched()
{
    lines_.signalOn = signalChecked_;
    lines_.SetPortAndLines(lines_.portName, lines_.supplyOn, lines_.signalOn, false);
    Timer2_->start();
    setSignalEnabled(false);
}

void SwitchControl::Timer1Timer()
{
    lines_.SetPortAndLines(lines_.portName, lines_.supplyOn, lines_.signalOn, true);
    powerontimer_->start();
    // Each timer handler stops its own timer.
    Timer1_->stop();
}

void SwitchControl::powerontimerTimer()
{
    powerontimer_->stop();
    // The switch state is copied into LineControl here, since supplySwitched drove RTS without
    // changing signalOn.
    lines_.signalOn = signalChecked_;
    lines_.port().setRts(lines_.signalOn); // a failure here goes unreported
}

void SwitchControl::Timer2Timer()
{
    Timer2_->stop();
    setSignalEnabled(true);
}

void SwitchControl::Timer3Timer()
{
    Timer3_->stop();
    setSupplyEnabled(true);
}

void SwitchControl::setSupplyEnabled(bool enabled)
{
    // Emits only on a real change.
    if (enabled == supplyEnabled_)
        return;
    supplyEnabled_ = enabled;
    emit supplyEnabledChanged(enabled);
}

void SwitchControl::setSignalEnabled(bool enabled)
{
    if (enabled == signalEnabled_)
        return;
    signalEnabled_ = enabled;
    emit signalEnabledChanged(enabled);
}
