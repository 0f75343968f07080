#pragma once

#include "records/record_store.h"

#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// A fresh, empty history database for one test: an SQLite file in a
// temporary folder, or a database of its own on the PostgreSQL server the
// test script started (QMZ4824_TEST_PG_URL, a URL of its maintenance
// database). Without that server the PostgreSQL cases skip, unless
// QMZ4824_TEST_PG_REQUIRED says they must run.
class TestDatabase {
public:
    ~TestDatabase() { drop(); }

    // The backends a test runs on, as rows of a _data function.
    static void addBackendColumns() { QTest::addColumn<QString>("backend"); }
    static void addBackendRows()
    {
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }

    static QString serverUrl() { return qEnvironmentVariable("QMZ4824_TEST_PG_URL"); }
    static bool serverRequired() { return qEnvironmentVariableIntValue("QMZ4824_TEST_PG_REQUIRED") != 0; }

    // Makes the database; false with the reason when the backend cannot run
    // here (the caller skips or fails).
    bool create(const QString& backend, QString* reason)
    {
        if (backend == QLatin1String("sqlite")) {
            url_ = dir_.filePath(QStringLiteral("history.sqlite"));
            return true;
        }
        const QString server = serverUrl();
        if (server.isEmpty()) {
            *reason = QStringLiteral("no PostgreSQL server: QMZ4824_TEST_PG_URL is unset (scripts/test.sh sets it)");
            return false;
        }
        name_ = QStringLiteral("qmz_test_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        if (!admin(QStringLiteral("CREATE DATABASE %1").arg(name_), reason))
            return false;
        QUrl u(server);
        u.setPath(QLatin1Char('/') + name_);
        url_ = u.toString();
        return true;
    }

    QString url() const { return url_; }
    QString folder() const { return dir_.path(); }

private:
    bool admin(const QString& sql, QString* reason) const
    {
        const QString connection = QStringLiteral("qmz-test-admin");
        bool ok = false;
        {
            const QUrl u(serverUrl());
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(u.host());
            db.setPort(u.port(5432));
            db.setUserName(u.userName());
            db.setDatabaseName(u.path().mid(1));
            if (db.open()) {
                QSqlQuery q(db);
                ok = q.exec(sql);
                if (!ok && reason)
                    *reason = q.lastError().text();
            } else if (reason) {
                *reason = db.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return ok;
    }

    void drop()
    {
        if (!name_.isEmpty())
            admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_), nullptr);
    }

    QTemporaryDir dir_;
    QString url_;
    QString name_;
};

// Makes the test's database or skips (fails where the server is required).
#define QMZ_TEST_DATABASE(db, backend)                                                                                 \
    do {                                                                                                               \
        QString reason_;                                                                                               \
        if (!(db).create((backend), &reason_)) {                                                                       \
            if ((backend) == QLatin1String("sqlite") || TestDatabase::serverRequired())                                \
                QFAIL(qPrintable(reason_));                                                                            \
            QSKIP(qPrintable(reason_));                                                                                \
        }                                                                                                              \
    } while (false)

// The target of a URL the test made; a URL that does not parse ends the test.
inline DatabaseTarget targetOf(const QString& url)
{
    QString error;
    const std::optional<DatabaseTarget> t = parseDatabaseUrl(url, &error);
    if (!t)
        qFatal("%s", qPrintable(error));
    return *t;
}

// Every record of the database at `url`, newest first.
inline QList<RunRecord> recordsOf(const QString& url)
{
    QString error;
    RecordStore store;
    if (!store.open(targetOf(url), &error))
        qFatal("%s", qPrintable(error));
    return store.records({}, &error).value_or(QList<RunRecord>{});
}

// Adds `count` completed runs straight to the database at `url` (made by a
// RecordStore), in one transaction, as fast as the database takes them: run
// i (0-based) is unit "SN-<i>" and started at `first` + i / 3 seconds, so
// three runs share each start and a page of a read ends among them.
inline void addRuns(const QString& url, int count, const QDateTime& first)
{
    const DatabaseTarget t = targetOf(url);
    const QString connection = QStringLiteral("qmz-test-bulk");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            t.kind == DatabaseTarget::Kind::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), connection);
        db.setDatabaseName(t.kind == DatabaseTarget::Kind::Sqlite ? t.path : t.database);
        db.setHostName(t.host);
        if (t.port > 0)
            db.setPort(t.port);
        db.setUserName(t.user);
        db.setPassword(t.password);
        if (!db.open())
            qFatal("%s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        q.exec(QStringLiteral("BEGIN"));
        q.prepare(QStringLiteral("INSERT INTO runs (started, ended, state, station, process_id, operator, unit, "
                                 "tool_version, port, command, words_before, result, message) "
                                 "VALUES (?, ?, 'complete', 'linie-1', 1, 'werker', ?, '0.4', 'sim', 'write', ?, "
                                 "'ok', 'ok')"));
        for (int i = 0; i < count; ++i) {
            const QDateTime started = first.addSecs(i / 3).toUTC();
            q.addBindValue(started.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
            q.addBindValue(started.addSecs(20).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
            q.addBindValue(QStringLiteral("SN-%1").arg(i));
            q.addBindValue(QStringLiteral("[%1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]").arg(i % 65536));
            if (!q.exec())
                qFatal("%s", qPrintable(q.lastError().text()));
        }
        q.exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}
