/*
 * Keeps the history of runs in a SQLite file or on a PostgreSQL server through Qt SQL, and
 * supplies the row helpers declared in record_rows.h. open registers a connection under a name
 * unique to the object and checks the file or server settings. It then runs migrate, which brings
 * the schema up to the requested version inside one locked transaction, and settles this host's
 * abandoned runs. A run is written in steps: openRecord inserts an incomplete row and returns its
 * id, noteWordsBefore and noteReadings fill columns as they become known, and completeRecord
 * writes the ending. version_ holds the migrated schema version and decides which columns
 * openRecord writes.
 */
#include "records/record_store.h"

#include "platform/files.h"

#include "platform/process.h"
#include "records/logging.h"
#include "records/record_rows.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>

namespace {

// The ISO text every time is stored as: UTC with milliseconds, so that text
// order is time order in either database.
QString timeText(const QDateTime& t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// NULL gives an invalid time, as does text that does not parse; an ended column that is still NULL
// for an incomplete run reads this way.
QDateTime timeOfText(const QVariant& v)
{
    if (v.isNull())
        return QDateTime();
    // PostgreSQL's timestamptz (schema version 5) comes as a time.
    QDateTime t = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime()
                                                            : QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    return t.isValid() ? t.toUTC() : QDateTime();
}

QVariant nullable(const QString& s)
{
    // Both a null and an empty text become a typed NULL, so an unknown unit or device is stored as
    // NULL, not as an empty string.
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// A text of a column that is never null: an unknown value is empty.
QVariant notNull(const QString& s)
{
    // Only a null QString is replaced by an empty one, so a column declared NOT NULL gets an empty
    // string for an unknown value.
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// Words are stored as compact JSON, the form compactWords reads without a JSON parser; absent
// words are a typed NULL.
QVariant wordsValue(const std::optional<ParameterWords>& words)
{
    if (!words)
        return QVariant(QMetaType(QMetaType::QString));
    return QString::fromUtf8(QJsonDocument(parameterWordsJson(*words)).toJson(QJsonDocument::Compact));
}

// The words in the compact form wordsValue writes ("[1,2,...,16]"), read
// without a JSON document (a history is read a million records at a time);
// nullopt for any other form.
std::optional<ParameterWords> compactWords(const QString& text)
{
    if (text.size() < 2 || text.front() != QLatin1Char('[') || text.back() != QLatin1Char(']'))
        return std::nullopt;
    ParameterWords words{};
    size_t n = 0;
    qint64 value = -1;
    // Scans once after the opening bracket. Digits build value, which is -1 until a digit is seen;
    // the separator must be a comma everywhere except the last character, which must be the
    // closing bracket. Example: "[7,65535,...]" stores 7 at the first comma and then 65535;
    // "65536" fails at its last digit, "[,..." fails because value is still -1, and any space
    // fails, leaving such text to the JSON fallback in wordsOf.
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            value = (value < 0 ? 0 : value * 10) + (c.unicode() - '0');
            if (value > 0xFFFF)
                return std::nullopt;
        } else if (c == (i + 1 < text.size() ? QLatin1Char(',') : QLatin1Char(']')) && value >= 0 && n < words.size()) {
            words[n++] = quint16(value);
            value = -1;
        } else {
            return std::nullopt;
        }
    }
    // Fewer numbers than words.size() fail here; more fail earlier at the n < words.size() test.
    return n == words.size() ? std::optional<ParameterWords>(words) : std::nullopt;
}

// Tries the fast compact scan first and falls back to full JSON parsing for any other spelling,
// such as text with spaces.
std::optional<ParameterWords> wordsOf(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    const QString text = v.toString();
    if (const std::optional<ParameterWords> words = compactWords(text))
        return words;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isArray() ? parameterWordsFromJson(doc.array()) : std::nullopt;
}

QVariant configurationValue(const std::optional<QJsonObject>& configuration)
{
    if (!configuration)
        return QVariant(QMetaType(QMetaType::QString));
    return QString::fromUtf8(QJsonDocument(*configuration).toJson(QJsonDocument::Compact));
}

QVariant readingValue(const std::optional<qint64>& r)
{
    // A typed NULL of LongLong keeps a BIGINT reading column NULL when there is no reading.
    return r ? QVariant(*r) : QVariant(QMetaType(QMetaType::LongLong));
}

std::optional<qint64> readingOf(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

// One statement of a migration, per kind of database where they differ.
struct Statement {
    // An empty text skips the step on that database, as the first step of migration 5 does on
    // SQLite.
    const char* sqlite;
    const char* postgres = nullptr; // nullptr: the same as for SQLite
};

// Migration n brings a database of version n-1 to version n. Old migrations
// never change: a database made by an older program goes through the same
// steps as a new one.
const std::vector<std::vector<Statement>>& migrations()
{
    // steps[k] holds migration k+1, so migrate runs steps[version] to go from version to
    // version+1; the function-local static is built once, on first use.
    static const std::vector<std::vector<Statement>> steps{
        // 1: the runs.
        {
            {"CREATE TABLE runs ("
             " id INTEGER PRIMARY KEY AUTOINCREMENT,"
             " started TEXT NOT NULL, ended TEXT, state TEXT NOT NULL,"
             " station TEXT NOT NULL, process_id INTEGER NOT NULL, operator TEXT NOT NULL, unit TEXT,"
             " tool_version TEXT NOT NULL, port TEXT NOT NULL, device TEXT, device_by_id TEXT, adapter_serial TEXT,"
             " command TEXT NOT NULL, settings_file TEXT, settings_sha256 TEXT, configuration TEXT,"
             " words_before TEXT, words_written TEXT, words_read_back TEXT, write_broken INTEGER NOT NULL DEFAULT 0,"
             " result TEXT, message TEXT, offset_reading BIGINT, gain_reading BIGINT)",
             "CREATE TABLE runs ("
             " id BIGSERIAL PRIMARY KEY,"
             " started TEXT NOT NULL, ended TEXT, state TEXT NOT NULL,"
             " station TEXT NOT NULL, process_id BIGINT NOT NULL, operator TEXT NOT NULL, unit TEXT,"
             " tool_version TEXT NOT NULL, port TEXT NOT NULL, device TEXT, device_by_id TEXT, adapter_serial TEXT,"
             " command TEXT NOT NULL, settings_file TEXT, settings_sha256 TEXT, configuration TEXT,"
             " words_before TEXT, words_written TEXT, words_read_back TEXT, write_broken INTEGER NOT NULL DEFAULT 0,"
             " result TEXT, message TEXT, offset_reading BIGINT, gain_reading BIGINT)"},
        },
        // 2: what the history is searched by.
        {
            {"CREATE INDEX runs_unit ON runs (unit)"},
            {"CREATE INDEX runs_started ON runs (started)"},
            {"CREATE INDEX runs_station_state ON runs (station, state)"},
        },
        // 3: the message as a fact: its code and its parameters (a JSON
        // array), rendered in the reader's language when shown. Records
        // of older programs keep their text in message.
        {
            {"ALTER TABLE runs ADD COLUMN message_code TEXT"},
            {"ALTER TABLE runs ADD COLUMN message_args TEXT"},
        },
        // 4: a unit's attempt and its work order; the numbered serials'
        // next numbers, shared by every station of the history.
        {
            {"ALTER TABLE runs ADD COLUMN attempt INTEGER NOT NULL DEFAULT 1"},
            {"ALTER TABLE runs ADD COLUMN work_order TEXT"},
            {"CREATE TABLE serial_series (series TEXT PRIMARY KEY, next_number BIGINT NOT NULL)"},
        },
        // 5: PostgreSQL keeps the times as timestamps (SQLite keeps the ISO
        // text); the yield as views for dashboards and spreadsheets, counted
        // as records/yield.cpp counts it: programming runs in which a write
        // began. A later change of these columns drops and makes the views again.
        {
            {"", "ALTER TABLE runs ALTER COLUMN started TYPE timestamptz USING started::timestamptz,"
                 " ALTER COLUMN ended TYPE timestamptz USING ended::timestamptz"},
            {"CREATE VIEW qmz_yield_hourly AS SELECT strftime('%Y-%m-%dT%H:00:00Z', started) AS hour,"
             " station, COUNT(*) AS units, SUM(CASE WHEN result = 'ok' THEN 1 ELSE 0 END) AS passed,"
             " SUM(CASE WHEN COALESCE(result, '') NOT IN ('ok', 'interrupted') THEN 1 ELSE 0 END) AS failed,"
             " SUM(CASE WHEN result = 'interrupted' THEN 1 ELSE 0 END) AS interrupted,"
             " SUM(CASE WHEN attempt <= 1 OR COALESCE(unit, '') = '' THEN 1 ELSE 0 END) AS first_pass_units,"
             " SUM(CASE WHEN (attempt <= 1 OR COALESCE(unit, '') = '') AND result = 'ok' THEN 1 ELSE 0 END)"
             " AS first_pass_passed,"
             " SUM(CASE WHEN attempt > 1 AND COALESCE(unit, '') <> '' THEN 1 ELSE 0 END) AS retests FROM runs"
             " WHERE command IN ('write', 'station', 'parametrize') AND words_written IS NOT NULL GROUP BY 1, 2",
             "CREATE VIEW qmz_yield_hourly AS SELECT date_trunc('hour', started AT TIME ZONE 'UTC') AT TIME ZONE 'UTC'"
             " AS hour,"
             " station, COUNT(*) AS units, SUM(CASE WHEN result = 'ok' THEN 1 ELSE 0 END) AS passed,"
             " SUM(CASE WHEN COALESCE(result, '') NOT IN ('ok', 'interrupted') THEN 1 ELSE 0 END) AS failed,"
             " SUM(CASE WHEN result = 'interrupted' THEN 1 ELSE 0 END) AS interrupted,"
             " SUM(CASE WHEN attempt <= 1 OR COALESCE(unit, '') = '' THEN 1 ELSE 0 END) AS first_pass_units,"
             " SUM(CASE WHEN (attempt <= 1 OR COALESCE(unit, '') = '') AND result = 'ok' THEN 1 ELSE 0 END)"
             " AS first_pass_passed,"
             " SUM(CASE WHEN attempt > 1 AND COALESCE(unit, '') <> '' THEN 1 ELSE 0 END) AS retests FROM runs"
             " WHERE command IN ('write', 'station', 'parametrize') AND words_written IS NOT NULL GROUP BY 1, 2"},
            {"CREATE VIEW qmz_unit_latest AS SELECT unit, id AS record_id, started, ended, station, port, work_order,"
             " attempt, result, message_code, attempts, passes > 0 AS ever_passed FROM (SELECT runs.*,"
             " ROW_NUMBER() OVER (PARTITION BY unit ORDER BY started DESC, id DESC) AS newest,"
             " COUNT(*) OVER (PARTITION BY unit) AS attempts,"
             " SUM(CASE WHEN result = 'ok' THEN 1 ELSE 0 END) OVER (PARTITION BY unit) AS passes FROM runs"
             " WHERE command IN ('write', 'station', 'parametrize') AND words_written IS NOT NULL"
             " AND COALESCE(unit, '') <> '') AS unit_runs WHERE newest = 1"},
        },
        // 6: a record's UUID, given where it was first written down (a
        // station's spool), so that putting it into the history again
        // updates it instead of adding it twice.
        {
            {"ALTER TABLE runs ADD COLUMN record_uuid TEXT"},
            {"CREATE UNIQUE INDEX runs_record_uuid ON runs (record_uuid)"},
        },
    };
    return steps;
}

// Numbers the connection names so that each RecordStore gets its own Qt connection.
QAtomicInteger<quint64> connectionCounter;

// The order is the contract with recordOf's running index c and, through runColumns(), with
// record_query.cpp; a column added here must be read at the same position.
const char* RunColumns = "id, started, ended, state, station, process_id, operator, unit, tool_version, port, device, "
                         "device_by_id, adapter_serial, command, settings_file, settings_sha256, configuration, "
                         "words_before, words_written, words_read_back, write_broken, result, message, "
                         "offset_reading, gain_reading, message_code, message_args, attempt, work_order";

// Reads each column by a running index in RunColumns order; brief skips parsing the configuration
// and the three word columns but still advances c past them.
RunRecord recordOf(const QSqlQuery& q, bool brief = false)
{
    RunRecord r;
    int c = 0;
    r.id = q.value(c++).toLongLong();
    r.started = timeOfText(q.value(c++));
    r.ended = timeOfText(q.value(c++));
    // An unknown or empty state name reads as incomplete.
    r.state = recordStateNamed(q.value(c++).toString()).value_or(RecordState::Incomplete);
    RunIdentity& i = r.identity;
    i.station = q.value(c++).toString();
    i.processId = q.value(c++).toLongLong();
    i.operatorName = q.value(c++).toString();
    i.unit = q.value(c++).toString();
    i.toolVersion = q.value(c++).toString();
    i.port = q.value(c++).toString();
    i.devicePath = q.value(c++).toString();
    i.deviceById = q.value(c++).toString();
    i.adapterSerial = q.value(c++).toString();
    i.command = q.value(c++).toString();
    i.settingsFile = q.value(c++).toString();
    i.settingsSha256 = q.value(c++).toString();
    const QVariant configuration = q.value(c++);
    if (!brief && !configuration.isNull()) {
        const QJsonDocument doc = QJsonDocument::fromJson(configuration.toString().toUtf8());
        if (doc.isObject())
            i.configuration = doc.object();
    }
    if (!brief) {
        r.wordsBefore = wordsOf(q.value(c));
        r.wordsWritten = wordsOf(q.value(c + 1));
        r.wordsReadBack = wordsOf(q.value(c + 2));
    }
    // Advanced outside the brief test, so that a brief read keeps the later columns aligned.
    c += 3;
    r.writeBroken = q.value(c++).toInt() != 0;
    r.result = q.value(c++).toString();
    r.message = q.value(c++).toString();
    r.offsetReading = readingOf(q.value(c++));
    r.gainReading = readingOf(q.value(c++));
    r.messageCode = q.value(c++).toString();
    const QVariant args = q.value(c++);
    // messageArgs that are not a JSON array read as an empty array.
    if (!args.isNull())
        r.messageArgs = QJsonDocument::fromJson(args.toString().toUtf8()).array();
    // A missing or zero attempt reads as 1.
    i.attempt = std::max(1, q.value(c++).toInt());
    i.workOrder = q.value(c++).toString();
    return r;
}

bool processRuns(qint64 pid)
{
    return processIsAlive(pid);
}

} // namespace

// --- rows (records/record_rows.h) --------------------------------------------

QString storedTimeText(const QDateTime& t)
{
    // These exported functions give the file-local helpers their record_rows.h names, so the store
    // and record_query.cpp write and read a row the same way.
    return timeText(t);
}

QString runColumns()
{
    return QLatin1String(RunColumns);
}

RunRecord runRecordOfRow(const QSqlQuery& q, bool brief)
{
    return recordOf(q, brief);
}

QVariant storedText(const QString& text)
{
    return nullable(text);
}

QVariant storedRequiredText(const QString& text)
{
    return notNull(text);
}

QVariant storedWords(const std::optional<ParameterWords>& words)
{
    return wordsValue(words);
}

QVariant storedConfiguration(const std::optional<QJsonObject>& configuration)
{
    return configurationValue(configuration);
}

QVariant storedReading(const std::optional<qint64>& reading)
{
    return readingValue(reading);
}

// --- the store ----------------------------------------------------------------

RecordStore::RecordStore()
    : connection_(QStringLiteral("qmz4824-records-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

RecordStore::~RecordStore()
{
    close();
}

bool RecordStore::isOpen() const
{
    // False before open and after a failed open or close, as those leave no connection registered
    // under this name.
    return QSqlDatabase::contains(connection_) && QSqlDatabase::database(connection_, false).isOpen();
}

// Does nothing when no connection is registered, so open and the destructor can call it
// unconditionally; the handle is scoped so that it is destroyed before removeDatabase.
void RecordStore::close()
{
    if (!QSqlDatabase::contains(connection_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
    version_ = 0;
}

bool RecordStore::fail(const QString& what, const QString& cause, QString* error) const
{
    // The driver's text goes to the log whole; the user reads its first
    // line ("connection to server ... failed: Connection refused"), not the
    // driver's hints and its own name after it.
    qCInfo(lcRecords).noquote() << what << target_.displayName() << cause;
    const QString first = cause.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (error)
        *error = QCoreApplication::translate("RecordStore", "%1 (Verlaufsdatenbank %2): %3")
                     .arg(what, target_.displayName(), first);
    return false;
}

bool RecordStore::open(const DatabaseTarget& target, QString* error, int upToVersion)
{
    close();
    target_ = target;
    const bool sqlite = target.kind == DatabaseTarget::Kind::Sqlite;
    const QString driver = sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    // A missing Qt driver is reported with the package to install; QPSQL, for example, gives
    // libqt6sql6-psql.
    if (!QSqlDatabase::isDriverAvailable(driver))
        return fail(QCoreApplication::translate("RecordStore", "Die Verlaufsdatenbank kann nicht geöffnet werden"),
                    QCoreApplication::translate("RecordStore", "der Qt-SQL-Treiber %1 fehlt (Paket libqt6sql6-%2)")
                        .arg(driver, sqlite ? QStringLiteral("sqlite") : QStringLiteral("psql")),
                    error);
    bool opened = false;
    QString cause;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, connection_);
        if (sqlite) {
            // Only a regular file, or a new one: SQLite would open a device,
            // a FIFO or a link's target and put its journal beside it. Only
            // the default file gets its folder made; another one's folder
            // must be there.
            const QFileInfo file(target.path);
            if (file.isSymLink() || (file.exists() && !file.isFile()))
                return fail(QCoreApplication::translate("RecordStore",
                                                        "Die Verlaufsdatenbank kann nicht geöffnet werden"),
                            QCoreApplication::translate("RecordStore", "%1 ist keine gewöhnliche Datei")
                                .arg(displayFileName(target.path)),
                            error);
            if (!file.exists() && file.absoluteFilePath() != QFileInfo(defaultDatabasePath()).absoluteFilePath()
                && !QFileInfo(file.absolutePath()).isDir())
                return fail(QCoreApplication::translate("RecordStore",
                                                        "Die Verlaufsdatenbank kann nicht angelegt werden"),
                            QCoreApplication::translate("RecordStore", "der Ordner %1 besteht nicht")
                                .arg(displayFileName(file.absolutePath())),
                            error);
            if (!QDir().mkpath(QFileInfo(target.path).absolutePath()))
                return fail(QCoreApplication::translate("RecordStore",
                                                        "Die Verlaufsdatenbank kann nicht angelegt werden"),
                            QCoreApplication::translate("RecordStore", "der Ordner %1 kann nicht angelegt werden")
                                .arg(QFileInfo(target.path).absolutePath()),
                            error);
            db.setDatabaseName(target.path);
            // Another process writing waits its turn instead of failing.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        } else {
            db.setHostName(target.host);
            // A port of 0 or less leaves the driver's default port.
            if (target.port > 0)
                db.setPort(target.port);
            db.setDatabaseName(target.database);
            db.setUserName(target.user);
            db.setPassword(target.password);
            QStringList options = target.options;
            // connect_timeout=5 is added only when the options name no timeout, so a server that
            // does not answer fails the open within seconds while a target's own value wins.
            if (!std::any_of(options.begin(), options.end(),
                             [](const QString& o) { return o.startsWith(QLatin1String("connect_timeout=")); }))
                options << QStringLiteral("connect_timeout=5");
            db.setConnectOptions(options.join(QLatin1Char(';')));
        }
        opened = db.open();
        if (!opened)
            cause = db.lastError().text();
    }
    if (!opened) {
        close();
        return fail(QCoreApplication::translate("RecordStore", "Die Verlaufsdatenbank ist nicht erreichbar"), cause,
                    error);
    }
    if (!sqlite) {
        // The server's notices ("already exists, skipping") are no news here.
        QSqlQuery(QSqlDatabase::database(connection_, false)).exec(QStringLiteral("SET client_min_messages = warning"));
    }
    if (sqlite) {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        // WAL: readers never block the writer; FULL: a completed record
        // survives a power cut.
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.exec(QStringLiteral("PRAGMA synchronous=FULL"))) {
            const QString text = q.lastError().text();
            close();
            return fail(QCoreApplication::translate("RecordStore", "Die Verlaufsdatenbank kann nicht geöffnet werden"),
                        text, error);
        }
    }
    // migrate commits or rolls back its own transaction; a failure here also closes the
    // connection, so a half-open store is not left registered.
    if (!migrate(upToVersion, error)) {
        close();
        return false;
    }
    qCDebug(lcRecords) << "history" << target_.displayName() << "schema version" << version_;
    // Settling abandoned runs is best effort: an error is only logged at debug level and open
    // still succeeds.
    QString settleError;
    if (settleAbandoned(&settleError) < 0)
        qCDebug(lcRecords).noquote() << settleError;
    return true;
}

// Brings the schema from its stored version up to upToVersion, but not beyond the migrations
// listed here, all in one transaction, so a failed step leaves the database at its previous
// version. Example: a database at version 3 opened with upToVersion 6 runs steps[3], steps[4] and
// steps[5], inserting 4, 5 and 6 into schema_version.
bool RecordStore::migrate(int upToVersion, QString* error)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const bool sqlite = target_.kind == DatabaseTarget::Kind::Sqlite;
    QSqlQuery q(db);
    // Every failure after BEGIN goes through here, so the transaction, and with it any PostgreSQL
    // advisory lock, is released before returning.
    const auto rollback = [&](const QString& what, const QString& cause) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return fail(what, cause, error);
    };
    // One process migrates at a time; the others find the work done.
    if (!q.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
        return fail(QCoreApplication::translate("RecordStore", "Die Verlaufsdatenbank kann nicht geöffnet werden"),
                    q.lastError().text(), error);
    // On PostgreSQL a transaction-scoped advisory lock with a fixed key does the same; it is
    // released at COMMIT or ROLLBACK.
    if (!sqlite && !q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(48244824)")))
        return rollback(QCoreApplication::translate("RecordStore", "Die Verlaufsdatenbank kann nicht gesperrt werden"),
                        q.lastError().text());
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")))
        return rollback(QCoreApplication::translate("RecordStore", "Die Verlaufsdatenbank kann nicht angelegt werden"),
                        q.lastError().text());
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !q.next())
        return rollback(QCoreApplication::translate("RecordStore", "Die Verlaufsdatenbank kann nicht gelesen werden"),
                        q.lastError().text());
    // An empty schema_version gives MAX as NULL, read as version 0: a new database.
    int version = q.value(0).isNull() ? 0 : q.value(0).toInt();
    // A database past SchemaVersion was migrated by a program that knows more columns, and it is
    // refused rather than written with this program's older layout.
    if (version > SchemaVersion)
        return rollback(
            QCoreApplication::translate("RecordStore", "Die Verlaufsdatenbank ist von einem neueren Programm"),
            QCoreApplication::translate("RecordStore",
                                        "Schema-Version %1, dieses Programm kennt bis %2; bitte das Programm "
                                        "aktualisieren")
                .arg(version)
                .arg(SchemaVersion));
    const auto& steps = migrations();
    // An upToVersion below the stored version runs nothing, and version_ then holds the stored
    // version.
    while (version < upToVersion && version < int(steps.size())) {
        for (const Statement& s : steps[size_t(version)]) {
            // The PostgreSQL text is used only when one is given; otherwise both databases run the
            // SQLite text.
            const QString sql = QString::fromUtf8(!sqlite && s.postgres ? s.postgres : s.sqlite);
            if (sql.isEmpty()) // a step only the other database needs
                continue;
            if (!q.exec(sql))
                return rollback(QCoreApplication::translate(
                                    "RecordStore", "Die Verlaufsdatenbank kann nicht auf Version %1 gebracht werden")
                                    .arg(version + 1),
                                q.lastError().text());
        }
        ++version;
        // Each migration's number is inserted as soon as its statements have run, so MAX(version)
        // is the last one applied.
        q.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
        q.addBindValue(version);
        if (!q.exec())
            return rollback(QCoreApplication::translate(
                                "RecordStore", "Die Verlaufsdatenbank kann nicht auf Version %1 gebracht werden")
                                .arg(version),
                            q.lastError().text());
        qCDebug(lcRecords) << "history" << target_.displayName() << "migrated to schema version" << version;
    }
    if (!q.exec(QStringLiteral("COMMIT")))
        return rollback(QCoreApplication::translate("RecordStore", "Die Verlaufsdatenbank kann nicht angelegt werden"),
                        q.lastError().text());
    // version_ is set only after COMMIT has succeeded.
    version_ = version;
    return true;
}

// Inserts the start of a run as incomplete and returns the new id through RETURNING. With version_
// below 4 the attempt and work-order columns are left out, so the statement has 15 placeholders;
// from version 4 on it has 17.
std::optional<qint64> RecordStore::openRecord(const RunIdentity& i, const QDateTime& started, QString* error)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // A store opened at an older version (tests build those) has no
    // attempt and no work order yet.
    const bool units = version_ >= 4;
    q.prepare(QStringLiteral(
                  "INSERT INTO runs (started, state, station, process_id, operator, unit, tool_version, port, device, "
                  "device_by_id, adapter_serial, command, settings_file, settings_sha256, configuration%1) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2) RETURNING id")
                  .arg(units ? QStringLiteral(", attempt, work_order") : QString(),
                       units ? QStringLiteral(", ?, ?") : QString()));
    q.addBindValue(timeText(started));
    q.addBindValue(recordStateName(RecordState::Incomplete));
    q.addBindValue(notNull(i.station));
    q.addBindValue(i.processId);
    q.addBindValue(notNull(i.operatorName));
    q.addBindValue(nullable(i.unit));
    q.addBindValue(notNull(i.toolVersion));
    q.addBindValue(notNull(i.port));
    q.addBindValue(nullable(i.devicePath));
    q.addBindValue(nullable(i.deviceById));
    q.addBindValue(nullable(i.adapterSerial));
    q.addBindValue(notNull(i.command));
    q.addBindValue(nullable(i.settingsFile));
    q.addBindValue(nullable(i.settingsSha256));
    q.addBindValue(configurationValue(i.configuration));
    if (units) {
        // An attempt below 1 is stored as 1.
        q.addBindValue(std::max(1, i.attempt));
        q.addBindValue(nullable(i.workOrder));
    }
    if (!q.exec() || !q.next()) {
        fail(QCoreApplication::translate("RecordStore", "Der Lauf kann nicht eingetragen werden"), q.lastError().text(),
             error);
        return std::nullopt;
    }
    const qint64 id = q.value(0).toLongLong();
    qCDebug(lcRecords) << "record" << id << "opened:" << i.command << i.port << i.unit;
    return id;
}

// Exactly one row must change; an id not in runs gives the "Eintrag %1 fehlt" cause when the
// driver reports no error.
bool RecordStore::noteWordsBefore(qint64 id, const ParameterWords& words, QString* error)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("UPDATE runs SET words_before = ? WHERE id = ?"));
    q.addBindValue(wordsValue(words));
    q.addBindValue(id);
    if (!q.exec() || q.numRowsAffected() != 1)
        return fail(QCoreApplication::translate("RecordStore", "Die Wörter vorher können nicht eingetragen werden"),
                    q.lastError().isValid() ? q.lastError().text()
                                            : QCoreApplication::translate("RecordStore", "Eintrag %1 fehlt").arg(id),
                    error);
    return true;
}

bool RecordStore::noteReadings(qint64 id, std::optional<qint64> offset, std::optional<qint64> gain, QString* error)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("UPDATE runs SET offset_reading = ?, gain_reading = ? WHERE id = ?"));
    // Absent readings are written as NULL, replacing any stored earlier.
    q.addBindValue(readingValue(offset));
    q.addBindValue(readingValue(gain));
    q.addBindValue(id);
    if (!q.exec())
        return fail(QCoreApplication::translate("RecordStore", "Die Anzeigewerte können nicht eingetragen werden"),
                    q.lastError().text(), error);
    return true;
}

// Writes the end of a run in one statement. words_before, the readings and the configuration keep
// their earlier values when the ending gives none, through COALESCE over a NULL parameter; the
// words written and read back, the result and the message are replaced, NULL when absent.
bool RecordStore::completeRecord(qint64 id, const RunEnding& e, const QDateTime& ended, QString* error)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // Words already noted stay when the ending does not know them.
    q.prepare(
        QStringLiteral("UPDATE runs SET ended = ?, state = ?, words_before = COALESCE(?, words_before), "
                       "words_written = ?, words_read_back = ?, write_broken = ?, result = ?, message = ?, "
                       "offset_reading = COALESCE(?, offset_reading), gain_reading = COALESCE(?, gain_reading), "
                       "configuration = COALESCE(?, configuration), message_code = ?, message_args = ? WHERE id = ?"));
    q.addBindValue(timeText(ended));
    q.addBindValue(recordStateName(e.state));
    q.addBindValue(wordsValue(e.wordsBefore));
    q.addBindValue(wordsValue(e.wordsWritten));
    q.addBindValue(wordsValue(e.wordsReadBack));
    q.addBindValue(e.writeBroken ? 1 : 0);
    q.addBindValue(nullable(e.result));
    q.addBindValue(nullable(e.message));
    q.addBindValue(readingValue(e.offsetReading));
    q.addBindValue(readingValue(e.gainReading));
    q.addBindValue(configurationValue(e.configuration));
    q.addBindValue(nullable(e.messageCode));
    // message_args is stored only with a message code; without one it is NULL even when arguments
    // were given.
    q.addBindValue(e.messageCode.isEmpty()
                       ? QVariant(QMetaType(QMetaType::QString))
                       : QVariant(QString::fromUtf8(QJsonDocument(e.messageArgs).toJson(QJsonDocument::Compact))));
    q.addBindValue(id);
    if (!q.exec() || q.numRowsAffected() != 1)
        return fail(QCoreApplication::translate("RecordStore", "Der Lauf kann nicht abgeschlossen werden"),
                    q.lastError().isValid() ? q.lastError().text()
                                            : QCoreApplication::translate("RecordStore", "Eintrag %1 fehlt").arg(id),
                    error);
    qCDebug(lcRecords) << "record" << id << "completed:" << recordStateName(e.state) << e.result;
    return true;
}

// Finds this host's incomplete runs whose process is gone and marks them interrupted with the code
// process_gone. The select finishes, and its query is released, before any update. It returns the
// number of runs found gone and appends their port, unit and start to settled_.
int RecordStore::settleAbandoned(QString* error)
{
    // Only rows whose station column equals this computer's host name are considered, since a
    // process id can be checked only where it ran.
    const QString station = QSysInfo::machineHostName();
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QList<qint64> gone;
    QList<RunRecord> goneRecords;
    {
        QSqlQuery q(db);
        q.prepare(
            QStringLiteral("SELECT id, process_id, port, unit, started FROM runs WHERE state = ? AND station = ?"));
        q.addBindValue(recordStateName(RecordState::Incomplete));
        q.addBindValue(station);
        if (!q.exec()) {
            fail(QCoreApplication::translate("RecordStore", "Der Verlauf kann nicht gelesen werden"),
                 q.lastError().text(), error);
            return -1;
        }
        while (q.next())
            if (!processRuns(q.value(1).toLongLong())) {
                gone << q.value(0).toLongLong();
                RunRecord r;
                r.id = gone.last();
                r.identity.port = q.value(2).toString();
                r.identity.unit = q.value(3).toString();
                r.started = timeOfText(q.value(4));
                goneRecords << r;
            }
    }
    for (qint64 id : gone) {
        QSqlQuery q(db);
        // Only a record still incomplete: another process may have settled it.
        q.prepare(QStringLiteral(
            "UPDATE runs SET state = ?, result = ?, message = ?, message_code = ? WHERE id = ? AND state = ?"));
        q.addBindValue(recordStateName(RecordState::Interrupted));
        q.addBindValue(QStringLiteral("interrupted"));
        // The translated text goes into message next to the code process_gone in message_code.
        q.addBindValue(QCoreApplication::translate("RecordStore",
                                                   "Der Lauf endete ohne Abschluss: sein Prozess besteht nicht mehr "
                                                   "(abgestürzt, hart beendet oder Stromausfall)"));
        q.addBindValue(QStringLiteral("process_gone"));
        q.addBindValue(id);
        q.addBindValue(recordStateName(RecordState::Incomplete));
        if (!q.exec()) {
            fail(QCoreApplication::translate("RecordStore", "Der Verlauf kann nicht nachgetragen werden"),
                 q.lastError().text(), error);
            return -1;
        }
        qCDebug(lcRecords) << "record" << id << "settled as interrupted: its process is gone";
    }
    settled_ << goneRecords;
    return int(gone.size());
}
