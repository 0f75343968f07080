// The verdict on a record's run, over the kinds of run and the ways they
// end: a pass only for words read back as written or a verify that matched,
// no verdict for a read, and the differing settings where the record holds
// what the unit should hold.
#include "config/configuration_json.h"
#include "config/settings_check.h"
#include "presentation/record_verdict.h"
#include "programming/device_parameter_block.h"

#include <QtTest>

namespace {

// Every case and the verdict call judge against this configuration, the first-start settings for
// COM1. The Feedback is discarded.
MeterConfiguration baseConfiguration()
{
    Feedback fb;
    return firstStartSettings(QStringLiteral("COM1"), fb).configuration;
}

// Initialises a fresh block before encoding. Each call starts alike, so equal configurations give
// equal words.
ParameterWords wordsOf(const MeterConfiguration& c)
{
    DeviceParameterBlock block;
    block.InitializeParameterBlock();
    block.EncodeParameterBlock(c);
    return block.words;
}

// The base with the contact's ON threshold at `on`.
MeterConfiguration withLimitOn(const QString& on)
{
    MeterConfiguration c = baseConfiguration();
    c.relaisOn = on;
    return c;
}

// differing lists keys in the order in which the verdict reports its settings; the test compares
// the lists as they are.
struct Case {
    RunRecord record;
    std::optional<UnitVerdict::State> state; // nullopt: no verdict
    bool reachedUnit = true;
    QStringList differing; // the keys of the differing settings
};

// reachedUnit defaults to true and differing to empty, so most rows name only the record and
// state.
Case verdictCase(const RunRecord& record, std::optional<UnitVerdict::State> state, bool reachedUnit = true,
                 const QStringList& differing = {})
{
    return {record, state, reachedUnit, differing};
}

// The id is always 7. The command, result and state are what the rows vary to select the verdict.
RunRecord record(const char* command, const char* result, RecordState state = RecordState::Complete)
{
    RunRecord r;
    r.id = 7;
    r.identity.command = QLatin1String(command);
    r.result = QLatin1String(result);
    r.state = state;
    return r;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the whole Case through a QVariant.
Q_DECLARE_METATYPE(Case)

class TestRecordVerdict : public QObject {
    Q_OBJECT
private slots:
    void verdictOfARecord_data()
    {
        QTest::addColumn<Case>("c");
        // Three word sets: the base, a write with the ON threshold at 2500, and a read-back as if
        // the unit held 2400. That gap is what makes limitOn differ.
        const ParameterWords before = wordsOf(baseConfiguration());
        const ParameterWords written = wordsOf(withLimitOn(QStringLiteral(" 2500")));
        const ParameterWords wrong = wordsOf(withLimitOn(QStringLiteral(" 2400")));
        using S = UnitVerdict::State;

        RunRecord r = record("write", "ok");
        r.wordsBefore = before;
        r.wordsWritten = written;
        r.wordsReadBack = written;
        QTest::newRow("a write read back as written") << verdictCase(r, S::Passed);
        r.identity.command = QStringLiteral("parametrize"); // the wizard's task
        QTest::newRow("the wizard's write read back") << verdictCase(r, S::Passed);

        r = record("write", "differences");
        r.wordsBefore = before;
        r.wordsWritten = written;
        r.wordsReadBack = wrong;
        r.messageCode = QStringLiteral("read_back_differs");
        r.messageArgs = {QStringLiteral("13")};
        // A read-back that differs fails, even though the unit was reached. Only limitOn is
        // reported as a differing setting.
        QTest::newRow("a read-back that differs") << verdictCase(r, S::Failed, true, {"limitOn"});

        r = record("write", "ok");
        r.wordsBefore = before;
        r.wordsWritten = written;
        // Without read-back, a write still passes; the cause then has to carry "nicht
        // zurückgelesen", as verdictOfARecord checks.
        QTest::newRow("a write without read-back") << verdictCase(r, S::Passed);

        r = record("verify", "ok");
        r.wordsBefore = before;
        QTest::newRow("a verify that matched") << verdictCase(r, S::Passed);
        r.result = QStringLiteral("differences");
        // The record's configuration JSON asks for 2500, while its words are the base, so the
        // comparison finds limitOn differing.
        r.identity.configuration = configurationJson(withLimitOn(QStringLiteral(" 2500")));
        QTest::newRow("a verify that differs") << verdictCase(r, S::Failed, true, {"limitOn"});
        // A file with three decimals the unit keeps with two: equal words,
        // no setting differs.
        MeterConfiguration fine = baseConfiguration();
        fine.skalin1 = QStringLiteral("0,111");
        r.result = QStringLiteral("ok");
        r.wordsBefore = wordsOf(fine);
        r.identity.configuration = configurationJson(fine);
        QTest::newRow("a verify that matched a finer file") << verdictCase(r, S::Passed);

        r = record("read", "ok");
        r.wordsBefore = before;
        // A read gives no verdict, whatever the command name. The wizard's read, whose written
        // words equal the words before, is no exception.
        QTest::newRow("a read") << verdictCase(r, std::nullopt);
        r.identity.command = QStringLiteral("report");
        QTest::newRow("a report's read") << verdictCase(r, std::nullopt);
        r.identity.command = QStringLiteral("read_only");
        QTest::newRow("the comparison's read") << verdictCase(r, std::nullopt);
        r.identity.command = QStringLiteral("read");
        r.wordsWritten = before; // the wizard's read writes the words back unchanged
        QTest::newRow("the wizard's read") << verdictCase(r, std::nullopt);

        r = record("read", "meter_silent");
        r.messageCode = QStringLiteral("meter_silent");
        r.messageArgs = {QStringLiteral("Messgerät antwortet nicht"), QStringLiteral("read")};
        // The unit never answered: the record fails and reachedUnit is false.
        QTest::newRow("a read that never reached the unit") << verdictCase(r, S::Failed, false);

        r = record("write", "port_unavailable");
        QTest::newRow("a port that cannot be opened") << verdictCase(r, S::Failed, false);

        // A record left Incomplete, with no result, is Incomplete and did not reach the unit.
        r = record("write", "", RecordState::Incomplete);
        QTest::newRow("a record never completed") << verdictCase(r, S::Incomplete, false);

        r = record("calibrate", "interrupted", RecordState::Interrupted);
        r.wordsBefore = before;
        r.wordsWritten = written;
        r.wordsReadBack = written;
        // Words read back as written do not outweigh the Interrupted state: the verdict is
        // Incomplete, though the unit was reached.
        QTest::newRow("an interrupted calibration") << verdictCase(r, S::Incomplete);
    }
    void verdictOfARecord()
    {
        QFETCH(Case, c);
        // Judged against the same base configuration that the rows' words were built from.
        const std::optional<UnitVerdict> v = recordVerdict(c.record, baseConfiguration());
        QCOMPARE(v.has_value(), c.state.has_value());
        if (!v)
            return;
        QCOMPARE(int(v->state), int(*c.state));
        QCOMPARE(v->reachedUnit, c.reachedUnit);
        // A pass says nothing more, unless the unit was not read back.
        QCOMPARE(v->passed(), v->cause.isEmpty() || v->cause.contains(QString::fromUtf8("nicht zurückgelesen")));
        if (!c.reachedUnit)
            QVERIFY2(v->cause.contains(QString::fromUtf8("nicht erreicht")), qPrintable(v->cause));
        QStringList keys;
        // Only differing settings may be listed, and each must be marked as such.
        for (const SettingComparison& s : v->settings) {
            QVERIFY(s.differs);
            keys << s.key;
        }
        QCOMPARE(keys, c.differing);
    }
};

QTEST_MAIN(TestRecordVerdict)
#include "test_record_verdict.moc"
