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
        const std::optional<QString> serial = store_->nextSerial(options_.serialFrom, &error);
        if (!serial)
            conclude(JobOutcome::RecordFailed, fact(JobFacts::SerialNotGiven, {error}));
        else
            options_.unit = *serial;
    }
    if (recorded && !stopBeforeWrite_ && !options_.unit.isEmpty()) {
        QString error;
        const std::optional<RecordStore::UnitPast> past = store_->unitPast(options_.unit, &error);
        if (!past)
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
