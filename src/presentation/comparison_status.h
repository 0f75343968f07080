#pragma once

#include <QString>

class DeviceComparison;

// What the comparison window shows about a DeviceComparison, in German: the
// read under way, how many settings differ, or why the unit could not be read
// (the reply check's last line, or the port and its cause). Empty before the
// first read.
QString comparisonStatus(const DeviceComparison& comparison);
