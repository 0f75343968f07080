// The JSON of --json against docs/result.schema.json: the built program's
// real output of each command and of its failures, the results of sessions
// that end in every other way, and drifted copies that the validator must
// reject. The schema's and docs/results.md's list of results must be the
// program's, with the same exit codes.
#include "cli/cli_result.h"
#include "cli_fixture.h"
#include "link/simulated_interface.h"
#include "programming_fixture.h"
#include "schema_validator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// The exit codes the schema gives each result name (x-exitCode).
std::map<QString, int> schemaExitCodes(QString* error)
{
    // When the schema file cannot be opened, the error text goes to the caller and the map comes
    // back empty; every caller treats an empty map as a failure and prints that text.
    QFile f(schema_validator::schemaPath());
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return {};
    }
    const QJsonObject schema = QJsonDocument::fromJson(f.readAll()).object();
    std::map<QString, int> codes;
    // Each entry of the oneOf list under $defs/resultName gives one result: its "const" is the
    // name and its "x-exitCode" is the code. A missing code reads as -1, so it can never equal a
    // real exit code in the comparisons.
    const QJsonArray names = schema.value("$defs").toObject().value("resultName").toObject().value("oneOf").toArray();
    for (const QJsonValue& v : names)
        codes[v.toObject().value("const").toString()] = v.toObject().value("x-exitCode").toInt(-1);
    return codes;
}

QList<CliOutcome> allOutcomes()
{
    QList<CliOutcome> all;
    // Walks the enum by its integer values, so it needs Ok through Refused to be contiguous. An
    // outcome placed after Refused would be left out of every check below.
    for (int o = int(CliOutcome::Ok); o <= int(CliOutcome::Refused); ++o) // Refused is the last
        all << CliOutcome(o);
    return all;
}

// One run of the built program, started at once and awaited later, so the
// runs that take real time overlap.
struct ProgramRun {
    QString name;
    QStringList args;
    // The exit code and result name this run must end with.
    int exitCode;
    QString result;
    // Held by pointer because a QProcess cannot be copied into the vector. It stays null until the
    // start loop creates it.
    std::unique_ptr<QProcess> process;
};

} // namespace

class TestResultSchema : public QObject {
    Q_OBJECT
private slots:
    void schemaAndPageNameEveryResultWithItsExitCode();
    void programOutputFollowsTheSchema();
    void everyEndingOfASessionFollowsTheSchema();
};

void TestResultSchema::schemaAndPageNameEveryResultWithItsExitCode()
{
    QString error;
    const std::map<QString, int> codes = schemaExitCodes(&error);
    QVERIFY2(!codes.empty(), qPrintable(error));
    QFile page(QStringLiteral(QMZ4824_SOURCE_DIR "/docs/results.md"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    for (CliOutcome o : allOutcomes()) {
        const QString name = outcomeName(o);
        QVERIFY2(codes.count(name), qPrintable(name));
        QCOMPARE(codes.at(name), exitCode(o));
        // The page's table row: | `name` | code ...
        const QString row = QStringLiteral("| `%1` | %2").arg(name).arg(exitCode(o));
        QVERIFY2(text.contains(row), qPrintable(row));
    }
    // The loop above only shows that each outcome is in the schema. Equal sizes also rule out
    // schema names the program does not have.
    QCOMPARE(codes.size(), size_t(allOutcomes().size()));
}

void TestResultSchema::programOutputFollowsTheSchema()
{
    QTemporaryDir dir;
    QStringList unit = unitFile();
    writeSettingsFile(dir.filePath("unit.dig"), unit);
    // A copy of the unit file whose ninth line holds text instead of its value. Writing it must
    // fail as file_error with exit 5 ("not programmable").
    unit[8] = QStringLiteral("tausend");
    writeSettingsFile(dir.filePath("bad.dig"), unit);

    // Each process has a simulated meter of its own, at the factory's words:
    // verify finds differences.
    std::vector<ProgramRun> runs;
    const auto add = [&](const char* name, const QStringList& args, int code, const char* result) {
        runs.push_back({QString::fromUtf8(name), args, code, QString::fromUtf8(result), nullptr});
    };
    // Distinct simulated meters: the runs go at once, and a meter keeps what was written to it.
    add("read", {"read", "--port", "sim", "--json"}, 0, "ok");
    // Each run of the program gets a numbered simulated port of its own. Because the runs overlap,
    // a write to a shared meter could otherwise change what verify finds.
    add("write", {"write", "unit.dig", "--port", "sim:2", "--json"}, 0, "ok");
    add("verify", {"verify", "unit.dig", "--port", "sim:3", "--json"}, 4, "differences");
    add("ports", {"ports", "--json"}, 0, "ok");
    // With two ports, the run is expected to end as meter_silent with exit 3, because the second
    // port is marked absent.
    add("two ports", {"read", "--port", "sim:4", "--port", "sim:5:absent", "--json"}, 3, "meter_silent");
    add("usage error", {"write", "--port", "sim", "--json"}, 1, "usage_error");
    add("usage error of ports", {"ports", "--port", "sim", "--json"}, 1, "usage_error");
    add("missing settings file", {"verify", "none.dig", "--port", "sim", "--json"}, 5, "file_error");
    add("missing backup", {"restore", "--port", "sim", "--words", "none.json", "--json"}, 5, "file_error");
    add("not programmable", {"write", "bad.dig", "--port", "sim", "--json"}, 5, "file_error");
    add("report", {"report", "unit.dig", "--pdf", "unit.pdf", "--json"}, 0, "ok");
    add("report of a missing file", {"report", "none.dig", "--pdf", "none.pdf", "--json"}, 5, "file_error");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These variables are removed from the children's environment so a caller's settings of them
    // cannot change the runs' output or exit codes.
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QMZ4824_COM1", "QMZ4824_COM2", "QMZ4824_TRACE"})
        env.remove(QLatin1String(name));
    // Every process starts before any is awaited, so the slow runs overlap instead of adding up.
    for (ProgramRun& run : runs) {
        run.process = std::make_unique<QProcess>();
        run.process->setProcessEnvironment(env);
        run.process->setWorkingDirectory(dir.path());
        run.process->start(QStringLiteral(QMZ4824_PROGRAM), run.args);
        // Closing the write channel gives each child end-of-file on standard input, so a run that
        // reads input does not wait forever.
        run.process->closeWriteChannel();
    }

    QString error;
    const std::map<QString, int> codes = schemaExitCodes(&error);
    QVERIFY2(!codes.empty(), qPrintable(error));
    SchemaCheck check;
    std::map<QString, QJsonObject> outputs;
    for (ProgramRun& run : runs) {
        // Each run may take up to 60 s from the moment its wait begins. A run awaited later has
        // also had the earlier runs' waiting time to finish.
        QVERIFY2(run.process->waitForFinished(60000), qPrintable(run.name));
        const QByteArray out = run.process->readAllStandardOutput();
        // The failure message shows the run's name followed by its standard output and standard
        // error.
        const QString context = run.name + QStringLiteral(": ") + QString::fromUtf8(out)
                                + QString::fromUtf8(run.process->readAllStandardError());
        QCOMPARE(run.process->exitStatus(), QProcess::NormalExit);
        QVERIFY2(run.process->exitCode() == run.exitCode, qPrintable(context));
        QJsonParseError parseError;
        const QJsonObject json = QJsonDocument::fromJson(out, &parseError).object();
        QVERIFY2(parseError.error == QJsonParseError::NoError, qPrintable(context));
        QCOMPARE(json.value("result").toString(), run.result);
        // Also checks that the schema gives this result name the same exit code the run ended
        // with.
        QCOMPARE(codes.at(run.result), run.exitCode);
        // Only records the check; every problem found is reported together by check.run() at the
        // end.
        check.expectValid(run.name, out);
        outputs[run.name] = json;
    }

    // Drift the schema must catch.
    const QJsonObject read = outputs.at("read");
    // The object is taken by value, so each change acts on a copy and leaves read and outputs
    // unchanged for the next case.
    const auto changed = [](QJsonObject o, const std::function<void(QJsonObject&)>& change) {
        change(o);
        return o;
    };
    // QJsonObject::value returns a copy, so the nested "configuration" object is changed on its
    // own and then put back into the copy.
    const auto inConfiguration = [&](const std::function<void(QJsonObject&)>& change) {
        return changed(read, [&](QJsonObject& o) {
            QJsonObject c = o.value("configuration").toObject();
            change(c);
            o.insert("configuration", c);
        });
    };
    check.expectInvalid("unknown result", changed(read, [](QJsonObject& o) { o.insert("result", "fine"); }));
    check.expectInvalid("unknown member", changed(read, [](QJsonObject& o) { o.insert("Skalin1", "    4"); }));
    check.expectInvalid("no schema", changed(read, [](QJsonObject& o) { o.remove("schema"); }));
    check.expectInvalid("another version",
                        changed(read, [](QJsonObject& o) { o.insert("schema", "qmz4824-result/1"); }));
    // One word fewer than the program writes.
    check.expectInvalid("15 words", changed(read, [](QJsonObject& o) {
                            QJsonArray words = o.value("words").toArray();
                            words.removeLast();
                            o.insert("words", words);
                        }));
    check.expectInvalid("ok read without words", changed(read, [](QJsonObject& o) { o.remove("words"); }));
    check.expectInvalid("a field text as the value",
                        inConfiguration([](QJsonObject& c) { c.insert("scaleIn1", "    0"); }));
    check.expectInvalid("the settings text as limit mode",
                        inConfiguration([](QJsonObject& c) { c.insert("limitMode", "gwnorm"); }));
    check.expectInvalid("the field names of before", inConfiguration([](QJsonObject& c) {
                            c.insert("Skalin1", c.value("fields").toObject().value("scaleIn1"));
                        }));
    check.expectInvalid("verify without differences",
                        changed(outputs.at("verify"), [](QJsonObject& o) { o.remove("differences"); }));
    check.expectInvalid("verify without settings",
                        changed(outputs.at("verify"), [](QJsonObject& o) { o.remove("settings"); }));
    // Needs at least one entry in "settings"; the verify run supplies them because it ends in
    // differences.
    check.expectInvalid("a setting without its key", changed(outputs.at("verify"), [](QJsonObject& o) {
                            QJsonArray settings = o.value("settings").toArray();
                            QJsonObject first = settings.first().toObject();
                            first.remove("key");
                            settings.replace(0, first);
                            o.insert("settings", settings);
                        }));
    check.expectInvalid("report without its pdf",
                        changed(outputs.at("report"), [](QJsonObject& o) { o.remove("pdf"); }));
    check.expectInvalid("usage error with a file",
                        changed(outputs.at("usage error"), [](QJsonObject& o) { o.insert("file", "unit.dig"); }));
    // Returns the collected problems of every expectValid and expectInvalid call; an empty string
    // means all of them held.
    const QString problems = check.run();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// The endings the program's runs above do not show, as sessions on the
// manual clock give them.
void TestResultSchema::everyEndingOfASessionFollowsTheSchema()
{
    struct Case {
        const char* name;
        QStringList args;
        CliOutcome outcome;
        // Applied to the meter after the preliminary read, so only the case's own run meets the
        // fault.
        std::function<void(SimulatedInterface&)> fault;
        // Interrupts the session by SIGINT once the run is in this phase.
        std::optional<RunPhase> interruptIn;
    };
    const QList<Case> cases{
        {"calibrate",
         {"calibrate", "--port", "sim", "--offset-reading", "3", "--gain-reading", "1987"},
         CliOutcome::Ok,
         {},
         {}},
        {"calibrate without readings", {"calibrate", "--port", "sim"}, CliOutcome::ReadingMissing, {}, {}},
        {"calibrate with a refused reading",
         {"calibrate", "--port", "sim", "--offset-reading", "3", "--gain-reading", "198"},
         CliOutcome::ReadingRefused,
         {},
         {}},
        {"write without verify", {"write", "unit.dig", "--port", "sim", "--no-verify"}, CliOutcome::Ok, {}, {}},
        {"restore", {"restore", "--port", "sim", "--words", "unit.words"}, CliOutcome::Ok, {}, {}},
        {"port unavailable",
         {"read", "--port", "sim"},
         CliOutcome::PortUnavailable,
         [](SimulatedInterface& s) { s.failOpen = true; },
         {}},
        {"no interface",
         {"write", "unit.dig", "--port", "sim"},
         CliOutcome::NoInterface,
         [](SimulatedInterface& s) { s.noInterface = true; },
         {}},
        {"meter silent",
         {"verify", "unit.dig", "--port", "sim"},
         CliOutcome::MeterSilent,
         [](SimulatedInterface& s) { s.noMeter = true; },
         {}},
        {"write broken half-way",
         {"write", "unit.dig", "--port", "sim"},
         CliOutcome::TransferFailed,
         [](SimulatedInterface& s) { s.vanishAfterWrites = 33 + 20; },
         {}},
        {"interrupted after the write",
         {"write", "unit.dig", "--port", "sim"},
         CliOutcome::Interrupted,
         {},
         RunPhase::WaitingToReadBack},
    };

    SchemaCheck check;
    // Each case gets a fresh fixture and meter, so a fault or a written state from one case cannot
    // carry over to the next.
    for (const Case& c : cases) {
        CliFixture f;
        SimulatedInterface sim(f.clock);
        sim.setWords(MeterWords);
        f.writeFile("unit.dig", unitFile());
        // Reads the meter once to save its words as unit.words, which the restore case needs. A
        // failure here stops the test before any case-specific fault is set.
        QVERIFY(f.run({"read", "--port", "sim", "--words-out", f.path("unit.words")}, &sim).outcome == CliOutcome::Ok);
        if (c.fault)
            c.fault(sim);
        // The old step is copied before f.step is replaced, so the wrapper can call it without
        // calling itself.
        const auto base = f.step;
        f.step = [&] {
            const ProgrammingSequence* seq = f.session->sequence();
            // The sequence is null until the session starts one. Checking result().signal keeps a
            // second SIGINT from being sent on later steps in the same phase.
            if (c.interruptIn && seq && seq->phase() == *c.interruptIn && !f.session->result().signal)
                f.session->interrupt(SIGINT);
            base();
        };
        QStringList args = c.args;
        // Relative .dig and .words arguments are rewritten to paths inside the fixture's
        // directory, where the files were written.
        for (QString& a : args)
            if (a.endsWith(QLatin1String(".dig")) || a.endsWith(QLatin1String(".words")))
                a = f.path(a);
        const CliResult r = f.run(args + QStringList{"--json"}, &sim);
        QVERIFY2(r.outcome == c.outcome, qPrintable(QStringLiteral("%1: %2").arg(c.name, outcomeName(r.outcome))));
        // Checks the JSON built from the result object, not the program's printed output.
        check.expectValid(QString::fromUtf8(c.name), resultJson(r));
    }
    const QString problems = check.run();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

QTEST_GUILESS_MAIN(TestResultSchema)
#include "test_result_schema.moc"
