#pragma once

#include "config/meter_configuration.h"
#include "records/run_record.h"
#include "report/unit_label.h"

#include <QSizeF>

class QWidget;

// Printing a unit's label from the windows: to a printer chosen in the
// platform's print dialog (a label printer), or as a PDF. The label's size is
// a window setting ("Label/size" in the program's settings, "50x25" in mm).

// The label of a record's unit: its identity, the run's end, the settings
// file's name, the verdict (recordVerdict, decoded onto `base`) and the
// record's number.
UnitLabel unitLabelOfRecord(const RunRecord& record, const MeterConfiguration& base);

// The label size of the settings; 50 × 25 mm when none (or none valid) is set.
QSizeF labelSizeSetting();
void storeLabelSizeSetting(QSizeF sizeMm);

// The print dialog on a printer set to the label's size, then the label.
// False when cancelled, or after an error box when it cannot be printed.
bool printUnitLabel(QWidget* parent, const UnitLabel& label);
// A file dialog, then the label as a PDF. False when cancelled, or after an
// error box when it cannot be written.
bool saveUnitLabelPdf(QWidget* parent, const UnitLabel& label);
