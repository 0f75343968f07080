#pragma once

#include "cli/cli_options.h"
#include "cli/cli_result.h"
#include "production/unit_job.h"

#include <QObject>

#include <memory>

class Clock;
class QTextStream;
class ReadingInput;
class SimulatedInterface;
struct UnitReport;

// One command of the command line on a unit's job (production/unit_job.h):
// the same transfer cycle, frames, reply check, parameter block, programming
// sequence, record protocol and timeline as the window's wizard, with the
// configuration from a settings file instead of the main window. Runs in the
// event loop; finished() tells when the result is complete. The session
// binds the job, gives it the calibration's readings (options or `input`),
// and turns its verdict into the result with the command line's sentences
// (cli/job_texts.h).
//
// read:      the read alone, the words decoded onto --base or the first-start
//            settings; --out and --words-out.
// write:     the parametrize task; then, unless --no-verify, the read-back
//            and the comparison of all 16 words with those written.
// verify:    the read alone; the file's configuration encoded onto the words
//            read; every differing word.
// calibrate: the calibrate task; readings from the options or from `input`.
//            Ended without its readings after the initial values were
//            written, the job writes the words read at the start back.
// restore:   the restore task: the 16 words of a backup, a log record or a
//            record of the history, then the read-back and the comparison.
// report:    the unit read (or, without a port, a file or a record) as a PDF.
//
// The ports command lists without a session (see listPortsResult).
class CliSession : public QObject {
    Q_OBJECT
public:
    struct Environment {
        Clock* clock = nullptr;
        // The port "sim" (and COM1/COM2 mapped to "sim"); created on the
        // clock when null.
        SimulatedInterface* simulated = nullptr;
        // Readings not given as options; none: a missing reading ends the run.
        ReadingInput* input = nullptr;
        // Prompts and the calibration's instructions go here (the terminal).
        QTextStream* prompt = nullptr;
        // `input` is a terminal: a refused reading is asked again there;
        // otherwise it ends the run (reading_refused), as one given as an
        // option does.
        bool inputIsTerminal = false;
    };

    CliSession(CliOptions options, Environment environment, QObject* parent = nullptr);
    ~CliSession() override;

    // Checks the log file, then starts the job.
    void start();
    // Follows a job someone else owns and starts (a port of several, a unit
    // of the station): binds it as start() would, without the log's check.
    // The job may be dropped once it has finished.
    void follow(UnitJob& job);
    // A termination signal (its number): the first stops the run at its next
    // safe point; a second ends at once (UnitJob::interrupt).
    void interrupt(int signalNumber);
    bool isFinished() const { return finished_; }
    // The run under way (null before the port is built), for its phase.
    const ProgrammingSequence* sequence() const { return job_ ? job_->sequence() : nullptr; }
    const CliResult& result() const { return result_; }
    // The file the command wrote to standard output ("--out -",
    // "--words-out -", "--pdf -"), to be written there before anything else.
    const QByteArray& standardOutputFile() const { return standardOutputFile_; }

signals:
    void finished();
    // The run has entered a phase, or its transfer has got further (the
    // transfer window's gauge, 0..100).
    void progressed(RunPhase phase, int percent);

private:
    bool checkLog();
    void bind(UnitJob& job);
    void readingPrompted(RunPhase step);
    void askForReading();
    void readingLine(const QString& line);
    void readingRefused(const ReadingRefusal& refusal);
    void inputEnded();
    JobEnd reportUnit(const ParameterWords& words, const MeterConfiguration& configuration);
    void reportWithoutUnit();
    JobEnd writeReport(const UnitReport& report);
    std::optional<RunRecord> recordOfOptions();
    void label();
    void jobFinished();
    void fail(CliOutcome outcome, const QString& message, const QString& hint = {});
    void finish();

    CliOptions options_;
    Environment env_;
    CliResult result_;
    QByteArray standardOutputFile_;
    std::unique_ptr<UnitJob> ownJob_;
    UnitJob* job_ = nullptr; // ownJob_, or the job followed until it finished
    bool finished_ = false;
    bool waitingForLine_ = false;
    bool readingTyped_ = false; // the last reading came from `input`
};

// The options of the job a command runs.
JobOptions jobOptions(const CliOptions& options);

// Runs one command line (parsed) with the real clock in an event loop:
// prints the result to `out` (JSON with --json), errors to `err`, prompts to
// `err`, appends the log line, and returns the exit code. With a file written
// to standard output ("-") the result's text goes to `err`; --quiet leaves
// out the text of a result that is no failure; --verbose and the progress
// line (RunProgress) go to `err`. "--port auto" is resolved first.
int runCliCommand(const CliOptions& options, QTextStream& out, QTextStream& err);
