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

bool writingPhase(RunPhase phase)
{
    return phase == RunPhase::Writing || phase == RunPhase::OffsetWriting || phase == RunPhase::GainWriting;
}

QString transferContext(TransferKind kind)
{
    switch (kind) {
    case TransferKind::Write:
        return QCoreApplication::translate("RunRecorder", "beim Schreiben");
    case TransferKind::ReadBack:
        return QCoreApplication::translate("RunRecorder", "beim Zurücklesen nach dem Schreiben");
    case TransferKind::Read:
    case TransferKind::None:
        break;
    }
    return QCoreApplication::translate("RunRecorder", "beim Lesen");
}

// The first read passed its check: the words read are the unit's.
bool readPassed(const RunReport& r)
{
    return r.wordsRead && !(r.lastTransfer == TransferKind::Read && !r.lastVerdict.ok);
}

QString wordList(const ParameterWords& a, const ParameterWords& b)
{
    QStringList differing;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            differing << QString::number(i);
    return differing.join(QStringLiteral(", "));
}

QString failureMessage(const RunReport& r)
{
    const QString line = r.lastVerdict.lines.isEmpty() ? QString() : r.lastVerdict.lines.last();
    const QString context = transferContext(r.lastTransfer);
    switch (r.lastVerdict.fault) {
    case ReplyFault::NoInterface:
    case ReplyFault::NoMeter:
        return QStringLiteral("%1 (%2)").arg(line, context);
    case ReplyFault::None:
    case ReplyFault::ByteCount:
    case ReplyFault::Flooded:
        break;
    }
    QString message = QCoreApplication::translate("RunRecorder", "%1 (%2: %3 Bytes empfangen, %4 erwartet)")
                          .arg(line, context)
                          .arg(r.bytesReceived)
                          .arg(r.bytesExpected);
    if (r.writeBroken())
        message = QCoreApplication::translate("RunRecorder", "Übertragung beim Schreiben abgebrochen: ") + message;
    return message;
}

QString endingMessage(const RunReport& r, bool writeCut)
{
    switch (r.outcome) {
    case RunOutcome::Succeeded:
        if (r.readBackDiffers())
            return QCoreApplication::translate("RunRecorder", "Zurückgelesen weicht vom Geschriebenen ab in Wort %1")
                .arg(wordList(*r.wordsWritten, *r.wordsReadBack));
        return WizardPresenter::successLine(r.task);
    case RunOutcome::TransferFailed:
        if (r.portFailure)
            return withFailureLine(
                QCoreApplication::translate("RunRecorder", "%1 kann nicht geöffnet werden (eventuell bereits belegt)")
                    .arg(r.portName),
                *r.portFailure);
        return failureMessage(r);
    case RunOutcome::Abandoned:
        return r.conversionError;
    case RunOutcome::Cancelled:
        if (writeCut)
            return QCoreApplication::translate(
                "RunRecorder", "Assistent während des Schreibens geschlossen: das Gerät hält möglicherweise "
                               "unvollständige Parameter");
        return QCoreApplication::translate("RunRecorder", "Assistent vor dem Ende des Laufs geschlossen");
    case RunOutcome::Interrupted:
        return QCoreApplication::translate("RunRecorder", "Lauf unterbrochen");
    case RunOutcome::Running:
        break;
    }
    return QString();
}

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

QString wizardResultName(const RunReport& r)
{
    switch (r.outcome) {
    case RunOutcome::Succeeded:
        return r.readBackDiffers() ? QStringLiteral("differences") : QStringLiteral("ok");
    case RunOutcome::TransferFailed:
        if (r.portFailure)
            return QStringLiteral("port_unavailable");
        switch (r.lastVerdict.fault) {
        case ReplyFault::NoInterface:
            return QStringLiteral("no_interface");
        case ReplyFault::NoMeter:
            return QStringLiteral("meter_silent");
        case ReplyFault::None:
        case ReplyFault::ByteCount:
        case ReplyFault::Flooded:
            break;
        }
        return QStringLiteral("transfer_failed");
    case RunOutcome::Abandoned:
        return QStringLiteral("file_error");
    case RunOutcome::Cancelled:
        return QStringLiteral("cancelled");
    case RunOutcome::Interrupted:
        return QStringLiteral("interrupted");
    case RunOutcome::Running:
        break;
    }
    return QString();
}

RunEnding wizardRunEnding(const RunReport& r, bool writeCut)
{
    RunEnding e;
    e.state = r.outcome == RunOutcome::Interrupted ? RecordState::Interrupted : RecordState::Complete;
    if (readPassed(r))
        e.wordsBefore = r.wordsRead;
    e.wordsWritten = r.wordsWritten;
    if (!(r.lastTransfer == TransferKind::ReadBack && !r.lastVerdict.ok))
        e.wordsReadBack = r.wordsReadBack;
    e.writeBroken = r.writeBroken() || writeCut;
    e.result = wizardResultName(r);
    e.message = endingMessage(r, writeCut);
    e.offsetReading = r.offsetReading;
    e.gainReading = r.gainReading;
    return e;
}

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
    if (!recordId_)
        return;
    // The program ends during a run: what is known so far, as interrupted.
    RunEnding e = wizardRunEnding(sequence_.report(), sequence_.writeUnderWay());
    e.state = RecordState::Interrupted;
    e.result = QStringLiteral("interrupted");
    e.message = QCoreApplication::translate("RunRecorder", "Das Programm wurde während des Laufs beendet");
    blockSignals(true);
    complete(e, QDateTime::currentDateTimeUtc());
}

void RunRecorder::setUnit(const QString& unit)
{
    const QString u = unit.trimmed();
    if (u == unit_)
        return;
    unit_ = u;
    qCDebug(lcGui) << "history: unit of the next run:" << unit_;
    emit unitChanged(unit_);
}

void RunRecorder::setOperatorName(const QString& name)
{
    operator_ = name.trimmed().isEmpty() ? loginName() : name.trimmed();
}

bool RunRecorder::beginRun(QString* error)
{
    QString why;
    RecordStore* store = database_.store(&why);
    std::optional<qint64> id;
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
        id = store->openRecord(identity, QDateTime::currentDateTimeUtc(), &why);
        if (!id)
            database_.forget();
    }
    if (!id) {
        if (error)
            *error = why;
        return false;
    }
    recordId_ = id;
    runUrl_ = database_.openedUrl();
    reached_ = false;
    stoppedFor_.clear();
    qCDebug(lcGui) << "history: record" << *id << "opened for" << programmingTaskName(sequence_.task()) << "on"
                   << sequence_.portName() << "unit" << unit_;
    return true;
}

void RunRecorder::onPhase(RunPhase from, RunPhase to)
{
    endedFrom_ = from;
    if (!recordId_ || to != RunPhase::WaitingToWrite || !sequence_.report().wordsRead)
        return;
    // The first read passed; its words are on record before the write starts.
    reached_ = true;
    QString error;
    RecordStore* store = database_.store(runUrl_, &error);
    if (store && store->noteWordsBefore(*recordId_, *sequence_.report().wordsRead, &error))
        return;
    database_.forget();
    stoppedFor_ = QCoreApplication::translate(
                      "RunRecorder", "Vor dem Schreiben abgebrochen, da die gelesenen Wörter nicht in den Verlauf "
                                     "eingetragen werden konnten (%1)")
                      .arg(error);
    qCDebug(lcGui).noquote() << "history: record" << *recordId_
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
    if (!recordId_)
        return;
    const RunReport& r = sequence_.report();
    QString error;
    RecordStore* store = database_.store(runUrl_, &error);
    if (store && store->noteReadings(*recordId_, r.offsetReading, r.gainReading, &error))
        return;
    // The run goes on: its end records the readings again.
    database_.forget();
    qCDebug(lcGui).noquote() << "history: record" << *recordId_ << "- readings not noted:" << error;
}

void RunRecorder::onFinished(const RunReport& report)
{
    if (!recordId_)
        return;
    const bool writeCut = report.outcome == RunOutcome::Cancelled && writingPhase(endedFrom_);
    RunEnding e = wizardRunEnding(report, writeCut);
    if (!stoppedFor_.isEmpty()) {
        e.result = QStringLiteral("record_failed");
        e.message = stoppedFor_;
    }
    complete(e, report.ended.isValid() ? report.ended : QDateTime::currentDateTimeUtc());
    // The next unit is not recorded under this one's name.
    if (reached_)
        setUnit(QString());
}

void RunRecorder::complete(const RunEnding& ending, const QDateTime& ended)
{
    const qint64 id = *recordId_;
    recordId_.reset();
    QString error;
    RecordStore* store = database_.store(runUrl_, &error);
    if (store && store->completeRecord(id, ending, ended, &error)) {
        qCDebug(lcGui) << "history: record" << id << "completed:" << ending.result;
        emit recorded(id);
        return;
    }
    database_.forget();
    qCDebug(lcGui).noquote() << "history: record" << id << "not completed:" << error;
    // A run stopped for the history has told the user already.
    if (stoppedFor_.isEmpty())
        emit failed(QCoreApplication::translate("RunRecorder",
                                                "Der Lauf ist im Verlauf nicht abgeschlossen (Eintrag %1 bleibt "
                                                "unvollständig).\n\n%2")
                        .arg(id)
                        .arg(error));
}
