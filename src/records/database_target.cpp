// Where the history lives: the database URLs and the database used when
// none is given.
#include "records/record_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

QString DatabaseTarget::displayName() const
{
    if (kind == Kind::Sqlite)
        return path;
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(user);
    url.setHost(host.isEmpty() ? QStringLiteral("localhost") : host);
    if (port > 0)
        url.setPort(port);
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

std::optional<DatabaseTarget> parseDatabaseUrl(const QString& text, QString* error)
{
    DatabaseTarget t;
    const QString url = text.trimmed();
    // Empty or blank text selects the SQLite file at the default path.
    if (url.isEmpty()) {
        t.path = defaultDatabasePath();
        return t;
    }
    if (url.startsWith(QLatin1String("postgresql://")) || url.startsWith(QLatin1String("postgres://"))) {
        const QUrl u(url, QUrl::StrictMode);
        // The path must be a single segment after the slash: "/hist" passes, while "", "/" and
        // "/a/b" are refused.
        if (!u.isValid() || u.path().size() < 2 || u.path().indexOf(QLatin1Char('/'), 1) >= 0) {
            if (error)
                *error = QCoreApplication::translate("RecordStore", "%1 ist keine Datenbank-Adresse; erwartet: "
                                                                    "postgresql://BENUTZER@RECHNER:PORT/DATENBANK")
                             .arg(url);
            return std::nullopt;
        }
        t.kind = DatabaseTarget::Kind::Postgres;
        t.host = u.host();
        // A URL without a port gives -1, which displayName leaves out.
        t.port = u.port(-1);
        t.database = u.path().mid(1);
        t.user = u.userName();
        t.password = u.password();
        const QUrlQuery query(u);
        // Each query item becomes a "key=value" option, decoded in full.
        for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
            t.options << key + QLatin1Char('=') + value;
        return t;
    }
    QString path = url;
    if (url.startsWith(QLatin1String("sqlite://")))
        path = url.mid(9);
    else if (url.startsWith(QLatin1String("sqlite:")))
        path = url.mid(7);
    if (path.isEmpty() || (url.contains(QLatin1String("://")) && !url.startsWith(QLatin1String("sqlite://")))) {
        if (error)
            *error = QCoreApplication::translate(
                         "RecordStore", "%1 ist keine Datenbank-Adresse; erwartet: eine Datei, sqlite:DATEI oder "
                                        "postgresql://BENUTZER@RECHNER:PORT/DATENBANK")
                         .arg(url);
        return std::nullopt;
    }
    // A relative path is resolved against the current working directory.
    t.path = QFileInfo(path).absoluteFilePath();
    return t;
}

QString defaultDatabasePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Fallback when the platform reports no writable application data folder.
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share/QMZ4824");
    return folder + QStringLiteral("/history.sqlite");
}

QString databaseSettingKey()
{
    return QStringLiteral("history/database");
}

QString configuredDatabaseUrl()
{
    // The environment variable wins over the stored setting; both are trimmed, and an empty result
    // leaves parseDatabaseUrl to choose the default file.
    const QString env = qEnvironmentVariable("QMZ4824_DB").trimmed();
    if (!env.isEmpty())
        return env;
    return QSettings().value(databaseSettingKey()).toString().trimmed();
}
