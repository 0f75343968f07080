#pragma once

#include "production/record_outbox.h"
#include "production/unit_record.h"

#include <QString>

// The sentence of a unit job's cause (production/unit_job.h lists the codes)
// as the command line and the station window say it: a failed transfer, a
// port that cannot be used, a read-back that differs (`differences` words;
// below 0: as many as the cause lists),
// an interruption, and the causes that carry their own sentence (the
// history, the files). Empty for a cause the client words itself (a
// success, a verify).
QString jobCauseText(const RecordFact& cause, qsizetype differences = -1);

// Where the records of a shared history stand, as the station's tiles and
// status line and the command line say it: "Verlaufsdatenbank nicht
// erreichbar – 12 Datensätze warten"; empty when nothing waits and the
// history is reached.
QString historyStatusText(const OutboxStatus& status);

// restore_other_unit and restore_other_unit_forced ([record, record's unit,
// unit]): whose words the record holds, naming both units.
QString restoreOtherUnitText(const RecordFact& fact);
