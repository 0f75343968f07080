// The history's records as JSON (recordJson) against the record of
// docs/result.schema.json: records made through RecordStore in every state,
// with and without words, alone and as the array of the history's export;
// and records that drifted, which the validator must reject.
#include "config/configuration_json.h"
#include "database_fixture.h"
#include "records/record_store.h"
#include "schema_validator.h"

#include <QJsonArray>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {

ParameterWords someWords(quint16 base)
{
    ParameterWords w{};
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = quint16(base + i * 4099);
    return w;
}

// A process id that no process has now: a child that has ended and been reaped.
qint64 deadProcessId()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

} // namespace

class TestRecordSchema : public QObject {
    Q_OBJECT
private slots:
    void recordsFollowTheSchema_data()
    {
        TestDatabase::addBackendColumns();
        TestDatabase::addBackendRows();
    }
    void recordsFollowTheSchema();
};

void TestRecordSchema::recordsFollowTheSchema()
{
    QFETCH(QString, backend);
    TestDatabase db;
    QMZ_TEST_DATABASE(db, backend);
    QString error;
    const std::optional<DatabaseTarget> target = parseDatabaseUrl(db.url(), &error);
    QVERIFY2(target, qPrintable(error));
    RecordStore store;
    QVERIFY2(store.open(*target, &error), qPrintable(error));

    MeterConfiguration unit;
    unit.skalin1 = QStringLiteral("    4");
    unit.skalout2 = QStringLiteral(" 1000");
    unit.limitMode = LimitMode::Gwinv;
    unit.polarity = Polarity::Positive;
    MeterConfiguration garbled = unit;
    garbled.skalin2 = QStringLiteral("zwanzig");
    garbled.relaisOn = QStringLiteral("  8,5");

    RunIdentity writer = processIdentity();
    writer.toolVersion = QStringLiteral("0.4");
    writer.port = QStringLiteral("COM1");
    writer.devicePath = QStringLiteral("/dev/ttyUSB0");
    writer.deviceById = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A12345-if00-port0");
    writer.adapterSerial = QStringLiteral("A12345");
    writer.unit = QString::fromUtf8("SN-0042 „Prüfling“");
    writer.command = QStringLiteral("write");
    writer.settingsFile = QStringLiteral("/tmp/linie 7.dig");
    writer.settingsSha256 = QString(64, QLatin1Char('c'));
    writer.configuration = configurationJson(unit);
    RunIdentity reader = processIdentity(); // no unit, no file, no configuration
    reader.toolVersion = QStringLiteral("0.4");
    reader.port = QStringLiteral("sim");
    reader.devicePath = QStringLiteral("sim");
    reader.command = QStringLiteral("read");

    const QDateTime t0 = QDateTime::fromString(QStringLiteral("2026-12-13T10:00:00.250+01:00"), Qt::ISODateWithMs);
    const auto open = [&](const RunIdentity& who) {
        const std::optional<qint64> id = store.openRecord(who, t0, &error);
        if (!id)
            qFatal("%s", qPrintable(error));
        return *id;
    };
    const auto complete = [&](qint64 id, const RunEnding& end) {
        if (!store.completeRecord(id, end, t0.addSecs(12), &error))
            qFatal("%s", qPrintable(error));
    };

    // Complete: written, read back, calibrated.
    const qint64 written = open(writer);
    QVERIFY(store.noteWordsBefore(written, someWords(1), &error));
    QVERIFY(store.noteReadings(written, -3, 1984, &error));
    RunEnding ok;
    ok.wordsWritten = someWords(2);
    ok.wordsReadBack = someWords(2);
    ok.result = QStringLiteral("ok");
    ok.message = QString::fromUtf8("Parameter erfolgreich übertragen");
    complete(written, ok);
    // Complete: a write that broke off; the unit's words after are unknown.
    RunIdentity garbledWriter = writer;
    garbledWriter.configuration = configurationJson(garbled);
    const qint64 broken = open(garbledWriter);
    RunEnding brokenEnd;
    brokenEnd.wordsBefore = someWords(1);
    brokenEnd.wordsWritten = someWords(3);
    brokenEnd.writeBroken = true;
    brokenEnd.result = QStringLiteral("transfer_failed");
    brokenEnd.message = QStringLiteral("Übertragung beim Schreiben abgebrochen");
    complete(broken, brokenEnd);
    // Complete without words: the port could not be opened.
    const qint64 refused = open(reader);
    RunEnding refusedEnd;
    refusedEnd.result = QStringLiteral("port_unavailable");
    complete(refused, refusedEnd);
    // Interrupted by a signal after the write.
    const qint64 signalled = open(writer);
    RunEnding signalledEnd;
    signalledEnd.state = RecordState::Interrupted;
    signalledEnd.wordsBefore = someWords(1);
    signalledEnd.wordsWritten = someWords(2);
    signalledEnd.result = QStringLiteral("interrupted");
    complete(signalled, signalledEnd);
    // Interrupted: its process is gone, it was never completed.
    RunIdentity gone = writer;
    gone.processId = deadProcessId();
    const qint64 settled = open(gone);
    QVERIFY(store.noteWordsBefore(settled, someWords(9), &error));
    // Incomplete: under way, with and without the words before.
    const qint64 underWay = open(writer);
    QVERIFY(store.noteWordsBefore(underWay, someWords(4), &error));
    open(reader);
    QCOMPARE(store.settleAbandoned(&error), 1);

    const std::optional<QList<RunRecord>> records = store.records({}, &error);
    QVERIFY2(records, qPrintable(error));
    QCOMPARE(records->size(), 7);
    QSet<QString> states;
    SchemaCheck check;
    QJsonArray history;
    for (const RunRecord& r : *records) {
        states << recordStateName(r.state);
        const QJsonObject json = recordJson(r);
        history.append(json);
        check.expectValid(QStringLiteral("record %1 (%2, %3)").arg(r.id).arg(recordStateName(r.state), r.result), json);
    }
    QCOMPARE(states, (QSet<QString>{"complete", "incomplete", "interrupted"}));
    check.expectValid(QStringLiteral("history --json"), history);

    // Drift the schema must catch.
    const std::optional<RunRecord> first = store.record(written, &error);
    QVERIFY2(first, qPrintable(error));
    const QJsonObject json = recordJson(*first);
    const auto changed = [&](const char* key, const QJsonValue& value) {
        QJsonObject o = json;
        if (value.isUndefined())
            o.remove(QLatin1String(key));
        else
            o.insert(QLatin1String(key), value);
        return o;
    };
    check.expectInvalid(QStringLiteral("unknown state"), changed("state", QStringLiteral("done")));
    check.expectInvalid(QStringLiteral("unknown result"), changed("result", QStringLiteral("fine")));
    check.expectInvalid(QStringLiteral("unknown member"), changed("operatorName", QStringLiteral("x")));
    check.expectInvalid(QStringLiteral("no readings member"), changed("gainReading", QJsonValue::Undefined));
    check.expectInvalid(QStringLiteral("configuration of field texts"),
                        changed("configuration", QJsonObject{{QStringLiteral("Skalin1"), QStringLiteral("    4")},
                                                             {QStringLiteral("LimitMode"), QStringLiteral("gwinv")}}));
    check.expectInvalid(QStringLiteral("incomplete with an end"), changed("state", QStringLiteral("incomplete")));
    check.expectInvalid(QStringLiteral("local time"), changed("started", t0.toString(Qt::ISODateWithMs)));
    const QString problems = check.run();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

QTEST_GUILESS_MAIN(TestRecordSchema)
#include "test_record_schema.moc"
