#pragma once

#include "config/meter_configuration.h"

// What a programming run may do with the configuration it works on (the main
// window in the program; a plain holder in a headless run or a test).
class MainWindowAccess {
public:
    virtual ~MainWindowAccess() = default;
    // The configuration the main window shows.
    virtual MeterConfiguration& configuration() = 0;
    // The configuration was changed (and the preview recomputed) outside the
    // window's own rules: show it, and show fb (memo lines, beeps).
    virtual void configurationChanged(const Feedback& fb) = 0;
    // The run has closed: set the check box switchsignal to checked, then
    // switchpower; a box that changes runs its click rule.
    virtual void checkSwitches() = 0;
};
