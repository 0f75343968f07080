#pragma once

#include "records/record_store.h"

#include <QString>

// The window program's connection to its history database: the one the
// program's settings name (configuredDatabaseUrl: QMZ4824_DB, else the
// setting, else the default SQLite file). It is opened on first use and kept;
// it is opened again when the configured database changes, and after a
// failure (forget()). The wizard's records and the history window share it.
class HistoryDatabase {
public:
    // The store of the configured database, opened when it is not open yet
    // or the configuration names another one; nullptr with a German reason
    // naming the database in `error`.
    RecordStore* store(QString* error);
    // The store of the database `url` names (the one a record was opened
    // in): the open one when it is that database, else opened again.
    RecordStore* store(const QString& url, QString* error);
    // The URL of the database open now ("" is the default file).
    QString openedUrl() const { return openedUrl_; }
    // Closes the connection after a failure: the next store() opens it again.
    void forget();

    // The configured database as shown to the user: the file, or the
    // server's URL without its password; the URL as given when it does not
    // parse.
    static QString configuredName();
    // The database URL stored in the program's settings ("" for the
    // default file), and storing it. QMZ4824_DB in the environment wins
    // over it (environmentOverrides).
    static QString storedUrl();
    static void storeUrl(const QString& url);
    static bool environmentOverrides();

private:
    RecordStore store_;
    QString openedUrl_;
};
