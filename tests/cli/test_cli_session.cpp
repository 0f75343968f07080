/*
 * Tests the CLI's device commands (read, write, verify, calibrate and restore) end to end against
 * a SimulatedInterface, and against FloodingInterface for a line that pours out bytes. Each test
 * runs commands through CliFixture, which returns a CliResult with the outcome, the words before,
 * written and read back, and the messages. The test then checks the simulated meter's words, the
 * trace file, or the JSON and log records built from that result. Tests that need a signal or
 * fault at a chosen moment wrap the fixture's step and watch the run's phase on the session's
 * sequence. Expected words come from encodedOnto, independent of the CLI.
 */
#include "cli_fixture.h"
#include "config/number_syntax.h"
#include "config/settings_check.h"
#include "link/simulated_interface.h"
#include "production/words_backup.h"
#include "programming/device_parameter_block.h"
#include "programming/stored_settings.h"
#include "programming_fixture.h"
#include "records/run_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <csignal>

namespace {

// The words the parametrize task sends for `lines` onto a meter holding
// `device`, in a run without calibration.
ParameterWords encodedOnto(const ParameterWords& device, const QStringList& lines)
{
    // The settings are loaded from the file's lines and encoded onto a copy of the device's words,
    // so words the configuration does not carry keep the device's values; writeProgramsAndVerifies
    // relies on this for the calibration words.
    LoadedSettings s;
    Feedback fb;
    loadSettingsLines(lines, s, fb);
    DeviceParameterBlock b;
    b.words = device;
    b.EncodeParameterBlock(s.configuration);
    return b.words;
}

int countLinesWith(const QString& text, const QString& what)
{
    // Counts lines that contain the text anywhere; with " tx " on a trace this counts the sent
    // bytes, one per line.
    int n = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(what))
            ++n;
    return n;
}

// The simulated interface on a line that starts to pour out bytes after the
// n-th byte written in the run (a wrong device woken up, a failing adapter).
class FloodingInterface : public SimulatedInterface {
public:
    using SimulatedInterface::SimulatedInterface;
    // The successful byte write after which the flood starts. At 0 it never starts, because the
    // counter is already 1 after the first byte.
    int floodAfterWrites = 0;

    bool writeByte(quint8 byte) override
    {
        // Only bytes the base class accepted count; the counter equals the threshold exactly once,
        // so the 400 bytes are injected a single time.
        const bool ok = SimulatedInterface::writeByte(byte);
        if (ok && ++writes_ == floodAfterWrites)
            injectNoise(QByteArray(400, char(0x55)), 1);
        return ok;
    }

private:
    // Counts over the object's whole life, not per transfer, so 33 + 20 lands on byte 20 of the
    // write frame, after the 33-byte read frame.
    int writes_ = 0;
};

} // namespace

class TestCliSession : public QObject {
    Q_OBJECT
private slots:
    // read: the words and their configuration; nothing is written (33 frame
    // bytes go out, the read frame alone), and --out writes the 19 lines with
    // what the device does not hold from --base.
    void readReportsTheWordsAndWritesNothing()
    {
        CliFixture f;
        SimulatedInterface sim(f.clock);
        const SimulatedInterface::Words before = sim.words();
        // The base file differs from the first-start settings in entries 2, 4 and 10, to show
        // which lines --out takes from the base.
        QStringList base = firstStartFile();
        base[2] = QStringLiteral("COM2");
        base[4] = QStringLiteral("4"); // 10 V
        base[10] = QStringLiteral("device off");
        f.writeFile("base.dig", base);

        // --trace records every byte, --base supplies what the device does not hold, and --out
        // saves the 19-line settings file.
        const CliResult r = f.run({"read", "--port", "sim", "--trace", f.path("t.txt"), "--base", f.path("base.dig"),
                                   "--out", f.path("out.dig")},
                                  &sim);
        QCOMPARE(r.outcome, CliOutcome::Ok);
        QVERIFY(r.words);
        QCOMPARE(*r.words, ParameterWords(before));
        QVERIFY(!r.written);
        QCOMPARE(sim.words(), before);
        const QString trace = f.readText("t.txt");
        // 33 sent bytes are the read frame alone; a write would add a second frame.
        QCOMPARE(countLinesWith(trace, " tx "), 33);
        QCOMPARE(countLinesWith(trace, " rx "), countLinesWith(trace, " rx ")); // present
        QVERIFY(trace.contains(QStringLiteral("    2400 tx A6")));
        QVERIFY(r.configuration);
        // This is the configuration decoded from the device; its second output scale, " 2000",
        // reappears as out[12] below.
        QCOMPARE(r.configuration->skalout2, QStringLiteral(" 2000"));
        QCOMPARE(r.details.last(), QStringLiteral("Einstellung gespeichert in ") + f.path("out.dig"));

        // The saved file mixes two sources: entries 2, 4 and 10 come from the base, entries 7 and
        // 12 from the device words.
        const QStringList out = readSettingsFile(f.path("out.dig"));
        QCOMPARE(out.size(), 19);
        QCOMPARE(out[2], QStringLiteral("COM2"));
        QCOMPARE(out[4], QStringLiteral("4"));
        QCOMPARE(out[7], QStringLiteral("   20")); // from the device, not the 10 V full scale
        QCOMPARE(out[10], QStringLiteral("device off"));
        QCOMPARE(out[12], QStringLiteral(" 2000"));
        // Without --base the first-start settings supply the rest.
        const CliResult plain = f.run({"read", "--port", "sim", "--out", f.path("plain.dig")}, &sim);
        QCOMPARE(plain.outcome, CliOutcome::Ok);
        // Entry 4 is "1" here, from the first-start settings, where --base gave "4".
        QCOMPARE(readSettingsFile(f.path("plain.dig")).at(4), QStringLiteral("1"));
    }

    // write: the parametrize task (the meter's calibration words stay), the
    // meter restarted by the run's timers, then read back and compared.
    void writeProgramsAndVerifies()
    {
        CliFixture f;
        SimulatedInterface sim(f.clock);
        // Calibration and reserved words are set to values the file does not carry, to show that
        // the parametrize task leaves them alone: expected keeps 7, 8100 and 0x1234.
        SimulatedInterface::Words calibrated = sim.words();
        calibrated[OffsetWord] = 7;
        calibrated[GainWord] = 8100;
        calibrated[ReservedWord] = 0x1234;
        sim.setWords(calibrated);
        const QString file = f.writeFile("unit.dig", unitFile());

        const CliResult r = f.run({"write", file, "--port", "sim", "--json"}, &sim);
        QCOMPARE(r.outcome, CliOutcome::Ok);
        const ParameterWords expected = encodedOnto(calibrated, unitFile());
        // words holds what was read before the write, i.e. the calibrated words.
        QCOMPARE(*r.words, ParameterWords(calibrated));
        QCOMPARE(*r.written, expected);
        // readBack equals written: the read after the write found exactly the words that were
        // written.
        QCOMPARE(*r.readBack, expected);
        QCOMPARE(ParameterWords(sim.words()), expected);
        QCOMPARE(expected[OffsetWord], quint16(7));
        QCOMPARE(expected[GainWord], quint16(8100));
        QCOMPARE(expected[ReservedWord], quint16(0x1234));
        QCOMPARE(r.message, QString::fromUtf8("Das Gerät wurde mit den Vorgabewerten erfolgreich parametriert!"));
        QVERIFY(r.differences.isEmpty());

        const QJsonObject json = resultJson(r);
        // Every key that a write's JSON result must carry.
        for (const char* key : {"schema", "command", "port", "result", "message", "words", "written", "configuration"})
            QVERIFY2(json.contains(QLatin1String(key)), key);
        QCOMPARE(json.value("schema").toString(), QStringLiteral("qmz4824-result/3"));
        QCOMPARE(json.value("result").toString(), QStringLiteral("ok"));
        QCOMPARE(json.value("written").toArray().size(), 16);
        const QJsonObject config = json.value("configuration").toObject();
        // Configuration values come as numbers, with the file's padded text kept under fields:
        // scaleIn1 is 4 as a number and "    4" as text.
        QCOMPARE(config.value("scaleIn1"), QJsonValue(4));
        QCOMPARE(config.value("scaleOut2"), QJsonValue(1000));
        QCOMPARE(config.value("fields").toObject().value("scaleIn1").toString(), QStringLiteral("    4"));
        QCOMPARE(config.value("decimalPointCode"), QJsonValue(1));
        QCOMPARE(config.value("limitMode").toString(), QStringLiteral("above"));
        QCOMPARE(config.value("polarity").toString(), QStringLiteral("positive"));

        // --no-verify: no read after the write.
        sim.setWords(SimulatedInterface::factoryWords());
        const CliResult quick = f.run({"write", file, "--port", "sim", "--no-verify"}, &sim);
        QCOMPARE(quick.outcome, CliOutcome::Ok);
        QVERIFY(!quick.readBack);
        QCOMPARE(ParameterWords(sim.words()), *quick.written);
    }

    // verify names every differing word and writes nothing; after a write
    // there is nothing left to name.
    void verifyComparesWithoutWriting()
    {
        CliFixture f;
        SimulatedInterface sim(f.clock);
        const SimulatedInterface::Words before = sim.words();
        const QString file = f.writeFile("unit.dig", unitFile());

        // The factory-word meter is checked against the file: differences, exit 4, nothing
        // written.
        const CliResult r = f.run({"verify", file, "--port", "sim", "--trace", f.path("t.txt")}, &sim);
        QCOMPARE(r.outcome, CliOutcome::Differences);
        QCOMPARE(exitCode(r.outcome), 4);
        QCOMPARE(sim.words(), before);
        // Only the read frame went out.
        QCOMPARE(countLinesWith(f.readText("t.txt"), " tx "), 33);
        const ParameterWords expected = encodedOnto(before, unitFile());
        // The word differences are those between the device's words and the file encoded onto
        // them, each carrying the device's value and the file's value.
        QCOMPARE(r.differences, wordDifferences(before, expected));
        QVERIFY(!r.differences.isEmpty());
        for (const WordDifference& d : r.differences) {
            QCOMPARE(d.device, before[size_t(d.word)]);
            QCOMPARE(d.file, expected[size_t(d.word)]);
        }
        // The same setting by setting, in words: the file's 4..20 mA to
        // 0..100,0 against the factory's 0..20 mA to 0..2000.
        QCOMPARE(r.settings.size(), 9);
        QStringList differing;
        for (const SettingComparison& s : r.settings)
            if (s.differs)
                differing << s.key;
        QVERIFY2(differing.contains(QStringLiteral("scalingPoint1")), qPrintable(differing.join(' ')));
        QVERIFY(differing.contains(QStringLiteral("polarity")));
        QVERIFY(!differing.contains(QStringLiteral("deviceType")));
        // Each setting shows its window as text, and the result text marks a differing setting
        // with "* ".
        QCOMPARE(r.settings[2].window, QString::fromUtf8("4 mA → Anzeige 0,0"));
        QVERIFY(resultText(r).contains(QString::fromUtf8("* Skalierpunkt 1: 4 mA → Anzeige 0,0 | ")));

        // After the file has been written, the same verify finds nothing: outcome Ok, no word
        // differences and no differing settings.
        QCOMPARE(f.run({"write", file, "--port", "sim", "--no-verify"}, &sim).outcome, CliOutcome::Ok);
        const CliResult again = f.run({"verify", file, "--port", "sim"}, &sim);
        QCOMPARE(again.outcome, CliOutcome::Ok);
        QVERIFY(again.differences.isEmpty());
        QCOMPARE(differingSettings(again.settings), 0);
    }

    // verify's settings agree with its words: the unit programmed with one
    // file, verified against another. A clean verify lists no setting as
    // differing; a differing word always marks the settings it carries.
    void verifySettingsAgreeWithItsWords_data()
    {
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("verified");
        QTest::addColumn<QStringList>("marked"); // empty: a clean verify
        // Entry 4 set to "2" changes word 3 only; the row expects every setting carried by that
        // word to be marked: device type, both scaling points and the display range.
        QStringList otherType = unitFile();
        otherType[4] = QStringLiteral("2"); // 100 mA instead of 20 mA: word 3 alone
        const QString separator(decimalSeparator());
        // Entry 5 with three decimals, 0<sep>111; the unit keeps only 0<sep>11, so verifying the
        // same file must still find no difference.
        QStringList threeDecimals = unitFile();
        threeDecimals[5] = QStringLiteral("0%1111").arg(separator); // the unit keeps 0,11
        // Entry 7 also becomes 0<sep>114, so both points store as 0<sep>11, and a verify of that
        // same file must stay clean.
        QStringList equalWhenStored = threeDecimals;
        equalWhenStored[7] = QStringLiteral("0%1114").arg(separator); // both 0,11 in the unit: no display range
        QStringList otherLimit = unitFile();
        // Only the limit in entry 12 differs, which the row expects to mark limitOn alone.
        otherLimit[12] = QStringLiteral("  900");
        QTest::newRow("device type only")
            << unitFile() << otherType << QStringList{"deviceType", "scalingPoint1", "scalingPoint2", "displayRange"};
        QTest::newRow("three decimals") << threeDecimals << threeDecimals << QStringList{};
        QTest::newRow("points equal when stored") << equalWhenStored << equalWhenStored << QStringList{};
        QTest::newRow("contact on") << unitFile() << otherLimit << QStringList{"limitOn"};
        QTest::newRow("same file") << unitFile() << unitFile() << QStringList{};
    }

    void verifySettingsAgreeWithItsWords()
    {
        QFETCH(QStringList, written);
        QFETCH(QStringList, verified);
        QFETCH(QStringList, marked);
        CliFixture f;
        SimulatedInterface sim(f.clock);
        // The unit is programmed with the first file and then verified against the second; the
        // write has to succeed, or the verify would compare against the wrong words.
        const CliResult w = f.run({"write", f.writeFile("a.dig", written), "--port", "sim"}, &sim);
        QVERIFY2(w.outcome == CliOutcome::Ok, qPrintable(w.message));

        const CliResult v = f.run({"verify", f.writeFile("b.dig", verified), "--port", "sim"}, &sim);
        QStringList differing;
        for (const SettingComparison& s : v.settings)
            if (s.differs)
                differing << s.key;
        // An empty marked list means a clean verify: no word differences, no differing setting,
        // and no "* " line in the result text.
        if (marked.isEmpty()) {
            QCOMPARE(v.outcome, CliOutcome::Ok);
            QVERIFY(v.differences.isEmpty());
            QVERIFY2(differing.isEmpty(), qPrintable(differing.join(' ')));
            QVERIFY(!resultText(v).contains(QStringLiteral("\n* ")));
            return;
        }
        QCOMPARE(v.outcome, CliOutcome::Differences);
        QVERIFY(!v.differences.isEmpty());
        // The differing settings must match the row exactly, order included.
        QCOMPARE(differing, marked);
        // Each differing word must mark at least one of the settings that settingKeysOfWord says
        // it carries.
        for (const WordDifference& d : v.differences) {
            const QStringList keys = settingKeysOfWord(d.word);
            QVERIFY2(std::any_of(keys.cbegin(), keys.cend(), [&](const QString& k) { return differing.contains(k); }),
                     qPrintable(QStringLiteral("word %1: %2").arg(d.word).arg(differing.join(' '))));
        }
    }

    // calibrate with both readings given: no prompt; the offset and gain
    // words come from the readings and the configuration from the file.
    void calibrateWithReadingsAsksNothing()
    {
        CliFixture f;
        SimulatedInterface sim(f.clock);
        const QString file = f.writeFile("unit.dig", unitFile());
        // Both readings are given, so input is never read and nothing is prompted.
        const CliResult r =
            f.run({"calibrate", file, "--port", "sim", "--offset-reading", "3", "--gain-reading", "1987"}, &sim);
        QCOMPARE(r.outcome, CliOutcome::Ok);
        QCOMPARE(r.message, QString::fromUtf8("Gerät erfolgreich kalibriert und parametriert"));
        QCOMPARE(f.input.requests, 0);
        QVERIFY(f.promptText.isEmpty());
        const SimulatedInterface::Words w = sim.words();
        // The offset word takes the reading as it is, 3; the gain word comes from
        // GainFromReading(1987); the configuration word comes from the file.
        QCOMPARE(w[OffsetWord], quint16(3));
        QCOMPARE(w[GainWord], quint16(GainFromReading(1987)));
        QCOMPARE(w[StoredDisplay2Word], quint16(11000));
        QCOMPARE(ParameterWords(w), *r.written);
    }

    // Missing readings are asked on the terminal with the wizard's texts,
    // once the meter shows them; a typing error is asked again.
    void calibrateAsksForMissingReadings()
    {
        CliFixture f;
        SimulatedInterface sim(f.clock);
        // Three lines: "abc" is refused with an input error and asked again, "3," is taken as
        // offset 3 as the display shows it, and "1984" as the gain reading. That makes three
        // requests.
        f.input.lines = {"abc", "3,", "1984"};
        const CliResult r = f.run({"calibrate", "--port", "sim"}, &sim);
        QCOMPARE(r.outcome, CliOutcome::Ok);
        QCOMPARE(f.input.requests, 3);
        // The prompts must carry the wizard's texts and the simulated meter's display at each
        // step.
        for (const char* text : {"Offset-Abgleich", "Verstärkungs-Abgleich",
                                 "Bitte auf einen stabilen Anzeigewert warten (dauert wenige Sekunden)!",
                                 "Danach mit Eingabetaste (ENTER) bestätigen!", "Eingabefehler",
                                 "Anzeige des simulierten Messgeräts: 3", "Anzeige des simulierten Messgeräts: 1984"})
            QVERIFY2(f.promptText.contains(QString::fromUtf8(text)), text);
        QCOMPARE(sim.words()[OffsetWord], quint16(3)); // typed as the display shows it, "3,"
        QCOMPARE(sim.words()[GainWord], quint16(GainFromReading(1984)));
        // Without a file the configuration is the device's.
        QCOMPARE(sim.words()[StoredDisplay2Word], SimulatedInterface::factoryWords()[StoredDisplay2Word]);
    }

    // A calibration that ends without its readings after the initial values
    // were written leaves the unit with its words before: they are written
    // back and read back; the result and the log keep them.
    void calibrationWithoutReadingsIsUndone_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("options");
        // Each row ends before one or both readings: no input at all, input ending after the
        // offset, or the offset given as an option and no gain.
        QTest::newRow("input ends before the offset") << QStringList{} << QStringList{};
        QTest::newRow("input ends before the gain") << QStringList{"3"} << QStringList{};
        QTest::newRow("offset given, gain not") << QStringList{} << QStringList{"--offset-reading", "3"};
    }
    void calibrationWithoutReadingsIsUndone()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, options);
        CliFixture g;
        SimulatedInterface sim(g.clock);
        sim.setWords(MeterWords);
        g.input.lines = typed;
        // calibrate runs without a file and with too few readings; the initial values are already
        // on the unit, so the run has to put the words before back.
        const CliResult missing = g.run(QStringList{"calibrate", "--port", "sim"} + options, &sim);
        QCOMPARE(missing.outcome, CliOutcome::ReadingMissing);
        QCOMPARE(exitCode(missing), 1);
        QVERIFY2(missing.hint.contains(QStringLiteral("Wörter von vorher")), qPrintable(missing.hint));
        // The meter holds MeterWords again and after equals the words before; no write broke off.
        QCOMPARE(sim.words(), MeterWords);
        QCOMPARE(*missing.words, ParameterWords(MeterWords));
        QCOMPARE(*missing.after, ParameterWords(MeterWords));
        QVERIFY(!missing.writeBroken);

        QString error;
        // The record is appended as the program would append it; with one line in run.log, the
        // file parses as a single JSON object.
        QVERIFY(appendLogRecord(g.path("run.log"), logRecord(missing, QDateTime::currentDateTimeUtc()), &error));
        const QJsonObject record = QJsonDocument::fromJson(g.readText("run.log").toUtf8()).object();
        QCOMPARE(record.value("result").toString(), QStringLiteral("reading_missing"));
        QCOMPARE(record.value("before").toArray().at(StoredDisplay2Word).toInt(), int(MeterWords[StoredDisplay2Word]));
        QCOMPARE(record.value("after"), record.value("before"));
    }

    // A reading whose word would not fit, given as an option or typed where
    // no terminal is: the run ends with reading_refused (exit 1), saying what
    // was expected, and the unit gets its words before back; nothing tells a
    // success.
    void refusedReadingIsUndone_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("expected");
        // Gain readings of 198, 0 and -1984 fall below the allowed 251 and up, whether typed or
        // given; offsets of 40000 and -40000 fall outside -32768 to 32767.
        QTest::newRow("gain 198 typed") << QStringList{"0", "198"} << QStringList{} << QStringLiteral("ab 251");
        QTest::newRow("gain 0 typed") << QStringList{"3", "0"} << QStringList{} << QStringLiteral("ab 251");
        QTest::newRow("negative gain typed") << QStringList{"3", "-1984"} << QStringList{} << QStringLiteral("ab 251");
        QTest::newRow("offset beyond typed")
            << QStringList{"40000"} << QStringList{} << QStringLiteral("von -32768 bis 32767");
        QTest::newRow("gain option") << QStringList{} << QStringList{"--offset-reading", "3", "--gain-reading", "198"}
                                     << QStringLiteral("ab 251");
        QTest::newRow("offset option") << QStringList{}
                                       << QStringList{"--offset-reading", "-40000", "--gain-reading", "1984"}
                                       << QStringLiteral("von -32768 bis 32767");
    }
    void refusedReadingIsUndone()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, options);
        QFETCH(QString, expected);
        CliFixture f;
        SimulatedInterface sim(f.clock);
        sim.setWords(MeterWords);
        f.input.lines = typed;
        // inputIsTerminal is not set here, so a refused typed reading ends the run instead of
        // being asked again.
        const CliResult r = f.run(QStringList{"calibrate", "--port", "sim"} + options, &sim);
        QCOMPARE(r.outcome, CliOutcome::ReadingRefused);
        QCOMPARE(exitCode(r), 1);
        // The message names the reading and the allowed range; no success may be reported
        // anywhere, not in the message, the hint or the details.
        QVERIFY2(r.message.startsWith(QStringLiteral("Anzeigewert ")) && r.message.contains(expected),
                 qPrintable(r.message));
        QVERIFY2(r.hint.contains(QStringLiteral("Wörter von vorher")), qPrintable(r.hint));
        const QString all = r.message + r.hint + r.details.join(QLatin1Char('\n'));
        QVERIFY2(!all.contains(QStringLiteral("erfolgreich")), qPrintable(all));
        // The words before are back on the meter and are recorded as after.
        QCOMPARE(sim.words(), MeterWords);
        QCOMPARE(*r.after, ParameterWords(MeterWords));
        QVERIFY(!r.writeBroken);
        const QJsonObject record = logRecord(r, QDateTime::currentDateTimeUtc());
        QCOMPARE(record.value("result").toString(), QStringLiteral("reading_refused"));
        QCOMPARE(record.value("after"), record.value("before"));
    }

    // On a terminal a refused reading is asked again with what the step
    // expects; the reading that fits then goes on as usual.
    void refusedReadingIsAskedAgainOnATerminal()
    {
        CliFixture f;
        f.inputIsTerminal = true;
        SimulatedInterface sim(f.clock);
        // 40000 is refused, 3 is taken as the offset, 198 and 0 are refused, and 1984 is taken as
        // the gain. That gives five requests, the range text once and "ab 251" twice.
        f.input.lines = {"40000", "3", "198", "0", "1984"};
        const CliResult r = f.run({"calibrate", "--port", "sim"}, &sim);
        QCOMPARE(r.outcome, CliOutcome::Ok);
        QCOMPARE(f.input.requests, 5);
        QCOMPARE(countLinesWith(f.promptText, QStringLiteral("von -32768 bis 32767")), 1);
        QCOMPARE(countLinesWith(f.promptText, QStringLiteral("ab 251")), 2);
        QCOMPARE(sim.words()[OffsetWord], quint16(3));
        QCOMPARE(sim.words()[GainWord], quint16(GainFromReading(1984)));
        // A reading given as an option is not asked again, terminal or not.
        CliFixture g;
        g.inputIsTerminal = true;
        SimulatedInterface other(g.clock);
        other.setWords(MeterWords);
        // A gain of 0 given as an option is refused outright even on a terminal: nothing is read
        // from input and the meter keeps its words.
        const CliResult given = g.run({"calibrate", "--port", "sim", "--offset-reading", "3", "--gain-reading", "0"},
                                      &other);
        QCOMPARE(given.outcome, CliOutcome::ReadingRefused);
        QCOMPARE(g.input.requests, 0);
        QCOMPARE(other.words(), MeterWords);
    }

    // A termination signal at every stage of a write: the run stops at the
    // next safe point, the transfer under way is finished, nothing starts
    // after it, and the result tells what the unit holds, with the words
    // before, the exit code 128 + the signal and a record.
    void interruptedWrite_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("stage");
        // unitWritten is true for the stages from inside the write frame on, because a frame under
        // way is finished and the unit then holds the written words.
        QTest::addColumn<bool>("unitWritten");
        for (const int sig : {SIGINT, SIGTERM}) {
            const char* name = sig == SIGINT ? "SIGINT" : "SIGTERM";
            QTest::addRow("%s during the read", name) << sig << "read" << false;
            QTest::addRow("%s between read and write", name) << sig << "wait" << false;
            QTest::addRow("%s inside the write frame", name) << sig << "frame" << true;
            QTest::addRow("%s during the restart after the write", name) << sig << "restart" << true;
            QTest::addRow("%s during the read-back", name) << sig << "readBack" << true;
        }
    }
    void interruptedWrite()
    {
        QFETCH(int, signal);
        QFETCH(QString, stage);
        QFETCH(bool, unitWritten);
        CliFixture f;
        SimulatedInterface sim(f.clock);
        sim.setWords(MeterWords);
        const auto base = f.step;
        // Clock time at which the Writing phase was first seen, -1 until then.
        qint64 writingSince = -1;
        bool sent = false;
        // Wrapped step: each call checks the phase and sends the signal once, at the moment the
        // row's stage names.
        f.step = [&] {
            const ProgrammingSequence* seq = f.session->sequence();
            if (!sent && seq) {
                const RunPhase phase = seq->phase();
                if (phase == RunPhase::Writing && writingSince < 0)
                    writingSince = f.clock.now();
                // read: inside the read once the clock passes 2450; wait: between read and write;
                // frame: 2450 after the write began; restart: while waiting to read back;
                // readBack: during the read-back.
                const bool now = (stage == "read" && phase == RunPhase::Reading && f.clock.now() > 2450)
                                 || (stage == "wait" && phase == RunPhase::WaitingToWrite)
                                 || (stage == "frame" && writingSince >= 0 && f.clock.now() >= writingSince + 2450)
                                 || (stage == "restart" && phase == RunPhase::WaitingToReadBack)
                                 || (stage == "readBack" && phase == RunPhase::ReadingBack);
                if (now) {
                    sent = true;
                    f.session->interrupt(signal);
                }
            }
            // For the frame stage the clock moves toward writingSince + 2450 in steps of 1 to 10
            // instead of the normal step, so the signal lands inside the frame. At 2447 past the
            // start, for example, it advances by 3 and lands exactly on 2450.
            if (stage == "frame" && writingSince >= 0 && !sent)
                f.clock.advance(std::min<qint64>(10, std::max<qint64>(1, writingSince + 2450 - f.clock.now())));
            else
                base();
        };
        const QString file = f.writeFile("unit.dig", unitFile());
        const CliResult r = f.run({"write", file, "--port", "sim"}, &sim);
        QVERIFY(sent);
        QCOMPARE(r.outcome, CliOutcome::Interrupted);
        QCOMPARE(r.signal, signal);
        // The exit code is 128 + the signal number; the later tests expect 130 for SIGINT and 143
        // for SIGTERM.
        QCOMPARE(exitCode(r), 128 + signal);
        QCOMPARE(*r.words, ParameterWords(MeterWords));
        // The transfer under way was finished, so the write never broke off.
        QVERIFY(!r.writeBroken);
        // Interrupted after the write, the unit keeps the written words and the hint points to
        // restore; interrupted before it, the unit is unchanged and nothing was written.
        if (unitWritten) {
            QCOMPARE(ParameterWords(sim.words()), *r.written);
            QVERIFY2(r.message.contains(QString::fromUtf8("hält die geschriebenen Wörter")), qPrintable(r.message));
            QVERIFY(r.hint.contains(QStringLiteral("restore")));
        } else {
            QCOMPARE(sim.words(), MeterWords);
            QVERIFY(!r.written);
            QVERIFY2(r.message.contains(QString::fromUtf8("nicht verändert")), qPrintable(r.message));
        }
        // Only a signal during the read-back leaves read-back words.
        QVERIFY(!r.readBack || stage == "readBack");
        // The meter is left supplied, as after a normal end.
        QVERIFY(sim.dtr());

        // The log record keeps the signal, the words before, and the words the meter holds
        // afterwards.
        const QJsonObject record = logRecord(r, QDateTime::currentDateTimeUtc());
        QCOMPARE(record.value("result").toString(), QStringLiteral("interrupted"));
        QCOMPARE(record.value("signal").toInt(), signal);
        QCOMPARE(parameterWordsFromJson(record.value("before")), std::optional(ParameterWords(MeterWords)));
        QCOMPARE(parameterWordsFromJson(record.value("after")), std::optional(ParameterWords(sim.words())));
    }

    // A second signal ends at once, in the middle of a write frame: the
    // result says the write broke off and keeps the words before.
    void secondSignalEndsAtOnce()
    {
        CliFixture f;
        SimulatedInterface sim(f.clock);
        sim.setWords(MeterWords);
        const auto base = f.step;
        // Start of the Writing phase, -1 until it is seen.
        qint64 writingSince = -1;
        int sent = 0;
        f.step = [&] {
            const ProgrammingSequence* seq = f.session->sequence();
            if (seq && seq->phase() == RunPhase::Writing && writingSince < 0)
                writingSince = f.clock.now();
            // From 2450 past the write's start, SIGINT is sent on two consecutive calls; returning
            // without advancing the clock puts the second signal in before the frame can finish.
            if (writingSince >= 0 && sent < 2 && f.clock.now() >= writingSince + 2450) {
                f.session->interrupt(SIGINT);
                ++sent;
                return;
            }
            // During the write the clock moves one unit per step, so both signals land inside the
            // frame.
            if (writingSince >= 0)
                f.clock.advance(1);
            else
                base();
        };
        const CliResult r = f.run({"write", f.writeFile("unit.dig", unitFile()), "--port", "sim"}, &sim);
        QCOMPARE(sent, 2);
        QCOMPARE(r.outcome, CliOutcome::Interrupted);
        QCOMPARE(exitCode(r), 130);
        QVERIFY(r.writeBroken);
        QCOMPARE(*r.words, ParameterWords(MeterWords));
        const QJsonObject record = logRecord(r, QDateTime::currentDateTimeUtc());
        // With the write broken off, the log has no words after but keeps the words before.
        QVERIFY(record.value("after").isNull());
        QCOMPARE(parameterWordsFromJson(record.value("before")), std::optional(ParameterWords(MeterWords)));
    }

    // An interrupted calibration writes the words before back, as one ended
    // without its readings does.
    void interruptedCalibrationIsUndone()
    {
        CliFixture f;
        SimulatedInterface sim(f.clock);
        sim.setWords(MeterWords);
        const auto base = f.step;
        bool sent = false;
        f.step = [&] {
            const ProgrammingSequence* seq = f.session->sequence();
            // SIGTERM comes while the run waits for the offset reading, after calibration has
            // begun on the unit.
            if (!sent && seq && seq->phase() == RunPhase::OffsetReading) {
                sent = true;
                f.session->interrupt(SIGTERM);
            }
            base();
        };
        // The input lines are ready, but the signal comes first; the words before are written back
        // and the exit code is 143.
        f.input.lines = {"3", "1984"};
        const CliResult r = f.run({"calibrate", "--port", "sim"}, &sim);
        QVERIFY(sent);
        QCOMPARE(r.outcome, CliOutcome::Interrupted);
        QCOMPARE(exitCode(r), 143);
        QCOMPARE(sim.words(), MeterWords);
        QCOMPARE(*r.after, ParameterWords(MeterWords));
        QVERIFY2(r.hint.contains(QStringLiteral("Wörter von vorher")), qPrintable(r.hint));
    }

    // Backup and restore: read --words-out keeps the words with time and
    // port; restore writes exactly those words (calibration included) from
    // the backup or from a log record's words before, reads them back and
    // compares.
    void backupAndRestore_data()
    {
        QTest::addColumn<QString>("source");
        // Three sources for restore: the words file from read --words-out, the last log record,
        // and log record 1 chosen with --entry.
        QTest::newRow("backup") << "backup";
        QTest::newRow("last log record") << "log";
        QTest::newRow("log record by line") << "logEntry";
    }
    void backupAndRestore()
    {
        QFETCH(QString, source);
        CliFixture f;
        SimulatedInterface sim(f.clock);
        sim.setWords(MeterWords);
        // read --words-out saves the meter's words together with the port and an ISO time with
        // milliseconds.
        const CliResult backup = f.run({"read", "--port", "sim", "--words-out", f.path("unit.words")}, &sim);
        QCOMPARE(backup.outcome, CliOutcome::Ok);
        QString error;
        QCOMPARE(wordsFromBackup(f.path("unit.words"), &error), std::optional(ParameterWords(MeterWords)));
        const QJsonObject doc = QJsonDocument::fromJson(f.readText("unit.words").toUtf8()).object();
        QCOMPARE(doc.value("port").toString(), QStringLiteral("sim"));
        QVERIFY(QDateTime::fromString(doc.value("time").toString(), Qt::ISODateWithMs).isValid());

        // A write changes the unit, and a calibration its calibration words;
        // the log keeps the words before of each.
        const CliResult write = f.run({"write", f.writeFile("unit.dig", unitFile()), "--port", "sim"}, &sim);
        QCOMPARE(write.outcome, CliOutcome::Ok);
        QVERIFY(appendLogRecord(f.path("run.log"), logRecord(write, QDateTime::currentDateTimeUtc()), &error));
        const CliResult cal = f.run({"calibrate", "--port", "sim", "--offset-reading", "5", "--gain-reading", "1990"},
                                    &sim);
        QCOMPARE(cal.outcome, CliOutcome::Ok);
        QVERIFY(appendLogRecord(f.path("run.log"), logRecord(cal, QDateTime::currentDateTimeUtc()), &error));
        // The meter now differs from MeterWords, so a restore has something to undo.
        QVERIFY(sim.words() != MeterWords);

        QStringList args{"restore", "--port", "sim"};
        ParameterWords expected = ParameterWords(MeterWords);
        if (source == "backup") {
            args << "--words" << f.path("unit.words");
        } else if (source == "log") {
            args << "--from-log" << f.path("run.log"); // the last record: before the calibration
            expected = *cal.words;
        } else {
            args << "--from-log" << f.path("run.log") << "--entry"
                 << "1";
        }
        // restore writes the chosen words, calibration words included, reads them back and
        // compares, so written, read back and the meter all equal expected.
        const CliResult r = f.run(args, &sim);
        QCOMPARE(r.outcome, CliOutcome::Ok);
        QCOMPARE(ParameterWords(sim.words()), expected);
        QCOMPARE(*r.written, expected);
        QCOMPARE(*r.readBack, expected);
        QCOMPARE(exitCode(r), 0);
    }

    void restoreRefusesWhatIsNoBackup_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("fragment");
        // A null content means no file is written, which gives the missing-file case.
        QTest::newRow("missing file") << QStringList{"--words", "DIR/none.words"} << QString() << "none.words";
        // Fifteen words, one short, and a sixteenth word of 65536, one past the largest 16-bit
        // value, are both refused as no backup.
        QTest::newRow("15 words") << QStringList{"--words", "DIR/x"}
                                  << R"({"schema":"qmz4824-words/1","words":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]})"
                                  << "keine Sicherung";
        QTest::newRow("word out of range")
            << QStringList{"--words", "DIR/x"}
            << R"({"schema":"qmz4824-words/1","words":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,65536]})"
            << "keine Sicherung";
        QTest::newRow("log without words before")
            << QStringList{"--from-log", "DIR/x"} << R"({"result":"port_unavailable","before":null})"
            << "keinen Eintrag";
        QTest::newRow("log line that is not there") << QStringList{"--from-log", "DIR/x", "--entry", "3"}
                                                    << R"({"before":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]})"
                                                    << "keine Zeile 3";
    }
    void restoreRefusesWhatIsNoBackup()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, content);
        QFETCH(QString, fragment);
        CliFixture f;
        SimulatedInterface sim(f.clock);
        sim.setWords(MeterWords);
        if (!content.isNull()) {
            QFile file(f.path("x"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The content is written as one line ending in a newline.
            file.write(content.toUtf8() + "\n");
        }
        // DIR in the row's arguments stands for the fixture's folder.
        args.replaceInStrings("DIR", f.dir.path());
        // Every case is a FileError naming its cause, and the meter keeps MeterWords.
        const CliResult r = f.run(QStringList{"restore", "--port", "sim"} + args, &sim);
        QCOMPARE(r.outcome, CliOutcome::FileError);
        QVERIFY2(r.message.contains(fragment), qPrintable(r.message));
        QCOMPARE(sim.words(), MeterWords);
    }

    void transferFailures_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fault");
        // The expected outcome is kept as an int and cast back to CliOutcome in the test.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("wrote");
        // Each command meets the four faults that strike before anything is written: the port will
        // not open, no interface answers, the meter is silent, or bytes are lost.
        for (const char* command : {"read", "write", "verify", "calibrate"}) {
            QTest::addRow("%s: port cannot be opened", command)
                << command << "failOpen" << int(CliOutcome::PortUnavailable) << false;
            QTest::addRow("%s: no interface", command)
                << command << "noInterface" << int(CliOutcome::NoInterface) << false;
            QTest::addRow("%s: meter silent", command) << command << "noMeter" << int(CliOutcome::MeterSilent) << false;
            QTest::addRow("%s: bytes lost", command)
                << command << "dropAnswer" << int(CliOutcome::TransferFailed) << false;
        }
        // Faults during the write leave writeBroken set: the line vanishing or flooding 20 bytes
        // into the write, and a calibration broken the same way. A flood from the first byte of a
        // read writes nothing.
        QTest::newRow("write broken half-way") << "write"
                                               << "vanish" << int(CliOutcome::TransferFailed) << true;
        QTest::newRow("read: the line floods") << "read"
                                               << "flood" << int(CliOutcome::TransferFailed) << false;
        QTest::newRow("write: the line floods half-way") << "write"
                                                         << "floodWrite" << int(CliOutcome::TransferFailed) << true;
        QTest::newRow("calibrate broken half-way") << "calibrate"
                                                   << "vanish" << int(CliOutcome::TransferFailed) << true;
    }

    // Every failure has its outcome; a failed read is never followed by a
    // write; a write that broke off says so in the result and in the log.
    void transferFailures()
    {
        QFETCH(QString, command);
        QFETCH(QString, fault);
        QFETCH(int, outcome);
        QFETCH(bool, wrote);
        CliFixture f;
        // FloodingInterface is used for every row; it behaves as the plain simulator unless
        // floodAfterWrites is set.
        FloodingInterface sim(f.clock);
        const SimulatedInterface::Words before = sim.words();
        if (fault == QLatin1String("failOpen"))
            sim.failOpen = true;
        else if (fault == QLatin1String("noInterface"))
            sim.noInterface = true;
        else if (fault == QLatin1String("noMeter"))
            sim.noMeter = true;
        else if (fault == QLatin1String("dropAnswer"))
            sim.dropAnswer = 20;
        else if (fault == QLatin1String("flood"))
            sim.floodAfterWrites = 1;
        else if (fault == QLatin1String("floodWrite"))
            sim.floodAfterWrites = 33 + 20;
        else
            sim.vanishAfterWrites = 33 + 20; // the second transfer's open counts anew: byte 53 of the write

        // calibrate keeps its two readings; every other command drops the last four arguments, the
        // two reading options and their values.
        QStringList args{command,           "--port",           "sim", "--trace",        f.path("t.txt"), "--log",
                         f.path("run.log"), "--offset-reading", "3",   "--gain-reading", "1987"};
        if (command != QLatin1String("calibrate"))
            args.erase(args.end() - 4, args.end());
        // write and verify take the unit file right after the command name.
        if (command == QLatin1String("write") || command == QLatin1String("verify"))
            args.insert(1, f.writeFile("unit.dig", unitFile()));
        CliResult r = f.run(args, &sim);
        QCOMPARE(int(r.outcome), outcome);
        // Every failure gives both a message and a hint.
        QVERIFY(!r.message.isEmpty());
        QVERIFY(!r.hint.isEmpty());
        QCOMPARE(r.writeBroken, wrote);
        // With nothing written, at most the 33 bytes of the read frame went out and the meter is
        // unchanged. A broken write says so and keeps the words before.
        if (!wrote) {
            // Nothing but the read frame went out.
            QVERIFY(countLinesWith(f.readText("t.txt"), " tx ") <= 33);
            QCOMPARE(sim.words(), before);
            QVERIFY(!r.written);
        } else {
            QVERIFY(r.message.contains(QString::fromUtf8("beim Schreiben abgebrochen")));
            QCOMPARE(*r.words, ParameterWords(before));
        }
        if (fault == QLatin1String("failOpen"))
            QVERIFY2(r.message.contains(QString::fromUtf8("sim kann nicht geöffnet werden")), qPrintable(r.message));
        if (fault == QLatin1String("noInterface"))
            QCOMPARE(r.message, QStringLiteral("kein Interface auf sim gefunden (beim Lesen)"));
        if (fault.startsWith(QLatin1String("flood"))) {
            // The cause, and what to check, also after a broken write's advice.
            QVERIFY2(r.message.contains(QStringLiteral("Leitung sendet ununterbrochen")), qPrintable(r.message));
            QVERIFY2(r.hint.contains(QStringLiteral("wirklich das Programmierinterface")), qPrintable(r.hint));
        }

        // The log line, as the program appends it.
        QString error;
        QVERIFY(appendLogRecord(f.path("run.log"), logRecord(r, QDateTime::currentDateTimeUtc()), &error));
        const QJsonObject record = QJsonDocument::fromJson(f.readText("run.log").toUtf8()).object();
        // The log names the outcome as outcomeName does and flags a broken write; a broken write's
        // record has no words after but keeps the words before.
        QCOMPARE(record.value("result").toString(), outcomeName(CliOutcome(outcome)));
        QCOMPARE(record.value("writeBroken").toBool(), wrote);
        if (wrote) {
            QVERIFY(record.value("after").isNull());
            QCOMPARE(record.value("before").toArray().at(StoredDisplay2Word).toInt(), int(before[StoredDisplay2Word]));
        }
    }

    void fileFailures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("fragment");
        const QString missing = QStringLiteral("%1/none.dig");
        QTest::newRow("write: no such file")
            << QStringList{"write", "DIR/none.dig", "--port", "sim"} << QStringLiteral("none.dig");
        QTest::newRow("write: threshold no number")
            << QStringList{"write", "DIR/bad13.dig", "--port", "sim"} << QStringLiteral("Zeile 13");
        QTest::newRow("verify: equal inputs")
            << QStringList{"verify", "DIR/bad8.dig", "--port", "sim"} << QStringLiteral("gleiche Eingangswerte");
        QTest::newRow("calibrate: no device type")
            << QStringList{"calibrate", "DIR/bad5.dig", "--port", "sim"} << QStringLiteral("Zeile 5");
        QTest::newRow("read: base unreadable")
            << QStringList{"read", "--port", "sim", "--base", "DIR/none.dig"} << QStringLiteral("none.dig");
        // Missing folders for --log and --trace also count as file errors before the device is
        // touched.
        QTest::newRow("log folder missing")
            << QStringList{"read", "--port", "sim", "--log", "DIR/no/run.log"} << QStringLiteral("Protokolldatei");
        QTest::newRow("trace folder missing")
            << QStringList{"read", "--port", "sim", "--trace", "DIR/no/t.txt"} << QStringLiteral("Mitschnitt");
    }

    // A file that cannot be read, written or programmed: exit 5 before the
    // device is touched, naming the file and the line.
    void fileFailures()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, fragment);
        CliFixture f;
        SimulatedInterface sim(f.clock);
        QStringList bad = unitFile();
        bad[12] = QStringLiteral("  8,5");
        f.writeFile("bad13.dig", bad);
        bad = unitFile();
        // Entry 7 copied from entry 5 gives two equal input values.
        bad[7] = bad[5];
        f.writeFile("bad8.dig", bad);
        bad = unitFile();
        bad[4] = QStringLiteral("9");
        f.writeFile("bad5.dig", bad);
        for (QString& a : args)
            a.replace(QStringLiteral("DIR"), f.dir.path());

        const CliResult r = f.run(args, &sim);
        // Every case ends in FileError with exit 5, the port never opened and no words read.
        QCOMPARE(r.outcome, CliOutcome::FileError);
        QCOMPARE(exitCode(r.outcome), 5);
        QVERIFY2(r.message.contains(fragment), qPrintable(r.message));
        QVERIFY(!r.hint.isEmpty());
        QVERIFY(!sim.isOpen());
        QVERIFY(!r.words);
    }

    void readOutIntoAFolderThatDoesNotExist()
    {
        CliFixture f;
        SimulatedInterface sim(f.clock);
        // Here the failing file is the --out target, reached only after the read, so the result is
        // still a FileError but carries the words read.
        const CliResult r = f.run({"read", "--port", "sim", "--out", f.path("no/out.dig")}, &sim);
        QCOMPARE(r.outcome, CliOutcome::FileError);
        QVERIFY(r.words); // the read itself happened and is reported
    }
};

// Runs the class with a non-GUI application object.
QTEST_GUILESS_MAIN(TestCliSession)
#include "test_cli_session.moc"
