// The command line's simulated meters sim:1 ... sim:N: distinct meters whose
// words persist between commands, and the conditions they can be started in.
#include "cli_fixture.h"
#include "link/simulated_meters.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCliSimulatedMeters : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(state_.isValid());
        state_.remove();
        QVERIFY(QDir().mkpath(state_.path()));
        qputenv("XDG_STATE_HOME", state_.path().toUtf8());
    }

    void namesOfSimulatedMeters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number"); // 0: not a simulated meter
        QTest::addColumn<QString>("condition");
        // clang-format off
        QTest::newRow("sim") << "sim" << 1 << "";
        QTest::newRow("upper case") << "SIM" << 1 << "";
        QTest::newRow("second") << "sim:2" << 2 << "";
        QTest::newRow("with condition") << "sim:3:absent" << 3 << "absent";
        QTest::newRow("failing") << "sim:99:FAILING" << 99 << "failing";
        QTest::newRow("zero") << "sim:0" << 0 << "";
        QTest::newRow("too many") << "sim:100" << 0 << "";
        QTest::newRow("plus") << "sim:+2" << 0 << "";
        QTest::newRow("not a number") << "sim:x" << 0 << "";
        QTest::newRow("unknown condition") << "sim:2:broken" << 0 << "";
        QTest::newRow("empty number") << "sim:" << 0 << "";
        QTest::newRow("a device") << "/dev/ttyUSB0" << 0 << "";
        QTest::newRow("prefix only") << "simulator" << 0 << "";
        // clang-format on
    }
    void namesOfSimulatedMeters()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QFETCH(QString, condition);
        const std::optional<SimulatedMeterName> meter = parseSimulatedMeterName(name);
        QCOMPARE(meter.has_value(), number > 0);
        if (!meter)
            return;
        QCOMPARE(meter->number, number);
        QCOMPARE(meter->condition ? simulatedConditionName(*meter->condition) : QString(), condition);
    }

    // A write on sim:2 stays on sim:2 for the next command; sim:3 is another
    // meter; a file that is not a meter's words is the factory's words.
    void wordsPersistPerMeter()
    {
        CliFixture f;
        const QString file = f.writeFile("unit.dig", unitFile());
        QCOMPARE(f.run({"verify", file, "--port", "sim:2", "--no-record"}).outcome, CliOutcome::Differences);
        QCOMPARE(f.run({"write", file, "--port", "sim:2", "--no-record"}).outcome, CliOutcome::Ok);
        QCOMPARE(f.run({"verify", file, "--port", "sim:2", "--no-record"}).outcome, CliOutcome::Ok);
        QCOMPARE(f.run({"verify", file, "--port", "sim:3", "--no-record"}).outcome, CliOutcome::Differences);

        QFile broken(simulatedMeterFile(2));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("{\"words\": [1, 2, \"x\"]}");
        broken.close();
        QCOMPARE(loadSimulatedWords(2), SimulatedInterface::factoryWords());
        QCOMPARE(f.run({"verify", file, "--port", "sim:2", "--no-record"}).outcome, CliOutcome::Differences);
    }

    void conditions_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QByteArray>("environment"); // QMZ4824_SIM4
        QTest::addColumn<CliOutcome>("outcome");
        QTest::addColumn<bool>("writeBroken");
        QTest::newRow("absent") << "sim:4:absent" << QByteArray() << CliOutcome::MeterSilent << false;
        QTest::newRow("silent") << "sim:4:silent" << QByteArray() << CliOutcome::NoInterface << false;
        QTest::newRow("failing") << "sim:4:failing" << QByteArray() << CliOutcome::TransferFailed << true;
        QTest::newRow("by the environment") << "sim:4" << QByteArray("absent") << CliOutcome::MeterSilent << false;
        QTest::newRow("the name wins") << "sim:4:present" << QByteArray("silent") << CliOutcome::Ok << false;
    }
    void conditions()
    {
        QFETCH(QString, port);
        QFETCH(QByteArray, environment);
        QFETCH(CliOutcome, outcome);
        QFETCH(bool, writeBroken);
        qputenv("QMZ4824_SIM4", environment);
        CliFixture f;
        const QString file = f.writeFile("unit.dig", unitFile());
        const CliResult r = f.run({"write", file, "--port", port, "--no-record"});
        qunsetenv("QMZ4824_SIM4");
        QCOMPARE(r.outcome, outcome);
        QCOMPARE(r.writeBroken, writeBroken);
        QCOMPARE(r.words.has_value(), outcome == CliOutcome::Ok || writeBroken);
    }

    // The meter's file is the program's own: a link, a FIFO or a device under
    // its name is never followed, opened or replaced. A read (which changes
    // nothing) leaves the name alone; a write whose words cannot be kept is
    // no success.
    void stateFileIsKeptSafely_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to another file") << "link";
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("state folder is a file") << "folder";
    }
    void stateFileIsKeptSafely()
    {
        QFETCH(QString, kind);
        const QString meterFile = simulatedMeterFile(45);
        const QString folder = QFileInfo(meterFile).path();
        const QString decoy = state_.filePath(QStringLiteral("decoy.txt"));
        QFile d(decoy);
        QVERIFY(d.open(QIODevice::WriteOnly));
        d.write("not the meter's\n");
        d.close();
        if (kind == QLatin1String("folder")) {
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
        } else {
            QVERIFY(QDir().mkpath(folder));
            if (kind == QLatin1String("link"))
                QVERIFY(QFile::link(decoy, meterFile));
            else if (kind == QLatin1String("dangling"))
                QVERIFY(QFile::link(state_.filePath(QStringLiteral("gone.txt")), meterFile));
            else
                QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {meterFile}), 0);
        }
        const auto unchanged = [&] {
            QFile again(decoy);
            QVERIFY(again.open(QIODevice::ReadOnly));
            QCOMPARE(again.readAll(), QByteArray("not the meter's\n"));
            QVERIFY(!QFileInfo::exists(state_.filePath(QStringLiteral("gone.txt"))));
            if (kind == QLatin1String("link") || kind == QLatin1String("dangling"))
                QVERIFY(QFileInfo(meterFile).isSymLink());
            if (kind == QLatin1String("fifo"))
                QVERIFY(!QFileInfo(meterFile).isFile() && QFileInfo::exists(meterFile));
        };

        CliFixture f;
        const QString file = f.writeFile("unit.dig", unitFile());
        const CliResult read = f.run({"read", "--port", "sim:45", "--no-record"});
        QCOMPARE(read.outcome, CliOutcome::Ok);
        QCOMPARE(read.words, std::optional<ParameterWords>(SimulatedInterface::factoryWords()));
        unchanged();

        const CliResult write = f.run({"write", file, "--port", "sim:45", "--no-record"});
        QCOMPARE(write.outcome, CliOutcome::FileError);
        QVERIFY2(write.message.contains(QStringLiteral("sim-45.json")), qPrintable(write.message));
        unchanged();
    }

private:
    QTemporaryDir state_;
};

QTEST_GUILESS_MAIN(TestCliSimulatedMeters)
#include "test_cli_simulated_meters.moc"
