#pragma once

#include "cli/cli_options.h"
#include "cli/cli_result.h"
#include "production/gang_run.h"

#include <QHash>
#include <QObject>

#include <memory>
#include <vector>

class CliSession;
class GangRun;
class QTextStream;
class StationRun;

// The jobs of a command on several ports, or of the station, one per port
// (the station: its units' writes), from the command line's options.
std::vector<JobOptions> gangJobOptions(const CliOptions& options);

// The exit code of several results: 0 when all are ok, otherwise the highest
// of their exit codes (an interrupted run's 128 + N above all).
int combinedExitCode(const QList<CliResult>& results);
// The outcome whose exit code that is.
CliOutcome combinedOutcome(const QList<CliResult>& results);

// The command line's results of a run on several ports or of the station: a
// session follows every job the run creates (production/gang_run.h) and
// turns its verdict into a CliResult with the command line's sentences.
class GangResults : public QObject {
    Q_OBJECT
public:
    GangResults(const CliOptions& options, GangRun& run, QObject* parent = nullptr);
    GangResults(const CliOptions& options, StationRun& run, QObject* parent = nullptr);
    ~GangResults() override;

    // Several ports: the ports' results in the order of the ports (complete
    // once the run has finished). The station: every unit's result, in the
    // order they ended.
    QList<CliResult> results() const;
    // The sentence of the cause a port's state shows (its outcome and cause).
    QString message(int port, const PortState& state) const;

private:
    struct Port;
    void bind(int port, UnitJob& job, bool probe);
    void unitDone(int port);

    CliOptions options_;
    bool station_ = false;
    std::vector<std::unique_ptr<Port>> ports_;
    QList<CliResult> units_;
};

// "3 von 4 Geräten erfolgreich" and a line per failed port with its cause.
QString gangSummary(const QList<CliResult>& results);

// Runs a command on several ports, or the station, with the real clock:
// prints the live lines (a terminal), event lines, --events JSON lines or
// --json, the summary, and returns the exit code.
int runGangCommand(const CliOptions& options, QTextStream& out, QTextStream& err);
