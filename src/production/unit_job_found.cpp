// A unit's job that begins by looking for its unit (JobOptions::findUnit):
// the station's probe and the first read of the write are one read.
#include "production/unit_job.h"

#include "records/record_store.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcJob)

namespace {

RecordFact fact(const char* code, QJsonArray args = {})
{
    return RecordFact{QString::fromLatin1(code), std::move(args)};
}

} // namespace

// Runs inside the handler of the first read that passed, before the write's
// timers: whatever stops the job here ends it before the first write byte.
void UnitJob::takeFoundUnit()
{
    inReadHandler_ = true;
    const UnitClaim claim = client_.claimUnit ? client_.claimUnit() : UnitClaim{};
    if (claim.hold) {
        conclude(JobOutcome::Ok, fact(JobFacts::UnitHeld));
        inReadHandler_ = false;
        return;
    }
    if (!claim.serial.isEmpty())
        options_.unit = claim.serial;
    const bool recorded = options_.record && openStore();
    if (recorded && claim.serial.isEmpty() && !options_.serialFrom.isEmpty()) {
        QString error;
        // Serials are handed out by the shared history alone: without it no
        // number is handed out twice only by not handing one out.
        RecordStore* history = store();
        const std::optional<QString> serial = history ? history->nextSerial(options_.serialFrom, &error)
                                                      : std::optional<QString>();
        if (!history)
            error = outbox_->lastCause();
        if (!serial)
            conclude(JobOutcome::RecordFailed, fact(JobFacts::SerialNotGiven, {error}));
        else
            options_.unit = *serial;
    }
    if (recorded && !stopBeforeWrite_ && !options_.unit.isEmpty()) {
        QString error;
        RecordStore* history = store();
        const std::optional<RecordStore::UnitPast> past = history ? history->unitPast(options_.unit, &error)
                                                                  : std::optional<RecordStore::UnitPast>();
        if (!history && !options_.noRework) {
            // Spooling: the unit's earlier attempts are not known here; its
            // record counts as a first attempt.
        } else if (!history)
            conclude(JobOutcome::RecordFailed, fact(JobFacts::HistoryUnreachable, {outbox_->lastCause()}));
        else if (!past)
            conclude(JobOutcome::RecordFailed, fact(JobFacts::RecordNotOpened, {error}));
        else if (past->passed && options_.noRework)
            conclude(JobOutcome::Refused, fact(JobFacts::UnitPassedBefore, {options_.unit, past->writes}));
        else
            attempt_ = past->writes + 1;
    }
    if (!stopBeforeWrite_) {
        qCDebug(lcJob) << "unit" << options_.unit << "found on" << options_.port << "attempt" << attempt_;
        if (openRecord())
            emit unitFound(options_.unit, attempt_);
    }
    inReadHandler_ = false;
}

void UnitJob::stopBeforeWrite(JobOutcome outcome, const RecordFact& cause)
{
    if (stopBeforeWrite_)
        return;
    stopBeforeWrite_ = JobEnd{outcome, cause};
    // Once the read's handler has run: the run is cancelled before its write,
    // and the job ends when the run's timers have left the meter.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (finished_)
                return;
            takeWords(run_->report());
            if (run_->underWay())
                run_->cancel();
            afterTimers([this] { conclude(stopBeforeWrite_->outcome, stopBeforeWrite_->cause); });
        },
        Qt::QueuedConnection);
}

// --- the history's store -----------------------------------------------------

bool UnitJob::openStore()
{
    if (outbox_)
        return true;
    const QString url = options_.database.isEmpty() ? configuredDatabaseUrl() : options_.database;
    QString error;
    const std::optional<DatabaseTarget> target = parseDatabaseUrl(url, &error);
    OutboxRefusal refusal = OutboxRefusal::None;
    std::shared_ptr<RecordOutbox> outbox = target ? RecordOutbox::shared(*target, options_.outbox, &error, &refusal)
                                                  : nullptr;
    if (outbox && !outbox->admit(&error, &refusal)) {
        if (refusal == OutboxRefusal::SpoolTooOld) {
            const OutboxStatus s = outbox->status();
            conclude(JobOutcome::RecordFailed,
                     fact(JobFacts::SpoolTooOld,
                          {target->displayName(), s.waiting, double(options_.outbox.spoolMaxSeconds) / 3600.0}));
            return false;
        }
        outbox.reset();
    }
    if (!outbox) {
        conclude(JobOutcome::RecordFailed, fact(JobFacts::HistoryUnreachable, {error}));
        return false;
    }
    outbox_ = std::move(outbox);
    return true;
}

RecordStore* UnitJob::store() const
{
    return outbox_ ? outbox_->store() : nullptr;
}

std::optional<OutboxStatus> UnitJob::historyStatus() const
{
    if (!outbox_)
        return std::nullopt;
    return outbox_->status();
}
