/*
 * Gives each JobOutcome its name for the record's result and the JSON, and lists the parameter
 * words in which two blocks differ.
 */
#include "production/job_outcome.h"

QString jobOutcomeName(JobOutcome outcome)
{
    switch (outcome) {
    case JobOutcome::Ok:
        return QStringLiteral("ok");
    case JobOutcome::UsageError:
        return QStringLiteral("usage_error");
    case JobOutcome::ReadingMissing:
        return QStringLiteral("reading_missing");
    case JobOutcome::ReadingRefused:
        return QStringLiteral("reading_refused");
    case JobOutcome::PortUnavailable:
        return QStringLiteral("port_unavailable");
    case JobOutcome::NoInterface:
        return QStringLiteral("no_interface");
    case JobOutcome::MeterSilent:
        return QStringLiteral("meter_silent");
    case JobOutcome::TransferFailed:
        return QStringLiteral("transfer_failed");
    case JobOutcome::Differences:
        return QStringLiteral("differences");
    case JobOutcome::FileError:
        return QStringLiteral("file_error");
    case JobOutcome::RecordFailed:
        return QStringLiteral("record_failed");
    case JobOutcome::Interrupted:
        return QStringLiteral("interrupted");
    case JobOutcome::Refused:
        return QStringLiteral("refused");
    }
    // Reached only for a value outside the enumerators; the name is then empty.
    return QString();
}

// Compares the blocks word by word at the same index, over the device block's length. If words 3
// and 7 differ, the list holds two entries, index 3 first, each with the device's and the file's
// value. Equal blocks give an empty list.
QList<WordDifference> wordDifferences(const ParameterWords& device, const ParameterWords& file)
{
    QList<WordDifference> out;
    for (size_t i = 0; i < device.size(); ++i)
        if (device[i] != file[i])
            out.append({int(i), device[i], file[i]});
    return out;
}
