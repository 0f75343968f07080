/*
 * Connects to a ProgrammingSequence's phase, reading and finish signals and keeps one UnitRecord
 * per run in the HistoryDatabase's store. beginRun opens the record with the run's identity and
 * remembers the database URL. onPhase notes the words read before the write and cancels the run
 * when that fails, and onReading notes the calibration readings. onFinished completes the record,
 * or the destructor does so for a run cut off by the program's end. Each failed store operation
 * calls forget() on the database, and each later step asks again for the store by the saved URL.
 */
#include "gui/run_recorder.h"

#include "config/configuration_json.h"
#include "gui/history_database.h"
#include "gui/logging.h"
#include "link/port_devices.h"
#include "presentation/port_failure_text.h"
#include "presentation/wizard_presenter.h"
#include "programming/configuration_access.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The phases in which a cancel counts as cutting a write short.
bool writingPhase(RunPhase phase)
{
    return phase == RunPhase::Writing || phase == RunPhase::OffsetWriting || phase == RunPhase::GainWriting;
}

// A simulated port is recorded as "sim"; any other port is recorded as its resolved device path.
QString defaultPortDevice(const QString& port)
{
    const PortDevice device = resolvePortDevice(port);
    return device.kind == PortKind::Simulated ? QStringLiteral("sim") : device.path;
}

QString loginName()
{
    return processIdentity().operatorName;
}

} // namespace

// portDevice_ starts with the default lookup; settingsFile_ stays empty, so runs record no
// settings file until setSettingsFile is called.
RunRecorder::RunRecorder(ProgrammingSequence& sequence, ConfigurationAccess& configuration, HistoryDatabase& database,
                         QObject* parent)
    : QObject(parent), sequence_(sequence), configuration_(configuration), database_(database),
      portDevice_(&defaultPortDevice), operator_(loginName())
{
    connect(&sequence_, &ProgrammingSequence::phaseChanged, this, &RunRecorder::onPhase);
    connect(&sequence_, &ProgrammingSequence::readingAccepted, this, &RunRecorder::onReading);
    connect(&sequence_, &ProgrammingSequence::finished, this, &RunRecorder::onFinished);
}

RunRecorder::~RunRecorder()
{
    // Only a record still open at destruction is completed here.
    if (!record_.isOpen())
        return;
    // The program ends during a run: what is known so far, as interrupted.
    RunEnding e = wizardRunEnding(sequence_.report(), sequence_.writeUnderWay());
    e.state = RecordState::Interrupted;
    e.result = QStringLiteral("interrupted");
    setFact(e, {QString::fromLatin1(RecordFacts::ProgramEnded), {}});
    // Blocked so that completing from the destructor emits neither recorded nor failed.
    blockSignals(true);
    complete(e, QDateTime::currentDateTimeUtc());
}

void RunRecorder::setUnit(const QString& unit)
{
    // Trimmed first, so setting " A7 " after "A7" changes nothing and emits nothing.
    const QString u = unit.trimmed();
    if (u == unit_)
        return;
    unit_ = u;
    qCDebug(lcGui) << "history: unit of the next run:" << unit_;
    emit unitChanged(unit_);
}

void RunRecorder::setOperatorName(const QString& name)
{
    // A blank or whitespace-only name falls back to the login name.
    operator_ = name.trimmed().isEmpty() ? loginName() : name.trimmed();
}

bool RunRecorder::beginRun(QString* error)
{
    QString why;
    // The store may be null, with its reason in why; that case and a failed open both end in the
    // false return below.
    RecordStore* store = database_.store(&why);
    bool opened = false;
    if (store) {
        RunIdentity identity = processIdentity();
        identity.operatorName = operator_;
        identity.unit = unit_;
        identity.toolVersion = QStringLiteral(QMZ4824_VERSION);
        identity.port = sequence_.portName();
        identity.devicePath = portDevice_ ? portDevice_(identity.port) : QString();
        describeDevice(identity);
        identity.command = QString::fromLatin1(programmingTaskName(sequence_.task()));
        identity.settingsFile = settingsFile_ ? settingsFile_() : QString();
        identity.settingsSha256 = fileSha256(identity.settingsFile);
        identity.configuration = configurationJson(configuration_.configuration());
        opened = record_.open(store, identity, &why);
        if (!opened)
            database_.forget();
    }
    if (!opened) {
        if (error)
            *error = why;
        return false;
    }
    // Later notes and the completion ask for the store by this URL, so they go to the database the
    // record was opened in.
    runUrl_ = database_.openedUrl();
    // Reset for each run so that the previous run's state does not carry over.
    reached_ = false;
    stoppedFor_.reset();
    qCDebug(lcGui) << "history: record" << *record_.id() << "opened for" << programmingTaskName(sequence_.task())
                   << "on" << sequence_.portName() << "unit" << unit_;
    return true;
}

void RunRecorder::onPhase(RunPhase from, RunPhase to)
{
    // Kept on every phase change, even with no record open, so onFinished knows the phase left
    // last.
    endedFrom_ = from;
    // Acts only on the step into WaitingToWrite, and only once words were read.
    if (!record_.isOpen() || to != RunPhase::WaitingToWrite || !sequence_.report().wordsRead)
        return;
    // The first read passed; its words are on record before the write starts.
    reached_ = true;
    QString error;
    RecordStore* store = database_.store(runUrl_, &error);
    if (record_.noteWordsBefore(store, *sequence_.report().wordsRead, &error))
        return;
    database_.forget();
    stoppedFor_ = error;
    qCDebug(lcGui).noquote() << "history: record" << *record_.id()
                             << "- words before not noted, the run is stopped:" << error;
    // Nothing is written without the words before on record.
    sequence_.cancel();
    emit failed(QCoreApplication::translate(
                    "RunRecorder", "Der Lauf wurde vor dem Schreiben abgebrochen, das Gerät ist unverändert: die "
                                   "gelesenen Wörter können nicht in den Verlauf eingetragen werden.\n\n%1")
                    .arg(error));
}

void RunRecorder::onReading()
{
    if (!record_.isOpen())
        return;
    const RunReport& r = sequence_.report();
    QString error;
    RecordStore* store = database_.store(runUrl_, &error);
    // A failure is only logged: the run goes on.
    if (record_.noteReadings(store, r.offsetReading, r.gainReading, &error))
        return;
    // The run goes on: its end records the readings again.
    database_.forget();
    qCDebug(lcGui).noquote() << "history: record" << *record_.id() << "- readings not noted:" << error;
}

void RunRecorder::onFinished(const RunReport& report)
{
    if (!record_.isOpen())
        return;
    // Example: a cancel that ends the run after it left GainWriting counts as a cut write; a
    // cancel after a reading phase does not.
    const bool writeCut = report.outcome == RunOutcome::Cancelled && writingPhase(endedFrom_);
    RunEnding e = wizardRunEnding(report, writeCut);
    // A run stopped for the history ends as "record_failed" with the store's reason as a fact.
    if (stoppedFor_) {
        e.result = QStringLiteral("record_failed");
        setFact(e, {QString::fromLatin1(RecordFacts::WordsNotNoted), {*stoppedFor_}});
    }
    // Uses the report's end time, or the current time when the report has none.
    complete(e, report.ended.isValid() ? report.ended : QDateTime::currentDateTimeUtc());
    // The next unit is not recorded under this one's name.
    if (reached_)
        setUnit(QString());
}

void RunRecorder::complete(const RunEnding& ending, const QDateTime& ended)
{
    // Callers complete only an open record, so id() holds a value here.
    const qint64 id = *record_.id();
    QString error;
    RecordStore* store = database_.store(runUrl_, &error);
    if (record_.complete(store, ending, ended, &error)) {
        qCDebug(lcGui) << "history: record" << id << "completed:" << ending.result;
        emit recorded(id);
        return;
    }
    database_.forget();
    qCDebug(lcGui).noquote() << "history: record" << id << "not completed:" << error;
    // A run stopped for the history has told the user already.
    if (!stoppedFor_)
        emit failed(QCoreApplication::translate("RunRecorder",
                                                "Der Lauf ist im Verlauf nicht abgeschlossen (Eintrag %1 bleibt "
                                                "unvollständig).\n\n%2")
                        .arg(id)
                        .arg(error));
}
