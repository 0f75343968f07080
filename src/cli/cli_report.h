#pragma once

#include "report/unit_label.h"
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
// win), a calibration's readings and date, and the verdict on the run
// (recordVerdict). A run that never reached the unit gives a report of its
// verdict alone. False with a German reason when the record holds no words
// of a unit it reached.
bool reportFromRecord(UnitReport& report, const RunRecord& record, const MeterConfiguration& base, bool operatorGiven,
                      QString* error);

// The label of a record's unit: its identity (or `unit`, --unit), the run's
// end, the settings file's name, the verdict and the record's number.
UnitLabel labelFromRecord(const RunRecord& record, const MeterConfiguration& base, const QString& unit);
