#pragma once

#include "link/port_devices.h"
#include "link/port_failure.h"
#include "link/transfer_frame.h"

#include <QDebug>
#include <QLoggingCategory>

// Diagnostic messages of the link, category "qmz.link": where a port name
// leads and why, ports opened and closed with the device behind them, why an
// open or a line call failed, a lost connection, and the start and end of
// each transfer cycle. Everything is at debug level and off unless switched
// on (QT_LOGGING_RULES="qmz.link.debug=true"), so the program and its tests
// print nothing of it by default; the user hears of failures through the
// window and the command line. Bytes are never logged here: the byte trace
// (tracing_serial_port.h) records them.
Q_DECLARE_LOGGING_CATEGORY(lcLink)

// How the values read in these messages: "Missing \"/dev/ttyUSB0\"",
// "Busy \"/dev/ttyUSB0\" held by \"minicom\" PID 4242", "Device \"/dev/ttyUSB0\"",
// "Silence".
QDebug operator<<(QDebug debug, const PortFailure& failure);
QDebug operator<<(QDebug debug, const PortDevice& device);
QDebug operator<<(QDebug debug, TransferOutcome outcome);
