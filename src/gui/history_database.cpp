/*
 * Keeps one RecordStore connection together with the URL it was opened from. The store() call
 * without a URL resolves configuredDatabaseUrl() each time, so a changed setting or environment
 * variable reopens the store at the next request. The static helpers read and write the URL in
 * QSettings and report the configured name; openings and failures go to the lcGui debug log.
 */
#include "gui/history_database.h"

#include "gui/logging.h"

#include <QSettings>

RecordStore* HistoryDatabase::store(QString* error)
{
    return store(configuredDatabaseUrl(), error);
}

RecordStore* HistoryDatabase::store(const QString& url, QString* error)
{
    // The reuse check compares the URL string as given, so two spellings of the same database
    // count as different and reopen it.
    if (store_.isOpen() && url == openedUrl_)
        return &store_;
    // Closing before parsing means a failed parse or open leaves no connection at all, so a later
    // call cannot reuse the previous database.
    store_.close();
    const std::optional<DatabaseTarget> target = parseDatabaseUrl(url, error);
    if (!target) {
        // `error` may be null; the log line is then left without a reason.
        qCDebug(lcGui).noquote() << "history:" << (error ? *error : QString());
        return nullptr;
    }
    if (!store_.open(*target, error)) {
        qCDebug(lcGui).noquote() << "history: database not opened:" << (error ? *error : QString());
        return nullptr;
    }
    // Recorded only after a successful open, so openedUrl() never names a database that failed to
    // open.
    openedUrl_ = url;
    qCDebug(lcGui).noquote() << "history: database" << target->displayName() << "opened";
    return &store_;
}

void HistoryDatabase::forget()
{
    // Logs only when something was actually open; closing is still called either way.
    if (store_.isOpen())
        qCDebug(lcGui).noquote() << "history: connection to" << store_.target().displayName()
                                 << "closed after a failure";
    store_.close();
}

QString HistoryDatabase::configuredName()
{
    const QString url = configuredDatabaseUrl();
    const std::optional<DatabaseTarget> target = parseDatabaseUrl(url, nullptr);
    // A URL that does not parse is shown unchanged, so the user still sees what was configured.
    return target ? target->displayName() : url;
}

QString HistoryDatabase::storedUrl()
{
    return QSettings().value(databaseSettingKey()).toString().trimmed();
}

void HistoryDatabase::storeUrl(const QString& url)
{
    QSettings settings;
    // An empty or all-blank URL removes the key, so storedUrl() then reads "" and the default file
    // applies.
    if (url.trimmed().isEmpty())
        settings.remove(databaseSettingKey());
    else
        settings.setValue(databaseSettingKey(), url.trimmed());
    // The name without a password.
    const std::optional<DatabaseTarget> target = parseDatabaseUrl(url, nullptr);
    qCDebug(lcGui).noquote() << "history: database setting stored:"
                             << (url.trimmed().isEmpty() ? QStringLiteral("(the default file)")
                                 : target                ? target->displayName()
                                                         : QStringLiteral("(no database address)"));
}

bool HistoryDatabase::environmentOverrides()
{
    // A variable set only to blanks counts as unset.
    return !qEnvironmentVariable("QMZ4824_DB").trimmed().isEmpty();
}
