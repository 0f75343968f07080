#pragma once

#include "cli/cli_options.h"
#include "cli/cli_result.h"
#include "config/settings_check.h"
#include "production/unit_record.h"
#include "programming/configuration_access.h"
#include "programming/programming_sequence.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class Clock;
class LineControl;
class QIODevice;
class QTextStream;
class ReadingInput;
class RealSerialPort;
class RecordStore;
class SerialPort;
class SimulatedInterface;
class TracingSerialPort;
class TransferCycle;
struct UnitReport;

// One command of the command line on the programming engine: the same
// transfer cycle, frames, reply check, parameter block, programming sequence
// and timeline as the window's wizard, with the configuration from a settings
// file instead of the main window. Runs in the event loop; finished() tells
// when the result is complete (the meter has been switched as the run's
// timers leave it). The result is built from the sequence's report.
//
// read:      the run's read alone (nothing is written; the wizard's read task
//            would write the words back), then the words decoded onto the
//            configuration of --base or the first-start settings.
// write:     the parametrize task; then, unless --no-verify, the sequence's
//            read-back and the comparison of all 16 words with those written.
// verify:    the read alone; the file's configuration encoded onto the words
//            read as the parametrize task encodes it; every differing word.
// calibrate: the calibrate task; readings from the options or from `input`.
//            Ended without its readings (end of input, an interrupt) after the
//            initial values were written, it writes the words read at the
//            start back, reads them back and compares them.
// restore:   the restore task: exactly the 16 words of a backup (read
//            --words-out) or of a log record's words before, then the
//            read-back and the comparison.
//
// Every command that touches a unit leaves a record in the history (unless
// --no-record): the database is opened first, and a database that cannot be
// reached refuses the run before anything else; the record is opened before
// the first byte is sent, takes the words read before the first write starts
// (a record that cannot take them stops the run before it writes), and is
// completed when the command ends. A run that ends without the program
// leaves its record incomplete, with its start and its words before.
//
// A device is kept for the whole run: no other instance of the program can
// take it between the run's transfers, which close and reopen the port. A
// device another instance holds ends the command before anything is sent.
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
    };

    CliSession(CliOptions options, Environment environment, QObject* parent = nullptr);
    ~CliSession() override;

    // Checks the files, builds the port and starts the command.
    void start();
    // A termination signal (its number): the first stops the run at its next
    // safe point (a transfer under way is finished, no new one starts, the
    // lines end as after a normal end); a second ends at once. The result
    // then tells what the unit holds.
    void interrupt(int signalNumber);
    bool isFinished() const { return finished_; }
    // The run under way (null before the port is built), for its phase.
    const ProgrammingSequence* sequence() const { return run_.get(); }
    const CliResult& result() const { return result_; }
    // The file the command wrote to standard output ("--out -",
    // "--words-out -"), to be written there before anything else.
    const QByteArray& standardOutputFile() const { return standardOutputFile_; }

signals:
    void finished();
    // The run has entered a phase, or its transfer has got further (the
    // transfer window's gauge, 0..100).
    void progressed(RunPhase phase, int percent);

private:
    bool openHistory();
    bool openRecord();
    void noteWordsBefore();
    void completeRecord();
    bool prepareFiles();
    bool buildPort();
    bool holdDevice();
    void failPort(const PortFailure& failure);
    void startRun(ProgrammingTask task, ProgrammingSequence::Options options = {});
    void phaseEntered(RunPhase phase);
    void runFinished(const RunReport& report);
    void readDone(const RunReport& report);
    void writeDone(const RunReport& report);
    void reportWithoutUnit();
    void writeReport(const UnitReport& report);
    void calibrationPrompted(RunPhase step);
    void askForReading();
    void readingLine(const QString& line);
    void giveReading(const QString& text);
    void afterTimers(std::function<void()> next);
    void takeWords(const RunReport& report);
    QString restoreHint() const;
    void finishInterrupted(const RunReport& report);
    void failInterrupted(const QString& message, bool wrote);
    void undoCalibration(CliOutcome outcome, const QString& message, const QString& hint);
    void undoDone(const RunReport& report);
    bool loadRestoreWords();
    bool writeWordsBackup(const ParameterWords& words);
    void failFromReport(const RunReport& report, const QString& context);
    void fail(CliOutcome outcome, const QString& message, const QString& hint = {});
    void noteTraceFailure();
    void finish();

    CliOptions options_;
    Environment env_;
    CliResult result_;
    QByteArray standardOutputFile_;
    LoadedSettings settings_;
    // The configuration the run encodes: the file's, or the first-start
    // settings' (a calibration without a file takes the device's).
    HeldConfiguration config_;
    bool haveFileSettings_ = false;
    bool finished_ = false;

    std::unique_ptr<SimulatedInterface> ownSimulated_;
    int simulatedNumber_ = 0; // of ownSimulated_: its words are kept at the end
    std::unique_ptr<RealSerialPort> realPort_;
    std::unique_ptr<QIODevice> traceFile_;
    std::unique_ptr<TracingSerialPort> tracer_;
    std::unique_ptr<SerialPort> tolerant_;
    SerialPort* port_ = nullptr;
    std::unique_ptr<LineControl> lines_;
    std::unique_ptr<TransferCycle> cycle_;
    std::unique_ptr<ProgrammingSequence> run_;
    std::unique_ptr<RecordStore> store_;
    UnitRecord record_;
    // What the run's report says happened, for the record, while the result
    // is the one it led to.
    std::optional<RecordFact> fact_;
    CliOutcome factOutcome_ = CliOutcome::Ok;
    std::optional<qint64> offsetReading_; // the calibration's readings as taken
    std::optional<qint64> gainReading_;

    QString pendingReading_; // a reading waiting for the run's timers
    QString device_;         // the device behind the port, for the backup
    std::optional<ParameterWords> restoreWords_;
    int signal_ = 0;       // the first termination signal
    bool undoing_ = false; // an aborted calibration's words are being written back
    struct Abort {
        CliOutcome outcome = CliOutcome::Ok;
        QString message;
        QString hint;
    } abort_;
    bool waitingForLine_ = false;
    std::function<void()> afterTimers_;
    QMetaObject::Connection displayWait_;
};

// Runs one command line (parsed) with the real clock in an event loop:
// prints the result to `out` (JSON with --json), errors to `err`, prompts to
// `err`, appends the log line, and returns the exit code. With a file written
// to standard output ("-") the result's text goes to `err`; --quiet leaves
// out the text of a result that is no failure; --verbose and the progress
// line (RunProgress) go to `err`. "--port auto" is resolved first.
int runCliCommand(const CliOptions& options, QTextStream& out, QTextStream& err);
