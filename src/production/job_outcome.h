#pragma once

#include "link/transfer_frame.h"

#include <QList>
#include <QString>

// How a unit's job ended. The command line gives each outcome an exit code
// (cli/cli_result.h); the name is the record's result and the JSON's.
enum class JobOutcome {
    Ok,              // "ok"
    UsageError,      // "usage_error": the command line is wrong
    ReadingMissing,  // "reading_missing": a calibration reading never came
    ReadingRefused,  // "reading_refused": a calibration reading's word would not fit
    PortUnavailable, // "port_unavailable": the port cannot be opened
    NoInterface,     // "no_interface": nothing echoes the start byte
    MeterSilent,     // "meter_silent": the interface answers, the meter does not
    TransferFailed,  // "transfer_failed": too few or too many bytes came back
    Differences,     // "differences": the device differs from the file / from what was written
    FileError,       // "file_error": a settings, words or trace file cannot be read or written
    RecordFailed,    // "record_failed": the history database cannot take the run's record
    Interrupted,     // "interrupted": stopped by a signal
    Refused,         // "refused": the station does not program the unit again (--no-rework)
};

QString jobOutcomeName(JobOutcome outcome);

// One parameter word in which the device and the file (or what was written)
// differ.
struct WordDifference {
    int word = 0;
    quint16 device = 0;
    quint16 file = 0;

    friend bool operator==(const WordDifference&, const WordDifference&) = default;
};

// The differing words of two blocks, in word order.
QList<WordDifference> wordDifferences(const ParameterWords& device, const ParameterWords& file);
