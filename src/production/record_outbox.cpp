/*
 * Delivers run records to the history database, either directly or through a spool. For a local
 * SQLite file, records go straight into the store, and each put checks that the file is still the
 * one that was opened. For any other target, records first go into the spool, and forward() moves
 * waiting versions into the store whenever it can be reached, under a lock shared between
 * processes. admit() decides before a run whether a record can be taken, by the offline policy and
 * the spool's age. shared() gives each process one outbox per history, spool and policy.
 */
#include "production/record_outbox.h"

#include "platform/files.h"
#include "records/logging.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QUuid>

#include <map>

QString offlinePolicyName(OfflinePolicy policy)
{
    return policy == OfflinePolicy::Stop ? QStringLiteral("stop") : QStringLiteral("spool");
}

// The reverse of offlinePolicyName; any other text, including upper case, gives nullopt.
std::optional<OfflinePolicy> offlinePolicyNamed(const QString& name)
{
    for (OfflinePolicy p : {OfflinePolicy::Spool, OfflinePolicy::Stop})
        if (offlinePolicyName(p) == name)
            return p;
    return std::nullopt;
}

namespace {

// Why a history file takes no more records: it is not the file opened.
QString replacedText(const QString& path)
{
    return QCoreApplication::translate("RecordStore",
                                       "Die Verlaufsdatenbank %1 wurde entfernt oder ersetzt, seit sie geöffnet wurde")
        .arg(displayFileName(path));
}

} // namespace

QString newRecordUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::shared_ptr<RecordOutbox> RecordOutbox::shared(const DatabaseTarget& target, const OutboxSettings& settings,
                                                   QString* error, OutboxRefusal* refusal)
{
    // One per history, spool and policy in this process, alive while a job uses it.
    static std::map<QString, std::weak_ptr<RecordOutbox>> outboxes;
    // Every setting that changes the outbox's behaviour is part of the key, joined by a NUL
    // character so that neighbouring fields cannot run together into the same key.
    const QString key = QStringList{target.displayName(), target.path, settings.spoolPath,
                                    offlinePolicyName(settings.offline), QString::number(settings.spoolMaxSeconds)}
                            .join(QChar(0));
    // operator[] inserts an empty weak_ptr for a new key; lock() then gives null and a new outbox
    // is opened.
    if (std::shared_ptr<RecordOutbox> outbox = outboxes[key].lock())
        return outbox;
    auto outbox = std::make_shared<RecordOutbox>();
    if (!outbox->open(target, settings, error)) {
        if (refusal)
            *refusal = OutboxRefusal::Broken;
        return nullptr;
    }
    outboxes[key] = outbox;
    return outbox;
}

RecordOutbox::RecordOutbox() = default;
RecordOutbox::~RecordOutbox() = default;

bool RecordOutbox::open(const DatabaseTarget& target, const OutboxSettings& settings, QString* error)
{
    target_ = target;
    settings_ = settings;
    store_ = std::make_unique<RecordStore>();
    if (target.kind == DatabaseTarget::Kind::Sqlite) {
        // A file of this computer: records go to it directly.
        reachable_ = store_->open(target, error);
        if (reachable_)
            fileIdentity_ = fileIdentity(target.path);
        if (reachable_ && fileIdentity_.isEmpty()) {
            // Gone again as it was opened.
            reachable_ = false;
            if (error)
                *error = replacedText(target.path);
        }
        // A failed open leaves no store, so store() and admit() treat the history as closed.
        if (!reachable_)
            store_.reset();
        return reachable_;
    }
    spool_ = std::make_unique<RecordSpool>();
    // An empty spoolPath falls back to RecordSpool::defaultPath().
    if (!spool_->open(settings.spoolPath.isEmpty() ? RecordSpool::defaultPath() : settings.spoolPath, error)) {
        spool_.reset();
        return false;
    }
    QString settleError;
    // A negative count from settleAbandoned is only logged; the outbox still opens.
    if (spool_->settleAbandoned(&settleError) < 0)
        qCWarning(lcRecords).noquote() << settleError;
    // Forwards whatever earlier runs left in the spool. The result is ignored: an unreachable
    // history still opens, with the spool.
    forward();
    return true;
}

bool RecordOutbox::reach()
{
    // An open, reachable store is not reopened. Otherwise the store is reopened on each call, and
    // a failure keeps its reason in cause_ for admit() and put().
    if (reachable_ && store_ && store_->isOpen())
        return true;
    if (!store_)
        store_ = std::make_unique<RecordStore>();
    QString error;
    reachable_ = store_->open(target_, &error);
    if (!reachable_) {
        cause_ = error;
        qCInfo(lcRecords).noquote() << "history not reached:" << error;
        store_->close();
    }
    return reachable_;
}

bool RecordOutbox::admit(QString* error, OutboxRefusal* refusal)
{
    auto refuse = [&](OutboxRefusal why, const QString& text) {
        if (refusal)
            *refusal = why;
        if (error)
            *error = text;
        return false;
    };
    if (!spool_) {
        // In direct mode, a run is admitted only while the store is open and the file's identity
        // is unchanged.
        if (store_ && store_->isOpen() && fileIdentity(target_.path) == fileIdentity_)
            return true;
        // If the store is closed, cause_ keeps whatever reason was set earlier.
        if (store_ && store_->isOpen())
            cause_ = replacedText(target_.path);
        return refuse(OutboxRefusal::Broken, cause_);
    }
    // In spool mode, a reachable history with the whole backlog forwarded admits at once.
    if (forward())
        return true;
    if (settings_.offline == OfflinePolicy::Stop)
        return refuse(OutboxRefusal::Unreachable, cause_);
    const OutboxStatus s = status();
    // Under the spool policy the run is still admitted unless the oldest waiting record is older
    // than spoolMaxSeconds. With a maximum of 3600 and an oldest record from two hours ago, the
    // result is SpoolTooOld. With nothing waiting, oldest is invalid and no age is checked.
    if (s.oldest.isValid() && s.oldest.secsTo(QDateTime::currentDateTimeUtc()) > settings_.spoolMaxSeconds)
        return refuse(OutboxRefusal::SpoolTooOld, cause_);
    return true;
}

RecordStore* RecordOutbox::store()
{
    // Null whenever the history is not reached, so callers cannot write to it past the spool.
    return reachable_ && store_ && store_->isOpen() ? store_.get() : nullptr;
}

bool RecordOutbox::put(const QString& uuid, RunRecord& record, bool isNew, QString* error)
{
    if (!spool_) {
        if (!store_ || !store_->isOpen())
            return false;
        // Checked on every put, so a file swapped during the run refuses the record rather than
        // receiving it.
        if (fileIdentity(target_.path) != fileIdentity_) {
            cause_ = QCoreApplication::translate("RecordStore",
                                                 "Die Verlaufsdatenbank %1 wurde während des Laufs entfernt oder "
                                                 "ersetzt")
                         .arg(displayFileName(target_.path));
            if (error)
                *error = cause_;
            return false;
        }
        const std::optional<qint64> id = store_->putRecord(uuid, record, error);
        if (id)
            record.id = *id;
        return id.has_value();
    }
    // A new record is added under its uuid; each later version of the same record updates that
    // entry.
    if (!(isNew ? spool_->add(uuid, target_.displayName(), record, error) : spool_->update(uuid, record, error)))
        return false;
    if (reachable_)
        forward();
    // Forwarded by this process or by another one meanwhile: its id.
    QString readError;
    // Once the forwarded version has caught up with the current version, the record has reached
    // the history. Its id is taken from the spool entry, which may have been forwarded by another
    // process.
    if (const std::optional<RecordSpool::Entry> e = spool_->entry(uuid, &readError); e && e->forwarded >= e->version) {
        record.id = e->record.id;
        return true;
    }
    // Not yet forwarded: under Stop the put fails with the last known reason; under Spool the
    // record stays waiting and the put counts as done.
    if (settings_.offline == OfflinePolicy::Stop) {
        if (error)
            *error = cause_;
        return false;
    }
    return true;
}

bool RecordOutbox::forward()
{
    if (!spool_)
        return store() != nullptr;
    // One forwarder at a time among this user's processes: versions of one
    // record put out of order would leave an older one in the history.
    QLockFile lock(spool_->path() + QStringLiteral(".forward.lock"));
    lock.setStaleLockTime(0);
    // Another process forwarding: what it forwards is this one's too.
    if (!lock.tryLock(5000))
        return reachable_;
    for (;;) {
        QString error;
        // Works in batches of up to 200 waiting entries and loops until none are left.
        const std::optional<QList<RecordSpool::Entry>> entries = spool_->waiting(target_.displayName(), &error, 200);
        if (!entries) {
            qCWarning(lcRecords).noquote() << error;
            return reachable_;
        }
        // With nothing waiting, reach() is still tried, so the result tells whether the history
        // can be reached now.
        if (entries->isEmpty())
            return reach();
        if (!reach())
            return false;
        for (const RecordSpool::Entry& e : *entries) {
            const std::optional<qint64> id = store_->putRecord(e.uuid, e.record, &error);
            // The first record that fails stops forwarding, closes the store and marks it
            // unreachable. The remaining records stay waiting, in order, for a later forward().
            if (!id) {
                cause_ = error;
                reachable_ = false;
                store_->close();
                qCInfo(lcRecords).noquote() << "forwarding stopped:" << error;
                return false;
            }
            // Marking an entry as forwarded stores its version and history id. If that fails, the
            // loop stops, and the entry stays eligible to be put again on a later pass.
            if (!spool_->forwarded(e.uuid, e.version, *id, &error)) {
                qCWarning(lcRecords).noquote() << error;
                return reachable_;
            }
        }
    }
}

OutboxStatus RecordOutbox::status()
{
    OutboxStatus s;
    s.spooled = spool_ != nullptr;
    s.reachable = reachable_;
    if (spool_) {
        QString error;
        // If the backlog cannot be read, waiting and oldest keep their defaults and the error is
        // dropped.
        if (const std::optional<RecordSpool::Backlog> b = spool_->backlog(target_.displayName(), &error)) {
            s.waiting = b->records;
            s.oldest = b->oldest;
        }
    }
    return s;
}

QList<RunRecord> RecordOutbox::waitingRecords()
{
    QList<RunRecord> records;
    if (!spool_)
        return records;
    QString error;
    // If the waiting entries cannot be read, the list comes back empty.
    if (const std::optional<QList<RecordSpool::Entry>> entries = spool_->waiting(target_.displayName(), &error))
        for (const RecordSpool::Entry& e : *entries)
            records << e.record;
    return records;
}

QList<RunRecord> RecordOutbox::settledRecords() const
{
    QList<RunRecord> records;
    // Records from the spool come first, then those from the store.
    if (spool_)
        records << spool_->settledRecords();
    if (store_)
        records << store_->settledRecords();
    return records;
}
