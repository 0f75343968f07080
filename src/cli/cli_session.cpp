#include "cli/cli_session.h"

#include "cli/cli_ports.h"
#include "cli/reading_input.h"
#include "config/number_syntax.h"
#include "config/settings_file.h"
#include "link/clock.h"
#include "link/line_control.h"
#include "link/line_tolerant_serial_port.h"
#include "link/port_devices.h"
#include "link/real_serial_port.h"
#include "link/simulated_interface.h"
#include "link/tracing_serial_port.h"
#include "link/transfer_cycle.h"
#include "programming/device_parameter_block.h"
#include "programming/programming_run.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTextStream>

namespace {

bool isComName(const QString& port)
{
    return port.compare(QLatin1String("COM1"), Qt::CaseInsensitive) == 0
           || port.compare(QLatin1String("COM2"), Qt::CaseInsensitive) == 0;
}

bool isSimName(const QString& port)
{
    return port.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0;
}

// The port under which a settings file written by read --out (or the
// first-start settings of a calibration) names the port: the one used when it
// is COM1 or COM2, else COM1.
QString settingsPortName(const QString& port)
{
    return isComName(port) ? port.toUpper() : QStringLiteral("COM1");
}

const QString& fileHint()
{
    static const QString text = QString::fromUtf8(
        "Bitte die Datei im Programmfenster laden, die genannte Angabe korrigieren und speichern; "
        "das Gerät wurde nicht verändert.");
    return text;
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
    if (!prepareFiles() || !buildPort())
        return;
    phase_ = Phase::Main;
    switch (options_.command) {
    case CliCommand::Read:
    case CliCommand::Verify:
        startRun(int(ProgrammingTask::ReadOnly));
        break;
    case CliCommand::Write:
        startRun(int(ProgrammingTask::Parametrize));
        break;
    case CliCommand::Calibrate:
        startRun(int(ProgrammingTask::Calibrate));
        break;
    case CliCommand::Ports:
        fail(CliOutcome::UsageError, QStringLiteral("ports braucht keine Schnittstelle"));
        break;
    }
}

// --- files -----------------------------------------------------------------

bool CliSession::prepareFiles()
{
    if (!options_.trace.isEmpty()) {
        QString error;
        traceFile_ = openTraceFile(options_.trace, &error);
        if (!traceFile_) {
            fail(CliOutcome::FileError, error, QString::fromUtf8("Bitte einen beschreibbaren Pfad für --trace angeben."));
            return false;
        }
    }
    if (!options_.log.isEmpty()) {
        // The record is appended at the end; a log that cannot take it must
        // stop the run before the device is touched.
        QFile log(options_.log);
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            fail(CliOutcome::FileError,
                 QString::fromUtf8("Die Protokolldatei %1 kann nicht geöffnet werden: %2")
                     .arg(options_.log, log.errorString()),
                 QString::fromUtf8("Bitte einen beschreibbaren Pfad für --log angeben; das Gerät wurde nicht "
                                   "verändert."));
            return false;
        }
    }

    const bool programs = options_.command == CliCommand::Write || options_.command == CliCommand::Calibrate;
    const QString settingsFile = options_.command == CliCommand::Read ? options_.base : options_.file;
    if (settingsFile.isEmpty()) {
        Feedback fb;
        settings_ = firstStartSettings(settingsPortName(options_.port), fb);
        return true;
    }

    QStringList lines;
    try {
        lines = readSettingsFile(settingsFile);
    } catch (const SettingsFileError& e) {
        fail(CliOutcome::FileError, e.message(),
             QString::fromUtf8("Bitte Pfad und Leserecht der Einstellungsdatei prüfen."));
        return false;
    }
    if (programs || options_.command == CliCommand::Verify) {
        if (const std::optional<SettingsProblem> problem = checkSettingsForProgramming(lines)) {
            fail(CliOutcome::FileError,
                 QString::fromUtf8("%1 ist nicht programmierbar: %2").arg(settingsFile, problem->message), fileHint());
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
    return true;
}

// --- port ------------------------------------------------------------------

bool CliSession::buildPort()
{
    const QString port = options_.port;
    QString name = port;
    PortDevice device;
    if (isSimName(port)) {
        name = QStringLiteral("sim");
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
        if (!env_.simulated) {
            ownSimulated_ = std::make_unique<SimulatedInterface>(*env_.clock);
            env_.simulated = ownSimulated_.get();
        }
        base = env_.simulated;
        break;
    case PortKind::Device: {
        auto real = std::make_unique<RealSerialPort>();
        real->setDevicePath(device.path);
        base = real.get();
        realPort_ = std::move(real);
        if (name != device.path)
            result_.details << QStringLiteral("%1 ist %2").arg(name, device.path);
        break;
    }
    case PortKind::None:
        fail(CliOutcome::PortUnavailable, QString::fromUtf8("%1 führt zu keinem Gerät").arg(name),
             QString::fromUtf8("Bitte COM1, COM2, einen Gerätepfad oder sim angeben."));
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
        result_.details << QString::fromUtf8("%1 ist ein Pseudo-Terminal: DTR und RTS werden nicht geschaltet")
                               .arg(device.path);
    }
    port_ = base;

    lines_ = std::make_unique<LineControl>(*port_);
    lines_->portName = name;
    connect(lines_.get(), &LineControl::message, this, [this](const QString& line) { portMessages_ << line; });
    cycle_ = std::make_unique<TransferCycle>(*port_, *lines_, *env_.clock);
    connect(cycle_.get(), &TransferCycle::uncaughtFailure, this,
            [this](const QString& message) { uncaughtFailure_ = message; });
    MainWindowAccess& access = *this;
    run_ = std::make_unique<ProgrammingRun>(access, *lines_, *cycle_, *env_.clock);
    connect(run_.get(), &ProgrammingRun::infoAppended, this, [this](const QString& line) {
        result_.details << line;
    });
    connect(run_.get(), &ProgrammingRun::errorRaised, this, [this](const QString& message) {
        fail(CliOutcome::FileError, message, fileHint());
    });
    connect(run_.get(), &ProgrammingRun::finished, this, [this](RunOutcome outcome) { runFinished(int(outcome)); });
    connect(run_.get(), &ProgrammingRun::readingPrompted, this,
            [this](RunStep step) { calibrationPrompted(int(step)); });
    connect(run_.get(), &ProgrammingRun::settled, this, [this] {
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
            fail(CliOutcome::ReadingMissing, QString::fromUtf8("Kein Anzeigewert eingegeben"),
                 QString::fromUtf8("Das Gerät hält jetzt die Initialisierungswerte der Kalibrierung. Bitte "
                                   "calibrate wiederholen und den Anzeigewert eingeben oder mit --offset-reading "
                                   "und --gain-reading angeben."));
        });
    }
    return true;
}

// --- the run ---------------------------------------------------------------

void CliSession::startRun(int task)
{
    uncaughtFailure_.clear();
    portMessages_.clear();
    run_->start(ProgrammingTask(task));
    run_->weiter();
}

void CliSession::afterTimers(std::function<void()> next)
{
    if (run_->timersPending())
        afterTimers_ = std::move(next);
    else
        next();
}

void CliSession::runFinished(int outcomeValue)
{
    if (finished_)
        return;
    const auto outcome = RunOutcome(outcomeValue);
    if (outcome == RunOutcome::Abandoned)
        return; // errorRaised has reported it
    const bool wasWrite = cycle_->expectedCount() == WriteExpectedCount;

    if (phase_ == Phase::VerifyRead) {
        if (outcome != RunOutcome::Succeeded) {
            failFromVerdict(QString::fromUtf8("beim Zurücklesen nach dem Schreiben"));
            return;
        }
        verifyReadDone();
        return;
    }

    if (outcome != RunOutcome::Succeeded) {
        if (wasWrite) {
            result_.words = run_->wordsRead();
            result_.written = run_->block().words;
            result_.writeBroken = true;
            if (haveFileSettings_ || options_.command == CliCommand::Write)
                result_.configuration = settings_.configuration;
        }
        failFromVerdict(wasWrite ? QStringLiteral("beim Schreiben") : QStringLiteral("beim Lesen"));
        return;
    }

    switch (options_.command) {
    case CliCommand::Read:
    case CliCommand::Verify:
        readDone();
        break;
    case CliCommand::Write:
    case CliCommand::Calibrate:
        writeDone();
        break;
    case CliCommand::Ports:
        break;
    }
}

void CliSession::readDone()
{
    const ParameterWords words = run_->wordsRead();
    result_.words = words;
    result_.message = result_.details.isEmpty() ? QString() : result_.details.last();

    // The device's configuration on what the device does not hold.
    MeterConfiguration device = settings_.configuration;
    Feedback fb;
    try {
        DecodeParameterBlock(words, device, fb);
    } catch (const ConversionError& e) {
        fail(CliOutcome::FileError, e.message(), fileHint());
        return;
    }
    result_.configuration = device;

    if (options_.command == CliCommand::Verify) {
        // What a write of the file would send: its configuration encoded onto
        // the words read, with no calibration in this run.
        DeviceParameterBlock expected;
        expected.words = words;
        try {
            expected.EncodeParameterBlock(settings_.configuration);
        } catch (const ConversionError& e) {
            fail(CliOutcome::FileError, e.message(), fileHint());
            return;
        }
        result_.differences = wordDifferences(words, expected.words);
        if (!result_.differences.isEmpty()) {
            fail(CliOutcome::Differences,
                 QString::fromUtf8("Gerät und %1 unterscheiden sich in %2 von 16 Wörtern")
                     .arg(options_.file)
                     .arg(result_.differences.size()),
                 QString::fromUtf8("„qmz4824 write %1 --port %2“ programmiert die Datei.").arg(options_.file,
                                                                                            options_.port));
            return;
        }
        result_.message = QString::fromUtf8("Gerät und %1 stimmen überein").arg(options_.file);
        finish();
        return;
    }

    if (!options_.out.isEmpty()) {
        try {
            writeSettingsFile(options_.out, CollectSettingsLines(device, settings_.port));
        } catch (const SettingsFileError& e) {
            fail(CliOutcome::FileError, e.message(),
                 QString::fromUtf8("Bitte einen beschreibbaren Pfad für --out angeben."));
            return;
        }
        result_.details << QString::fromUtf8("Einstellung gespeichert in %1").arg(options_.out);
    }
    finish();
}

void CliSession::writeDone()
{
    result_.words = run_->wordsRead();
    result_.written = run_->block().words;
    result_.configuration = settings_.configuration;
    result_.message = result_.details.isEmpty() ? QString() : result_.details.last();
    const bool verify = options_.command == CliCommand::Write && !options_.noVerify;
    // The run switches the meter off and on again so that it restarts with
    // what was written; only then is it read back (or the program ends).
    afterTimers([this, verify] {
        if (!verify) {
            finish();
            return;
        }
        phase_ = Phase::VerifyRead;
        startRun(int(ProgrammingTask::ReadOnly));
    });
}

void CliSession::verifyReadDone()
{
    result_.readBack = run_->wordsRead();
    result_.differences = wordDifferences(*result_.readBack, *result_.written);
    if (!result_.differences.isEmpty()) {
        fail(CliOutcome::Differences,
             QString::fromUtf8("Das Zurücklesen zeigt %1 von 16 Wörtern anders als geschrieben")
                 .arg(result_.differences.size()),
             QString::fromUtf8("Das Gerät hat die Parameter nicht übernommen: bitte write wiederholen; bleibt der "
                               "Unterschied, ist das Gerät auszusortieren."));
        return;
    }
    result_.details << QString::fromUtf8("Zurückgelesen: alle 16 Wörter wie geschrieben");
    finish();
}

// --- calibration readings --------------------------------------------------

void CliSession::calibrationPrompted(int stepValue)
{
    const auto step = RunStep(stepValue);
    const bool offset = step == RunStep::OffsetReading;
    if (offset && !haveFileSettings_) {
        // No file: the configuration the gain step encodes is the device's.
        Feedback fb;
        try {
            DecodeParameterBlock(run_->wordsRead(), settings_.configuration, fb);
        } catch (const ConversionError& e) {
            fail(CliOutcome::FileError, e.message(), fileHint());
            return;
        }
    }
    const QString given = offset ? options_.offsetReading : options_.gainReading;
    const QString title = offset ? QStringLiteral("Offset-Abgleich") : QString::fromUtf8("Verstärkungs-Abgleich");
    if (!given.isEmpty()) {
        result_.details << QStringLiteral("%1: Anzeigewert %2").arg(title, given);
        afterTimers([this, given] { giveReading(given); });
        return;
    }
    if (!env_.input) {
        fail(CliOutcome::ReadingMissing, QString::fromUtf8("Kein Anzeigewert für den %1").arg(title),
             QString::fromUtf8("Bitte --offset-reading und --gain-reading angeben."));
        return;
    }
    if (env_.prompt) {
        // The wizard's instructions, as the run wrote them.
        const QStringList info = run_->infoLines();
        for (const QString& line : info)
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
            *env_.prompt << QString::fromUtf8("Anzeige des simulierten Messgeräts: %1\n")
                                .arg(env_.simulated->displayText());
        *env_.prompt << QStringLiteral("Anzeige: ");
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
    if (!parseReal(line)) {
        // Enter takes and confirms at once here, so a typing error is asked
        // again instead of counting as 0.
        if (env_.prompt) {
            *env_.prompt << QStringLiteral("Eingabefehler\nAnzeige: ");
            env_.prompt->flush();
        }
        waitingForLine_ = true;
        env_.input->requestLine();
        return;
    }
    result_.details << QStringLiteral("Anzeigewert %1").arg(line.trimmed());
    afterTimers([this, line] { giveReading(line); });
}

void CliSession::giveReading(const QString& text)
{
    if (finished_)
        return;
    run_->takeReading(text);
    run_->confirmReading();
}

// --- results ---------------------------------------------------------------

void CliSession::failFromVerdict(const QString& context)
{
    const QString name = lines_->portName;
    if (!uncaughtFailure_.isEmpty()) {
        // The line control's lines: "<port> kann nicht geöffnet werden",
        // "(eventuell bereits belegt)" and, when the port knows it, the cause
        // with its remedy.
        QStringList message = portMessages_;
        QString hint;
        if (!message.isEmpty() && message.last().startsWith(QStringLiteral("Ursache:")))
            hint = message.takeLast();
        if (message.isEmpty())
            message << uncaughtFailure_;
        if (hint.isEmpty())
            hint = QString::fromUtf8("Bitte prüfen, ob %1 vorhanden ist, nicht von einem anderen Programm belegt "
                                     "wird und Lese- und Schreibrecht besteht; dann den Befehl wiederholen.")
                       .arg(name);
        fail(CliOutcome::PortUnavailable, message.join(QLatin1Char(' ')), hint);
        return;
    }
    const ReplyVerdict& verdict = run_->lastVerdict();
    const QString line = verdict.lines.isEmpty() ? QString() : verdict.lines.last();
    switch (verdict.fault) {
    case ReplyFault::NoInterface:
        fail(CliOutcome::NoInterface, QStringLiteral("%1 (%2)").arg(line, context),
             QString::fromUtf8("Bitte prüfen, ob das Programmierinterface an %1 angeschlossen ist und Strom hat "
                               "(richtige Schnittstelle?); dann den Befehl wiederholen.")
                 .arg(name));
        return;
    case ReplyFault::NoMeter:
        fail(CliOutcome::MeterSilent, QStringLiteral("%1 (%2)").arg(line, context),
             QString::fromUtf8("Das Interface antwortet, das Messgerät nicht: bitte das Messgerät richtig in das "
                               "Interface stecken und den Befehl wiederholen."));
        return;
    case ReplyFault::None:
    case ReplyFault::ByteCount:
        break;
    }
    QString message = QString::fromUtf8("%1 (%2: %3 von %4 Bytes empfangen)")
                          .arg(line, context)
                          .arg(cycle_->receiveBuffer().count())
                          .arg(cycle_->expectedCount());
    QString hint = QString::fromUtf8("Bitte Kabel und Stecker prüfen und den Befehl wiederholen.");
    if (result_.writeBroken) {
        message = QString::fromUtf8("Übertragung beim Schreiben abgebrochen: ") + message;
        hint = QString::fromUtf8("Das Gerät hält möglicherweise unvollständige Parameter. Die Wörter vor dem "
                                 "Schreiben stehen in der Ausgabe (words) und im Protokoll (--log); bitte "
                                 "Verbindung prüfen und den Befehl wiederholen.");
    }
    fail(CliOutcome::TransferFailed, message, hint);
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

void CliSession::finish()
{
    if (finished_)
        return;
    finished_ = true;
    emit finished();
}

// --- the program's entry -----------------------------------------------------

int runCliCommand(const CliOptions& options, QTextStream& out, QTextStream& err)
{
    CliResult result;
    if (options.command == CliCommand::Ports) {
        result = listPortsResult();
    } else {
        RealClock clock;
        DescriptorReadingInput input(0);
        CliSession session(options, {&clock, nullptr, &input, &err});
        QEventLoop loop;
        QObject::connect(&session, &CliSession::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        session.start();
        if (!session.isFinished())
            loop.exec();
        result = session.result();
    }

    if (!options.log.isEmpty()) {
        const QDateTime now = QDateTime::currentDateTime();
        QString error;
        if (!appendLogRecord(options.log, logRecord(result, now.toOffsetFromUtc(now.offsetFromUtc())), &error)
            && result.outcome == CliOutcome::Ok) {
            result.outcome = CliOutcome::FileError;
            result.message = error;
            result.hint = QString::fromUtf8("Der Lauf selbst war erfolgreich; nur sein Protokoll fehlt.");
        }
    }

    if (options.json)
        out << QString::fromUtf8(QJsonDocument(resultJson(result)).toJson(QJsonDocument::Indented));
    else
        out << resultText(result);
    out.flush();
    err << errorText(result);
    err.flush();
    return exitCode(result.outcome);
}
