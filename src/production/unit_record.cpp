/*
 * Turns a run's report into what its record keeps, and carries that record through a run. Helpers
 * map a RunReport to a result name, a fact (code plus arguments) and a RunEnding that keeps only
 * the words the report vouches for. UnitRecord then opens a record, notes the words before and the
 * readings, and completes it, either directly in a RecordStore, addressed by the record's id, or
 * through a RecordOutbox, where the whole RunRecord held in state_ is put again under its UUID at
 * each step. Both paths share id_, open_ and wordsBeforeNoted_: open resets them, and complete
 * closes the record.
 */
#include "production/unit_record.h"

#include "production/record_outbox.h"

#include "records/record_store.h"

#include <QJsonObject>
#include <QStringList>

namespace {

// The first read passed its check: the words read are the unit's.
bool readPassed(const RunReport& r)
{
    // Words read count unless the last transfer was itself a read whose verdict failed; if the
    // last transfer was a write, the read before it had passed.
    return r.wordsRead && !(r.lastTransfer == TransferKind::Read && !r.lastVerdict.ok);
}

// Lists the indices where the two differ, for example "1, 3"; b must have at least as many entries
// as a.
QString wordList(const ParameterWords& a, const ParameterWords& b)
{
    QStringList differing;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            differing << QString::number(i);
    return differing.join(QStringLiteral(", "));
}

RecordFact fact(const char* code, QJsonArray args = {})
{
    return {QString::fromLatin1(code), std::move(args)};
}

// The reply check's last line, or an empty one, goes into every fault fact; NoInterface and
// NoMeter get their own short facts, and every other fault becomes transfer_failed with the byte
// counts and a flooded flag.
RecordFact failureFact(const RunReport& r)
{
    const QString line = r.lastVerdict.lines.isEmpty() ? QString() : r.lastVerdict.lines.last();
    const QString transfer = transferName(r.lastTransfer);
    switch (r.lastVerdict.fault) {
    case ReplyFault::NoInterface:
        return fact(RecordFacts::NoInterface, {line, transfer});
    case ReplyFault::NoMeter:
        return fact(RecordFacts::MeterSilent, {line, transfer});
    case ReplyFault::None:
    case ReplyFault::ByteCount:
    case ReplyFault::Flooded:
        break;
    }
    return fact(RecordFacts::TransferFailed, {line, transfer, qint64(r.bytesReceived), qint64(r.bytesExpected),
                                              r.writeBroken(), r.lastVerdict.fault == ReplyFault::Flooded});
}

} // namespace

RecordFact textFact(const QString& text)
{
    return fact(RecordFacts::Text, {text});
}

// TransferKind::None is named "read", the same as a read.
QString transferName(TransferKind kind)
{
    switch (kind) {
    case TransferKind::Write:
        return QStringLiteral("write");
    case TransferKind::ReadBack:
        return QStringLiteral("read_back");
    case TransferKind::Read:
    case TransferKind::None:
        break;
    }
    return QStringLiteral("read");
}

QJsonObject portFailureJson(const PortFailure& f)
{
    // The failure kind is stored as its integer value.
    return {{QStringLiteral("kind"), int(f.kind)},
            {QStringLiteral("device"), f.device},
            {QStringLiteral("group"), f.group},
            {QStringLiteral("holder_pid"), f.holderPid},
            {QStringLiteral("holder_name"), f.holderName},
            {QStringLiteral("detail"), f.detail}};
}

// A port failure is named before any reply fault, and a run still Running gets an empty name.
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

// A run still Running yields a RecordFact with an empty code.
RecordFact runFact(const RunReport& r, bool writeCut)
{
    switch (r.outcome) {
    case RunOutcome::Succeeded:
        if (r.readBackDiffers())
            return fact(RecordFacts::ReadBackDiffers, {wordList(*r.wordsWritten, *r.wordsReadBack)});
        return fact(RecordFacts::RunSucceeded, {QString::fromLatin1(programmingTaskName(r.task))});
    case RunOutcome::TransferFailed:
        if (r.portFailure)
            return fact(RecordFacts::PortUnavailable, {r.portName, portFailureJson(*r.portFailure)});
        return failureFact(r);
    case RunOutcome::Abandoned:
        return fact(RecordFacts::ConversionFailed, {r.conversionError});
    case RunOutcome::Cancelled:
        return fact(writeCut ? RecordFacts::WizardClosedInWrite : RecordFacts::WizardClosed);
    case RunOutcome::Interrupted:
        return fact(RecordFacts::Interrupted);
    case RunOutcome::Running:
        break;
    }
    return {};
}

// The message text is cleared, so the fact's code and arguments are the ending's only message.
void setFact(RunEnding& ending, const RecordFact& fact)
{
    ending.message.clear();
    ending.messageCode = fact.code;
    ending.messageArgs = fact.args;
}

RunEnding wizardRunEnding(const RunReport& r, bool writeCut)
{
    RunEnding e;
    // Only Interrupted gives an Interrupted record; every other outcome, including Cancelled and
    // TransferFailed, counts as Complete.
    e.state = r.outcome == RunOutcome::Interrupted ? RecordState::Interrupted : RecordState::Complete;
    if (readPassed(r))
        e.wordsBefore = r.wordsRead;
    e.wordsWritten = r.wordsWritten;
    // The words read back are kept unless the read-back was the last transfer and its verdict
    // failed.
    if (!(r.lastTransfer == TransferKind::ReadBack && !r.lastVerdict.ok))
        e.wordsReadBack = r.wordsReadBack;
    // A write closed while under way counts as broken even when the report does not say so.
    e.writeBroken = r.writeBroken() || writeCut;
    e.result = wizardResultName(r);
    setFact(e, runFact(r, writeCut));
    e.offsetReading = r.offsetReading;
    e.gainReading = r.gainReading;
    return e;
}

// The state is reset before the store is checked, so a null store leaves the record closed; the
// UUID is cleared because this path has none.
bool UnitRecord::open(RecordStore* store, const RunIdentity& identity, QString* error)
{
    id_.reset();
    open_ = false;
    wordsBeforeNoted_ = false;
    uuid_.clear();
    if (!store)
        return false;
    // The record is open exactly when the store returned an id.
    id_ = store->openRecord(identity, QDateTime::currentDateTimeUtc(), error);
    open_ = id_.has_value();
    return open_;
}

bool UnitRecord::noteWordsBefore(RecordStore* store, const ParameterWords& words, QString* error)
{
    if (!id_ || !store)
        return false;
    wordsBeforeNoted_ = store->noteWordsBefore(*id_, words, error);
    return wordsBeforeNoted_;
}

bool UnitRecord::noteReadings(RecordStore* store, std::optional<qint64> offset, std::optional<qint64> gain,
                              QString* error)
{
    return id_ && store && store->noteReadings(*id_, offset, gain, error);
}

bool UnitRecord::complete(RecordStore* store, const RunEnding& ending, const QDateTime& ended, QString* error)
{
    // The id is dropped before the store is checked, so a null store or a failed completion still
    // closes the record and it cannot be completed again.
    if (!id_)
        return false;
    const qint64 id = *id_;
    id_.reset();
    open_ = false;
    return store && store->completeRecord(id, ending, ended, error);
}

// The whole RunRecord is built here with a new UUID and a UTC start time, and only this first put
// passes true as put's third argument.
bool UnitRecord::open(RecordOutbox* outbox, const RunIdentity& identity, QString* error)
{
    id_.reset();
    open_ = false;
    wordsBeforeNoted_ = false;
    if (!outbox)
        return false;
    uuid_ = newRecordUuid();
    state_ = RunRecord();
    state_.started = QDateTime::currentDateTimeUtc();
    state_.identity = identity;
    // An attempt number of zero or below is stored as 1.
    state_.identity.attempt = std::max(1, identity.attempt);
    if (!outbox->put(uuid_, state_, true, error))
        return false;
    open_ = true;
    // The id is taken only when state_ holds a positive id; otherwise it stays empty, as it does
    // for a record waiting in a spool.
    if (state_.id > 0)
        id_ = state_.id;
    return true;
}

bool UnitRecord::noteWordsBefore(RecordOutbox* outbox, const ParameterWords& words, QString* error)
{
    // This path checks open_ rather than id_, because a spooled record is open without an id.
    if (!open_ || !outbox)
        return false;
    state_.wordsBefore = words;
    wordsBeforeNoted_ = outbox->put(uuid_, state_, false, error);
    if (state_.id > 0)
        id_ = state_.id;
    return wordsBeforeNoted_;
}

bool UnitRecord::noteReadings(RecordOutbox* outbox, std::optional<qint64> offset, std::optional<qint64> gain,
                              QString* error)
{
    if (!open_ || !outbox)
        return false;
    state_.offsetReading = offset;
    state_.gainReading = gain;
    return outbox->put(uuid_, state_, false, error);
}

bool UnitRecord::complete(RecordOutbox* outbox, const RunEnding& e, const QDateTime& ended, QString* error)
{
    // open_ is cleared before the outbox is checked, so a null outbox closes the record too, while
    // any id already known stays readable.
    if (!open_)
        return false;
    open_ = false;
    if (!outbox)
        return false;
    // Words already noted stay when the ending does not know them.
    state_.ended = ended;
    state_.state = e.state;
    // The words before, the readings and the configuration are replaced only when the ending has
    // them; the words written, the words read back and the message are replaced even when empty.
    if (e.wordsBefore)
        state_.wordsBefore = e.wordsBefore;
    state_.wordsWritten = e.wordsWritten;
    state_.wordsReadBack = e.wordsReadBack;
    state_.writeBroken = e.writeBroken;
    state_.result = e.result;
    state_.message = e.message;
    if (e.offsetReading)
        state_.offsetReading = e.offsetReading;
    if (e.gainReading)
        state_.gainReading = e.gainReading;
    if (e.configuration)
        state_.identity.configuration = e.configuration;
    state_.messageCode = e.messageCode;
    // The arguments are dropped when there is no code, so a record never holds arguments without a
    // fact.
    state_.messageArgs = e.messageCode.isEmpty() ? QJsonArray() : e.messageArgs;
    const bool kept = outbox->put(uuid_, state_, false, error);
    if (state_.id > 0)
        id_ = state_.id;
    return kept;
}
