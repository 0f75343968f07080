#pragma once

#include "config/setting_rows.h"
#include "link/transfer_frame.h"

#include <QStringList>

// The keys of the setting rows (config/setting_rows.h) a parameter word
// carries: word 3, the span factor, carries the device type, both scaling
// points and the display range (and so do the thresholds in the meter's
// units, words 6 and 7, beside their own); word 15, set by every encoding, all of
// them (a unit never parametrized holds none of the file's settings); the
// calibration words (0, 2, 8) none.
QStringList settingKeysOfWord(int word);

// verify's settings: what a write of `file` leaves in the unit (`written`,
// the file's configuration encoded onto the unit's words, decoded back onto
// `file`) beside what the unit holds (`held`, decoded onto `file`), in the
// order of settingRows. A row differs where its texts differ; a word that
// differs while none of its settings does marks all of them, so every
// differing word names a setting and equal words mark none. Throws
// ConversionError as the decoding's preview does.
QList<SettingComparison> storedSettingDifferences(const MeterConfiguration& file, const ParameterWords& written,
                                                  const ParameterWords& held);
