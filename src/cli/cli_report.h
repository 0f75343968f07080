#pragma once

#include "report/unit_report.h"

#include <optional>

struct RunRecord;

// The pieces of the report command's report: whose it is (this station,
// the operator of --operator or the login, the unit of --unit) and where its
// configuration and words come from.

// The report's frame: version, now, this station, the operator and unit.
UnitReport reportFrame(const QString& operatorName, const QString& unit);

// From a settings file: its configuration and the words a write of it would
// send (throws ConversionError when a threshold is no integer).
void reportFromFile(UnitReport& report, const QString& file, const MeterConfiguration& configuration);

// From a unit read on `port`: the words read and the configuration decoded
// from them onto `base`.
void reportFromUnit(UnitReport& report, const QString& port, const ParameterWords& words,
                    const MeterConfiguration& decoded);

// From a record of the history: the unit as the run left it, decoded onto
// `base`, the record's station, operator and unit (--operator and --unit
// win), and a calibration's readings and date. False with a German reason
// when the record holds no words.
bool reportFromRecord(UnitReport& report, const RunRecord& record, const MeterConfiguration& base, bool operatorGiven,
                      QString* error);
