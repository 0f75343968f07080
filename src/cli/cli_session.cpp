#include "cli/cli_session.h"

#include "cli/cli_gang.h"
#include "cli/cli_history.h"
#include "cli/cli_ports.h"
#include "cli/cli_report.h"
#include "cli/logging.h"
#include "cli/reading_input.h"
#include "cli/run_progress.h"
#include "cli/words_backup.h"
#include "config/configuration_json.h"
#include "config/number_syntax.h"
#include "config/setting_rows.h"
#include "config/settings_file.h"
#include "link/clock.h"
#include "link/line_control.h"
#include "link/line_tolerant_serial_port.h"
#include "link/port_devices.h"
#include "link/real_serial_port.h"
#include "link/simulated_interface.h"
#include "link/simulated_meters.h"
#include "link/tracing_serial_port.h"
#include "link/transfer_cycle.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "programming/device_parameter_block.h"
#include "programming/programming_sequence.h"
#include "programming/wizard_presenter.h"
#include "records/record_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTextStream>

namespace {

bool isComName(const QString& port)
{
    return port.compare(QLatin1String("COM1"), Qt::CaseInsensitive) == 0
           || port.compare(QLatin1String("COM2"), Qt::CaseInsensitive) == 0;
}

// The port under which a settings file written by read --out (or the
// first-start settings of a calibration) names the port: the one used when it
// is COM1 or COM2, else COM1.
QString settingsPortName(const QString& port)
{
    return isComName(port) ? port.toUpper() : QStringLiteral("COM1");
}

QString fileHint()
{
    return QCoreApplication::translate(
        "CliSession", "Bitte die Datei im Programmfenster laden, die genannte Angabe korrigieren und speichern; "
                      "das Gerät wurde nicht verändert.");
}

} // namespace

CliSession::CliSession(CliOptions options, Environment environment, QObject* parent)
    : QObject(parent), options_(std::move(options)), env_(environment)
{
    result_.command = commandName(options_.command);
    result_.port = options_.port;
    result_.file = options_.file;
}

CliSession::~CliSession() = default;

void CliSession::start()
{
    qCDebug(lcCli) << "command" << result_.command << "port" << options_.port << "file" << options_.file;
    if (options_.command == CliCommand::Report && options_.port.isEmpty()) {
        reportWithoutUnit();
        return;
    }
    if (!openHistory() || !prepareFiles() || !buildPort() || !holdDevice() || !openRecord())
        return;
    switch (options_.command) {
    case CliCommand::Read:
    case CliCommand::Verify:
    case CliCommand::Report: // reads the unit, writes nothing
        startRun(ProgrammingTask::ReadOnly);
        break;
    case CliCommand::Write:
    case CliCommand::Station: // one unit of the station: a write
        startRun(ProgrammingTask::Parametrize, {.readBack = !options_.noVerify});
        break;
    case CliCommand::Calibrate:
        startRun(ProgrammingTask::Calibrate);
        break;
    case CliCommand::Restore:
        startRun(ProgrammingTask::Restore, {.readBack = true, .words = restoreWords_});
        break;
    case CliCommand::Ports:
    case CliCommand::History:
        fail(CliOutcome::UsageError, QCoreApplication::translate("CliSession", "ports braucht keine Schnittstelle"));
        break;
    }
}

// --- the history -------------------------------------------------------------

bool CliSession::openHistory()
{
    if (options_.noRecord && options_.record == 0)
        return true;
    const QString url = options_.db.isEmpty() ? configuredDatabaseUrl() : options_.db;
    QString error;
    const std::optional<DatabaseTarget> target = parseDatabaseUrl(url, &error);
    auto store = std::make_unique<RecordStore>();
    if (!target || !store->open(*target, &error)) {
        fail(CliOutcome::RecordFailed, error,
             QCoreApplication::translate(
                 "CliSession", "Das Gerät wurde nicht angefasst. Bitte Verbindung und Zugang zur Datenbank prüfen "
                               "(--db, QMZ4824_DB) oder ausdrücklich ohne Eintrag laufen lassen (--no-record)."));
        return false;
    }
    store_ = std::move(store);
    return true;
}

bool CliSession::openRecord()
{
    if (!store_ || options_.noRecord)
        return true;
    RunIdentity who = processIdentity();
    if (!options_.operatorName.isEmpty())
        who.operatorName = options_.operatorName;
    who.unit = options_.unit;
    who.toolVersion = QStringLiteral(QMZ4824_VERSION);
    who.port = options_.port;
    who.devicePath = device_;
    describeDevice(who);
    who.command = result_.command;
    QString file = options_.command == CliCommand::Read ? options_.base : options_.file;
    if (options_.command == CliCommand::Restore)
        file = options_.words.isEmpty() ? options_.fromLog : options_.words;
    if (!file.isEmpty()) {
        who.settingsFile = QFileInfo(file).absoluteFilePath();
        who.settingsSha256 = fileSha256(file);
    }
    if (haveFileSettings_ && options_.command != CliCommand::Read)
        who.configuration = configurationJson(config_.held);
    QString error;
    const std::optional<qint64> id = store_->openRecord(who, QDateTime::currentDateTimeUtc(), &error);
    if (!id) {
        fail(CliOutcome::RecordFailed, error,
             QCoreApplication::translate(
                 "CliSession", "Das Gerät wurde nicht angefasst. Bitte Datenbank prüfen oder ausdrücklich ohne "
                               "Eintrag laufen lassen (--no-record)."));
        return false;
    }
    recordId_ = *id;
    result_.record = *id;
    result_.details << QCoreApplication::translate("CliSession", "Eintrag %1 im Verlauf %2")
                           .arg(*id)
                           .arg(store_->target().displayName());
    return true;
}

void CliSession::noteWordsBefore()
{
    if (!recordId_ || wordsBeforeNoted_ || !run_ || !run_->report().wordsRead)
        return;
    QString error;
    if (store_->noteWordsBefore(recordId_, *run_->report().wordsRead, &error)) {
        wordsBeforeNoted_ = true;
        return;
    }
    // A unit must not be programmed when its old words cannot be kept: stop
    // before the write, once the read's handler has run.
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            if (finished_)
                return;
            takeWords(run_->report());
            if (run_->underWay())
                run_->cancel();
            afterTimers([this, error] {
                fail(CliOutcome::RecordFailed, error,
                     QCoreApplication::translate(
                         "CliSession", "Das Gerät wurde nicht verändert: die Wörter vorher konnten nicht "
                                       "eingetragen werden. Bitte Datenbank prüfen oder ausdrücklich ohne Eintrag "
                                       "laufen lassen (--no-record)."));
            });
        },
        Qt::QueuedConnection);
}

void CliSession::completeRecord()
{
    if (!recordId_)
        return;
    RunEnding end;
    end.state = result_.outcome == CliOutcome::Interrupted ? RecordState::Interrupted : RecordState::Complete;
    end.wordsBefore = result_.words;
    end.wordsWritten = result_.written;
    end.wordsReadBack = result_.readBack;
    if (result_.after && !result_.readBack)
        end.wordsReadBack = result_.after;
    end.writeBroken = result_.writeBroken;
    end.result = outcomeName(result_.outcome);
    end.message = result_.message;
    end.offsetReading = offsetReading_;
    end.gainReading = gainReading_;
    if (result_.configuration && (options_.command == CliCommand::Read || options_.command == CliCommand::Report))
        end.configuration = configurationJson(*result_.configuration);
    QString error;
    if (store_->completeRecord(recordId_, end, QDateTime::currentDateTimeUtc(), &error))
        return;
    // The run's own result stays in the details; what the unit holds is in
    // the output.
    result_.details << QCoreApplication::translate("CliSession", "Ergebnis des Laufs: %1 – %2")
                           .arg(outcomeName(result_.outcome), result_.message);
    result_.outcome = CliOutcome::RecordFailed;
    result_.message = error;
    result_.hint = QCoreApplication::translate("CliSession",
                                               "Der Eintrag %1 im Verlauf bleibt unvollständig; die Wörter vorher und "
                                               "nachher stehen in dieser Ausgabe (--json): bitte aufbewahren.")
                       .arg(recordId_);
}

// --- files -----------------------------------------------------------------

bool CliSession::prepareFiles()
{
    if (!options_.trace.isEmpty()) {
        QString error;
        traceFile_ = openTraceFile(options_.trace, &error);
        if (!traceFile_) {
            fail(CliOutcome::FileError, error,
                 QCoreApplication::translate("CliSession", "Bitte einen beschreibbaren Pfad für --trace angeben."));
            return false;
        }
    }
    if (!options_.log.isEmpty()) {
        // The record is appended at the end; a log that cannot take it must
        // stop the run before the device is touched.
        QString reason;
        if (!openOutputFile(options_.log, true, &reason)) {
            fail(CliOutcome::FileError,
                 QCoreApplication::translate("CliSession", "Die Protokolldatei %1 kann nicht geöffnet werden: %2")
                     .arg(displayFileName(options_.log), reason),
                 QCoreApplication::translate("CliSession",
                                             "Bitte einen beschreibbaren Pfad für --log angeben; das Gerät wurde nicht "
                                             "verändert."));
            return false;
        }
    }

    if (options_.command == CliCommand::Restore && !loadRestoreWords())
        return false;
    const bool programs = options_.command == CliCommand::Write || options_.command == CliCommand::Calibrate;
    const QString settingsFile = options_.command == CliCommand::Read ? options_.base : options_.file;
    if (settingsFile.isEmpty()) {
        Feedback fb;
        settings_ = firstStartSettings(settingsPortName(options_.port), fb);
        config_.held = settings_.configuration;
        return true;
    }

    QStringList lines;
    try {
        lines = readSettingsFile(settingsFile);
    } catch (const SettingsFileError& e) {
        fail(CliOutcome::FileError, e.message(),
             QCoreApplication::translate("CliSession", "Bitte Pfad und Leserecht der Einstellungsdatei prüfen."));
        return false;
    }
    if (programs || options_.command == CliCommand::Verify) {
        if (const std::optional<SettingsProblem> problem = checkSettingsForProgramming(lines)) {
            fail(CliOutcome::FileError,
                 QCoreApplication::translate("CliSession", "%1 ist nicht programmierbar: %2")
                     .arg(settingsFile, problem->message),
                 fileHint());
            return false;
        }
    }
    Feedback fb;
    try {
        loadSettingsLines(lines, settings_, fb);
    } catch (const ConversionError& e) {
        fail(CliOutcome::FileError, QStringLiteral("%1: %2").arg(settingsFile, e.message()), fileHint());
        return false;
    }
    haveFileSettings_ = true;
    config_.held = settings_.configuration;
    return true;
}

// --- port ------------------------------------------------------------------

bool CliSession::buildPort()
{
    const QString port = options_.port;
    QString name = port;
    PortDevice device;
    std::optional<SimulatedMeterName> meter = parseSimulatedMeterName(port);
    if (meter) {
        name = meter->number == 1 ? QStringLiteral("sim") : QStringLiteral("sim:%1").arg(meter->number);
        device.kind = PortKind::Simulated;
    } else if (isComName(port)) {
        name = port.toUpper();
        device = resolvePortDevice(name);
    } else {
        device = {PortKind::Device, port};
    }

    SerialPort* base = nullptr;
    switch (device.kind) {
    case PortKind::Simulated:
        if (!meter)
            meter = SimulatedMeterName{}; // COM1 or COM2 leading to "sim"
        if (!env_.simulated) {
            // The meter's words as the last run left them.
            ownSimulated_ = std::make_unique<SimulatedInterface>(*env_.clock);
            ownSimulated_->setWords(loadSimulatedWords(meter->number));
            simulatedNumber_ = meter->number;
            env_.simulated = ownSimulated_.get();
        }
        if (meter->condition)
            applySimulatedCondition(*env_.simulated, *meter->condition);
        base = env_.simulated;
        break;
    case PortKind::Device: {
        auto real = std::make_unique<RealSerialPort>();
        real->setDevicePath(device.path);
        base = real.get();
        realPort_ = std::move(real);
        if (name != device.path)
            result_.details << QCoreApplication::translate("CliSession", "%1 ist %2").arg(name, device.path);
        break;
    }
    case PortKind::None:
        fail(CliOutcome::PortUnavailable,
             QCoreApplication::translate("CliSession", "%1 führt zu keinem Gerät").arg(name),
             QCoreApplication::translate("CliSession", "Bitte COM1, COM2, einen Gerätepfad oder sim angeben."));
        return false;
    }
    if (device.kind != PortKind::Simulated)
        env_.simulated = nullptr; // the prompt shows no simulated display

    if (traceFile_) {
        tracer_ = std::make_unique<TracingSerialPort>(*base, *env_.clock, *traceFile_);
        tracer_->note(QStringLiteral("qmz4824 %1 --port %2").arg(result_.command, port));
        base = tracer_.get();
    }
    if (device.kind == PortKind::Device && isPseudoTerminal(device.path)) {
        // No modem lines: the meter is supplied some other way, the reset
        // steps run without switching.
        tolerant_ = std::make_unique<LineTolerantSerialPort>(*base);
        base = tolerant_.get();
        result_.details << QCoreApplication::translate(
                               "CliSession", "%1 ist ein Pseudo-Terminal: DTR und RTS werden nicht geschaltet")
                               .arg(device.path);
    }
    port_ = base;
    device_ = device.kind == PortKind::Simulated ? name : device.path;
    qCDebug(lcCli) << "port" << name << "leads to"
                   << (device.kind == PortKind::Simulated ? QStringLiteral("the simulated meter") : device.path);

    lines_ = std::make_unique<LineControl>(*port_);
    lines_->portName = name;
    cycle_ = std::make_unique<TransferCycle>(*port_, *lines_, *env_.clock);
    run_ = std::make_unique<ProgrammingSequence>(config_, *lines_, *cycle_, *env_.clock);
    connect(cycle_.get(), &TransferCycle::gaugeChanged, this,
            [this](int percent) { emit progressed(run_->phase(), percent); });
    connect(run_.get(), &ProgrammingSequence::phaseChanged, this,
            [this](RunPhase, RunPhase phase) { phaseEntered(phase); });
    connect(run_.get(), &ProgrammingSequence::transferJudged, this,
            [this](TransferKind kind, const ReplyVerdict& verdict) {
                result_.details << verdict.lines;
                if (kind == TransferKind::Read && verdict.ok && !undoing_)
                    noteWordsBefore();
            });
    connect(run_.get(), &ProgrammingSequence::readingAccepted, this, [this](qint64 reading) {
        (run_->phase() == RunPhase::OffsetReading ? offsetReading_ : gainReading_) = reading;
    });
    connect(run_.get(), &ProgrammingSequence::conversionFailed, this,
            [this](const QString& message) { fail(CliOutcome::FileError, message, fileHint()); });
    connect(run_.get(), &ProgrammingSequence::finished, this, &CliSession::runFinished);
    connect(run_.get(), &ProgrammingSequence::settled, this, [this] {
        if (afterTimers_) {
            auto next = std::move(afterTimers_);
            afterTimers_ = {};
            next();
        }
    });
    if (env_.input) {
        connect(env_.input, &ReadingInput::lineEntered, this, [this](const QString& line) { readingLine(line); });
        connect(env_.input, &ReadingInput::inputEnded, this, [this] {
            if (!waitingForLine_)
                return;
            waitingForLine_ = false;
            if (env_.prompt) {
                *env_.prompt << '\n';
                env_.prompt->flush();
            }
            undoCalibration(CliOutcome::ReadingMissing,
                            QCoreApplication::translate("CliSession", "Kein Anzeigewert eingegeben"),
                            QCoreApplication::translate(
                                "CliSession", "Bitte calibrate wiederholen und den Anzeigewert eingeben oder mit "
                                              "--offset-reading und --gain-reading angeben."));
        });
    }
    return true;
}

bool CliSession::holdDevice()
{
    if (!realPort_ || realPort_->holdExclusive(true))
        return true;
    qCDebug(lcCli) << "device" << realPort_->devicePath() << "is held elsewhere";
    failPort(realPort_->lastFailure());
    return false;
}

// --- the run ---------------------------------------------------------------

void CliSession::startRun(ProgrammingTask task, ProgrammingSequence::Options options)
{
    run_->start(task, options);
    run_->proceed();
}

void CliSession::afterTimers(std::function<void()> next)
{
    if (run_->timersPending())
        afterTimers_ = std::move(next);
    else
        next();
}

void CliSession::phaseEntered(RunPhase phase)
{
    emit progressed(phase, 0);
    const QString name = lines_->portName;
    switch (phase) {
    case RunPhase::Reading:
    case RunPhase::ReadingBack:
        result_.details << WizardPresenter::readLine(name);
        break;
    case RunPhase::Writing:
    case RunPhase::OffsetWriting:
    case RunPhase::GainWriting:
        result_.details << WizardPresenter::writeLine(name);
        break;
    case RunPhase::OffsetReading:
    case RunPhase::GainReading:
        calibrationPrompted(phase);
        break;
    default:
        break;
    }
}

void CliSession::takeWords(const RunReport& report)
{
    if (report.wordsRead)
        result_.words = report.wordsRead;
    if (report.wordsWritten)
        result_.written = report.wordsWritten;
    if (report.wordsReadBack)
        result_.readBack = report.wordsReadBack;
    result_.writeBroken = report.writeBroken();
}

void CliSession::runFinished(const RunReport& report)
{
    if (finished_)
        return;
    if (undoing_ && report.task == ProgrammingTask::Restore) {
        undoDone(report);
        return;
    }
    switch (report.outcome) {
    case RunOutcome::Running:
    case RunOutcome::Abandoned: // conversionFailed has reported it
    case RunOutcome::Cancelled:
        return;
    case RunOutcome::Interrupted:
        takeWords(report);
        if (report.task == ProgrammingTask::Calibrate && report.wordsWritten) {
            undoCalibration(
                CliOutcome::Interrupted,
                QCoreApplication::translate("CliSession", "Kalibrierung durch %1 abgebrochen").arg(signalName(signal_)),
                QCoreApplication::translate("CliSession", "Bitte calibrate wiederholen."));
            return;
        }
        afterTimers([this, report] { finishInterrupted(report); });
        return;
    case RunOutcome::TransferFailed:
        if (report.lastTransfer == TransferKind::Write || report.lastTransfer == TransferKind::ReadBack) {
            takeWords(report);
            result_.configuration = config_.held;
        }
        switch (report.lastTransfer) {
        case TransferKind::ReadBack:
            failFromReport(report, QCoreApplication::translate("CliSession", "beim Zurücklesen nach dem Schreiben"));
            return;
        case TransferKind::Write:
            failFromReport(report, QCoreApplication::translate("CliSession", "beim Schreiben"));
            return;
        default:
            failFromReport(report, QCoreApplication::translate("CliSession", "beim Lesen"));
            return;
        }
    case RunOutcome::Succeeded:
        break;
    }

    switch (options_.command) {
    case CliCommand::Read:
    case CliCommand::Verify:
    case CliCommand::Report:
        readDone(report);
        break;
    case CliCommand::Write:
    case CliCommand::Station:
    case CliCommand::Calibrate:
    case CliCommand::Restore:
        writeDone(report);
        break;
    case CliCommand::Ports:
    case CliCommand::History:
        break;
    }
}

void CliSession::readDone(const RunReport& report)
{
    const ParameterWords words = *report.wordsRead;
    result_.words = words;
    result_.message = report.lastVerdict.lines.isEmpty() ? QString() : report.lastVerdict.lines.last();

    // The device's configuration on what the device does not hold.
    MeterConfiguration device = config_.held;
    Feedback fb;
    try {
        DecodeParameterBlock(words, device, fb);
    } catch (const ConversionError& e) {
        fail(CliOutcome::FileError, e.message(), fileHint());
        return;
    }
    result_.configuration = device;

    if (options_.command == CliCommand::Report) {
        UnitReport report = reportFrame(options_.operatorName, options_.unit);
        reportFromUnit(report, options_.port, words, device);
        writeReport(report);
        return;
    }

    if (options_.command == CliCommand::Verify) {
        // What a write of the file would send: its configuration encoded onto
        // the words read, with no calibration in this run.
        DeviceParameterBlock expected;
        expected.words = words;
        try {
            expected.EncodeParameterBlock(config_.held);
        } catch (const ConversionError& e) {
            fail(CliOutcome::FileError, e.message(), fileHint());
            return;
        }
        result_.differences = wordDifferences(words, expected.words);
        result_.settings = settingDifferences(config_.held, device);
        if (const int n = differingSettings(result_.settings))
            result_.details << (n == 1 ? tr("1 Einstellung unterschiedlich")
                                       : tr("%1 Einstellungen unterschiedlich").arg(n));
        if (!result_.differences.isEmpty()) {
            fail(CliOutcome::Differences,
                 QCoreApplication::translate("CliSession", "Gerät und %1 unterscheiden sich in %2 von 16 Wörtern")
                     .arg(options_.file)
                     .arg(result_.differences.size()),
                 QCoreApplication::translate("CliSession", "„qmz4824 write %1 --port %2“ programmiert die Datei.")
                     .arg(options_.file, options_.port));
            return;
        }
        result_.message = QCoreApplication::translate("CliSession", "Gerät und %1 stimmen überein").arg(options_.file);
        finish();
        return;
    }

    if (!options_.wordsOut.isEmpty() && !writeWordsBackup(words))
        return;
    if (options_.out == QLatin1String("-")) {
        standardOutputFile_ = settingsFileBytes(CollectSettingsLines(device, settings_.port));
        result_.details << QCoreApplication::translate("CliSession", "Einstellung auf die Standardausgabe geschrieben");
    } else if (!options_.out.isEmpty()) {
        try {
            writeSettingsFile(options_.out, CollectSettingsLines(device, settings_.port));
        } catch (const SettingsFileError& e) {
            fail(CliOutcome::FileError, e.message(),
                 QCoreApplication::translate("CliSession", "Bitte einen beschreibbaren Pfad für --out angeben."));
            return;
        }
        result_.details << QCoreApplication::translate("CliSession", "Einstellung gespeichert in %1").arg(options_.out);
    }
    finish();
}

void CliSession::writeDone(const RunReport& report)
{
    result_.words = report.wordsRead;
    result_.written = report.wordsWritten;
    if (report.task != ProgrammingTask::Restore)
        result_.configuration = config_.held;
    result_.message = WizardPresenter::successLine(report.task);
    result_.details << result_.message;
    if (!report.wordsReadBack) {
        // The run switches the meter off and on again so that it restarts
        // with what was written; the program ends after that.
        afterTimers([this] { finish(); });
        return;
    }
    result_.readBack = report.wordsReadBack;
    result_.differences = wordDifferences(*report.wordsReadBack, *report.wordsWritten);
    if (!result_.differences.isEmpty()) {
        fail(CliOutcome::Differences,
             QCoreApplication::translate("CliSession", "Das Zurücklesen zeigt %1 von 16 Wörtern anders als geschrieben")
                 .arg(result_.differences.size()),
             QCoreApplication::translate(
                 "CliSession", "Das Gerät hat die Parameter nicht übernommen: bitte %1 wiederholen; bleibt der "
                               "Unterschied, ist das Gerät auszusortieren.")
                 .arg(result_.command));
        return;
    }
    result_.details << QCoreApplication::translate("CliSession", "Zurückgelesen: alle 16 Wörter wie geschrieben");
    finish();
}

// --- the report --------------------------------------------------------------

void CliSession::reportWithoutUnit()
{
    UnitReport report = reportFrame(options_.operatorName, options_.unit);
    if (options_.record > 0) {
        if (!openHistory() || !prepareFiles())
            return;
        QString error;
        const std::optional<RunRecord> record = store_->record(options_.record, &error);
        if (!record || !reportFromRecord(report, *record, config_.held, !options_.operatorName.isEmpty(), &error)) {
            fail(CliOutcome::FileError, error,
                 tr("„qmz4824 history“ zeigt die Einträge mit ihren Nummern; es wurde kein Bericht geschrieben."));
            return;
        }
        if (report.calibration)
            result_.details << tr("mit den Anzeigewerten der Kalibrierung aus Eintrag %1").arg(options_.record);
        writeReport(report);
        return;
    }
    if (!prepareFiles())
        return;
    try {
        reportFromFile(report, options_.file, config_.held);
    } catch (const ConversionError& e) {
        fail(CliOutcome::FileError, QStringLiteral("%1: %2").arg(options_.file, e.message()), fileHint());
        return;
    }
    writeReport(report);
}

void CliSession::writeReport(const UnitReport& report)
{
    QString error;
    if (options_.pdf == QLatin1String("-")) {
        // Written to standard output by the caller, before the result's text.
        standardOutputFile_ = unitReportPdf(report, &error);
        if (standardOutputFile_.isEmpty()) {
            fail(CliOutcome::FileError, error, QString());
            return;
        }
        result_.configuration = report.configuration;
        result_.pdf = options_.pdf;
        result_.message = tr("Bericht auf die Standardausgabe geschrieben");
        finish();
        return;
    }
    if (!writeUnitReportPdf(options_.pdf, report, &error)) {
        fail(CliOutcome::FileError, error, tr("Bitte einen beschreibbaren Pfad für --pdf angeben."));
        return;
    }
    result_.configuration = report.configuration;
    result_.pdf = options_.pdf;
    result_.message = tr("Bericht gespeichert in %1").arg(options_.pdf);
    finish();
}

// --- calibration readings --------------------------------------------------

void CliSession::calibrationPrompted(RunPhase step)
{
    const bool offset = step == RunPhase::OffsetReading;
    if (offset && !haveFileSettings_) {
        // No file: the configuration the gain step encodes is the device's.
        Feedback fb;
        try {
            DecodeParameterBlock(*run_->report().wordsRead, config_.held, fb);
        } catch (const ConversionError& e) {
            fail(CliOutcome::FileError, e.message(), fileHint());
            return;
        }
    }
    const QStringList instructions = WizardPresenter::readingInstructions(step);
    const QString given = offset ? options_.offsetReading : options_.gainReading;
    const QString& title = instructions.first();
    if (!given.isEmpty()) {
        result_.details << QCoreApplication::translate("CliSession", "%1: Anzeigewert %2").arg(title, given);
        afterTimers([this, given] { giveReading(given); });
        return;
    }
    if (!env_.input) {
        undoCalibration(CliOutcome::ReadingMissing,
                        QCoreApplication::translate("CliSession", "Kein Anzeigewert für den %1").arg(title),
                        QCoreApplication::translate("CliSession",
                                                    "Bitte --offset-reading und --gain-reading angeben."));
        return;
    }
    if (env_.prompt) {
        for (const QString& line : instructions)
            *env_.prompt << line << '\n';
        env_.prompt->flush();
    }
    // The reading is asked for once the meter shows it: after the run has
    // switched the supply (and, for the offset, the signal).
    afterTimers([this] { askForReading(); });
}

void CliSession::askForReading()
{
    if (finished_)
        return;
    if (env_.simulated && env_.simulated->displayText().isEmpty()) {
        // The simulated meter is still booting: its reading comes with its display.
        displayWait_ = connect(env_.simulated, &SimulatedInterface::displayChanged, this, [this] {
            if (env_.simulated->displayText().isEmpty())
                return;
            disconnect(displayWait_);
            askForReading();
        });
        return;
    }
    if (env_.prompt) {
        if (env_.simulated)
            *env_.prompt << QCoreApplication::translate("CliSession", "Anzeige des simulierten Messgeräts: %1\n")
                                .arg(env_.simulated->displayText());
        *env_.prompt << QCoreApplication::translate("CliSession", "Anzeige: ");
        env_.prompt->flush();
    }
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
    result_.details << QCoreApplication::translate("CliSession", "Anzeigewert %1").arg(reading);
    afterTimers([this, reading] { giveReading(reading); });
}

void CliSession::giveReading(const QString& text)
{
    if (finished_)
        return;
    // A reading given as an option that is no number counts as 0, as in the
    // window.
    run_->supplyReading(ProgrammingSequence::parseReading(text).value_or(0));
    run_->confirmReading();
}

// --- interruption and undoing -------------------------------------------------

QString CliSession::restoreHint() const
{
    const QString log = options_.log.isEmpty() ? QCoreApplication::translate("CliSession", "PROTOKOLL") : options_.log;
    return QCoreApplication::translate(
               "CliSession", "Die Wörter von vorher stehen in der Ausgabe (words)%1; „qmz4824 restore --port %2 "
                             "--from-log %3“ schreibt sie zurück.")
        .arg(options_.log.isEmpty()
                 ? QString()
                 : QCoreApplication::translate("CliSession", " und im Protokoll %1").arg(options_.log),
             options_.port, log);
}

void CliSession::interrupt(int signalNumber)
{
    if (finished_)
        return;
    if (signal_) {
        // A second signal: at once. What the unit holds is told as far as it
        // is known.
        const bool writing = run_ && run_->writeUnderWay();
        if (run_)
            takeWords(run_->report());
        if (writing)
            result_.writeBroken = true;
        QString holds = QCoreApplication::translate("CliSession", "das Gerät wurde nicht verändert");
        if (writing)
            holds = QCoreApplication::translate("CliSession",
                                                "das Schreiben wurde unterbrochen, das Gerät hält möglicherweise "
                                                "unvollständige Parameter");
        else if (result_.written)
            holds = undoing_
                        ? QCoreApplication::translate("CliSession",
                                                      "das Zurückschreiben der Wörter von vorher wurde unterbrochen")
                        : QCoreApplication::translate("CliSession",
                                                      "das Gerät hält die geschriebenen Wörter (written)");
        failInterrupted(QCoreApplication::translate("CliSession",
                                                    "Sofort abgebrochen durch ein zweites Signal (%1); %2")
                            .arg(signalName(signalNumber), holds),
                        result_.written.has_value());
        return;
    }
    signal_ = signalNumber;
    result_.signal = signalNumber;
    qCDebug(lcCli) << "signal" << signalNumber << "received";
    result_.details << QCoreApplication::translate("CliSession",
                                                   "%1: der Lauf wird an der nächsten sicheren Stelle angehalten")
                           .arg(signalName(signalNumber));
    waitingForLine_ = false;
    if (undoing_ || !run_)
        return; // the words before are being written back; that goes on
    if (run_->interrupt())
        return; // the run ends when its transfer has been judged
    // The run has ended; only its timers are left to switch the meter.
    const RunReport report = run_->report();
    afterTimers([this, report] { finishInterrupted(report); });
}

void CliSession::finishInterrupted(const RunReport& report)
{
    QString holds = QCoreApplication::translate("CliSession", "das Gerät wurde nicht verändert");
    if (report.wordsWritten) {
        if (report.writeBroken())
            holds = QCoreApplication::translate(
                "CliSession", "das Schreiben war gestört, das Gerät hält möglicherweise unvollständige "
                              "Parameter");
        else if (report.wordsReadBack)
            holds = QCoreApplication::translate("CliSession",
                                                "das Gerät hält die geschriebenen Wörter (zurückgelesen)");
        else
            holds = QCoreApplication::translate(
                "CliSession", "das Gerät hält die geschriebenen Wörter (written), nicht zurückgelesen");
    }
    failInterrupted(
        QCoreApplication::translate("CliSession", "Abgebrochen durch %1; %2").arg(signalName(signal_), holds),
        report.wordsWritten.has_value());
}

void CliSession::failInterrupted(const QString& message, bool wrote)
{
    // result_.signal was set by the first signal.
    fail(CliOutcome::Interrupted, message,
         wrote ? restoreHint() : QCoreApplication::translate("CliSession", "Den Befehl wiederholen."));
}

void CliSession::undoCalibration(CliOutcome outcome, const QString& message, const QString& hint)
{
    const RunReport report = run_->report();
    if (!report.wordsWritten || !report.wordsRead) {
        // Nothing was written yet: the unit holds its words.
        fail(outcome, message, hint);
        return;
    }
    takeWords(report);
    abort_ = {outcome, message, hint};
    undoing_ = true;
    const ParameterWords before = *report.wordsRead;
    result_.details << QCoreApplication::translate(
        "CliSession", "Kalibrierung abgebrochen: die Wörter von vorher werden zurückgeschrieben");
    if (run_->underWay())
        run_->cancel();
    // Once the meter has been switched as the run leaves it.
    afterTimers([this, before] {
        if (!finished_)
            startRun(ProgrammingTask::Restore, {.readBack = true, .words = before});
    });
}

void CliSession::undoDone(const RunReport& report)
{
    undoing_ = false;
    if (report.outcome == RunOutcome::Succeeded && report.wordsReadBack && !report.readBackDiffers()) {
        // The last write is the words before, read back as written.
        result_.written = report.wordsWritten;
        result_.readBack = report.wordsReadBack;
        result_.after = report.wordsReadBack;
        result_.details << QCoreApplication::translate(
            "CliSession", "Wörter von vorher zurückgeschrieben und zurückgelesen: alle 16 Wörter "
                          "wie vorher");
        fail(abort_.outcome, abort_.message,
             abort_.hint
                 + QCoreApplication::translate("CliSession",
                                               " Das Gerät hält wieder seine Wörter von vorher (zurückgeschrieben "
                                               "und geprüft)."));
        return;
    }
    if (report.wordsReadBack)
        result_.readBack = report.wordsReadBack;
    result_.writeBroken = true;
    fail(report.outcome == RunOutcome::Interrupted ? CliOutcome::Interrupted : CliOutcome::TransferFailed,
         abort_.message
             + QCoreApplication::translate("CliSession",
                                           "; das Zurückschreiben der Wörter von vorher ist fehlgeschlagen"),
         QCoreApplication::translate("CliSession",
                                     "Das Gerät hält möglicherweise die Initialisierungswerte der Kalibrierung. ")
             + restoreHint());
}

// --- backup and restore ----------------------------------------------------

bool CliSession::loadRestoreWords()
{
    QString error;
    if (options_.record > 0) {
        const std::optional<RunRecord> record = store_->record(options_.record, &error);
        if (record && !record->wordsBefore)
            error = QCoreApplication::translate(
                        "CliSession", "Eintrag %1 des Verlaufs enthält keine Wörter vorher (der Lauf endete vor dem "
                                      "Lesen)")
                        .arg(options_.record);
        if (!record || !record->wordsBefore) {
            fail(CliOutcome::FileError, error,
                 QCoreApplication::translate(
                     "CliSession", "„qmz4824 history“ zeigt die Einträge mit ihren Nummern; das Gerät wurde nicht "
                                   "verändert."));
            return false;
        }
        restoreWords_ = record->wordsBefore;
        result_.details << QCoreApplication::translate("CliSession", "Wörter vorher aus Eintrag %1 (%2, %3, Gerät %4)")
                               .arg(options_.record)
                               .arg(record->started.toLocalTime().toString(Qt::ISODate), record->identity.command,
                                    record->identity.unit.isEmpty() ? QStringLiteral("–") : record->identity.unit);
        return true;
    }
    std::optional<ParameterWords> words = options_.words.isEmpty()
                                              ? wordsFromLog(options_.fromLog, options_.entry, &error)
                                              : wordsFromBackup(options_.words, &error);
    if (!words) {
        fail(CliOutcome::FileError, error,
             QCoreApplication::translate(
                 "CliSession", "Bitte eine Sicherung von „qmz4824 read --words-out“ oder ein Protokoll von --log "
                               "angeben; das Gerät wurde nicht verändert."));
        return false;
    }
    restoreWords_ = words;
    result_.file = options_.words.isEmpty() ? options_.fromLog : options_.words;
    return true;
}

bool CliSession::writeWordsBackup(const ParameterWords& words)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (options_.wordsOut == QLatin1String("-")) {
        standardOutputFile_ = QJsonDocument(
                                  wordsBackup(words, now.toOffsetFromUtc(now.offsetFromUtc()), options_.port, device_))
                                  .toJson(QJsonDocument::Indented);
        result_.details << QCoreApplication::translate("CliSession", "Wörter auf die Standardausgabe geschrieben");
        return true;
    }
    QString error;
    if (!saveWordsBackup(options_.wordsOut,
                         wordsBackup(words, now.toOffsetFromUtc(now.offsetFromUtc()), options_.port, device_),
                         &error)) {
        fail(CliOutcome::FileError, error,
             QCoreApplication::translate("CliSession", "Bitte einen beschreibbaren Pfad für --words-out angeben."));
        return false;
    }
    result_.details << QCoreApplication::translate("CliSession", "Wörter gesichert in %1").arg(options_.wordsOut);
    return true;
}

// --- results ---------------------------------------------------------------

void CliSession::failFromReport(const RunReport& report, const QString& context)
{
    const QString name = lines_->portName;
    if (report.portFailure) {
        failPort(*report.portFailure);
        return;
    }
    const ReplyVerdict& verdict = report.lastVerdict;
    const QString line = verdict.lines.isEmpty() ? QString() : verdict.lines.last();
    switch (verdict.fault) {
    case ReplyFault::NoInterface:
        fail(CliOutcome::NoInterface, QStringLiteral("%1 (%2)").arg(line, context),
             QCoreApplication::translate(
                 "CliSession", "Bitte prüfen, ob das Programmierinterface an %1 angeschlossen ist und Strom hat "
                               "(richtige Schnittstelle?); dann den Befehl wiederholen.")
                 .arg(name));
        return;
    case ReplyFault::NoMeter:
        fail(CliOutcome::MeterSilent, QStringLiteral("%1 (%2)").arg(line, context),
             QCoreApplication::translate(
                 "CliSession", "Das Interface antwortet, das Messgerät nicht: bitte das Messgerät richtig in das "
                               "Interface stecken und den Befehl wiederholen."));
        return;
    case ReplyFault::None:
    case ReplyFault::ByteCount:
    case ReplyFault::Flooded:
        break;
    }
    const bool flooded = verdict.fault == ReplyFault::Flooded;
    QString message = QCoreApplication::translate("CliSession", "%1 (%2: %3 von %4 Bytes empfangen)")
                          .arg(line, context)
                          .arg(report.bytesReceived)
                          .arg(report.bytesExpected);
    QString hint = QCoreApplication::translate("CliSession",
                                               "Bitte Kabel und Stecker prüfen und den Befehl wiederholen.");
    if (flooded) {
        // The transfer was ended before the line fell silent (TransferCycle's bounds).
        message = QCoreApplication::translate("CliSession", "%1 (%2: %3 Bytes empfangen, %4 erwartet)")
                      .arg(line, context)
                      .arg(report.bytesReceived)
                      .arg(report.bytesExpected);
        hint = QCoreApplication::translate(
                   "CliSession", "Bitte prüfen, ob an %1 wirklich das Programmierinterface angeschlossen ist und "
                                 "nicht ein anderes Gerät, das von sich aus sendet, und ob Kabel und Adapter "
                                 "unbeschädigt sind; dann den Befehl wiederholen.")
                   .arg(name);
    }
    if (report.writeBroken()) {
        message = QCoreApplication::translate("CliSession", "Übertragung beim Schreiben abgebrochen: ") + message;
        const QString broken = QCoreApplication::translate(
            "CliSession", "Das Gerät hält möglicherweise unvollständige Parameter. Die Wörter "
                          "vor dem Schreiben stehen in der Ausgabe (words) und im Protokoll "
                          "(--log); bitte Verbindung prüfen und den Befehl wiederholen.");
        // A flooded write keeps the cause's advice after it.
        hint = flooded ? broken + QLatin1Char(' ') + hint : broken;
    }
    fail(CliOutcome::TransferFailed, message, hint);
}

void CliSession::failPort(const PortFailure& failure)
{
    // The port could not be used: the cause with its remedy, when the port
    // knows it.
    const QString name = lines_->portName;
    QString hint = portFailureLine(failure);
    if (hint.isEmpty())
        hint = QCoreApplication::translate("CliSession",
                                           "Bitte prüfen, ob %1 vorhanden ist, nicht von einem anderen Programm belegt "
                                           "wird und Lese- und Schreibrecht besteht; dann den Befehl wiederholen.")
                   .arg(name);
    fail(
        CliOutcome::PortUnavailable,
        QCoreApplication::translate("CliSession", "%1 kann nicht geöffnet werden (eventuell bereits belegt)").arg(name),
        hint);
}

void CliSession::fail(CliOutcome outcome, const QString& message, const QString& hint)
{
    if (finished_)
        return;
    result_.outcome = outcome;
    result_.message = message;
    result_.hint = hint;
    finish();
}

void CliSession::noteTraceFailure()
{
    // The record holds what the run did; the trace that missed lines is told
    // at the end, with exit 5 for a run that otherwise went well.
    if (!tracer_ || tracer_->writeError().isEmpty())
        return;
    const QString message = QCoreApplication::translate("CliSession",
                                                        "In die Mitschnitt-Datei %1 kann nicht geschrieben werden: %2")
                                .arg(displayFileName(options_.trace), tracer_->writeError());
    if (result_.outcome != CliOutcome::Ok) {
        result_.details << message;
        return;
    }
    result_.details << QCoreApplication::translate("CliSession", "Ergebnis des Laufs: %1 – %2")
                           .arg(outcomeName(result_.outcome), result_.message);
    result_.outcome = CliOutcome::FileError;
    result_.message = message;
    result_.hint = QCoreApplication::translate("CliSession", "Der Lauf selbst ist vollständig und im Verlauf "
                                                             "eingetragen; der Mitschnitt ist unvollständig. Bitte "
                                                             "Platz oder Schreibrecht für --trace schaffen.");
}

void CliSession::finish()
{
    if (finished_)
        return;
    finished_ = true;
    if (ownSimulated_ && simulatedNumber_ > 0 && !saveSimulatedWords(simulatedNumber_, ownSimulated_->words()))
        qCWarning(lcCli) << "the words of the simulated meter" << simulatedNumber_ << "cannot be kept in"
                         << simulatedMeterFile(simulatedNumber_);
    completeRecord();
    noteTraceFailure();
    // The device is let go with the port's next close (at the session's end).
    if (realPort_)
        realPort_->holdExclusive(false);
    qCDebug(lcCli) << "command" << result_.command << "ended:" << outcomeName(result_.outcome) << result_.message;
    emit finished();
}

// --- the program's entry -----------------------------------------------------

namespace {

bool standardErrorIsTerminal()
{
    const QByteArray term = qgetenv("TERM");
    return standardStreamIsTerminal(StandardStream::Error) && term != "dumb";
}

// Writes a file's bytes to standard output (the stream's device, or its
// text for a stream on a string).
void writeStandardOutputFile(QTextStream& out, const QByteArray& bytes)
{
    out.flush();
    if (QIODevice* device = out.device()) {
        device->write(bytes);
        if (auto* file = qobject_cast<QFile*>(device))
            file->flush();
    } else {
        out << QString::fromLatin1(bytes);
        out.flush();
    }
}

// "--port auto": the one USB adapter, named on `err`; otherwise the usage
// error with the adapters listed.
std::optional<int> resolveAutoPort(CliOptions& options, QTextStream& out, QTextStream& err)
{
    const AutoPortChoice choice = chooseAutoPort(listSerialAdapters());
    if (!choice.adapter) {
        if (options.json) {
            CliResult result;
            result.command = commandName(options.command);
            result.port = options.port;
            result.outcome = CliOutcome::UsageError;
            result.message = choice.problem;
            out << QString::fromUtf8(QJsonDocument(resultJson(result)).toJson(QJsonDocument::Indented));
            out.flush();
        }
        err << "qmz4824 " << commandName(options.command) << ": " << choice.problem << '\n';
        for (const QString& line : choice.listing)
            err << line << '\n';
        err.flush();
        return exitCode(CliOutcome::UsageError);
    }
    const QString device = choice.adapter->device;
    options.port = device;
    for (PortTarget& target : options.targets)
        if (target.port.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)
            target.port = device;
    if (!options.quiet) {
        err << autoPortLine(*choice.adapter) << '\n';
        err.flush();
    }
    return std::nullopt;
}

} // namespace

int runCliCommand(const CliOptions& given, QTextStream& out, QTextStream& err)
{
    CliOptions options = given;
    if (options.autoPort())
        if (const std::optional<int> code = resolveAutoPort(options, out, err))
            return *code;
    if (options.command == CliCommand::History)
        return runHistoryCommand(options, out, err);
    if (options.isGang())
        return runGangCommand(options, out, err);
    CliResult result;
    QByteArray standardOutputFile;
    if (options.command == CliCommand::Ports) {
        result = listPortsResult();
    } else {
        RealClock clock;
        DescriptorReadingInput input(0);
        CliSession session(options, {&clock, nullptr, &input, &err});
        RunProgress progress(clock, err,
                             {options.verbose, !options.noProgress && !options.quiet && standardErrorIsTerminal()});
        QObject::connect(&session, &CliSession::progressed, &progress, &RunProgress::progressed);
        QObject::connect(&session, &CliSession::finished, &progress, &RunProgress::finish);
        // A termination signal stops the run at its next safe point; the
        // record below is written in every case.
        SignalWatcher signalWatcher({InterruptSignal, TerminationSignal, HangUpSignal});
        QObject::connect(&signalWatcher, &SignalWatcher::signalled, &session, &CliSession::interrupt);
        QEventLoop loop;
        QObject::connect(&session, &CliSession::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        session.start();
        if (!session.isFinished())
            loop.exec();
        result = session.result();
        standardOutputFile = session.standardOutputFile();
    }
    // Standard output carries the file alone; the result's text goes to
    // standard error then.
    const bool fileOnOut = options.writesToStandardOutput();
    QTextStream& textOut = fileOnOut ? err : out;
    // --quiet: the error text on standard error is all.
    const bool showText = !options.quiet;
    if (!standardOutputFile.isEmpty())
        writeStandardOutputFile(out, standardOutputFile);

    if (!options.log.isEmpty()) {
        const QDateTime now = QDateTime::currentDateTime();
        const QJsonObject record = logRecord(result, now.toOffsetFromUtc(now.offsetFromUtc()));
        QString error;
        if (!appendLogRecord(options.log, record, &error)) {
            // The words before must not be lost with the log: they go to
            // standard error as the record's line.
            result.details << QCoreApplication::translate("CliSession", "Ergebnis des Laufs: %1 – %2")
                                  .arg(outcomeName(result.outcome), result.message);
            result.outcome = CliOutcome::FileError;
            result.message = error;
            result.hint = QCoreApplication::translate("CliSession",
                                                      "Der Eintrag mit den Wörtern vorher steht in der nächsten Zeile "
                                                      "(JSON); bitte aufbewahren und Platz oder Schreibrecht für das "
                                                      "Protokoll schaffen.");
            err << errorText(result);
            err << QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)) << '\n';
            err.flush();
            if (options.json)
                out << QString::fromUtf8(QJsonDocument(resultJson(result)).toJson(QJsonDocument::Indented));
            else
                textOut << resultText(result);
            out.flush();
            textOut.flush();
            return exitCode(result);
        }
    }

    if (options.json)
        out << QString::fromUtf8(QJsonDocument(resultJson(result)).toJson(QJsonDocument::Indented));
    else if (showText)
        textOut << resultText(result);
    out.flush();
    textOut.flush();
    err << errorText(result);
    err.flush();
    return exitCode(result);
}
