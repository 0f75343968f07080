/*
 * Keeps run records in a local SQLite queue until a forwarder has put them into a history
 * database. Each record is stored as compact JSON made by spooledRecordJson and read back by
 * spooledRecordOf, in one row per UUID whose version add starts at 1 and update and
 * settleAbandoned raise. waiting and backlog select the rows whose forwarded number is below their
 * version. forwarded raises that number and, once an ended record's latest version is in, stamps
 * done, after which the row is deleted DoneKeptSeconds later. The other members work on the named
 * connection that open registers.
 */
#include "records/record_spool.h"

#include "platform/files.h"
#include "platform/process.h"
#include "records/logging.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>

namespace {

// Numbers each spool's connection name, so that several RecordSpool objects in one process never
// share a Qt connection; relaxed ordering is enough because only uniqueness matters.
QAtomicInteger<quint64> spoolCounter;

// Fixed-width UTC text, so that text comparison in SQL (MIN(spooled), done < ?) orders by time; an
// invalid time becomes an empty string, which is how a run not yet ended keeps its ended key
// empty.
QString timeText(const QDateTime& t)
{
    return t.isValid() ? t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")) : QString();
}

// Reads a time written by timeText; empty or malformed text gives an invalid QDateTime, which
// spooledRecordOf treats as absent for ended and as an unreadable record for started.
QDateTime timeOf(const QJsonValue& v)
{
    const QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    return t.isValid() ? t.toUTC() : QDateTime();
}

// Absent words are stored as JSON null rather than left out, so the key is present in every
// spooled object.
QJsonValue wordsValue(const std::optional<ParameterWords>& w)
{
    return w ? QJsonValue(parameterWordsJson(*w)) : QJsonValue(QJsonValue::Null);
}

QJsonValue readingValue(const std::optional<qint64>& r)
{
    // As text: a reading is a 64-bit number, a JSON number a double.
    return r ? QJsonValue(QString::number(*r)) : QJsonValue(QJsonValue::Null);
}

// Reverses readingValue: a null or missing value converts to empty text, which fails toLongLong
// and gives nullopt, while "-12" gives -12.
std::optional<qint64> readingOf(const QJsonValue& v)
{
    bool ok = false;
    const qint64 n = v.toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

// Builds one key per field of the record and its identity; the keys are the names spooledRecordOf
// reads, so a renamed key must change in both. processId is written as text like the readings, so
// a 64-bit id is not rounded through a JSON double.
QJsonObject spooledRecordJson(const RunRecord& r)
{
    const RunIdentity& i = r.identity;
    QJsonObject o{
        {QStringLiteral("started"), timeText(r.started)},
        {QStringLiteral("ended"), timeText(r.ended)},
        {QStringLiteral("state"), recordStateName(r.state)},
        {QStringLiteral("station"), i.station},
        {QStringLiteral("processId"), QString::number(i.processId)},
        {QStringLiteral("operator"), i.operatorName},
        {QStringLiteral("unit"), i.unit},
        {QStringLiteral("attempt"), i.attempt},
        {QStringLiteral("workOrder"), i.workOrder},
        {QStringLiteral("toolVersion"), i.toolVersion},
        {QStringLiteral("port"), i.port},
        {QStringLiteral("device"), i.devicePath},
        {QStringLiteral("deviceById"), i.deviceById},
        {QStringLiteral("adapterSerial"), i.adapterSerial},
        {QStringLiteral("command"), i.command},
        {QStringLiteral("file"), i.settingsFile},
        {QStringLiteral("fileSha256"), i.settingsSha256},
        {QStringLiteral("before"), wordsValue(r.wordsBefore)},
        {QStringLiteral("written"), wordsValue(r.wordsWritten)},
        {QStringLiteral("readBack"), wordsValue(r.wordsReadBack)},
        {QStringLiteral("writeBroken"), r.writeBroken},
        {QStringLiteral("result"), r.result},
        {QStringLiteral("message"), r.message},
        {QStringLiteral("messageCode"), r.messageCode},
        {QStringLiteral("messageArgs"), r.messageArgs},
        {QStringLiteral("offsetReading"), readingValue(r.offsetReading)},
        {QStringLiteral("gainReading"), readingValue(r.gainReading)},
    };
    // The configuration key is left out when there is none; spooledRecordOf only takes it when it
    // is an object.
    if (i.configuration)
        o.insert(QStringLiteral("configuration"), *i.configuration);
    return o;
}

// Only a valid start time and a known state name are required; every other field falls back to
// empty text, zero, false or absent when its key is missing, so an object lacking other keys still
// reads.
std::optional<RunRecord> spooledRecordOf(const QJsonObject& o)
{
    RunRecord r;
    r.started = timeOf(o.value(QLatin1String("started")));
    const std::optional<RecordState> state = recordStateNamed(o.value(QLatin1String("state")).toString());
    if (!r.started.isValid() || !state)
        return std::nullopt;
    r.state = *state;
    r.ended = timeOf(o.value(QLatin1String("ended")));
    RunIdentity& i = r.identity;
    auto text = [&o](const char* key) { return o.value(QLatin1String(key)).toString(); };
    i.station = text("station");
    // Text that is not a number gives 0 here.
    i.processId = text("processId").toLongLong();
    i.operatorName = text("operator");
    i.unit = text("unit");
    // attempt falls back to 1 when the key is missing or not a number, and 0 or a negative count
    // is raised to 1.
    i.attempt = std::max(1, o.value(QLatin1String("attempt")).toInt(1));
    i.workOrder = text("workOrder");
    i.toolVersion = text("toolVersion");
    i.port = text("port");
    i.devicePath = text("device");
    i.deviceById = text("deviceById");
    i.adapterSerial = text("adapterSerial");
    i.command = text("command");
    i.settingsFile = text("file");
    i.settingsSha256 = text("fileSha256");
    if (o.value(QLatin1String("configuration")).isObject())
        i.configuration = o.value(QLatin1String("configuration")).toObject();
    r.wordsBefore = parameterWordsFromJson(o.value(QLatin1String("before")));
    r.wordsWritten = parameterWordsFromJson(o.value(QLatin1String("written")));
    r.wordsReadBack = parameterWordsFromJson(o.value(QLatin1String("readBack")));
    r.writeBroken = o.value(QLatin1String("writeBroken")).toBool();
    r.result = text("result");
    r.message = text("message");
    r.messageCode = text("messageCode");
    // A missing or non-array value gives an empty array.
    r.messageArgs = o.value(QLatin1String("messageArgs")).toArray();
    r.offsetReading = readingOf(o.value(QLatin1String("offsetReading")));
    r.gainReading = readingOf(o.value(QLatin1String("gainReading")));
    return r;
}

QString RecordSpool::defaultPath()
{
    return programStateFolder() + QStringLiteral("/spool.sqlite");
}

RecordSpool::RecordSpool() : connection_(QStringLiteral("qmz4824-spool-%1").arg(spoolCounter.fetchAndAddRelaxed(1))) {}

// The QSqlDatabase handle lives in its own block so that it is destroyed before removeDatabase,
// which Qt expects once no handle to the connection remains.
RecordSpool::~RecordSpool()
{
    if (!QSqlDatabase::contains(connection_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

// False before open and after a failed open, as both leave no connection registered under this
// name.
bool RecordSpool::isOpen() const
{
    return QSqlDatabase::contains(connection_) && QSqlDatabase::database(connection_, false).isOpen();
}

// Logs the full cause as a warning and gives the user a translated message naming the spool file;
// it returns false so that callers can return its result directly.
bool RecordSpool::fail(const QString& what, const QString& cause, QString* error) const
{
    qCWarning(lcRecords).noquote() << what << path_ << cause;
    if (error)
        *error = QCoreApplication::translate("RecordSpool", "%1 (Zwischenspeicher %2): %3")
                     .arg(what, displayFileName(path_), cause.trimmed());
    return false;
}

bool RecordSpool::open(const QString& path, QString* error)
{
    // path_ is set first so that fail names this file even when opening fails.
    path_ = path;
    const QString cannotOpen =
        QCoreApplication::translate("RecordSpool", "Der Zwischenspeicher der Datensätze kann nicht geöffnet werden");
    const QFileInfo file(path);
    // Only a regular file or a new one: never a link's target, a FIFO or a device.
    if (file.isSymLink() || (file.exists() && !file.isFile()))
        return fail(cannotOpen, QCoreApplication::translate("RecordSpool", "keine gewöhnliche Datei"), error);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(file.absolutePath()))
        return fail(cannotOpen,
                    QCoreApplication::translate("RecordSpool", "der Ordner %1 kann nicht angelegt werden")
                        .arg(displayFileName(file.absolutePath())),
                    error);
    // cause stays empty only when every step succeeded; the handle is scoped in the following
    // block so it is gone before a failed connection is removed.
    QString cause;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(path);
        // Other processes of the user share this file; a writer blocked by one of them waits up to
        // 30 seconds instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!db.open()) {
            cause = db.lastError().text();
        } else {
            QSqlQuery q(db);
            // WAL lets readers and the writer proceed together, and synchronous=FULL makes a
            // committed row survive a power cut. Table and index creation are idempotent, so each
            // open of an existing spool runs the same statements. uuid is UNIQUE, so a second add
            // of one UUID fails, and the (target, sequence) index serves waiting and backlog.
            if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.exec(QStringLiteral("PRAGMA synchronous=FULL"))
                || !q.exec(QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS spool (sequence INTEGER PRIMARY KEY AUTOINCREMENT,"
                    " uuid TEXT NOT NULL UNIQUE, target TEXT NOT NULL, record TEXT NOT NULL,"
                    " version INTEGER NOT NULL, forwarded INTEGER NOT NULL DEFAULT 0, history_id INTEGER,"
                    " spooled TEXT NOT NULL, station TEXT NOT NULL, process_id INTEGER NOT NULL,"
                    " state TEXT NOT NULL, done TEXT)"))
                || !q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS spool_target ON spool (target, sequence)")))
                cause = q.lastError().text();
        }
    }
    if (!cause.isEmpty()) {
        // A failed open leaves no registered connection, so isOpen stays false and a later open
        // can add the name again.
        QSqlDatabase::removeDatabase(connection_);
        return fail(cannotOpen, cause, error);
    }
    return true;
}

// A new row starts at version 1 with forwarded 0, so it is waiting at once; a UUID already spooled
// violates the UNIQUE column and the insert fails.
bool RecordSpool::add(const QString& uuid, const QString& target, const RunRecord& r, QString* error)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("INSERT INTO spool (uuid, target, record, version, spooled, station, process_id, state)"
                             " VALUES (?, ?, ?, 1, ?, ?, ?, ?)"));
    q.addBindValue(uuid);
    q.addBindValue(target);
    q.addBindValue(QString::fromUtf8(QJsonDocument(spooledRecordJson(r)).toJson(QJsonDocument::Compact)));
    // spooled is set only here, never by update, so backlog's oldest time is when a record first
    // entered the spool.
    q.addBindValue(timeText(QDateTime::currentDateTimeUtc()));
    // The computer that spooled it (whatever name the station gives its
    // records): a run of a process gone is settled only where it ran.
    q.addBindValue(QSysInfo::machineHostName());
    q.addBindValue(r.identity.processId);
    q.addBindValue(recordStateName(r.state));
    if (!q.exec())
        return fail(QCoreApplication::translate("RecordSpool", "Der Datensatz kann nicht zwischengespeichert werden"),
                    q.lastError().text(), error);
    qCDebug(lcRecords) << "record" << uuid << "spooled for" << target;
    return true;
}

// Raising version makes forwarded < version true again, so the record waits until the new version
// is forwarded; clearing done keeps a done record from being deleted while its change waits. An
// unknown UUID changes no row and is reported as missing.
bool RecordSpool::update(const QString& uuid, const RunRecord& r, QString* error)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(
        QStringLiteral("UPDATE spool SET record = ?, state = ?, version = version + 1, done = NULL WHERE uuid = ?"));
    q.addBindValue(QString::fromUtf8(QJsonDocument(spooledRecordJson(r)).toJson(QJsonDocument::Compact)));
    q.addBindValue(recordStateName(r.state));
    q.addBindValue(uuid);
    if (!q.exec() || q.numRowsAffected() != 1)
        return fail(QCoreApplication::translate("RecordSpool", "Der Datensatz kann nicht zwischengespeichert werden"),
                    q.lastError().isValid() ? q.lastError().text()
                                            : QCoreApplication::translate("RecordSpool", "Eintrag %1 fehlt").arg(uuid),
                    error);
    return true;
}

namespace {

// The column order entryOf reads by index: 0 sequence through 7 spooled.
const char* EntryColumns = "sequence, uuid, target, record, version, forwarded, history_id, spooled";

// Returns nullopt when the record text is not a JSON object or spooledRecordOf rejects it. A NULL
// history_id converts to 0, which is the record's id before it is in the history.
std::optional<RecordSpool::Entry> entryOf(const QSqlQuery& q)
{
    RecordSpool::Entry e;
    e.sequence = q.value(0).toLongLong();
    e.uuid = q.value(1).toString();
    e.target = q.value(2).toString();
    const QJsonDocument doc = QJsonDocument::fromJson(q.value(3).toString().toUtf8());
    const std::optional<RunRecord> record = doc.isObject() ? spooledRecordOf(doc.object()) : std::nullopt;
    if (!record)
        return std::nullopt;
    e.record = *record;
    e.record.id = q.value(6).toLongLong();
    e.version = q.value(4).toLongLong();
    e.forwarded = q.value(5).toLongLong();
    e.spooled = QDateTime::fromString(q.value(7).toString(), Qt::ISODateWithMs).toUTC();
    return e;
}

} // namespace

// nullopt covers both a read error, reported through error, and a UUID not in the spool, which
// leaves error untouched.
std::optional<RecordSpool::Entry> RecordSpool::entry(const QString& uuid, QString* error)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT %1 FROM spool WHERE uuid = ?").arg(QLatin1String(EntryColumns)));
    q.addBindValue(uuid);
    if (!q.exec()) {
        fail(QCoreApplication::translate("RecordSpool", "Der Zwischenspeicher kann nicht gelesen werden"),
             q.lastError().text(), error);
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return entryOf(q);
}

// Rows come in sequence order, the order add inserted them; a limit of 0 or less adds no LIMIT
// clause, and a limit of 50 appends " LIMIT 50".
std::optional<QList<RecordSpool::Entry>> RecordSpool::waiting(const QString& target, QString* error, int limit)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM spool WHERE target = ? AND forwarded < version ORDER BY sequence%2")
                  .arg(QLatin1String(EntryColumns), limit > 0 ? QStringLiteral(" LIMIT %1").arg(limit) : QString()));
    q.addBindValue(target);
    if (!q.exec()) {
        fail(QCoreApplication::translate("RecordSpool", "Der Zwischenspeicher kann nicht gelesen werden"),
             q.lastError().text(), error);
        return std::nullopt;
    }
    QList<Entry> entries;
    while (q.next()) {
        // A row that cannot be read back (written by a newer program) is
        // left where it is rather than lost.
        if (std::optional<Entry> e = entryOf(q))
            entries << *e;
        else
            qCWarning(lcRecords) << "spooled record" << q.value(1).toString() << "cannot be read; left in the spool";
    }
    return entries;
}

// COUNT(*) always yields one row; with nothing waiting MIN(spooled) is NULL and oldest stays
// invalid. MIN over the text is time order because timeText writes fixed-width UTC.
std::optional<RecordSpool::Backlog> RecordSpool::backlog(const QString& target, QString* error)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT COUNT(*), MIN(spooled) FROM spool WHERE target = ? AND forwarded < version"));
    q.addBindValue(target);
    if (!q.exec() || !q.next()) {
        fail(QCoreApplication::translate("RecordSpool", "Der Zwischenspeicher kann nicht gelesen werden"),
             q.lastError().text(), error);
        return std::nullopt;
    }
    Backlog b;
    b.records = q.value(0).toInt();
    if (!q.value(1).isNull())
        b.oldest = QDateTime::fromString(q.value(1).toString(), Qt::ISODateWithMs).toUTC();
    return b;
}

// forwarded takes the larger of the stored and reported versions, so a late report of an older
// version never lowers it. done is set only when the state is no longer incomplete and that larger
// value reaches version; otherwise the CASE has no ELSE and gives NULL. COALESCE keeps an earlier
// done time. Example: at version 3, a report of 2 leaves done NULL, and a report of 3 on an ended
// record sets done to now.
bool RecordSpool::forwarded(const QString& uuid, qint64 version, qint64 id, QString* error)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    const QString now = timeText(QDateTime::currentDateTimeUtc());
    // A record that ended and that the history now has as it stands is done.
    q.prepare(QStringLiteral("UPDATE spool SET forwarded = MAX(forwarded, ?), history_id = ?, done = CASE WHEN "
                             "state <> ? AND MAX(forwarded, ?) >= version THEN COALESCE(done, ?) END WHERE uuid = ?"));
    q.addBindValue(version);
    q.addBindValue(id);
    q.addBindValue(recordStateName(RecordState::Incomplete));
    q.addBindValue(version);
    q.addBindValue(now);
    q.addBindValue(uuid);
    bool ok = q.exec();
    if (ok) {
        // Done records go a while later, so that the process that ran one
        // still learns its number in the history when another forwarded it.
        q.prepare(QStringLiteral("DELETE FROM spool WHERE done < ?"));
        q.addBindValue(timeText(QDateTime::currentDateTimeUtc().addSecs(-DoneKeptSeconds)));
        ok = q.exec();
    }
    if (!ok)
        return fail(QCoreApplication::translate("RecordSpool", "Der Zwischenspeicher kann nicht nachgetragen werden"),
                    q.lastError().text(), error);
    return true;
}

// Finds this host's incomplete rows whose process no longer exists and rewrites each one as
// interrupted, as a new version to forward. All matching rows are read, and the reading query is
// released, before any row is changed.
int RecordSpool::settleAbandoned(QString* error)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QList<std::pair<QString, QString>> gone; // uuid, record
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT uuid, process_id, record FROM spool WHERE state = ? AND station = ?"));
        q.addBindValue(recordStateName(RecordState::Incomplete));
        q.addBindValue(QSysInfo::machineHostName());
        if (!q.exec()) {
            fail(QCoreApplication::translate("RecordSpool", "Der Zwischenspeicher kann nicht gelesen werden"),
                 q.lastError().text(), error);
            return -1;
        }
        while (q.next())
            if (!processIsAlive(q.value(1).toLongLong()))
                gone.append({q.value(0).toString(), q.value(2).toString()});
    }
    int settled = 0;
    // A row whose stored JSON cannot be read is skipped and stays incomplete.
    for (const auto& [uuid, text] : gone) {
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
        std::optional<RunRecord> r = doc.isObject() ? spooledRecordOf(doc.object()) : std::nullopt;
        if (!r)
            continue;
        // As the history settles a record whose process is gone.
        r->state = RecordState::Interrupted;
        r->result = QStringLiteral("interrupted");
        r->messageCode = QStringLiteral("process_gone");
        r->messageArgs = QJsonArray();
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "UPDATE spool SET record = ?, state = ?, version = version + 1 WHERE uuid = ? AND state = ?"));
        q.addBindValue(QString::fromUtf8(QJsonDocument(spooledRecordJson(*r)).toJson(QJsonDocument::Compact)));
        q.addBindValue(recordStateName(RecordState::Interrupted));
        q.addBindValue(uuid);
        q.addBindValue(recordStateName(RecordState::Incomplete));
        if (!q.exec()) {
            fail(QCoreApplication::translate("RecordSpool", "Der Zwischenspeicher kann nicht nachgetragen werden"),
                 q.lastError().text(), error);
            // An error stops the loop at once; rows settled before it stay settled and stay in
            // settled_.
            return -1;
        }
        if (q.numRowsAffected() > 0) {
            ++settled;
            settled_ << *r;
        }
        qCDebug(lcRecords) << "spooled record" << uuid << "settled as interrupted: its process is gone";
    }
    return settled;
}
