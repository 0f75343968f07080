#pragma once

#include "records/run_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The records on their way to a shared history: a SQLite file in this user's
// state folder, on disk before the run goes on (synchronous=FULL), shared by
// every process of the user. A record is kept whole, as it stands, under its
// UUID and the history it is meant for; each change gives it a new version.
// A forwarder takes the waiting records in the order they were spooled, puts
// each into the history under its UUID (a replay never duplicates it) and
// marks the version it put there; a record that ended and is in the history
// as it stands leaves the spool a while later.
class RecordSpool {
public:
    // The spool file of this user (programStateFolder()/spool.sqlite).
    static QString defaultPath();

    RecordSpool();
    ~RecordSpool();
    RecordSpool(const RecordSpool&) = delete;
    RecordSpool& operator=(const RecordSpool&) = delete;

    // Opens (and makes) the spool; only a regular file or a new one in a
    // folder that is there or can be made. False with the reason in `error`
    // (German, naming the file).
    bool open(const QString& path, QString* error);
    bool isOpen() const;
    const QString& path() const { return path_; }

    // A new record for the history `target` (DatabaseTarget::displayName()).
    bool add(const QString& uuid, const QString& target, const RunRecord& record, QString* error);
    // The record as it now stands (a new version).
    bool update(const QString& uuid, const RunRecord& record, QString* error);

    struct Entry {
        qint64 sequence = 0;
        QString uuid;
        QString target;
        RunRecord record;     // id: the history's id once it was put there, else 0
        qint64 version = 0;   // of the record as it stands
        qint64 forwarded = 0; // the version the history has, 0: none
        QDateTime spooled;    // when it was first spooled (UTC)
    };
    // The entry of a record; nullopt when it is not (or no longer) spooled.
    std::optional<Entry> entry(const QString& uuid, QString* error);
    // The entries for `target` whose history lacks their last version, in
    // the order they were spooled (at most `limit`, 0: all); nullopt on an error.
    std::optional<QList<Entry>> waiting(const QString& target, QString* error, int limit = 0);

    struct Backlog {
        int records = 0;  // waiting for the history
        QDateTime oldest; // when the oldest of them was spooled (UTC); invalid without one
    };
    std::optional<Backlog> backlog(const QString& target, QString* error);

    // The history has `version` of the record under `id`: the record waits
    // no more until it changes again. A record that ended and is in the
    // history as it stands leaves the spool DoneKeptSeconds later.
    bool forwarded(const QString& uuid, qint64 version, qint64 id, QString* error);
    static constexpr qint64 DoneKeptSeconds = 600;

    // Marks the incomplete records of this station whose process no longer
    // runs as interrupted (a new version, to be forwarded); how many, -1 on
    // an error.
    int settleAbandoned(QString* error);
    // The records settled so (their port, unit and start).
    const QList<RunRecord>& settledRecords() const { return settled_; }

private:
    bool fail(const QString& what, const QString& cause, QString* error) const;

    QString connection_;
    QString path_;
    QList<RunRecord> settled_;
};

// A record in the spool's form (every field, the fact's code and arguments
// included) and back; nullopt for an object that is no such record.
QJsonObject spooledRecordJson(const RunRecord& record);
std::optional<RunRecord> spooledRecordOf(const QJsonObject& object);
