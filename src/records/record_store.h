#pragma once

#include "records/run_record.h"
#include "records/yield.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Where the history lives: an SQLite file (the default, one per user) or a
// PostgreSQL server that every station of a line shares.
struct DatabaseTarget {
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    QString path; // SQLite: the file
    // PostgreSQL: an empty host is the local server's socket; port -1 the default.
    QString host;
    int port = -1;
    QString database;
    QString user;
    QString password;
    QStringList options; // libpq connection options ("sslmode=require", ...)

    // The target as a URL without its password, for messages and the log.
    QString displayName() const;
};

// The target of a database URL:
//   postgresql://[user[:password]@][host][:port]/database[?option=value&...]
//   (also postgres://), sqlite:///absolute/file, sqlite:relative/file, or a
//   plain file path for SQLite. nullopt with a German reason in `error` for
//   anything else.
std::optional<DatabaseTarget> parseDatabaseUrl(const QString& url, QString* error);

// The SQLite file of this user's history (QStandardPaths::AppDataLocation).
QString defaultDatabasePath();

// The database the program records to when no --db is given: the
// environment's QMZ4824_DB, else the one stored in the program's settings
// (the window's settings of the program), else "" for the default file.
QString configuredDatabaseUrl();
// The key of that setting in the program's QSettings.
QString databaseSettingKey();

// The history of programming runs in a database (Qt SQL, QSQLITE or QPSQL).
// A store opens its own connection; it is used from one thread. Every
// statement commits at once: a record opened is on disk (or on the server)
// before the run's first byte is sent, and so are the words it read before
// its first write.
//
// The schema carries its version; opening a database creates what is
// missing and brings an older schema up to this program's version, one
// migration at a time, under a lock, so several stations starting at once
// migrate once. A database of a newer program is not written to.
class RecordStore {
public:
    // The schema version this program writes.
    static constexpr int SchemaVersion = 6;

    RecordStore();
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Opens the database (an SQLite file and its folder are created) and
    // migrates it up to `upToVersion` (tests build older databases this
    // way). Records of this station whose process is gone are marked
    // interrupted. False with a German reason naming the database and the
    // cause in `error`.
    bool open(const DatabaseTarget& target, QString* error, int upToVersion = SchemaVersion);
    void close();
    bool isOpen() const;
    // The target opened.
    const DatabaseTarget& target() const { return target_; }
    // The schema version found or made by open().
    int schemaVersion() const { return version_; }

    // Opens the record of a run starting now; its id, or nullopt with `error`.
    std::optional<qint64> openRecord(const RunIdentity& identity, const QDateTime& started, QString* error);
    // The words the run read before anything is written.
    bool noteWordsBefore(qint64 id, const ParameterWords& words, QString* error);
    // The calibration readings as they are taken.
    bool noteReadings(qint64 id, std::optional<qint64> offset, std::optional<qint64> gain, QString* error);
    // Completes the record with the run's end.
    bool completeRecord(qint64 id, const RunEnding& ending, const QDateTime& ended, QString* error);

    // Puts a record as it stands under its UUID: a new one is added, one
    // put before is updated to this state (a replay never adds it twice).
    // Its id in the history, or nullopt with `error`.
    std::optional<qint64> putRecord(const QString& uuid, const RunRecord& record, QString* error);

    // Which records a read takes. A unit or station with "*" (any text) or
    // "?" (one character) is a pattern over the whole name, any letter case;
    // without them the name is taken exactly.
    struct Filter {
        QString unit;     // this unit, or the units matching its pattern
        QString unitPart; // a unit containing this text (any letter case; no pattern)
        QDateTime since;  // started at or after
        QDateTime until;  // started before
        QString station;  // this station, or the stations matching its pattern
        QString result;   // exactly this result name
        qint64 id = 0;    // only this record
        int limit = 0;    // at most this many, 0: all
        // Only who, what and how it ended: the records come without their
        // configuration and words (a table of a long history reads faster).
        bool brief = false;
    };
    // Hands the records matching to `take`, newest first, until it returns
    // false. The records are read a page at a time, so a read of the whole
    // history holds one page however long it is. False with `error` when
    // the database cannot be read (the records handed before stay handed).
    bool forEachRecord(const Filter& filter, const std::function<bool(const RunRecord&)>& take, QString* error);
    // The records matching, newest first; nullopt with `error`.
    std::optional<QList<RunRecord>> records(const Filter& filter, QString* error);
    std::optional<RunRecord> record(qint64 id, QString* error);

    // What the history knows of a unit before it is programmed again: the
    // records of its serial in which a write began, and whether one of them
    // passed. nullopt with `error`.
    struct UnitPast {
        int writes = 0;
        bool passed = false;
    };
    std::optional<UnitPast> unitPast(const QString& unit, QString* error);

    // The yield of the runs the filter takes (records/yield.h); nullopt
    // with `error`.
    std::optional<YieldReport> yield(const YieldFilter& filter, QString* error);

    // The next serial of the series `first` belongs to: a serial ending in
    // digits ("SN-2026-00001") names its series (the text before the
    // digits and their count) and where it starts. Every call hands out
    // another number, on every station sharing the history, and never one
    // below `first`. nullopt with `error` (also for a serial without
    // trailing digits, or a series that has run out of numbers).
    std::optional<QString> nextSerial(const QString& first, QString* error);

    // Marks the incomplete records of this station whose process no longer
    // runs as interrupted; how many, -1 on an error.
    int settleAbandoned(QString* error);
    // The records settled so since open() (id, port, unit, started): runs
    // under way when their program ended, whose units may be half
    // programmed.
    const QList<RunRecord>& settledRecords() const { return settled_; }

private:
    bool migrate(int upToVersion, QString* error);
    bool fail(const QString& what, const QString& cause, QString* error) const;

    QString connection_;
    DatabaseTarget target_;
    QList<RunRecord> settled_;
    int version_ = 0;
};
