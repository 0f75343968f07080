#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The yield of a line from its history: how many units were programmed, how
// many passed, failed or were interrupted, the first-pass yield and the
// retests, and why units failed. The figures count the programming runs that
// reached their unit (records/programming_runs.h): every such record is one
// unit run, whatever its serial.
//
// The schema's views qmz_yield_hourly and qmz_unit_latest (schema version 5)
// count the same records the same way.

// What the figures are grouped by.
enum class YieldGrouping {
    None,    // the total only
    Hour,    // the hour a run started (UTC hours)
    Day,     // the local calendar day a run started
    Station, // the station's name
    Port,    // the port as given
    Cause,   // the record's fact (message_code), most failed first
};

// The grouping's name as typed ("hour", "day", ...; "" for None), and back.
QString yieldGroupingName(YieldGrouping grouping);
std::optional<YieldGrouping> yieldGroupingNamed(const QString& name);

// Which runs count.
struct YieldFilter {
    QDateTime since;   // started at or after; invalid: from the first
    QDateTime until;   // started before; invalid: up to now
    QString station;   // only this station
    QString workOrder; // only this work order
    YieldGrouping by = YieldGrouping::None;
};

struct YieldFigures {
    qint64 units = 0;       // programming runs that reached their unit
    qint64 passed = 0;      // result ok
    qint64 failed = 0;      // neither ok nor interrupted
    qint64 interrupted = 0; // stopped by a signal or closed: neither passed nor failed
    // First attempts: runs whose attempt is 1, and runs without a serial
    // (they cannot be told apart from a first attempt); and those that passed.
    qint64 firstPassUnits = 0;
    qint64 firstPassPassed = 0;
    qint64 retests = 0; // runs of a serial with an attempt above 1

    // firstPassPassed / firstPassUnits; nullopt without a first attempt.
    std::optional<double> firstPassYield() const;

    friend bool operator==(const YieldFigures&, const YieldFigures&) = default;
};

// One group of the figures.
struct YieldRow {
    // The station, the port, the cause's code ("" for records without one),
    // the day ("2026-03-02") or the hour's start ("2026-03-02T14:00:00Z").
    QString key;
    QDateTime start; // Hour: the hour's start (UTC); Day: the local day's start
    YieldFigures figures;
};

// A cause of failed runs: the record's fact code ("" for records without one).
struct YieldCause {
    QString code;
    qint64 failed = 0;

    friend bool operator==(const YieldCause&, const YieldCause&) = default;
};

struct YieldReport {
    YieldFigures total;
    // The groups, ordered by their key (hours and days in time order);
    // by cause the one with the most failed runs first. Their figures add
    // up to the total.
    QList<YieldRow> rows;
    // Every cause of a failed run, the most frequent first.
    QList<YieldCause> causes;
};
