#pragma once

#include <QString>

class QSettings;

// Which adapter serves "COM1" and "COM2", as the user assigned it: stored in
// the user's configuration folder (QSettings of the program's organisation and
// application names), keys "Ports/COM1" and "Ports/COM2". A value is
// kSimulatedAssignment, a /dev/serial/by-id name (survives a replug), a
// device path, or on Windows a COM name. No value: the built-in default.
inline constexpr const char* kSimulatedAssignment = "sim";

// number is 1 or 2; anything else reads empty and stores nothing.
QString storedPortAssignment(const QSettings& settings, int number);
// An empty value removes the assignment.
void storePortAssignment(QSettings& settings, int number, const QString& value);

// The same in the user's settings of this program. Without an organisation
// name (test programs) nothing is read or written.
// Storing says why it failed (in German), empty when the value is stored.
QString userPortAssignment(int number);
QString setUserPortAssignment(int number, const QString& value);

// One line saying where a port name leads now, for tooltips and the command
// line: "COM1: Simulation (kein Gerät)", "COM1: /dev/ttyUSB0",
// "COM1: /dev/ttyUSB0 (usb-FTDI_FT232R_USB_UART_A1-if00-port0)" for an
// assigned by-id name, "COM3: keine Schnittstelle".
QString portRouteText(const QString& name);
