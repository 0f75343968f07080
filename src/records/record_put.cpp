// Putting a record into the history as it stands, under its UUID (a
// station's spool forwards its records this way).
#include "records/logging.h"
#include "records/record_rows.h"
#include "records/record_store.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

// Stores the record under its UUID as one statement and returns the row id from RETURNING. Every
// one of the 28 columns is written from the record, so the row ends up exactly as the record
// stands.
std::optional<qint64> RecordStore::putRecord(const QString& uuid, const RunRecord& r, QString* error)
{
    // This order must match the sequence of addBindValue calls below; the UUID is always bound
    // last.
    static const char* const columns[] = {"started",
                                          "ended",
                                          "state",
                                          "station",
                                          "process_id",
                                          "operator",
                                          "unit",
                                          "tool_version",
                                          "port",
                                          "device",
                                          "device_by_id",
                                          "adapter_serial",
                                          "command",
                                          "settings_file",
                                          "settings_sha256",
                                          "configuration",
                                          "words_before",
                                          "words_written",
                                          "words_read_back",
                                          "write_broken",
                                          "result",
                                          "message",
                                          "offset_reading",
                                          "gain_reading",
                                          "message_code",
                                          "message_args",
                                          "attempt",
                                          "work_order"};
    QStringList names;
    QStringList updates;
    QStringList sets;
    // Each column goes into three lists: the name for INSERT, "c = excluded.c" for the conflict
    // update, and "c = ?" for the plain UPDATE.
    for (const char* c : columns) {
        names << QLatin1String(c);
        updates << QStringLiteral("%1 = excluded.%1").arg(QLatin1String(c));
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(c));
    }
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // A record the history has had before is updated by its UUID; only a
    // new one (or one put before whose answer was lost) is inserted, so that
    // PostgreSQL's sequence is not spent on every step of a run.
    const bool known = r.id > 0;
    // The insert has one "?, " per column plus a final "?" for record_uuid, 29 placeholders in
    // all. The UPDATE has 28 assignments and a WHERE placeholder, so both take the same 29 values.
    q.prepare(known ? QStringLiteral("UPDATE runs SET %1 WHERE record_uuid = ? RETURNING id")
                          .arg(sets.join(QStringLiteral(", ")))
                    : QStringLiteral("INSERT INTO runs (%1, record_uuid) VALUES (%2?) ON CONFLICT (record_uuid) DO "
                                     "UPDATE SET %3 RETURNING id")
                          .arg(names.join(QStringLiteral(", ")), QStringLiteral("?, ").repeated(int(names.size())),
                               updates.join(QStringLiteral(", "))));
    const RunIdentity& i = r.identity;
    q.addBindValue(storedTimeText(r.started));
    // A run not yet ended binds a null typed as a string, so the column is NULL rather than empty
    // text.
    q.addBindValue(r.ended.isValid() ? QVariant(storedTimeText(r.ended)) : QVariant(QMetaType(QMetaType::QString)));
    q.addBindValue(recordStateName(r.state));
    q.addBindValue(storedRequiredText(i.station));
    q.addBindValue(i.processId);
    q.addBindValue(storedRequiredText(i.operatorName));
    q.addBindValue(storedText(i.unit));
    q.addBindValue(storedRequiredText(i.toolVersion));
    q.addBindValue(storedRequiredText(i.port));
    q.addBindValue(storedText(i.devicePath));
    q.addBindValue(storedText(i.deviceById));
    q.addBindValue(storedText(i.adapterSerial));
    q.addBindValue(storedRequiredText(i.command));
    q.addBindValue(storedText(i.settingsFile));
    q.addBindValue(storedText(i.settingsSha256));
    q.addBindValue(storedConfiguration(i.configuration));
    q.addBindValue(storedWords(r.wordsBefore));
    q.addBindValue(storedWords(r.wordsWritten));
    q.addBindValue(storedWords(r.wordsReadBack));
    // The flag is stored as an integer, 1 or 0.
    q.addBindValue(r.writeBroken ? 1 : 0);
    q.addBindValue(storedText(r.result));
    q.addBindValue(storedText(r.message));
    q.addBindValue(storedReading(r.offsetReading));
    q.addBindValue(storedReading(r.gainReading));
    q.addBindValue(storedText(r.messageCode));
    // The arguments are stored as compact JSON only when there is a message code; otherwise they
    // are NULL.
    q.addBindValue(r.messageCode.isEmpty()
                       ? QVariant(QMetaType(QMetaType::QString))
                       : QVariant(QString::fromUtf8(QJsonDocument(r.messageArgs).toJson(QJsonDocument::Compact))));
    // Attempts below 1 are stored as 1.
    q.addBindValue(std::max(1, i.attempt));
    q.addBindValue(storedText(i.workOrder));
    q.addBindValue(uuid);
    if (!q.exec()) {
        fail(QCoreApplication::translate("RecordStore", "Der Lauf kann nicht eingetragen werden"), q.lastError().text(),
             error);
        return std::nullopt;
    }
    // No returned row after the UPDATE means no row holds that UUID. The record is then put again
    // with id 0, which takes the insert branch, so the call recurses at most once. After the
    // insert, no row is a failure.
    if (!q.next()) {
        if (known) {
            // Not there (any more): put it as a new one.
            RunRecord again = r;
            again.id = 0;
            return putRecord(uuid, again, error);
        }
        fail(QCoreApplication::translate("RecordStore", "Der Lauf kann nicht eingetragen werden"), q.lastError().text(),
             error);
        return std::nullopt;
    }
    const qint64 id = q.value(0).toLongLong();
    qCDebug(lcRecords) << "record" << id << "put as" << uuid << recordStateName(r.state) << r.result;
    return id;
}
