#pragma once

#include "cli/cli_options.h"
#include "production/unit_job.h"

#include <QString>
#include <QStringList>

// What a unit's job tells, in the command line's German sentences (the
// translations turn them into the user's language).

// The detail lines of a note (production/unit_job.h lists the codes).
QStringList jobNoteLines(const RecordFact& note);

// The warning of a restore that writes another unit's words
// (restore_other_unit_forced), for standard error and the details.
QString forcedRestoreLine(const RecordFact& note);

// The message and the hint of a job's verdict.
struct JobTexts {
    QString message;
    QString hint;
};
JobTexts jobVerdictTexts(const JobVerdict& verdict, const CliOptions& options);

// The hint after a run that wrote: how the words before get back.
QString restoreHint(const CliOptions& options);
// What to do about a settings file that cannot be programmed.
QString fileHint();
