/*
 * Runs the command line's commands over several ports at once: a gang run, where each port does
 * its job once, and a station, where each port keeps programming units as they are put on.
 * runGangCommand first checks the station's settings file and the log file, so a bad one stops the
 * command before any port is touched. It then picks a display mode and builds a GangRun or
 * StationRun from one JobOptions per port. GangResults hooks a CliSession onto every job the run
 * hands out, which collects each port's results and the sentences for their causes. GangDisplay
 * draws each PortState change using those sentences; when the event loop ends, the results are
 * combined into one exit code and printed as JSON, events, error lines or a text summary.
 */
#include "cli/cli_gang.h"

#include "presentation/job_texts.h"

#include "cli/cli_session.h"
#include "cli/logging.h"
#include "cli/serial_source.h"
#include "config/settings_check.h"
#include "config/settings_file.h"
#include "link/clock.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "presentation/job_texts.h"
#include "presentation/phase_texts.h"
#include "presentation/shown_text.h"
#include "production/station_run.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <optional>

// The highest exit code among the results, or 0 for an empty list; for example, codes 0, 3 and 1
// give 3.
int combinedExitCode(const QList<CliResult>& results)
{
    int code = 0;
    for (const CliResult& r : results)
        code = std::max(code, exitCode(r));
    return code;
}

// Takes the outcome of the first result whose exit code is strictly higher than all before it, so
// ties keep the earlier result. If every exit code is 0, the answer stays Ok whatever the outcomes
// say, and an empty list also gives Ok.
CliOutcome combinedOutcome(const QList<CliResult>& results)
{
    CliOutcome outcome = CliOutcome::Ok;
    int code = 0;
    for (const CliResult& r : results)
        if (exitCode(r) > code) {
            code = exitCode(r);
            outcome = r.outcome;
        }
    return outcome;
}

namespace {

// A port's options: a unit of the station is a write.
CliOptions unitOptions(const CliOptions& options, const PortTarget& target)
{
    // forTarget narrows the options to this one port; a station's unit is a single write, so every
    // per-port session and job runs as a write.
    CliOptions o = options.forTarget(target);
    if (o.command == CliCommand::Station)
        o.command = CliCommand::Write;
    return o;
}

} // namespace

std::vector<JobOptions> gangJobOptions(const CliOptions& options)
{
    // The jobs are in target order, so a job's index is the port index that bind, unitDone and
    // message use later.
    std::vector<JobOptions> jobs;
    for (const PortTarget& t : options.targets)
        jobs.push_back(jobOptions(unitOptions(options, t)));
    return jobs;
}

// --- the results -------------------------------------------------------------

namespace {

// The key joins the outcome name, the cause code and the cause arguments as compact JSON. The same
// cause with different arguments therefore gets its own sentence, and the session's finished
// handler and the display look up the same key.
QString factKey(JobOutcome outcome, const RecordFact& cause)
{
    return outcomeName(outcome) + QLatin1Char(' ') + cause.code + QLatin1Char(' ')
           + QString::fromUtf8(QJsonDocument(cause.args).toJson(QJsonDocument::Compact));
}

} // namespace

// Per-port bookkeeping. It is held by unique_ptr, so its address stays fixed for the lambdas in
// bind that capture it by reference.
struct GangResults::Port {
    std::unique_ptr<CliSession> session;
    CliResult last;                   // the last unit's (several ports: the port's) result
    QHash<QString, QString> messages; // the sentences of the causes this port's jobs told
};

// ports_ gets one entry per target before the binder is set, because bind indexes ports_ directly
// by the port number the run passes in.
GangResults::GangResults(const CliOptions& options, GangRun& run, QObject* parent) : QObject(parent), options_(options)
{
    for (qsizetype i = 0; i < options_.targets.size(); ++i)
        ports_.push_back(std::make_unique<Port>());
    run.setJobBinder([this](int port, UnitJob& job, bool probe) { bind(port, job, probe); });
}

// Besides the binder, a station also records each finished unit. station_ makes results() return
// the per-unit list instead of one result per port.
GangResults::GangResults(const CliOptions& options, StationRun& run, QObject* parent)
    : QObject(parent), options_(options), station_(true)
{
    for (qsizetype i = 0; i < options_.targets.size(); ++i)
        ports_.push_back(std::make_unique<Port>());
    run.setJobBinder([this](int port, UnitJob& job, bool probe) { bind(port, job, probe); });
    connect(&run, &StationRun::unitDone, this, &GangResults::unitDone);
}

GangResults::~GangResults() = default;

// Called by the run for each job it starts on a port, probes included. Each call replaces the
// port's previous session with a new one built from that port's options.
void GangResults::bind(int port, UnitJob& job, bool probe)
{
    Port& p = *ports_[size_t(port)];
    CliOptions o = unitOptions(options_, options_.targets.at(port));
    if (probe) {
        // A probe is a read on its own: nothing is written, nothing recorded.
        o.command = CliCommand::Read;
        o.file.clear();
        o.noRecord = true;
        o.db.clear();
        o.log.clear();
        o.trace.clear();
    }
    p.session = std::make_unique<CliSession>(o, CliSession::Environment{});
    CliSession* session = p.session.get();
    // A probe still stores its cause sentence, so the display can explain a probe's failure. Only
    // real jobs overwrite last, so a probe never replaces a unit's result.
    connect(session, &CliSession::finished, this, [this, session, &p, &job, probe] {
        const JobVerdict& v = job.verdict();
        p.messages.insert(factKey(v.outcome, v.cause), session->result().message);
        if (!probe)
            p.last = session->result();
    });
    // The finished connection is made before follow, so a session that ends early is still
    // recorded.
    session->follow(job);
}

// Appends whatever last holds for the port when the run reports the unit done, in the order the
// units finish.
void GangResults::unitDone(int port)
{
    units_ << ports_[size_t(port)]->last;
}

QList<CliResult> GangResults::results() const
{
    // A station returns one result per finished unit in completion order; a gang returns one per
    // port in target order, including ports whose last is still default.
    if (station_)
        return units_;
    QList<CliResult> out;
    for (const auto& p : ports_)
        out << p->last;
    return out;
}

QString GangResults::message(int port, const PortState& state) const
{
    // An out-of-range port or a key never stored gives an empty string.
    if (port < 0 || size_t(port) >= ports_.size())
        return QString();
    return ports_[size_t(port)]->messages.value(factKey(state.outcome, state.cause));
}

// --- presenting ------------------------------------------------------------------

namespace {

QString unitsText(int n)
{
    // Singular for exactly one unit, otherwise the plural with the number.
    return n == 1 ? QCoreApplication::translate("CliGang", "1 Gerät")
                  : QCoreApplication::translate("CliGang", "%1 Geräte").arg(n);
}

// `message`: the sentence of the state's cause.
QString stateText(const PortState& s, const QString& message, bool station)
{
    // Builds one port's line text from its stage. Failures show the outcome name followed by the
    // cause sentence passed in as message.
    QString text;
    switch (s.stage) {
    case PortState::Stage::Waiting:
        text = QCoreApplication::translate("CliGang", "wartet auf ein Gerät");
        break;
    case PortState::Stage::Working:
        // The percent is right-aligned in three characters, so 5 becomes "  5" and the column does
        // not jump as the number grows.
        text = QStringLiteral("%1 %2 %").arg(phaseLiveText(s.phase)).arg(s.percent, 3);
        break;
    case PortState::Stage::Passed:
        text = QStringLiteral("ok");
        break;
    case PortState::Stage::Failed:
    case PortState::Stage::StationProblem:
    case PortState::Stage::Refused:
        text = QStringLiteral("%1: %2").arg(outcomeName(s.outcome), message);
        break;
    case PortState::Stage::Interrupted:
        text = QCoreApplication::translate("CliGang", "unterbrochen");
        break;
    case PortState::Stage::NeedsSerial:
        text = QCoreApplication::translate("CliGang", "Seriennummer scannen");
        break;
    case PortState::Stage::Removing:
        text = QCoreApplication::translate("CliGang", "fertig, bitte Gerät abnehmen");
        break;
    case PortState::Stage::PortProblem:
        text = QStringLiteral("%1: %2").arg(outcomeName(s.outcome), message);
        break;
    case PortState::Stage::Stopped:
        text = QCoreApplication::translate("CliGang", "angehalten");
        break;
    }
    // On a station, a unit still on the port is marked for removal in every stage except Working;
    // every station line then gets its unit counts appended.
    if (station && s.unitOn && s.stage != PortState::Stage::Working)
        text += QCoreApplication::translate("CliGang", " – Gerät abnehmen");
    if (station)
        text += QCoreApplication::translate("CliGang", "  (%1: %2 ok, %3 Fehler)")
                    .arg(unitsText(s.units))
                    .arg(s.passed)
                    .arg(s.failed);
    return text;
}

// The live lines on a terminal, the event lines elsewhere, or JSON lines.
class GangDisplay {
public:
    // Live redraws all ports in place; Lines prints one line per change; Events prints JSON
    // objects; Quiet prints nothing per port.
    enum class Mode { Live, Lines, Events, Quiet };

    GangDisplay(QTextStream& out, Mode mode, bool station) : out_(out), mode_(mode), station_(station) {}

    // Where the sentences of the ports' causes come from, while a run is shown.
    void setResults(const GangResults* results) { results_ = results; }

    // index is the port whose state changed, and states holds every port's current state.
    void show(const std::vector<PortState>& states, int index)
    {
        const PortState& s = states[size_t(index)];
        switch (mode_) {
        case Mode::Quiet:
            return;
        case Mode::Live: {
            // The name column is as wide as the longest port name plus " (unit)", where 3 counts
            // the space and the two brackets. For example, COM1 with unit A7 gives 4 + 2 + 3 = 9.
            int width = 0;
            for (const PortState& p : states)
                width = std::max<int>(width, int(escapedText(p.port).size()
                                                 + (p.unit.isEmpty() ? 0 : escapedText(p.unit).size() + 3)));
            // After the first drawing, the ANSI cursor-up sequence moves back over the whole
            // block, so the ports' lines are overwritten instead of appended.
            if (drawn_)
                out_ << "\033[" << states.size() << 'A';
            for (size_t j = 0; j < states.size(); ++j) {
                const PortState& p = states[j];
                QString name = p.unit.isEmpty() ? p.port : QStringLiteral("%1 (%2)").arg(p.port, p.unit);
                // Carriage return and erase-to-end-of-line clear what was drawn there before, so a
                // shorter new text leaves no old characters behind.
                out_ << "\r\033[K" << escapedText(name).leftJustified(width) << "  "
                     << escapedLines(stateText(p, message(int(j), p), station_)) << '\n';
            }
            drawn_ = true;
            out_.flush();
            return;
        }
        case Mode::Lines: {
            // One line per change of stage or phase (not per percent).
            const QString key = stageName(s.stage) + phaseEventName(s.phase) + QString::number(s.units)
                                + QString::number(int(s.unitOn)) + s.unit;
            // The key always contains digits, so it is never empty. The first state of a port
            // never matches the empty default of last_ and is always printed.
            if (last_.value(index) == key)
                return;
            last_[index] = key;
            QString text = stateText(s, message(index, s), station_);
            // A working port's line shows only the phase, because the key leaves out the percent
            // and a figure would soon be out of date.
            if (s.stage == PortState::Stage::Working)
                text = phaseLiveText(s.phase);
            out_ << '[' << escapedText(s.port) << "] " << escapedLines(text) << '\n';
            out_.flush();
            return;
        }
        // percent / 10 puts values into buckets, so 37 and 39 give the same key and 40 gives a new
        // one.
        case Mode::Events: {
            // Progress in steps of 10 %, every other change as it comes.
            const QString key = stageName(s.stage) + phaseEventName(s.phase) + QString::number(s.percent / 10)
                                + QString::number(s.units) + QString::number(int(s.unitOn)) + s.unit
                                + QString::number(s.stationProblems);
            if (last_.value(index) == key)
                return;
            last_[index] = key;
            QJsonObject o{{QStringLiteral("event"), QStringLiteral("port")},
                          {QStringLiteral("port"), s.port},
                          {QStringLiteral("stage"), stageName(s.stage)},
                          {QStringLiteral("phase"), phaseEventName(s.phase)},
                          {QStringLiteral("percent"), s.percent}};
            if (!s.unit.isEmpty())
                o.insert(QStringLiteral("unit"), s.unit);
            // Only stages that end a job carry a result and its message.
            if (stageHasEnding(s.stage)) {
                o.insert(QStringLiteral("result"), outcomeName(s.outcome));
                o.insert(QStringLiteral("message"), message(index, s));
            }
            if (s.earlierRunCut)
                o.insert(QStringLiteral("mayBeUnfinished"), true);
            // insert replaces any message set above, so a port waiting for a serial number always
            // asks for a scan.
            if (s.stage == PortState::Stage::NeedsSerial)
                o.insert(QStringLiteral("message"), QCoreApplication::translate("CliGang", "Seriennummer scannen"));
            if (station_) {
                o.insert(QStringLiteral("attempt"), s.attempt);
                o.insert(QStringLiteral("unitOn"), s.unitOn);
                o.insert(QStringLiteral("units"), s.units);
                o.insert(QStringLiteral("passed"), s.passed);
                o.insert(QStringLiteral("failed"), s.failed);
                o.insert(QStringLiteral("interrupted"), s.interrupted);
                o.insert(QStringLiteral("stationProblems"), s.stationProblems);
            }
            event(o);
            return;
        }
        }
    }

    // A line of its own between the ports' lines: where the history's
    // records stand.
    void note(const QString& text)
    {
        // Notes only make sense next to human-readable lines; JSON event output and quiet mode
        // skip them.
        if (mode_ != Mode::Lines && mode_ != Mode::Live)
            return;
        out_ << text << '\n';
        out_.flush();
        drawn_ = false; // the live lines are drawn again below it
    }

    void event(const QJsonObject& o)
    {
        out_ << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) << '\n';
        out_.flush();
    }

    Mode mode() const { return mode_; }

private:
    // Empty while no results are attached, which is the case before setResults and after
    // setResults(nullptr).
    QString message(int index, const PortState& s) const { return results_ ? results_->message(index, s) : QString(); }

public:
private:
    QTextStream& out_;
    Mode mode_;
    bool station_;
    const GangResults* results_ = nullptr;
    bool drawn_ = false;
    QHash<int, QString> last_;
};

// The live display uses ANSI escape codes, so it needs standard output on a terminal and a TERM
// that is set and not "dumb".
bool isTerminal()
{
    const QByteArray term = qgetenv("TERM");
    return standardStreamIsTerminal(StandardStream::Output) && !term.isEmpty() && term != "dumb";
}

// Appends each result's log line; a failure is told on `err` with the line.
int appendLogs(const CliOptions& options, const QList<CliResult>& results, QTextStream& err)
{
    // Without a log file, nothing is written and the code is 0.
    if (options.log.isEmpty())
        return 0;
    int code = 0;
    for (const CliResult& r : results) {
        // Each record is stamped with the current local time and its UTC offset at that moment.
        const QDateTime now = QDateTime::currentDateTime();
        const QJsonObject record = logRecord(r, now.toOffsetFromUtc(now.offsetFromUtc()));
        QString error;
        if (!appendLogRecord(options.log, record, &error)) {
            err << "qmz4824: " << error << '\n'
                << QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)) << '\n';
            // A failed append does not stop the loop; the record is printed on err so it is not
            // lost, and the code becomes the file-error code.
            code = exitCode(CliOutcome::FileError);
        }
    }
    err.flush();
    return code;
}

} // namespace

// For example, three results with one failure give "2 von 3 …" followed by one indented line for
// the failed port.
QString gangSummary(const QList<CliResult>& results)
{
    int ok = 0;
    for (const CliResult& r : results)
        if (r.outcome == CliOutcome::Ok)
            ++ok;
    QString text =
        QCoreApplication::translate("CliGang", "%1 von %2 Geräten erfolgreich\n").arg(ok).arg(results.size());
    for (const CliResult& r : results)
        if (r.outcome != CliOutcome::Ok)
            text += QStringLiteral("  %1: %2 – %3\n")
                        .arg(escapedText(r.port), outcomeName(r.outcome), escapedLines(r.message));
    return text;
}

namespace {

// Results are counted as passed, interrupted, or failed for all the rest. For example, 5 results
// with 3 ok and 1 interrupted give failed 1.
QJsonObject gangJson(const CliOptions& options, const QList<CliResult>& results)
{
    QJsonArray reports;
    int ok = 0;
    int interrupted = 0;
    for (const CliResult& r : results) {
        reports.append(resultJson(r));
        ok += r.outcome == CliOutcome::Ok ? 1 : 0;
        interrupted += r.outcome == CliOutcome::Interrupted ? 1 : 0;
    }
    // A unit stopped in the middle is neither passed nor failed.
    return QJsonObject{{QStringLiteral("schema"), QStringLiteral("qmz4824-gang/3")},
                       {QStringLiteral("command"), commandName(options.command)},
                       {QStringLiteral("result"), outcomeName(combinedOutcome(results))},
                       {QStringLiteral("units"), results.size()},
                       {QStringLiteral("passed"), ok},
                       {QStringLiteral("failed"), results.size() - ok - interrupted},
                       {QStringLiteral("interrupted"), interrupted},
                       {QStringLiteral("reports"), reports}};
}

} // namespace

// The station's settings file, checked once before it starts: a file that
// cannot be programmed would fail every unit put on. A German message, or
// "" when the file is fine.
QString stationFileProblem(const QString& file)
{
    // readSettingsFile reports an unreadable file by throwing SettingsFileError, and its message
    // is returned as the problem.
    try {
        const QStringList lines = readSettingsFile(file);
        if (const std::optional<SettingsProblem> problem = checkSettingsForProgramming(lines))
            return QCoreApplication::translate("CliGang", "%1 ist nicht programmierbar: %2")
                .arg(file, problem->message);
    } catch (const SettingsFileError& e) {
        return e.message();
    }
    return QString();
}

namespace {

// The ports' results when the log file cannot be opened for appending (each
// session refuses before its job starts), or none when it can.
std::optional<QList<CliResult>> logRefused(const CliOptions& options)
{
    // With no log configured, or a log that opens for appending, there is nothing to refuse.
    QString reason;
    if (options.log.isEmpty() || openOutputFile(options.log, true, &reason))
        return std::nullopt;
    QList<CliResult> results;
    for (const PortTarget& t : options.targets) {
        // Each port's own session produces its refusal, so the results carry the same wording and
        // codes as a normal run.
        CliSession session(unitOptions(options, t), CliSession::Environment{});
        session.start(); // ends at once at the log's check
        results << session.result();
    }
    return results;
}

} // namespace

// The order matters: station file, then log, then serial source, then holding the ports. Every
// check that can fail runs before any port is held or started.
int runGangCommand(const CliOptions& options, QTextStream& out, QTextStream& err)
{
    RealClock clock;
    const bool station = options.command == CliCommand::Station;
    if (station) {
        // A station with an unprogrammable file gives a single result for the whole command, with
        // a hint to fix the file in the window.
        if (const QString problem = stationFileProblem(options.file); !problem.isEmpty()) {
            CliResult r;
            r.command = commandName(options.command);
            r.port = options.port;
            r.file = options.file;
            r.outcome = CliOutcome::FileError;
            r.message = problem;
            r.hint = QCoreApplication::translate(
                "CliGang", "Bitte die Datei im Programmfenster laden, korrigieren und speichern; die "
                           "Station wurde nicht gestartet.");
            // In JSON mode the result goes to standard output, and the error text still goes to
            // standard error.
            if (options.json)
                out << QString::fromUtf8(QJsonDocument(resultJson(r)).toJson(QJsonDocument::Indented));
            out.flush();
            err << errorText(r);
            err.flush();
            return exitCode(r);
        }
    }
    if (const std::optional<QList<CliResult>> refused = logRefused(options)) {
        // The log cannot take the results: no port is touched.
        for (const CliResult& r : *refused)
            err << errorText(r);
        err.flush();
        if (options.json)
            out << QString::fromUtf8(QJsonDocument(gangJson(options, *refused)).toJson(QJsonDocument::Indented));
        else if (!station && !options.quiet)
            out << gangSummary(*refused);
        out.flush();
        return combinedExitCode(*refused);
    }
    // Precedence: JSON, then events, then quiet, then live (only on a terminal with progress
    // allowed), and lines otherwise.
    GangDisplay::Mode mode = GangDisplay::Mode::Lines;
    if (options.json)
        mode = GangDisplay::Mode::Quiet;
    else if (options.events)
        mode = GangDisplay::Mode::Events;
    else if (options.quiet)
        mode = GangDisplay::Mode::Quiet;
    else if (isTerminal() && !options.noProgress)
        mode = GangDisplay::Mode::Live;
    GangDisplay display(out, mode, station);
    // Interrupt, terminate and hang-up all end the run the same way: a station stops and a gang is
    // interrupted.
    SignalWatcher signalWatcher({InterruptSignal, TerminationSignal, HangUpSignal});
    QEventLoop loop;
    QList<CliResult> results;
    std::vector<PortState> states;
    OutboxStatus history;

    if (station) {
        StationRun run(gangJobOptions(options), {&clock, {}});
        run.setRequireSerial(options.requireSerial);
        std::unique_ptr<SerialSource> serials;
        if (!options.serials.isEmpty()) {
            serials = std::make_unique<SerialSource>();
            QString reason;
            // An unreadable serial-number source ends the command before any port is held.
            if (!serials->open(options.serials, &reason)) {
                CliResult r;
                r.command = commandName(options.command);
                r.port = options.port;
                r.file = options.serials;
                r.outcome = CliOutcome::FileError;
                r.message = QCoreApplication::translate("CliGang", "Die Seriennummern aus %1 können nicht gelesen "
                                                                   "werden: %2")
                                .arg(options.serials, reason);
                err << errorText(r);
                err.flush();
                return exitCode(r);
            }
            // Each serial number read from the source is queued on the station run.
            QObject::connect(serials.get(), &SerialSource::serialRead, &run, &StationRun::queueSerial);
        }
        // collected must outlive the run's signals, because its address is given to the display
        // and captured by the lambdas below.
        GangResults collected(options, run);
        display.setResults(&collected);
        QObject::connect(&run, &StationRun::changed, &run, [&](int i) { display.show(run.states(), i); });
        // GangResults connected its own unitDone slot in its constructor, before this connection.
        // Qt calls direct slots in connection order, so the unit's result is already the list's
        // last entry here.
        QObject::connect(&run, &StationRun::unitDone, &run, [&](int) {
            const CliResult r = collected.results().last();
            // A station logs each unit as soon as it ends, not at the end of the run.
            appendLogs(options, {r}, err);
            if (mode == GangDisplay::Mode::Events) {
                QJsonObject o = resultJson(r);
                o.insert(QStringLiteral("event"), QStringLiteral("unit"));
                display.event(o);
            }
        });
        // In events mode, every history change becomes an event; otherwise it is printed as a
        // note, with a reachable-and-complete sentence when the status text is empty.
        QObject::connect(&run, &StationRun::historyChanged, &run, [&] {
            const OutboxStatus& h = run.historyStatus();
            const QString text = historyStatusText(h);
            if (mode == GangDisplay::Mode::Events)
                display.event(QJsonObject{{QStringLiteral("event"), QStringLiteral("history")},
                                          {QStringLiteral("reachable"), h.reachable},
                                          {QStringLiteral("waiting"), h.waiting},
                                          {QStringLiteral("message"), text}});
            else if (!text.isEmpty())
                display.note(text);
            else
                display.note(QCoreApplication::translate("CliGang", "Verlaufsdatenbank erreichbar – alle "
                                                                    "Datensätze eingetragen"));
        });
        QObject::connect(&signalWatcher, &SignalWatcher::signalled, &run, &StationRun::stop);
        // Queued, so the quit reaches the loop through the event queue instead of from inside the
        // run's own finished emission.
        QObject::connect(&run, &StationRun::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        if (mode == GangDisplay::Mode::Lines || mode == GangDisplay::Mode::Live) {
            out << QCoreApplication::translate("CliGang",
                                               "Station mit %1 Schnittstellen: Geräte aufstecken; Strg+C beendet.\n")
                       .arg(options.targets.size());
            out.flush();
        }
        // Every port for the whole run, or none: a port another station or
        // command holds ends the station before it starts.
        if (const QList<int> refused = run.holdPorts(); !refused.isEmpty()) {
            for (int i : refused)
                err << QStringLiteral("qmz4824 station: ") << jobCauseText(run.states()[size_t(i)].cause) << '\n';
            err.flush();
            CliResult r;
            r.outcome = CliOutcome::PortUnavailable;
            // A fresh CliResult whose outcome is PortUnavailable gives that outcome's exit code.
            return exitCode(r);
        }
        run.start();
        // Shown after start, once the ports' states tell whether an earlier run on them was cut
        // off.
        if (mode == GangDisplay::Mode::Lines || mode == GangDisplay::Mode::Live)
            for (const PortState& s : run.states())
                if (s.earlierRunCut)
                    display.note(QStringLiteral("[%1] ").arg(s.port)
                                 + QCoreApplication::translate("CliGang", "Gerät möglicherweise unvollständig "
                                                                          "programmiert – prüfen"));
        // Serial numbers start flowing only after the run has started.
        if (serials)
            serials->start();
        // A run that already finished during start never enters the loop, which would otherwise
        // wait for a quit that has already passed.
        if (!run.isFinished())
            loop.exec();
        results = collected.results();
        states = run.states();
        history = run.historyStatus();
        // collected goes out of scope at the end of this block while display lives on, so the
        // pointer is cleared; the final summary uses only display.event.
        display.setResults(nullptr);
    } else {
        GangRun run(gangJobOptions(options), {&clock, {}});
        GangResults collected(options, run);
        display.setResults(&collected);
        QObject::connect(&run, &GangRun::changed, &run, [&](int i) { display.show(run.states(), i); });
        // A gang is interrupted rather than stopped, and each port's session then reports its own
        // interrupted result.
        QObject::connect(&signalWatcher, &SignalWatcher::signalled, &run, &GangRun::interrupt);
        QObject::connect(&run, &GangRun::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        run.start();
        if (!run.isFinished())
            loop.exec();
        results = collected.results();
        states = run.states();
        display.setResults(nullptr);
    }

    int code = combinedExitCode(results);
    // A gang logs all results only at the end, and a failed log append can raise the exit code; a
    // station logged its units along the way.
    if (!station)
        code = std::max(code, appendLogs(options, results, err));
    if (options.json) {
        QJsonObject o = gangJson(options, results);
        // Station JSON adds each port's counts, and the history status only when records were
        // spooled.
        if (station) {
            QJsonArray ports;
            for (const PortState& s : states)
                ports.append(QJsonObject{{QStringLiteral("port"), s.port},
                                         {QStringLiteral("units"), s.units},
                                         {QStringLiteral("passed"), s.passed},
                                         {QStringLiteral("failed"), s.failed},
                                         {QStringLiteral("interrupted"), s.interrupted},
                                         {QStringLiteral("stationProblems"), s.stationProblems}});
            o.insert(QStringLiteral("ports"), ports);
            if (history.spooled)
                o.insert(QStringLiteral("history"), QJsonObject{{QStringLiteral("reachable"), history.reachable},
                                                                {QStringLiteral("waiting"), history.waiting}});
        }
        out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
    } else if (mode == GangDisplay::Mode::Events) {
        QJsonObject o = gangJson(options, results);
        // The events summary leaves out the reports, because each unit's result was already sent
        // as its own event.
        o.remove(QStringLiteral("reports"));
        o.insert(QStringLiteral("event"), QStringLiteral("summary"));
        display.event(o);
    } else if (options.quiet) {
        // Only the failures, on standard error.
        for (const CliResult& r : results)
            if (r.outcome != CliOutcome::Ok)
                err << errorText(r);
        err.flush();
    } else if (station) {
        // A station's text summary puts outstanding history records on standard error, then lists
        // the total and each port's counts.
        if (const QString waiting = historyStatusText(history); !waiting.isEmpty())
            err << waiting << '\n';
        out << QCoreApplication::translate("CliGang", "Station beendet: %1\n").arg(unitsText(int(results.size())));
        for (const PortState& s : states)
            out << QCoreApplication::translate("CliGang", "  %1: %2, %3 erfolgreich, %4 fehlgeschlagen\n")
                       .arg(escapedText(s.port), unitsText(s.units))
                       .arg(s.passed)
                       .arg(s.failed);
    } else {
        out << gangSummary(results);
    }
    out.flush();
    return code;
}
