/*
 * Runs one command-line command and collects its outcome in result_. start checks the log first.
 * It then handles a report without a port and the label itself, from a settings file or a history
 * record; otherwise it creates a UnitJob and binds to it. follow instead binds to a job someone
 * else owns. bind connects the job's signals to result_ and to the calibration reading dialogue on
 * the prompt and input streams. Every path ends through fail or jobFinished in finish, which sets
 * finished_ once and emits finished; a PDF meant for standard output waits in standardOutputFile_.
 */
#include "cli/cli_session.h"

#include "cli/cli_report.h"
#include "cli/job_texts.h"
#include "cli/logging.h"
#include "cli/reading_input.h"
#include "config/number_syntax.h"
#include "config/settings_check.h"
#include "config/settings_file.h"
#include "link/simulated_interface.h"
#include "platform/files.h"
#include "presentation/job_texts.h"
#include "presentation/shown_text.h"
#include "presentation/wizard_presenter.h"
#include "records/record_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

// A cause of the command line's own, with its sentence and hint.
RecordFact cliFact(const QString& message, const QString& hint)
{
    // The sentence and hint become the fact's two arguments. reportWithoutUnit reads them back by
    // position, as args 0 and 1.
    return {QString::fromLatin1(RecordFacts::Text), {message, hint}};
}

// The verdict of the record a report or a label is made of, as a line of the
// result's details.
QString verdictDetail(const UnitVerdict& verdict)
{
    const QString line = verdictLine(verdict);
    // A verdict without a line gives just its word; otherwise the result is "word: line".
    return line.isEmpty() ? verdictWord(verdict) : QStringLiteral("%1: %2").arg(verdictWord(verdict), line);
}

} // namespace

JobOptions jobOptions(const CliOptions& o)
{
    JobOptions j;
    // Maps each command to the job's task. Ports, history, label and yield run as a read.
    switch (o.command) {
    case CliCommand::Read:
    case CliCommand::Ports:
    case CliCommand::History:
    case CliCommand::Label:
    case CliCommand::Yield:
        j.task = JobTask::Read;
        break;
    case CliCommand::Verify:
        j.task = JobTask::Verify;
        break;
    case CliCommand::Report:
        j.task = JobTask::Report;
        break;
    case CliCommand::Write:
    case CliCommand::Station: // one unit of the station: a write
        j.task = JobTask::Write;
        break;
    case CliCommand::Calibrate:
        j.task = JobTask::Calibrate;
        break;
    case CliCommand::Restore:
        j.task = JobTask::Restore;
        break;
    }
    j.command = commandName(o.command);
    j.port = o.port;
    // read takes its base configuration from --base; every other command takes its settings from
    // --file.
    j.settingsFile = o.command == CliCommand::Read ? o.base : o.file;
    j.readBack = !o.noVerify;
    j.wordsFile = o.words;
    j.logFile = o.fromLog;
    j.logEntry = o.entry;
    // Only restore passes a record number to the job; every other command passes 0.
    j.fromRecord = o.command == CliCommand::Restore ? o.record : 0;
    j.otherUnit = o.force;
    j.wordsOut = o.wordsOut;
    j.settingsOut = o.out;
    j.trace = o.trace;
    j.record = !o.noRecord;
    j.database = o.db;
    // A --offline name that offlinePolicyNamed does not know falls back to Spool.
    j.outbox.offline = offlinePolicyNamed(o.offline).value_or(OfflinePolicy::Spool);
    j.outbox.spoolMaxSeconds = o.spoolMaxSeconds;
    j.operatorName = o.operatorName;
    j.unit = o.unit;
    j.workOrder = o.workOrder;
    // --station wins. Without it, the QMZ4824_STATION environment variable, trimmed, names the
    // station.
    j.station = o.station.isEmpty() ? qEnvironmentVariable("QMZ4824_STATION").trimmed() : o.station;
    j.serialFrom = o.serialFrom;
    j.noRework = o.noRework;
    j.toolVersion = QStringLiteral(QMZ4824_VERSION);
    return j;
}

CliSession::CliSession(CliOptions options, Environment environment, QObject* parent)
    : QObject(parent), options_(std::move(options)), env_(environment)
{
    // Filled now, so a failure before any job runs still reports the command, port, unit and file.
    result_.command = commandName(options_.command);
    result_.port = options_.port;
    result_.unit = options_.unit;
    result_.file = options_.file;
}

CliSession::~CliSession() = default;

void CliSession::start()
{
    qCDebug(lcCli) << "command" << result_.command << "port" << options_.port << "file" << options_.file;
    // Ports and history are refused here, before the log is checked or a device is touched.
    if (options_.command == CliCommand::Ports || options_.command == CliCommand::History) {
        fail(CliOutcome::UsageError, QCoreApplication::translate("CliSession", "ports braucht keine Schnittstelle"));
        return;
    }
    // The log is checked before anything else, so a device is never changed in a run whose result
    // could not be logged.
    if (!checkLog())
        return;
    // A report without --port is made from a file or a record and never opens a job.
    if (options_.command == CliCommand::Report && options_.port.isEmpty()) {
        reportWithoutUnit();
        return;
    }
    if (options_.command == CliCommand::Label) {
        label();
        return;
    }
    // ownJob_ owns this job, so job_ stays valid after finish. A job given to follow is not owned.
    ownJob_ = std::make_unique<UnitJob>(jobOptions(options_), *env_.clock, env_.simulated);
    bind(*ownJob_);
    job_->start();
}

void CliSession::follow(UnitJob& job)
{
    qCDebug(lcCli) << "command" << result_.command << "port" << options_.port << "follows a job";
    // Unlike start, nothing is started here; the session only listens to the job.
    bind(job);
}

void CliSession::bind(UnitJob& job)
{
    job_ = &job;
    UnitJob::Client client;
    // The job asks the session for its failure texts. For a report with a unit, it hands the words
    // read to reportUnit, which writes the PDF and returns the job's end.
    client.causeText = [this](const JobVerdict& v) { return jobVerdictTexts(v, options_).message; };
    client.reportUnit = [this](const ParameterWords& words, const MeterConfiguration& configuration) {
        return reportUnit(words, configuration);
    };
    job_->setClient(std::move(client));
    connect(job_, &UnitJob::noted, this, [this](const RecordFact& note) {
        result_.details << jobNoteLines(note);
        // Another unit's calibration words are written: said at once where
        // the operator looks, whatever the output's form.
        if (note.code == QLatin1String(JobFacts::RestoreOtherUnitForced) && env_.prompt)
            *env_.prompt << QStringLiteral("qmz4824 %1: %2\n")
                                .arg(result_.command, escapedText(forcedRestoreLine(note)))
                         << Qt::flush;
    });
    connect(job_, &UnitJob::progressed, this, &CliSession::progressed);
    // The record id and the unit's identity arrive while the job runs, so they are known even when
    // the job ends in failure.
    connect(job_, &UnitJob::recordOpened, this, [this](qint64 id) { result_.record = id; });
    connect(job_, &UnitJob::unitFound, this, [this](const QString& serial, int attempt) {
        result_.unit = serial;
        result_.attempt = attempt;
    });
    connect(job_, &UnitJob::readingPrompted, this, &CliSession::readingPrompted);
    connect(job_, &UnitJob::readingNeeded, this, [this] { askForReading(); });
    connect(job_, &UnitJob::readingRefused, this, &CliSession::readingRefused);
    connect(job_, &UnitJob::finished, this, &CliSession::jobFinished);
    // Without an input stream no reading can be typed, and readingPrompted then abandons the
    // calibration instead of waiting.
    if (env_.input) {
        connect(env_.input, &ReadingInput::lineEntered, this, &CliSession::readingLine);
        connect(env_.input, &ReadingInput::inputEnded, this, &CliSession::inputEnded);
    }
}

bool CliSession::checkLog()
{
    if (options_.log.isEmpty())
        return true;
    // The record is appended at the end; a log that cannot take it must stop
    // the run before the device is touched.
    QString reason;
    // The file is opened only to prove that it can be. The handle returned is dropped at once, and
    // appendLogRecord opens the file again at the end.
    if (openOutputFile(options_.log, true, &reason))
        return true;
    fail(CliOutcome::FileError,
         QCoreApplication::translate("CliSession", "Die Protokolldatei %1 kann nicht geöffnet werden: %2")
             .arg(displayFileName(options_.log), reason),
         QCoreApplication::translate("CliSession",
                                     "Bitte einen beschreibbaren Pfad für --log angeben; das Gerät wurde nicht "
                                     "verändert."));
    return false;
}

// --- calibration readings --------------------------------------------------

void CliSession::readingPrompted(RunPhase step)
{
    // Both calibration steps are handled alike; they differ only in which option supplies the
    // reading.
    const bool offset = step == RunPhase::OffsetReading;
    const QStringList instructions = WizardPresenter::readingInstructions(step);
    const QString given = offset ? options_.offsetReading : options_.gainReading;
    const QString& title = instructions.first();
    if (!given.isEmpty()) {
        result_.details << QCoreApplication::translate("CliSession", "%1: Anzeigewert %2").arg(title, given);
        // A reading from the command line was not typed. If the job refuses it, readingRefused
        // abandons the calibration rather than asking again.
        readingTyped_ = false;
        job_->supplyReading(given);
        return;
    }
    // With no option and no input stream, the calibration is abandoned with reading_missing and
    // the hint to pass both options.
    if (!env_.input) {
        job_->abandonCalibration(
            {CliOutcome::ReadingMissing,
             cliFact(QCoreApplication::translate("CliSession", "Kein Anzeigewert für den %1").arg(title),
                     QCoreApplication::translate("CliSession", "Bitte --offset-reading und --gain-reading angeben."))});
        return;
    }
    // Only the instructions are printed here. The "Anzeige: " prompt and the request for a line
    // follow when the job emits readingNeeded.
    if (env_.prompt) {
        for (const QString& line : instructions)
            *env_.prompt << line << '\n';
        env_.prompt->flush();
    }
}

void CliSession::askForReading()
{
    // Nothing is asked after the end or without an input stream.
    if (finished_ || !env_.input)
        return;
    if (env_.prompt) {
        // With a simulated interface, the simulated display's text is shown so there is something
        // to read.
        if (SimulatedInterface* sim = job_->simulated())
            *env_.prompt << QCoreApplication::translate("CliSession", "Anzeige des simulierten Messgeräts: %1\n")
                                .arg(sim->displayText());
        *env_.prompt << QCoreApplication::translate("CliSession", "Anzeige: ");
        env_.prompt->flush();
    }
    // Set before the request, so readingLine accepts exactly one answer. Lines that arrive while
    // this is false are dropped.
    waitingForLine_ = true;
    env_.input->requestLine();
}

void CliSession::readingLine(const QString& line)
{
    if (!waitingForLine_ || finished_)
        return;
    waitingForLine_ = false;
    // The display shows its decimal point after the last digit ("1984,"):
    // typed as shown, it is the same number.
    QString reading = line.trimmed();
    // Only one trailing separator is removed: "1984," gives "1984" and "-3." gives "-3". A
    // separator inside the number stays for parseReading to judge.
    if (reading.endsWith(QLatin1Char(',')) || reading.endsWith(QLatin1Char('.')))
        reading.chop(1);
    if (!ProgrammingSequence::parseReading(reading)) {
        // Enter takes and confirms at once here, so a typing error is asked
        // again instead of counting as 0.
        if (env_.prompt) {
            *env_.prompt << QCoreApplication::translate(
                "CliSession", "Eingabefehler: bitte den Anzeigewert als Zahl eingeben, zum Beispiel "
                              "1984 oder -3\nAnzeige: ");
            env_.prompt->flush();
        }
        waitingForLine_ = true;
        env_.input->requestLine();
        return;
    }
    // The accepted reading is kept in the details in the form the job receives it.
    result_.details << QCoreApplication::translate("CliSession", "Anzeigewert %1").arg(reading);
    readingTyped_ = true;
    job_->supplyReading(reading);
}

void CliSession::readingRefused(const ReadingRefusal& refusal)
{
    if (finished_)
        return;
    const QString line = WizardPresenter::refusedReadingLine(refusal);
    // Both go on from the event loop, not from inside the step that refused.
    if (readingTyped_ && env_.input && env_.inputIsTerminal) {
        // The same step asks again, saying what it expects.
        result_.details << line;
        if (env_.prompt) {
            *env_.prompt << line << '\n' << QCoreApplication::translate("CliSession", "Anzeige: ");
            env_.prompt->flush();
        }
        waitingForLine_ = true;
        // Queued, so the line is requested from the event loop after the refusing step has
        // returned. The flags are checked again because the session may have ended in between.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (waitingForLine_ && !finished_)
                    env_.input->requestLine();
            },
            Qt::QueuedConnection);
        return;
    }
    // Nobody to ask: the words before are written back.
    QMetaObject::invokeMethod(
        this,
        [this, refusal] {
            if (!finished_ && job_)
                job_->abandonCalibration({CliOutcome::ReadingRefused, readingRefusedFact(refusal)});
        },
        Qt::QueuedConnection);
}

void CliSession::inputEnded()
{
    // End of input matters only while a reading is awaited; it then ends the calibration with
    // reading_missing.
    if (!waitingForLine_)
        return;
    waitingForLine_ = false;
    // The newline closes the open "Anzeige: " prompt line.
    if (env_.prompt) {
        *env_.prompt << '\n';
        env_.prompt->flush();
    }
    job_->abandonCalibration(
        {CliOutcome::ReadingMissing,
         cliFact(QCoreApplication::translate("CliSession", "Kein Anzeigewert eingegeben"),
                 QCoreApplication::translate("CliSession",
                                             "Bitte calibrate wiederholen und den Anzeigewert eingeben oder mit "
                                             "--offset-reading und --gain-reading angeben."))});
}

// --- the report --------------------------------------------------------------

JobEnd CliSession::reportUnit(const ParameterWords& words, const MeterConfiguration& configuration)
{
    // Called by the job through its client, with the words it read and the configuration decoded
    // from them.
    UnitReport report = reportFrame(options_.operatorName, options_.unit);
    reportFromUnit(report, options_.port, words, configuration);
    return writeReport(report);
}

void CliSession::reportWithoutUnit()
{
    UnitReport report = reportFrame(options_.operatorName, options_.unit);
    // The configuration the file or the record is read onto: the file's, or
    // the first-start settings.
    Feedback fb;
    // The first-start settings, built for COM1, are the base when no --file is given.
    LoadedSettings settings = firstStartSettings(QStringLiteral("COM1"), fb);
    if (!options_.file.isEmpty()) {
        try {
            // An unreadable file and a value that fails to convert both end as file_error, each
            // with its own hint.
            loadSettingsLines(readSettingsFile(options_.file), settings, fb);
        } catch (const SettingsFileError& e) {
            fail(CliOutcome::FileError, e.message(),
                 QCoreApplication::translate("CliSession", "Bitte Pfad und Leserecht der Einstellungsdatei prüfen."));
            return;
        } catch (const ConversionError& e) {
            fail(CliOutcome::FileError, QStringLiteral("%1: %2").arg(options_.file, e.message()), fileHint());
            return;
        }
    }
    const MeterConfiguration base = settings.configuration;
    JobEnd end;
    // A positive --record makes the report from that history record; otherwise it is made from the
    // settings file.
    if (options_.record > 0) {
        const std::optional<RunRecord> record = recordOfOptions();
        if (!record)
            return;
        QString error;
        // The last argument says whether --operator was given, so that it can override the
        // record's operator.
        if (!reportFromRecord(report, *record, base, !options_.operatorName.isEmpty(), &error)) {
            fail(CliOutcome::FileError, error,
                 tr("„qmz4824 history“ zeigt die Einträge mit ihren Nummern; es wurde kein Bericht geschrieben."));
            return;
        }
        if (report.verdict)
            result_.details << verdictDetail(*report.verdict);
        if (report.calibration)
            result_.details << tr("mit den Anzeigewerten der Kalibrierung aus Eintrag %1").arg(options_.record);
        end = writeReport(report);
    } else {
        try {
            reportFromFile(report, options_.file, base);
        } catch (const ConversionError& e) {
            fail(CliOutcome::FileError, QStringLiteral("%1: %2").arg(options_.file, e.message()), fileHint());
            return;
        }
        end = writeReport(report);
    }
    // The session ends through fail even on success: writeReport's outcome, sentence and hint
    // become the result. cliFact always supplies both of the arguments read here.
    fail(end.outcome, end.cause.args.at(0).toString(), end.cause.args.at(1).toString());
}

std::optional<RunRecord> CliSession::recordOfOptions()
{
    // --db wins over the configured database URL.
    const QString url = options_.db.isEmpty() ? configuredDatabaseUrl() : options_.db;
    QString error;
    const std::optional<DatabaseTarget> target = parseDatabaseUrl(url, &error);
    RecordStore store;
    // A URL that does not parse and a store that will not open both end as record_failed, with the
    // texts for an unreachable history.
    if (!target || !store.open(*target, &error)) {
        JobVerdict v;
        v.cause = {QString::fromLatin1(JobFacts::HistoryUnreachable), {error}};
        const JobTexts t = jobVerdictTexts(v, options_);
        fail(CliOutcome::RecordFailed, t.message, t.hint);
        return std::nullopt;
    }
    std::optional<RunRecord> record = store.record(options_.record, &error);
    // A missing record is a file_error, and its hint says whether a label or a report was not
    // written.
    if (!record)
        fail(CliOutcome::FileError, error,
             options_.command == CliCommand::Label
                 ? tr("„qmz4824 history“ zeigt die Einträge mit ihren Nummern; es wurde kein Etikett geschrieben.")
                 : tr("„qmz4824 history“ zeigt die Einträge mit ihren Nummern; es wurde kein Bericht geschrieben."));
    return record;
}

// --- the label -----------------------------------------------------------------

void CliSession::label()
{
    const std::optional<RunRecord> record = recordOfOptions();
    if (!record)
        return;
    Feedback fb;
    // The label's base is always the first-start configuration; no settings file is read.
    const UnitLabel label = labelFromRecord(*record, firstStartSettings(QStringLiteral("COM1"), fb).configuration,
                                            options_.unit);
    if (label.verdict)
        result_.details << verdictDetail(*label.verdict);
    result_.record = record->id;
    QString error;
    // "--pdf -" keeps the PDF in standardOutputFile_ for the caller to write to standard output.
    // An empty result means the PDF could not be made.
    if (options_.pdf == QLatin1String("-")) {
        standardOutputFile_ = unitLabelPdf(label, options_.labelSize, &error);
        if (standardOutputFile_.isEmpty()) {
            fail(CliOutcome::FileError, error);
            return;
        }
        result_.pdf = options_.pdf;
        // fail also ends a successful run: it only sets outcome, message and hint, then calls
        // finish.
        fail(CliOutcome::Ok, tr("Etikett auf die Standardausgabe geschrieben"));
        return;
    }
    if (!writeUnitLabelPdf(options_.pdf, label, options_.labelSize, &error)) {
        fail(CliOutcome::FileError, error, tr("Bitte einen beschreibbaren Pfad für --pdf angeben."));
        return;
    }
    result_.pdf = options_.pdf;
    fail(CliOutcome::Ok, tr("Etikett gespeichert in %1").arg(options_.pdf));
}

JobEnd CliSession::writeReport(const UnitReport& report)
{
    QString error;
    if (options_.pdf == QLatin1String("-")) {
        // Written to standard output by the caller, before the result's text.
        standardOutputFile_ = unitReportPdf(report, &error);
        if (standardOutputFile_.isEmpty())
            return {CliOutcome::FileError, cliFact(error, QString())};
        // The result shows the report's configuration only once the PDF has been produced.
        result_.configuration = report.configuration;
        result_.pdf = options_.pdf;
        return {CliOutcome::Ok, cliFact(tr("Bericht auf die Standardausgabe geschrieben"), QString())};
    }
    if (!writeUnitReportPdf(options_.pdf, report, &error))
        return {CliOutcome::FileError, cliFact(error, tr("Bitte einen beschreibbaren Pfad für --pdf angeben."))};
    result_.configuration = report.configuration;
    result_.pdf = options_.pdf;
    return {CliOutcome::Ok, cliFact(tr("Bericht gespeichert in %1").arg(options_.pdf), QString())};
}

// --- the result ------------------------------------------------------------

void CliSession::jobFinished()
{
    const JobVerdict& v = job_->verdict();
    const JobTexts texts = jobVerdictTexts(v, options_);
    result_.outcome = v.outcome;
    result_.message = texts.message;
    result_.hint = texts.hint;
    result_.signal = v.signal;
    result_.words = v.words;
    result_.written = v.written;
    result_.readBack = v.readBack;
    result_.after = v.after;
    result_.writeBroken = v.writeBroken;
    // For a report with a unit, reportUnit has already set the report's configuration. It is kept
    // when the job ended ok and replaced by the job's otherwise.
    if (options_.command != CliCommand::Report || v.outcome != CliOutcome::Ok || !result_.configuration)
        result_.configuration = v.configuration;
    result_.differences = v.differences;
    result_.settings = v.settings;
    result_.record = v.record;
    // The waiting state is added to the details only when the shared history is unreachable and
    // there is text to show.
    if (const std::optional<OutboxStatus> history = job_->historyStatus()) {
        // Records that wait for the shared history are said with the result.
        if (const QString waiting = historyStatusText(*history); !waiting.isEmpty() && !history->reachable)
            result_.details << waiting;
    }
    // When the verdict names a source for its words, that source replaces --file as the result's
    // file.
    if (!v.wordsSource.isEmpty())
        result_.file = v.wordsSource;
    if (!v.standardOutput.isEmpty())
        standardOutputFile_ = v.standardOutput;
    // The record was not completed, so the verdict's outcome is about the record. The run's own
    // outcome and message are kept as a detail line.
    if (v.cause.code == QLatin1String(JobFacts::RecordNotCompleted)) {
        // The run's own result stays in the details; what the unit holds is
        // in the output.
        JobVerdict run = v;
        run.outcome = v.runOutcome;
        run.cause = v.runCause;
        result_.details << QCoreApplication::translate("CliSession", "Ergebnis des Laufs: %1 – %2")
                               .arg(outcomeName(run.outcome), jobVerdictTexts(run, options_).message);
    }
    if (!v.traceWriteError.isEmpty()) {
        // The record holds what the run did; the trace that missed lines is
        // told at the end, with exit 5 for a run that otherwise went well.
        const QString message =
            QCoreApplication::translate("CliSession", "In die Mitschnitt-Datei %1 kann nicht geschrieben werden: %2")
                .arg(displayFileName(options_.trace), v.traceWriteError);
        // A failed run keeps its outcome and only notes the trace error. An ok run becomes
        // file_error (exit 5), with its earlier result moved into the details.
        if (result_.outcome != CliOutcome::Ok) {
            result_.details << message;
        } else {
            result_.details << QCoreApplication::translate("CliSession", "Ergebnis des Laufs: %1 – %2")
                                   .arg(outcomeName(result_.outcome), result_.message);
            result_.outcome = CliOutcome::FileError;
            result_.message = message;
            result_.hint = QCoreApplication::translate("CliSession",
                                                       "Der Lauf selbst ist vollständig und im Verlauf "
                                                       "eingetragen; der Mitschnitt ist unvollständig. Bitte "
                                                       "Platz oder Schreibrecht für --trace schaffen.");
        }
    }
    finish();
}

void CliSession::interrupt(int signalNumber)
{
    // After the end, a signal changes nothing.
    if (finished_)
        return;
    // Cleared first, so a line that arrives while the job winds down is no longer taken as a
    // reading.
    waitingForLine_ = false;
    if (job_)
        job_->interrupt(signalNumber);
}

void CliSession::fail(CliOutcome outcome, const QString& message, const QString& hint)
{
    // The first end wins; later calls leave the result as it is.
    if (finished_)
        return;
    result_.outcome = outcome;
    result_.message = message;
    result_.hint = hint;
    finish();
}

void CliSession::finish()
{
    if (finished_)
        return;
    finished_ = true;
    // A followed job is not owned, so the pointer to it is dropped at the end. job_ is kept for
    // the session's own job.
    if (!ownJob_)
        job_ = nullptr;
    qCDebug(lcCli) << "command" << result_.command << "ended:" << outcomeName(result_.outcome) << result_.message;
    // Emitted only once per session, after result_ is complete.
    emit finished();
}
