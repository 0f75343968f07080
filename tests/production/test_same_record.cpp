// The wizard and the command line keep the history through the same record
// protocol (production/unit_record.h): the same settings written to the same
// unit leave records that differ only in what tells the runs apart.
#include "cli/cli_options.h"
#include "cli/cli_session.h"
#include "database_fixture.h"
#include "gui/run_recorder.h"
#include "link/simulated_interface.h"
#include "presentation/record_texts.h"
#include "program_fixture.h"

#include <QtTest>

// Drives one parametrization through the main window and one write through a command-line session.
// Both go into the same history file, and the test then compares the two records that file holds.
class TestSameRecord : public QObject {
    Q_OBJECT
private slots:
    void wizardAndCommandLineRecordAWriteAlike();
};

void TestSameRecord::wizardAndCommandLineRecordAWriteAlike()
{
    Program p;
    // Both runs load this settings file: the wizard opens it through the scripted open dialog
    // below, and the session takes it through options.file.
    const QString file = p.dir.filePath(QStringLiteral("linie 7.dig"));
    QStringList lines = defaultSettingsLines();
    lines[8] = QStringLiteral(" 1000"); // Skalout2
    writeBytes(file, settingsBytes(lines));
    auto dialogs = std::make_unique<ScriptedDialogs>();
    dialogs->openAnswer = file;
    p.main().setSettingsDialogs(std::move(dialogs));
    child<QAction>(p.main(), "Laden1")->trigger();
    // The recorder gets the same unit and operator that the command-line options carry, so those
    // two fields can compare equal.
    p.app->runRecorder().setUnit(QStringLiteral("SN-4711"));
    p.app->runRecorder().setOperatorName(QStringLiteral("Meyer"));
    // Taken before the wizard writes. The command-line unit then starts from the words the
    // wizard's meter held, so both records show the same words before.
    const ParameterWords start = p.meter.words();

    // The wizard: parametrize.
    p.clickMain("Skalbutt");
    QVERIFY(p.readAndWrite());
    // Advances the shared clock in steps of 10, up to 5000 in all, until the sequence reports
    // Done. The next check tells a finished run from one that ran out of time.
    for (int t = 0; t < 5000 && p.app->programmingSequence().phase() != RunPhase::Done; t += 10)
        p.clock.advance(10);
    QCOMPARE(p.app->programmingSequence().phase(), RunPhase::Done);

    // The command line: the same file onto a unit holding the same words.
    SimulatedInterface unit(p.clock);
    unit.setWords(start);
    CliOptions options;
    options.command = CliCommand::Write;
    options.file = file;
    options.port = QStringLiteral("COM1");
    options.unit = QStringLiteral("SN-4711");
    options.operatorName = QStringLiteral("Meyer");
    options.db = p.historyFile();
    // The session verifies after writing exactly when the wizard's run read the words back. That
    // way wordsReadBack is present in both records or absent in both.
    options.noVerify = !p.app->programmingSequence().report().wordsReadBack;
    CliSession session(options, {&p.clock, &unit, nullptr, nullptr});
    session.start();
    // Runs the session to its end. When a timer is due, the clock jumps to it; when none is
    // (nextDue below zero), queued events are processed instead. The cap of 100000 turns a stuck
    // session into the failure below rather than a hang.
    for (int i = 0; i < 100000 && !session.isFinished(); ++i) {
        const qint64 due = p.clock.nextDue();
        if (due < 0)
            QCoreApplication::processEvents();
        else
            p.clock.advance(due);
    }
    QVERIFY(session.isFinished());
    QCOMPARE(session.result().outcome, CliOutcome::Ok);

    // The command-line run came second but is first in the list; the wizard's record is second.
    const QList<RunRecord> records = recordsOf(p.historyFile());
    QCOMPARE(records.size(), 2);
    const RunRecord& cli = records[0];
    const RunRecord& wizard = records[1];
    QCOMPARE(wizard.identity.command, QStringLiteral("parametrize"));
    QCOMPARE(cli.identity.command, QStringLiteral("write"));
    QCOMPARE(cli.state, RecordState::Complete);

    // Turns every compared part of a record into text. An absent optional part becomes "-", so a
    // missing value never equals a present one. The command name is left out, since the two runs
    // are meant to differ there.
    const auto fields = [](const RunRecord& r) {
        const RunIdentity& i = r.identity;
        return QStringList{
            recordStateName(r.state),
            i.station,
            i.operatorName,
            i.unit,
            i.toolVersion,
            i.port,
            i.devicePath,
            i.deviceById,
            i.adapterSerial,
            i.settingsFile,
            i.settingsSha256,
            i.configuration ? QString::fromUtf8(QJsonDocument(*i.configuration).toJson()) : "-",
            r.wordsBefore ? QString::fromUtf8(QJsonDocument(parameterWordsJson(*r.wordsBefore)).toJson()) : "-",
            r.wordsWritten ? QString::fromUtf8(QJsonDocument(parameterWordsJson(*r.wordsWritten)).toJson()) : "-",
            r.wordsReadBack ? QString::fromUtf8(QJsonDocument(parameterWordsJson(*r.wordsReadBack)).toJson()) : "-",
            r.writeBroken ? "broken" : "whole",
            r.result,
            r.message,
            r.messageCode,
            QString::fromUtf8(QJsonDocument(r.messageArgs).toJson()),
            r.offsetReading ? QString::number(*r.offsetReading) : "-",
            r.gainReading ? QString::number(*r.gainReading) : "-"};
    };
    QCOMPARE(fields(cli), fields(wizard));
    QCOMPARE(cli.messageCode, QStringLiteral("run_succeeded"));
    // The text shown for the command-line record is the wizard's own success line for
    // parametrizing.
    QCOMPARE(recordMessage(cli), WizardPresenter::successLine(ProgrammingTask::Parametrize));
}

QTEST_MAIN(TestSameRecord)
#include "test_same_record.moc"
