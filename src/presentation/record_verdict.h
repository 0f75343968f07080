#pragma once

#include "config/meter_configuration.h"
#include "presentation/unit_verdict.h"
#include "records/run_record.h"

#include <optional>

// The verdict on the unit of a record's run. A run that wrote the unit (a
// write, a calibration, a restore, the station's or the wizard's) passed only
// when its words were read back as written; a verify passed when the unit held
// what its file says. A read that ended well tests nothing: no verdict
// (nullopt). Every run that failed or did not end is failed or incomplete,
// with its cause; where the record tells what the unit should hold, the
// differing settings (decoded onto `base`, which supplies what the words do
// not hold).
std::optional<UnitVerdict> recordVerdict(const RunRecord& record, const MeterConfiguration& base);

// The settings of `expected` and `unit` that differ, in the order of the
// report's rows.
QList<SettingComparison> differingSettingRows(const MeterConfiguration& expected, const MeterConfiguration& unit);

// The configuration a record's run was given (its file's or its window's, as
// the record keeps it) in words, in the order of settingRows: decimal point,
// scaling points, limit contact, switching points and polarity. The record
// keeps no device type, so neither that row nor the display range is among
// them, and inputs stand without their unit. Empty when the record keeps no
// configuration with its fields.
QList<SettingRow> recordSettingRows(const RunRecord& record);
