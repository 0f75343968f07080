#pragma once

#include "records/record_spool.h"
#include "records/record_store.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

// What a run does when the shared history cannot be reached.
enum class OfflinePolicy {
    Spool, // records wait in the spool and go on when it is back ("--offline=spool")
    Stop,  // a unit is refused, as without a spool ("--offline=stop")
};
QString offlinePolicyName(OfflinePolicy policy);
std::optional<OfflinePolicy> offlinePolicyNamed(const QString& name);

struct OutboxSettings {
    OfflinePolicy offline = OfflinePolicy::Spool;
    // How long a record may wait before no further unit is taken.
    qint64 spoolMaxSeconds = 8 * 3600;
    QString spoolPath; // empty: RecordSpool::defaultPath()
};

// Where the records of a history stand.
struct OutboxStatus {
    bool spooled = false;  // the history is a server, reached through the spool
    bool reachable = true; // the last attempt reached it
    int waiting = 0;       // records in the spool it does not have as they stand
    QDateTime oldest;      // when the oldest of them was spooled (UTC)

    friend bool operator==(const OutboxStatus&, const OutboxStatus&) = default;
};

// Why a history takes no record.
enum class OutboxRefusal {
    None,
    Unreachable, // cannot be reached, and the policy is to stop (or there is no spool)
    SpoolTooOld, // the oldest waiting record is older than the spool's limit
    Broken,      // the history file or the spool cannot be opened or written
};

// The records of a run on their way to its history. An SQLite history
// (a file of this computer) takes each record directly. A PostgreSQL
// history is reached through the spool: every record is written to the
// spool first and forwarded from there, in order, whenever the server can
// be reached; records written while it cannot wait there, and so do those
// of a process killed meanwhile, until any process of this user forwards
// them.
//
// The outboxes of a process are shared by history (shared()), so the jobs of
// a station forward through one connection.
class RecordOutbox {
public:
    // The outbox of `target` in this process, opened on first use. Null with
    // `error` when it cannot be opened at all (see refusal()).
    static std::shared_ptr<RecordOutbox> shared(const DatabaseTarget& target, const OutboxSettings& settings,
                                                QString* error, OutboxRefusal* refusal = nullptr);

    RecordOutbox();
    ~RecordOutbox();
    RecordOutbox(const RecordOutbox&) = delete;
    RecordOutbox& operator=(const RecordOutbox&) = delete;

    bool open(const DatabaseTarget& target, const OutboxSettings& settings, QString* error);
    const DatabaseTarget& target() const { return target_; }
    const OutboxSettings& settings() const { return settings_; }

    // Whether a new record may be begun now: the history is reached, or
    // (spooling) the records may wait. Tries to reach the history again when
    // it was not. False with the reason in `error` and the kind in `refusal`.
    bool admit(QString* error, OutboxRefusal* refusal = nullptr);

    // The history's store while it is reached, else null (asking the
    // history something a record does not need: a serial, a unit's past).
    RecordStore* store();

    // Puts the record as it stands under its UUID (new: it is begun). Its id
    // in the history is set when the history has it. False with `error` when
    // it could not be kept: the history file failed, the spool failed, or
    // with OfflinePolicy::Stop the history could not take it.
    bool put(const QString& uuid, RunRecord& record, bool isNew, QString* error);

    // Forwards what waits, reaching the history again when it was not.
    // Whether the history was reached.
    bool forward();

    OutboxStatus status();
    // The runs of this station found cut off when the history or the spool
    // was opened: their process had ended while they were under way.
    QList<RunRecord> settledRecords() const;
    // The records of this history still waiting in the spool, in the order
    // they were spooled (none for a history of this computer).
    QList<RunRecord> waitingRecords();
    // The last reason the history could not be reached (for the log).
    const QString& lastCause() const { return cause_; }

private:
    bool reach();

    DatabaseTarget target_;
    OutboxSettings settings_;
    std::unique_ptr<RecordStore> store_;
    std::unique_ptr<RecordSpool> spool_;
    bool reachable_ = false;
    QString cause_;
    // The history file as it was opened: one removed or replaced since takes
    // no more records (they would go to a file no one reads).
    QString fileIdentity_;
};

// A new record's UUID (RFC 4122 version 4, without braces).
QString newRecordUuid();
