#include "line_control.h"

LineControl::LineControl(SerialPort& port, QObject* parent) : QObject(parent), port_(port) {}
bool LineControl::SetPortAndLines(const QString&, bool, bool, bool) { return false; }
