#pragma once

#include "config/setting_rows.h"

#include <QList>
#include <QString>

// The verdict on a unit as a report and a label state it: whether its run
// passed, the cause in the reader's language and the settings in which the
// unit differs from what it should hold. recordVerdict
// (presentation/record_verdict.h) makes it of a record; src/report draws it.
struct UnitVerdict {
    enum class State {
        Passed,     // written and read back as written, or verified against its file
        Failed,     // the run ended with a fault, or the unit differs
        Incomplete, // the run did not end, or what it wrote was never read back
    };
    State state = State::Failed;
    // False when no word came from the unit: the run never reached it (the
    // port, the interface or the meter failed before the first read).
    bool reachedUnit = true;
    QString cause; // what happened, as a sentence; empty for a pass
    // The settings that differ: `window` what the unit should hold (the file,
    // what was written), `unit` what it holds.
    QList<SettingComparison> settings;

    bool passed() const { return state == State::Passed; }
};
