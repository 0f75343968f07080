#include "gui/station_runner.h"

#include "config/settings_check.h"
#include "config/settings_file.h"
#include "gui/logging.h"
#include "link/clock.h"
#include "platform/process.h"
#include "records/record_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>

namespace {

// What the child wrote on standard error is kept up to this size.
constexpr qsizetype ErrorLimit = 64 * 1024;
// Of those, the last lines are shown.
constexpr qsizetype ShownErrorLines = 12;

// Whether the process has its handler of SIGINT in place (the station's
// SignalWatcher): before it has, a SIGINT would end it without its summary.
// Read from /proc; where that cannot be read, it is taken as in place.
bool catchesInterrupt(qint64 pid)
{
    return processCatchesInterrupt(pid);
}

} // namespace

StationRunner::StationRunner(Clock& clock, QObject* parent)
    : QObject(parent), stopTimer_(clock.createTimer(StopGrace, this)), readyTimer_(clock.createTimer(ReadyPoll, this))
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    connect(&process_, &QProcess::readyReadStandardOutput, this,
            [this] { events_.feed(process_.readAllStandardOutput()); });
    connect(&process_, &QProcess::readyReadStandardError, this, &StationRunner::readErrors);
    connect(&process_, &QProcess::finished, this, &StationRunner::childFinished);
    connect(&process_, &QProcess::errorOccurred, this, &StationRunner::childError);
    connect(readyTimer_, &OneShotTimer::timeout, this, &StationRunner::interruptWhenReady);
    connect(stopTimer_, &OneShotTimer::timeout, this, [this] {
        if (!isRunning())
            return;
        if (interrupts_ < 2) {
            qCDebug(lcGui) << "station: still running after its stop, interrupted again";
            interruptChild();
            stopTimer_->setInterval(int(KillGrace.count()));
            stopTimer_->start();
        } else {
            qCDebug(lcGui) << "station: killed";
            process_.kill();
        }
    });
}

StationRunner::~StationRunner()
{
    if (!isRunning())
        return;
    // Without its handlers: the window that shows them is going too.
    process_.disconnect(this);
    if (interrupts_ == 0)
        interruptChild();
    if (!process_.waitForFinished(int(StopGrace.count()))) {
        interruptChild();
        process_.waitForFinished(int(KillGrace.count()));
    }
}

QString StationRunner::program() const
{
    return program_.isEmpty() ? QCoreApplication::applicationFilePath() : program_;
}

QStringList StationRunner::arguments(const QString& file, const QStringList& ports)
{
    QStringList args{QStringLiteral("station"), file};
    for (const QString& port : ports)
        args << QStringLiteral("--port") << port;
    args << QStringLiteral("--events");
    return args;
}

QString StationRunner::fileProblem(const QString& file)
{
    try {
        const QStringList lines = readSettingsFile(file);
        if (const std::optional<SettingsProblem> problem = checkSettingsForProgramming(lines))
            return QCoreApplication::translate("StationRunner", "%1 ist nicht programmierbar: %2")
                .arg(file, problem->message);
    } catch (const SettingsFileError& e) {
        return e.message();
    }
    return QString();
}

void StationRunner::start(const QString& file, const QStringList& ports)
{
    if (isRunning())
        return;
    events_.reset(ports, StationTile::State::Waiting);
    errors_.clear();
    stopping_ = false;
    interrupts_ = 0;
    startFailed_ = false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString database = configuredDatabaseUrl();
    if (!database.isEmpty())
        env.insert(QStringLiteral("QMZ4824_DB"), database);
    process_.setProcessEnvironment(env);
    const QStringList args = arguments(file, ports);
    qCDebug(lcGui) << "station: starting" << program() << args;
    process_.start(program(), args);
    if (!startFailed_)
        emit started();
}

void StationRunner::stop()
{
    if (!isRunning() || stopping_)
        return;
    stopping_ = true;
    stopTimer_->setInterval(int(StopGrace.count()));
    stopTimer_->start();
    interruptWhenReady();
}

void StationRunner::interruptWhenReady()
{
    if (!isRunning() || interrupts_ > 0)
        return;
    // A child stopped right after its start is interrupted once it listens
    // (at the latest when StopGrace ends). Until its program runs
    // (Starting), the child is a copy of this process, with its handlers.
    if (process_.state() == QProcess::Running && catchesInterrupt(process_.processId()))
        interruptChild();
    else
        readyTimer_->start();
}

void StationRunner::interruptChild()
{
    const qint64 pid = process_.processId();
    if (pid <= 0)
        return;
    ++interrupts_;
    interruptProcess(pid);
}

void StationRunner::readErrors()
{
    errors_ += process_.readAllStandardError();
    if (errors_.size() > ErrorLimit)
        errors_ = errors_.right(ErrorLimit);
}

void StationRunner::childFinished(int exitCode, QProcess::ExitStatus status)
{
    stopTimer_->stop();
    readyTimer_->stop();
    events_.feed(process_.readAllStandardOutput());
    readErrors();
    events_.endOfStream();
    qCDebug(lcGui) << "station: ended with" << exitCode << (status == QProcess::CrashExit ? "(crashed)" : "");
    if (!events_.summary() && !stopping_) {
        // Its last lines: what it said last is why it ended.
        const QStringList lines = QString::fromUtf8(errors_).trimmed().split(QLatin1Char('\n'));
        QString message = lines.mid(std::max<qsizetype>(0, lines.size() - ShownErrorLines)).join(QLatin1Char('\n'));
        if (message.isEmpty())
            message = status == QProcess::CrashExit
                          ? QCoreApplication::translate("StationRunner", "Die Station ist unerwartet abgebrochen.")
                          : QCoreApplication::translate("StationRunner",
                                                        "Die Station hat sich unerwartet beendet (Rückgabewert %1).")
                                .arg(exitCode);
        emit failed(message);
    }
    stopping_ = false;
    emit finished();
}

void StationRunner::childError(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return; // the end follows with finished()
    startFailed_ = true;
    events_.endOfStream();
    emit failed(QCoreApplication::translate("StationRunner", "Die Station kann nicht gestartet werden: %1 (%2)")
                    .arg(process_.errorString(), program()));
    emit finished();
}
