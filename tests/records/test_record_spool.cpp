// The spool a shared history's records wait in, and putting a record into
// the history under its UUID (on SQLite and on the test script's PostgreSQL).
#include "database_fixture.h"
#include "records/record_spool.h"
#include "records/record_store.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

RunRecord sampleRecord()
{
    RunRecord r;
    r.started = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 1, 250), Qt::UTC);
    RunIdentity& i = r.identity;
    i.station = QSysInfo::machineHostName();
    i.processId = QCoreApplication::applicationPid();
    i.operatorName = QStringLiteral("Jörg");
    i.unit = QStringLiteral("SN-0007");
    i.attempt = 2;
    i.workOrder = QStringLiteral("A-77");
    i.toolVersion = QStringLiteral("0.4");
    i.port = QStringLiteral("sim:3");
    i.devicePath = QStringLiteral("sim");
    i.command = QStringLiteral("write");
    i.settingsFile = QStringLiteral("/tmp/a.dig");
    i.settingsSha256 = QStringLiteral("ab12");
    i.configuration = QJsonObject{{QStringLiteral("scaleOut2"), 1000}};
    ParameterWords words{};
    for (size_t k = 0; k < words.size(); ++k)
        words[k] = quint16(k * 4097);
    r.wordsBefore = words;
    return r;
}

RunRecord completed(RunRecord r)
{
    r.state = RecordState::Complete;
    r.ended = r.started.addSecs(9);
    r.wordsWritten = r.wordsBefore;
    r.wordsReadBack = r.wordsBefore;
    r.result = QStringLiteral("ok");
    r.messageCode = QStringLiteral("run_succeeded");
    r.messageArgs = QJsonArray{QStringLiteral("parametrize")};
    r.offsetReading = Q_INT64_C(9007199254740993); // beyond a double's integers
    r.gainReading = -5;
    return r;
}

} // namespace

class TestRecordSpool : public QObject {
    Q_OBJECT
private slots:
    void recordKeepsEveryField()
    {
        const RunRecord r = completed(sampleRecord());
        const std::optional<RunRecord> back = spooledRecordOf(spooledRecordJson(r));
        QVERIFY(back);
        QCOMPARE(back->started, r.started);
        QCOMPARE(back->ended, r.ended);
        QCOMPARE(back->state, r.state);
        QCOMPARE(back->identity.operatorName, r.identity.operatorName);
        QCOMPARE(back->identity.attempt, 2);
        QCOMPARE(back->identity.workOrder, r.identity.workOrder);
        QCOMPARE(back->identity.configuration, r.identity.configuration);
        QCOMPARE(back->wordsBefore, r.wordsBefore);
        QCOMPARE(back->wordsReadBack, r.wordsReadBack);
        QCOMPARE(back->messageCode, r.messageCode);
        QCOMPARE(back->messageArgs, r.messageArgs);
        QCOMPARE(back->offsetReading, r.offsetReading);
        QCOMPARE(back->gainReading, r.gainReading);
        QVERIFY(!spooledRecordOf(QJsonObject{{QStringLiteral("state"), QStringLiteral("complete")}}));
    }

    // A record waits until the history has its last version; a complete one
    // that the history has as it stands leaves the spool, one changed since
    // it was read keeps waiting.
    void waitsUntilTheHistoryHasItsLastVersion()
    {
        QTemporaryDir dir;
        RecordSpool spool;
        QString error;
        QVERIFY2(spool.open(dir.filePath(QStringLiteral("state/spool.sqlite")), &error), qPrintable(error));
        const QString target = QStringLiteral("postgresql://line@127.0.0.1:1/h");
        RunRecord r = sampleRecord();
        QVERIFY2(spool.add(QStringLiteral("u-1"), target, r, &error), qPrintable(error));
        QVERIFY(spool.add(QStringLiteral("u-2"), QStringLiteral("other"), r, &error));
        QCOMPARE(spool.waiting(target, &error)->size(), 1);
        QCOMPARE(spool.backlog(target, &error)->records, 1);

        QVERIFY(spool.forwarded(QStringLiteral("u-1"), 1, 41, &error));
        QVERIFY(spool.waiting(target, &error)->isEmpty()); // open, and the history has it
        QCOMPARE(spool.entry(QStringLiteral("u-1"), &error)->record.id, 41);

        const RunRecord done = completed(r);
        QVERIFY(spool.update(QStringLiteral("u-1"), done, &error));
        QCOMPARE(spool.waiting(target, &error)->size(), 1);
        QVERIFY(spool.update(QStringLiteral("u-1"), done, &error));     // version 3
        QVERIFY(spool.forwarded(QStringLiteral("u-1"), 2, 41, &error)); // an older version put
        QCOMPARE(spool.waiting(target, &error)->size(), 1);
        QVERIFY(spool.forwarded(QStringLiteral("u-1"), 3, 41, &error));
        QCOMPARE(spool.backlog(target, &error)->records, 0);
        // Kept a while, so that its process learns its id.
        QCOMPARE(spool.entry(QStringLiteral("u-1"), &error)->record.id, 41);
    }

    // An incomplete record whose process is gone is settled as interrupted
    // and waits to be forwarded; one of a living process stays as it is.
    void settlesTheRecordsOfProcessesGone()
    {
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        QVERIFY(gone.waitForFinished());
        const qint64 deadPid = gone.processId() > 0 ? gone.processId() : 999999;

        QTemporaryDir dir;
        RecordSpool spool;
        QString error;
        QVERIFY(spool.open(dir.filePath(QStringLiteral("spool.sqlite")), &error));
        RunRecord alive = sampleRecord();
        RunRecord dead = sampleRecord();
        dead.identity.processId = deadPid;
        QVERIFY(spool.add(QStringLiteral("alive"), QStringLiteral("t"), alive, &error));
        QVERIFY(spool.add(QStringLiteral("dead"), QStringLiteral("t"), dead, &error));
        QVERIFY(spool.forwarded(QStringLiteral("dead"), 1, 7, &error));
        QCOMPARE(spool.settleAbandoned(&error), 1);
        const std::optional<RecordSpool::Entry> e = spool.entry(QStringLiteral("dead"), &error);
        QVERIFY(e);
        QCOMPARE(e->record.state, RecordState::Interrupted);
        QCOMPARE(e->record.result, QStringLiteral("interrupted"));
        QCOMPARE(e->record.messageCode, QStringLiteral("process_gone"));
        QCOMPARE(e->record.wordsBefore, dead.wordsBefore);
        QCOMPARE(spool.waiting(QStringLiteral("t"), &error)->size(), 2);
        QCOMPARE(spool.entry(QStringLiteral("alive"), &error)->record.state, RecordState::Incomplete);
        QCOMPARE(spool.settleAbandoned(&error), 0);
    }

    void refusesWhatIsNoRegularFile()
    {
        QTemporaryDir dir;
        const QString decoy = dir.filePath(QStringLiteral("decoy"));
        QFile(decoy).open(QIODevice::WriteOnly);
        const QString link = dir.filePath(QStringLiteral("spool.sqlite"));
        QVERIFY(QFile::link(decoy, link));
        RecordSpool spool;
        QString error;
        QVERIFY(!spool.open(link, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(QFileInfo(decoy).size(), 0);
    }

    void putTwiceIsOneRecord_data()
    {
        TestDatabase::addBackendColumns();
        TestDatabase::addBackendRows();
    }

    // The same UUID put again, with its id known or not (an answer lost on
    // the way), updates the one record.
    void putTwiceIsOneRecord()
    {
        QFETCH(QString, backend);
        TestDatabase db;
        QMZ_TEST_DATABASE(db, backend);
        RecordStore store;
        QString error;
        QVERIFY2(store.open(targetOf(db.url()), &error), qPrintable(error));
        RunRecord r = sampleRecord();
        const std::optional<qint64> first = store.putRecord(QStringLiteral("uuid-a"), r, &error);
        QVERIFY2(first, qPrintable(error));
        RunRecord done = completed(r);
        done.id = *first;
        QCOMPARE(store.putRecord(QStringLiteral("uuid-a"), done, &error), first);
        done.id = 0;
        done.result = QStringLiteral("differences");
        QCOMPARE(store.putRecord(QStringLiteral("uuid-a"), done, &error), first);
        QVERIFY(store.putRecord(QStringLiteral("uuid-b"), r, &error) != first);

        const QList<RunRecord> records = recordsOf(db.url());
        QCOMPARE(records.size(), 2);
        const RunRecord& a = records.last();
        QCOMPARE(a.id, *first);
        QCOMPARE(a.state, RecordState::Complete);
        QCOMPARE(a.result, QStringLiteral("differences"));
        QCOMPARE(a.wordsReadBack, r.wordsBefore);
        QCOMPARE(a.identity.attempt, 2);
        QCOMPARE(a.offsetReading, done.offsetReading);
        QCOMPARE(a.messageArgs, done.messageArgs);
    }
};

QTEST_GUILESS_MAIN(TestRecordSpool)
#include "test_record_spool.moc"
