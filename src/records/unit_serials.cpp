// The history's part in a unit's identity: its earlier attempts, and the
// numbered serials every station of a line draws from.
#include "records/logging.h"
#include "records/programming_runs.h"
#include "records/record_store.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Eighteen digits stay below the largest signed 64-bit value, so a serial whose trailing number
// passes this check can always be read by toLongLong and stored in the series' BIGINT column.
constexpr int MaxSerialDigits = 18; // fits a BIGINT

} // namespace

// Counts the unit's earlier runs of a programming command in which words were written, and reports
// whether any of them ended with result "ok". COALESCE turns the NULL that MAX gives over no rows
// into 0. An empty unit returns a default UnitPast without querying.
std::optional<RecordStore::UnitPast> RecordStore::unitPast(const QString& unit, QString* error)
{
    UnitPast past;
    if (unit.isEmpty())
        return past;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT COUNT(*), COALESCE(MAX(CASE WHEN result = 'ok' THEN 1 ELSE 0 END), 0) "
                             "FROM runs WHERE unit = ? AND words_written IS NOT NULL AND command IN (%1)")
                  .arg(QLatin1String(ProgrammingCommands)));
    q.addBindValue(unit);
    if (!q.exec() || !q.next()) {
        fail(QCoreApplication::translate("RecordStore", "Die Läufe des Geräts können nicht gelesen werden"),
             q.lastError().text(), error);
        return std::nullopt;
    }
    past.writes = q.value(0).toInt();
    past.passed = q.value(1).toInt() != 0;
    return past;
}

std::optional<QString> RecordStore::nextSerial(const QString& first, QString* error)
{
    static const QRegularExpression trailingDigits(QStringLiteral("^(.*?)([0-9]+)$"));
    const QRegularExpressionMatch m = trailingDigits.match(first);
    // The lazy prefix leaves the whole trailing run of digits to the second group, e.g. "AB0042"
    // gives prefix "AB" and digits "0042".
    if (!m.hasMatch() || m.captured(2).size() > MaxSerialDigits) {
        if (error)
            *error =
                QCoreApplication::translate("RecordStore", "Die Seriennummer %1 endet nicht auf eine Zahl").arg(first);
        return std::nullopt;
    }
    const QString prefix = m.captured(1);
    const int width = int(m.captured(2).size());
    const qint64 start = m.captured(2).toLongLong();
    // The series key keeps the digit width, so "AB0042" and "AB042" draw from different counters
    // ("AB####" and "AB###").
    const QString series = prefix + QString(width, QLatin1Char('#'));
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // One statement: two stations asking at once get two numbers.
    q.prepare(
        QStringLiteral("INSERT INTO serial_series (series, next_number) VALUES (?, ?) "
                       "ON CONFLICT (series) DO UPDATE SET next_number = "
                       "%1(serial_series.next_number, excluded.next_number - 1) + 1 "
                       "RETURNING next_number - 1")
            .arg(target_.kind == DatabaseTarget::Kind::Postgres ? QLatin1String("GREATEST") : QLatin1String("MAX")));
    q.addBindValue(series);
    // The given number acts as a floor. A new series stores 43 for "AB0042" and returns 42. An
    // existing series at 50 becomes max(50, 42) + 1 = 51 and returns 50; one at 10 jumps to 43.
    q.addBindValue(start + 1);
    if (!q.exec() || !q.next()) {
        fail(QCoreApplication::translate("RecordStore", "Die nächste Seriennummer kann nicht vergeben werden"),
             q.lastError().text(), error);
        return std::nullopt;
    }
    const qint64 number = q.value(0).toLongLong();
    QString digits = QString::number(number).rightJustified(width, QLatin1Char('0'));
    // A number that outgrew its width is refused, e.g. "X99" hands out 99 and then meets 100,
    // three digits for a width of 2.
    if (digits.size() > width) {
        if (error)
            *error =
                QCoreApplication::translate("RecordStore", "Die Seriennummern nach %1 sind aufgebraucht").arg(first);
        return std::nullopt;
    }
    qCDebug(lcRecords) << "serial" << prefix + digits << "handed out";
    return prefix + digits;
}
