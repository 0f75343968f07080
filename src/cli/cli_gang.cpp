#include "cli/cli_gang.h"

#include "cli/cli_session.h"
#include "cli/logging.h"
#include "config/settings_check.h"
#include "config/settings_file.h"
#include "link/clock.h"
#include "platform/signals.h"
#include "platform/terminal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

QString stageName(PortState::Stage stage)
{
    switch (stage) {
    case PortState::Stage::Waiting:
        return QStringLiteral("waiting");
    case PortState::Stage::Working:
        return QStringLiteral("working");
    case PortState::Stage::Passed:
        return QStringLiteral("passed");
    case PortState::Stage::Failed:
        return QStringLiteral("failed");
    case PortState::Stage::Removing:
        return QStringLiteral("removing");
    case PortState::Stage::PortProblem:
        return QStringLiteral("port_problem");
    case PortState::Stage::Stopped:
        return QStringLiteral("stopped");
    }
    return QString();
}

QString phaseEventName(RunPhase phase)
{
    switch (phase) {
    case RunPhase::Ready:
        return QStringLiteral("ready");
    case RunPhase::Reading:
        return QStringLiteral("reading");
    case RunPhase::WaitingToWrite:
        return QStringLiteral("waiting_to_write");
    case RunPhase::Writing:
    case RunPhase::OffsetWriting:
    case RunPhase::GainWriting:
        return QStringLiteral("writing");
    case RunPhase::OffsetReading:
    case RunPhase::GainReading:
        return QStringLiteral("waiting_for_reading");
    case RunPhase::WaitingToReadBack:
        return QStringLiteral("restarting");
    case RunPhase::ReadingBack:
        return QStringLiteral("reading_back");
    case RunPhase::Done:
        return QStringLiteral("done");
    case RunPhase::Failed:
    case RunPhase::Abandoned:
        return QStringLiteral("failed");
    case RunPhase::Interrupted:
        return QStringLiteral("interrupted");
    case RunPhase::Closed:
        return QStringLiteral("closed");
    }
    return QString();
}

int combinedExitCode(const QList<CliResult>& results)
{
    int code = 0;
    for (const CliResult& r : results)
        code = std::max(code, exitCode(r));
    return code;
}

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

// --- several ports -----------------------------------------------------------

namespace {

// A unit's run on the port has got further.
void showWorking(PortState& s, RunPhase phase, int percent)
{
    s.stage = PortState::Stage::Working;
    s.phase = phase;
    s.percent = percent;
}

} // namespace

GangRun::GangRun(const CliOptions& options, Environment environment, QObject* parent)
    : QObject(parent), options_(options), env_(std::move(environment))
{
    for (const PortTarget& t : options_.targets) {
        PortState s;
        s.port = t.port;
        s.unit = t.unit;
        states_.push_back(s);
    }
}

GangRun::~GangRun() = default;

void GangRun::start()
{
    for (size_t i = 0; i < states_.size(); ++i) {
        SimulatedInterface* sim = i < env_.simulated.size() ? env_.simulated[i] : nullptr;
        auto session = std::make_unique<CliSession>(options_.forTarget(options_.targets.at(qsizetype(i))),
                                                    CliSession::Environment{env_.clock, sim, nullptr, nullptr});
        connect(session.get(), &CliSession::progressed, this, [this, i](RunPhase phase, int percent) {
            showWorking(states_[i], phase, percent);
            emit changed(int(i));
        });
        connect(session.get(), &CliSession::finished, this, [this, i] { portEnded(i); });
        sessions_.push_back(std::move(session));
    }
    qCDebug(lcCli) << "several ports:" << states_.size();
    for (size_t i = 0; i < sessions_.size(); ++i) {
        states_[i].stage = PortState::Stage::Working;
        emit changed(int(i));
        sessions_[i]->start();
    }
}

void GangRun::interrupt(int signalNumber)
{
    for (auto& s : sessions_)
        if (!s->isFinished())
            s->interrupt(signalNumber);
}

QList<CliResult> GangRun::results() const
{
    QList<CliResult> out;
    for (const auto& s : sessions_)
        out << s->result();
    return out;
}

void GangRun::portEnded(size_t index)
{
    const CliResult& r = sessions_[index]->result();
    PortState& s = states_[index];
    s.outcome = r.outcome;
    s.message = r.message;
    s.stage = r.outcome == CliOutcome::Ok ? PortState::Stage::Passed : PortState::Stage::Failed;
    s.percent = 100;
    emit changed(int(index));
    if (finished_)
        return;
    for (const auto& session : sessions_)
        if (!session->isFinished())
            return;
    finished_ = true;
    emit finished();
}

// --- the station ---------------------------------------------------------------

struct StationRun::Port {
    std::unique_ptr<CliSession> session;
    bool programming = false;
    bool unitOn = false; // a unit has been programmed and not yet taken off
    bool stopped = false;
    OneShotTimer* timer = nullptr;
};

StationRun::StationRun(const CliOptions& options, GangRun::Environment environment, QObject* parent)
    : QObject(parent), options_(options), env_(std::move(environment))
{
    for (const PortTarget& t : options_.targets) {
        PortState s;
        s.port = t.port;
        s.unit = t.unit;
        states_.push_back(s);
        auto port = std::make_unique<Port>();
        port->timer = env_.clock->createTimer(ProbePause, this);
        const size_t i = ports_.size();
        connect(port->timer, &OneShotTimer::timeout, this, [this, i] { probe(i); });
        ports_.push_back(std::move(port));
    }
}

StationRun::~StationRun() = default;

void StationRun::start()
{
    qCDebug(lcCli) << "station on" << ports_.size() << "ports";
    for (size_t i = 0; i < ports_.size(); ++i) {
        emit changed(int(i));
        probe(i);
    }
}

void StationRun::stop(int signalNumber)
{
    const bool again = signal_ != 0;
    if (!again)
        signal_ = signalNumber;
    for (size_t i = 0; i < ports_.size(); ++i) {
        Port& p = *ports_[i];
        if (p.stopped)
            continue;
        p.timer->stop();
        if (p.session && !p.session->isFinished())
            p.session->interrupt(signalNumber); // ends through its finished()
        else
            portStopped(i);
    }
}

void StationRun::pause(size_t index, std::chrono::milliseconds pause)
{
    Port& p = *ports_[index];
    p.timer->setInterval(int(pause.count()));
    p.timer->start();
}

void StationRun::probe(size_t index)
{
    Port& p = *ports_[index];
    if (p.stopped || signal_)
        return;
    // A probe is a read on its own: nothing is written, nothing recorded.
    CliOptions o = options_.forTarget(options_.targets.at(qsizetype(index)));
    o.command = CliCommand::Read;
    o.file.clear();
    o.noRecord = true;
    o.db.clear();
    o.log.clear();
    o.trace.clear();
    SimulatedInterface* sim = index < env_.simulated.size() ? env_.simulated[index] : nullptr;
    p.programming = false;
    p.session = std::make_unique<CliSession>(o, CliSession::Environment{env_.clock, sim, nullptr, nullptr});
    connect(
        p.session.get(), &CliSession::finished, this, [this, index] { probeEnded(index); }, Qt::QueuedConnection);
    p.session->start();
}

void StationRun::probeEnded(size_t index)
{
    Port& p = *ports_[index];
    const CliResult r = p.session->result();
    p.session.reset();
    if (signal_) {
        portStopped(index);
        return;
    }
    PortState& s = states_[index];
    if (p.unitOn) {
        if (r.outcome == CliOutcome::Ok) {
            pause(index, ProbePause); // still on the interface
            return;
        }
        p.unitOn = false;
        s.stage = PortState::Stage::Waiting;
        emit changed(int(index));
        pause(index, ProbePause);
        return;
    }
    switch (r.outcome) {
    case CliOutcome::Ok:
        program(index);
        return;
    case CliOutcome::MeterSilent:
        if (s.stage != PortState::Stage::Waiting) {
            s.stage = PortState::Stage::Waiting;
            emit changed(int(index));
        }
        pause(index, ProbePause);
        return;
    default:
        s.stage = PortState::Stage::PortProblem;
        s.outcome = r.outcome;
        s.message = r.message;
        emit changed(int(index));
        pause(index, ProblemPause);
        return;
    }
}

void StationRun::program(size_t index)
{
    Port& p = *ports_[index];
    CliOptions o = options_.forTarget(options_.targets.at(qsizetype(index)));
    o.command = CliCommand::Write;
    SimulatedInterface* sim = index < env_.simulated.size() ? env_.simulated[index] : nullptr;
    p.programming = true;
    p.session = std::make_unique<CliSession>(o, CliSession::Environment{env_.clock, sim, nullptr, nullptr});
    connect(p.session.get(), &CliSession::progressed, this, [this, index](RunPhase phase, int percent) {
        showWorking(states_[index], phase, percent);
        emit changed(int(index));
    });
    connect(
        p.session.get(), &CliSession::finished, this, [this, index] { programEnded(index); }, Qt::QueuedConnection);
    PortState& s = states_[index];
    s.stage = PortState::Stage::Working;
    s.percent = 0;
    emit changed(int(index));
    p.session->start();
}

void StationRun::programEnded(size_t index)
{
    Port& p = *ports_[index];
    CliResult r = p.session->result();
    p.session.reset();
    PortState& s = states_[index];
    ++s.units;
    if (r.outcome == CliOutcome::Ok)
        ++s.passed;
    else
        ++s.failed;
    s.outcome = r.outcome;
    s.message = r.message;
    s.percent = 100;
    s.stage = r.outcome == CliOutcome::Ok ? PortState::Stage::Passed : PortState::Stage::Failed;
    units_ << r;
    emit changed(int(index));
    emit unitDone(int(index));
    p.unitOn = true;
    if (signal_) {
        portStopped(index);
        return;
    }
    pause(index, ProbePause);
}

void StationRun::portStopped(size_t index)
{
    Port& p = *ports_[index];
    if (p.stopped)
        return;
    p.stopped = true;
    p.timer->stop();
    // The last result stays on show; a port that was waiting says it stopped.
    PortState& s = states_[index];
    if (s.stage == PortState::Stage::Waiting || s.stage == PortState::Stage::Removing
        || s.stage == PortState::Stage::PortProblem || s.stage == PortState::Stage::Working)
        s.stage = PortState::Stage::Stopped;
    emit changed(int(index));
    if (finished_)
        return;
    for (const auto& port : ports_)
        if (!port->stopped)
            return;
    finished_ = true;
    emit finished();
}

// --- presenting ------------------------------------------------------------------

namespace {

QString unitsText(int n)
{
    return n == 1 ? QCoreApplication::translate("CliGang", "1 Gerät")
                  : QCoreApplication::translate("CliGang", "%1 Geräte").arg(n);
}

QString phaseText(RunPhase phase)
{
    switch (phase) {
    case RunPhase::Ready:
        return QCoreApplication::translate("CliGang", "beginnt");
    case RunPhase::Reading:
        return QCoreApplication::translate("CliGang", "liest");
    case RunPhase::WaitingToWrite:
        return QCoreApplication::translate("CliGang", "wartet auf das Schreiben");
    case RunPhase::Writing:
    case RunPhase::OffsetWriting:
    case RunPhase::GainWriting:
        return QCoreApplication::translate("CliGang", "schreibt");
    case RunPhase::OffsetReading:
    case RunPhase::GainReading:
        return QCoreApplication::translate("CliGang", "wartet auf den Anzeigewert");
    case RunPhase::WaitingToReadBack:
        return QCoreApplication::translate("CliGang", "Neustart des Geräts");
    case RunPhase::ReadingBack:
        return QCoreApplication::translate("CliGang", "liest zurück");
    case RunPhase::Done:
        return QCoreApplication::translate("CliGang", "fertig");
    case RunPhase::Failed:
    case RunPhase::Abandoned:
        return QCoreApplication::translate("CliGang", "fehlgeschlagen");
    case RunPhase::Interrupted:
    case RunPhase::Closed:
        return QCoreApplication::translate("CliGang", "beendet");
    }
    return QString();
}

QString stateText(const PortState& s, bool station)
{
    QString text;
    switch (s.stage) {
    case PortState::Stage::Waiting:
        text = QCoreApplication::translate("CliGang", "wartet auf ein Gerät");
        break;
    case PortState::Stage::Working:
        text = QStringLiteral("%1 %2 %").arg(phaseText(s.phase)).arg(s.percent, 3);
        break;
    case PortState::Stage::Passed:
        text = QStringLiteral("ok");
        break;
    case PortState::Stage::Failed:
        text = QStringLiteral("%1: %2").arg(outcomeName(s.outcome), s.message);
        break;
    case PortState::Stage::Removing:
        text = QCoreApplication::translate("CliGang", "fertig, bitte Gerät abnehmen");
        break;
    case PortState::Stage::PortProblem:
        text = QStringLiteral("%1: %2").arg(outcomeName(s.outcome), s.message);
        break;
    case PortState::Stage::Stopped:
        text = QCoreApplication::translate("CliGang", "angehalten");
        break;
    }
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
    enum class Mode { Live, Lines, Events, Quiet };

    GangDisplay(QTextStream& out, Mode mode, bool station) : out_(out), mode_(mode), station_(station) {}

    void show(const std::vector<PortState>& states, int index)
    {
        const PortState& s = states[size_t(index)];
        switch (mode_) {
        case Mode::Quiet:
            return;
        case Mode::Live: {
            int width = 0;
            for (const PortState& p : states)
                width = std::max<int>(width, int(p.port.size() + (p.unit.isEmpty() ? 0 : p.unit.size() + 3)));
            if (drawn_)
                out_ << "\033[" << states.size() << 'A';
            for (const PortState& p : states) {
                QString name = p.unit.isEmpty() ? p.port : QStringLiteral("%1 (%2)").arg(p.port, p.unit);
                out_ << "\r\033[K" << name.leftJustified(width) << "  " << stateText(p, station_) << '\n';
            }
            drawn_ = true;
            out_.flush();
            return;
        }
        case Mode::Lines: {
            // One line per change of stage or phase (not per percent).
            const QString key = stageName(s.stage) + phaseEventName(s.phase) + QString::number(s.units);
            if (last_.value(index) == key)
                return;
            last_[index] = key;
            QString text = stateText(s, station_);
            if (s.stage == PortState::Stage::Working)
                text = phaseText(s.phase);
            out_ << '[' << s.port << "] " << text << '\n';
            out_.flush();
            return;
        }
        case Mode::Events: {
            // Progress in steps of 10 %, every other change as it comes.
            const QString key = stageName(s.stage) + phaseEventName(s.phase) + QString::number(s.percent / 10)
                                + QString::number(s.units);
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
            if (s.stage == PortState::Stage::Passed || s.stage == PortState::Stage::Failed
                || s.stage == PortState::Stage::PortProblem) {
                o.insert(QStringLiteral("result"), outcomeName(s.outcome));
                o.insert(QStringLiteral("message"), s.message);
            }
            if (station_) {
                o.insert(QStringLiteral("units"), s.units);
                o.insert(QStringLiteral("passed"), s.passed);
                o.insert(QStringLiteral("failed"), s.failed);
            }
            event(o);
            return;
        }
        }
    }

    void event(const QJsonObject& o)
    {
        out_ << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) << '\n';
        out_.flush();
    }

    Mode mode() const { return mode_; }

private:
    QTextStream& out_;
    Mode mode_;
    bool station_;
    bool drawn_ = false;
    QHash<int, QString> last_;
};

bool isTerminal()
{
    const QByteArray term = qgetenv("TERM");
    return standardStreamIsTerminal(StandardStream::Output) && !term.isEmpty() && term != "dumb";
}

// Appends each result's log line; a failure is told on `err` with the line.
int appendLogs(const CliOptions& options, const QList<CliResult>& results, QTextStream& err)
{
    if (options.log.isEmpty())
        return 0;
    int code = 0;
    for (const CliResult& r : results) {
        const QDateTime now = QDateTime::currentDateTime();
        const QJsonObject record = logRecord(r, now.toOffsetFromUtc(now.offsetFromUtc()));
        QString error;
        if (!appendLogRecord(options.log, record, &error)) {
            err << "qmz4824: " << error << '\n'
                << QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)) << '\n';
            code = exitCode(CliOutcome::FileError);
        }
    }
    err.flush();
    return code;
}

} // namespace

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
            text += QStringLiteral("  %1: %2 – %3\n").arg(r.port, outcomeName(r.outcome), r.message);
    return text;
}

namespace {

QJsonObject gangJson(const CliOptions& options, const QList<CliResult>& results)
{
    QJsonArray reports;
    int ok = 0;
    for (const CliResult& r : results) {
        reports.append(resultJson(r));
        ok += r.outcome == CliOutcome::Ok ? 1 : 0;
    }
    return QJsonObject{{QStringLiteral("schema"), QStringLiteral("qmz4824-gang/1")},
                       {QStringLiteral("command"), commandName(options.command)},
                       {QStringLiteral("result"), outcomeName(combinedOutcome(results))},
                       {QStringLiteral("units"), results.size()},
                       {QStringLiteral("passed"), ok},
                       {QStringLiteral("failed"), results.size() - ok},
                       {QStringLiteral("reports"), reports}};
}

} // namespace

// The station's settings file, checked once before it starts: a file that
// cannot be programmed would fail every unit put on. A German message, or
// "" when the file is fine.
QString stationFileProblem(const QString& file)
{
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

int runGangCommand(const CliOptions& options, QTextStream& out, QTextStream& err)
{
    RealClock clock;
    const bool station = options.command == CliCommand::Station;
    if (station) {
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
            if (options.json)
                out << QString::fromUtf8(QJsonDocument(resultJson(r)).toJson(QJsonDocument::Indented));
            out.flush();
            err << errorText(r);
            err.flush();
            return exitCode(r);
        }
    }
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
    SignalWatcher signalWatcher({InterruptSignal, TerminationSignal, HangUpSignal});
    QEventLoop loop;
    QList<CliResult> results;
    std::vector<PortState> states;

    if (station) {
        StationRun run(options, {&clock, {}});
        QObject::connect(&run, &StationRun::changed, &run, [&](int i) { display.show(run.states(), i); });
        QObject::connect(&run, &StationRun::unitDone, &run, [&](int) {
            const CliResult& r = run.units().last();
            appendLogs(options, {r}, err);
            if (mode == GangDisplay::Mode::Events) {
                QJsonObject o = resultJson(r);
                o.insert(QStringLiteral("event"), QStringLiteral("unit"));
                display.event(o);
            }
        });
        QObject::connect(&signalWatcher, &SignalWatcher::signalled, &run, &StationRun::stop);
        QObject::connect(&run, &StationRun::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        if (mode == GangDisplay::Mode::Lines || mode == GangDisplay::Mode::Live) {
            out << QCoreApplication::translate("CliGang",
                                               "Station mit %1 Schnittstellen: Geräte aufstecken; Strg+C beendet.\n")
                       .arg(options.targets.size());
            out.flush();
        }
        run.start();
        if (!run.isFinished())
            loop.exec();
        results = run.units();
        states = run.states();
    } else {
        GangRun run(options, {&clock, {}});
        QObject::connect(&run, &GangRun::changed, &run, [&](int i) { display.show(run.states(), i); });
        QObject::connect(&signalWatcher, &SignalWatcher::signalled, &run, &GangRun::interrupt);
        QObject::connect(&run, &GangRun::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        run.start();
        if (!run.isFinished())
            loop.exec();
        results = run.results();
        states = run.states();
    }

    int code = combinedExitCode(results);
    if (!station)
        code = std::max(code, appendLogs(options, results, err));
    if (options.json) {
        QJsonObject o = gangJson(options, results);
        if (station) {
            QJsonArray ports;
            for (const PortState& s : states)
                ports.append(QJsonObject{{QStringLiteral("port"), s.port},
                                         {QStringLiteral("units"), s.units},
                                         {QStringLiteral("passed"), s.passed},
                                         {QStringLiteral("failed"), s.failed}});
            o.insert(QStringLiteral("ports"), ports);
        }
        out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
    } else if (mode == GangDisplay::Mode::Events) {
        QJsonObject o = gangJson(options, results);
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
        out << QCoreApplication::translate("CliGang", "Station beendet: %1\n").arg(unitsText(int(results.size())));
        for (const PortState& s : states)
            out << QCoreApplication::translate("CliGang", "  %1: %2, %3 erfolgreich, %4 fehlgeschlagen\n")
                       .arg(s.port, unitsText(s.units))
                       .arg(s.passed)
                       .arg(s.failed);
    } else {
        out << gangSummary(results);
    }
    out.flush();
    return code;
}
