// The history of the window's runs: the wizard's runs against the simulated
// meter on the manual clock leave their records (unit and operator from the
// unit dialog), a database that cannot take a run keeps the unit untouched,
// and the history window lists, filters and shows the records.
#include "config/configuration_json.h"
#include "config/number_syntax.h"
#include "database_fixture.h"
#include "gui/history_database.h"
#include "gui/history_table_model.h"
#include "gui/label_printing.h"
#include "gui/run_recorder.h"
#include "gui/thistoryform.h"
#include "gui/tunitdialog.h"
#include "presentation/record_texts.h"
#include "presentation/wizard_presenter.h"
#include "production/station_run.h"
#include "program_fixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

// Registered as a metatype so that runEndings_data can put RecordState in a test column and QFETCH
// can read it back.
Q_DECLARE_METATYPE(RecordState)

namespace {

// Fills every parameter word with consecutive values from base, so base 100 gives 100, 101, 102
// and so on; the history test reads these numbers back cell by cell.
ParameterWords someWords(quint16 base)
{
    ParameterWords w{};
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = quint16(base + i);
    return w;
}

// The text of a table's cell.
QString cell(QTableView* table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

// Collects one column for each row the model currently shows, so rows hidden by the filter are
// left out.
QStringList column(QTableView* table, int c)
{
    QStringList values;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        values << cell(table, row, c);
    return values;
}

// Sets the unit and the operator as the user does: the menu entry, the two
// fields, OK.
void enterUnit(Program& p, const QString& unit, const QString& operatorName)
{
    // Opened through the menu action rather than directly, so the test goes through the same
    // wiring as the user.
    child<QAction>(p.main(), "Geraetekennung1")->trigger();
    TUnitDialog& dialog = p.app->unitDialog();
    QVERIFY(dialog.isVisible());
    auto* unitEdit = child<QLineEdit>(dialog, "UnitEdit");
    auto* operatorEdit = child<QLineEdit>(dialog, "OperatorEdit");
    // selectAll before typing replaces any text left from an earlier entry instead of appending to
    // it.
    unitEdit->selectAll();
    QTest::keyClicks(unitEdit, unit);
    operatorEdit->selectAll();
    QTest::keyClicks(operatorEdit, operatorName);
    child<QPushButton>(dialog, "OkButton")->click();
    // The dialog must close on OK; a dialog still open would mean the values were refused.
    QVERIFY(!dialog.isVisible());
}

} // namespace

class TestRunHistory : public QObject {
    Q_OBJECT

private slots:
    // The whole suite runs with a comma as the decimal separator, and cleanupTestCase restores the
    // default so the setting does not outlive the suite.
    void initTestCase() { setDecimalSeparator(QLatin1Char(',')); }
    void cleanupTestCase() { resetDecimalSeparator(); }

    void menuEntriesAreAppended();
    void wizardRunsLeaveCompleteRecords_data();
    void wizardRunsLeaveCompleteRecords();
    void runEndings_data();
    void runEndings();
    void unreachableDatabaseRefusesTheRunBeforeAnyByte();
    void wordsNotNotedStopTheRunBeforeItsWrite();
    void historyWindowListsFiltersAndShowsWords();
    void historyWindowHoldsTheDatabaseSetting();
    void identitiesAreBoundedInAndOut();
};

void TestRunHistory::menuEntriesAreAppended()
{
    Program p;
    QMenuBar* bar = p.main().menuBar();
    QStringList menus;
    for (QAction* a : bar->actions())
        menus << (a->menu() ? a->menu()->objectName() : a->objectName());
    // The history, station and report menus come after Hilfe1 rather than among the first three.
    QCOMPARE(menus, (QStringList{"Datei1", "Kommunikation1", "Hilfe1", "Verlauf1", "Station1", "Bericht1"}));
    QStringList entries;
    for (QAction* a : child<QMenu>(p.main(), "Kommunikation1")->actions())
        entries << (a->menu() ? a->menu()->objectName() : a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(entries, (QStringList{"MenueAuslesen", "MenueParametrieren", "MenueKalPar", "-", "CommPortSetup1", "-",
                                   "Geraetekennung1", "GeraetVergleichen1"}));
    QCOMPARE(child<QAction>(p.main(), "Geraetekennung1")->text(),
             QString::fromUtf8("&Gerätekennung und Bearbeiter..."));
    // The history menu holds exactly one action, the one that opens the history window.
    QCOMPARE(child<QMenu>(p.main(), "Verlauf1")->actions(),
             QList<QAction*>{child<QAction>(p.main(), "VerlaufAnzeigen1")});
}

void TestRunHistory::wizardRunsLeaveCompleteRecords_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("command");
    // Each row names the main window's button that starts a run and the command text the record
    // must carry for it.
    QTest::newRow("read") << "Readbutt"
                          << "read";
    QTest::newRow("parametrize") << "Skalbutt"
                                 << "parametrize";
    QTest::newRow("calibrate") << "KalParButt"
                               << "calibrate";
}

void TestRunHistory::wizardRunsLeaveCompleteRecords()
{
    QFETCH(QString, button);
    QFETCH(QString, command);
    Program p;
    // The configuration comes from a settings file the user loaded.
    const QString file = p.dir.filePath(QStringLiteral("linie 7.dig"));
    QStringList lines = defaultSettingsLines();
    // A changed value gives the file its own contents, whose SHA-256 is checked against the record
    // below.
    lines[8] = QStringLiteral(" 1000"); // Skalout2
    writeBytes(file, settingsBytes(lines));
    auto dialogs = std::make_unique<ScriptedDialogs>();
    dialogs->openAnswer = file;
    p.main().setSettingsDialogs(std::move(dialogs));
    // Loading through Laden1, with the scripted dialog answering the file, makes the window
    // remember that file as its settings file, which the record then names.
    child<QAction>(p.main(), "Laden1")->trigger();
    QCOMPARE(p.main().settingsFile(), file);
    enterUnit(p, QStringLiteral("SN-4711"), QStringLiteral("Meyer"));
    // The run's label is offered once a run is recorded.
    QVERIFY(!child<QAction>(p.main(), "EtikettDrucken1")->isEnabled());
    QVERIFY(!child<QAction>(p.main(), "EtikettPdf1")->isEnabled());

    p.clickMain(qPrintable(button));
    // Once the wizard's first step is taken, the record already exists in state Incomplete, before
    // any transfer has run.
    QVERIFY(p.clickWizard("weiterbutton"));
    // Opened before the first byte, with who, what and where.
    QList<RunRecord> records = recordsOf(p.historyFile());
    QCOMPARE(records.size(), 1);
    const RunIdentity& identity = records[0].identity;
    QCOMPARE(records[0].state, RecordState::Incomplete);
    QCOMPARE(identity.unit, QStringLiteral("SN-4711"));
    QCOMPARE(identity.operatorName, QStringLiteral("Meyer"));
    QCOMPARE(identity.command, command);
    QCOMPARE(identity.port, QStringLiteral("COM1"));
    QCOMPARE(identity.devicePath, QStringLiteral("sim"));
    QCOMPARE(identity.toolVersion, QStringLiteral(QMZ4824_VERSION));
    QCOMPARE(identity.processId, QCoreApplication::applicationPid());
    QCOMPARE(identity.settingsFile, file);
    // The hash is computed here over the file's bytes and compared as lowercase hex, so the record
    // must hash exactly the file that was loaded.
    QCOMPARE(identity.settingsSha256,
             QString::fromLatin1(QCryptographicHash::hash(readBytes(file), QCryptographicHash::Sha256).toHex()));
    QCOMPARE(identity.configuration, configurationJson(p.main().model()));

    // The words before are on record once the read passed, before the write.
    const ParameterWords before = p.meter.words();
    // The first transfer is the read; only after it passed are the unit's words noted, and
    // wordsWritten is still empty.
    QVERIFY(p.runTransfer());
    records = recordsOf(p.historyFile());
    QCOMPARE(records[0].wordsBefore, before);
    QVERIFY(!records[0].wordsWritten);
    // The manual clock moves only when the test advances it, so each pause between transfers is
    // set here explicitly.
    p.clock.advance(1500);
    QVERIFY(p.runTransfer());

    // Only the calibrate command takes two readings, offset and then gain; each is entered as the
    // meter shows it and must be on record before the next transfer.
    if (command == QLatin1String("calibrate")) {
        p.clock.advance(2500);
        const qint64 offset = p.meter.displayValue();
        p.enterShownReading();
        // Each reading is on record as it is taken.
        QCOMPARE(recordsOf(p.historyFile())[0].offsetReading, offset);
        QVERIFY(p.runTransfer());
        p.clock.advance(2000);
        const qint64 gain = p.meter.displayValue();
        p.enterShownReading();
        QVERIFY(p.runTransfer());
        records = recordsOf(p.historyFile());
        QCOMPARE(records[0].offsetReading, offset);
        QCOMPARE(records[0].gainReading, gain);
    }
    // Done means the wizard went through every step; the final record is checked only after that.
    QCOMPARE(p.app->programmingSequence().phase(), RunPhase::Done);

    records = recordsOf(p.historyFile());
    QCOMPARE(records.size(), 1);
    const RunRecord& r = records[0];
    QCOMPARE(r.state, RecordState::Complete);
    QCOMPARE(r.result, QStringLiteral("ok"));
    // The record keeps the fact; shown, it is the wizard's line.
    QVERIFY(r.message.isEmpty());
    // recordMessage derives the shown text from the stored result, here the wizard's success line
    // for the task.
    QCOMPARE(recordMessage(r), WizardPresenter::successLine(p.app->programmingSequence().task()));
    QCOMPARE(r.wordsBefore, before);
    QCOMPARE(r.wordsWritten, p.meter.words());
    // With no broken write, the words after equal the words written, and both match what the meter
    // holds now.
    QCOMPARE(r.wordsAfter(), p.meter.words());
    QVERIFY(!r.writeBroken);
    QVERIFY(r.ended >= r.started);
    QVERIFY(p.errors.isEmpty());

    // The label of the run: its unit, file and record. A read tests nothing;
    // the wizard's write passed its transfer checks (it reads nothing back).
    QVERIFY(child<QAction>(p.main(), "EtikettDrucken1")->isEnabled());
    QVERIFY(child<QAction>(p.main(), "EtikettPdf1")->isEnabled());
    // The application keeps the id of the run just recorded; the label below is built from the
    // record read back from the database.
    QCOMPARE(p.app->lastRecordedRun(), std::optional<qint64>(r.id));
    const UnitLabel label = unitLabelOfRecord(r, p.main().model());
    QCOMPARE(label.serial, QStringLiteral("SN-4711"));
    // Only the file's name reaches the label, not the folder it was loaded from.
    QCOMPARE(label.settingsFile, QStringLiteral("linie 7.dig"));
    QCOMPARE(label.record, r.id);
    if (command == QLatin1String("read")) {
        // A read changes nothing in the unit, so there is no verdict on its label.
        QVERIFY(!label.verdict);
    } else {
        QVERIFY(label.verdict);
        QCOMPARE(int(label.verdict->state), int(UnitVerdict::State::Passed));
    }
    QCOMPARE(labelSizeSetting(), defaultLabelSizeMm());

    // The unit was reached: the next run is not recorded under its name; the
    // operator stays.
    QCOMPARE(p.app->runRecorder().unit(), QString());
    // Reopening the dialog shows the cleared unit field and the operator that was kept.
    child<QAction>(p.main(), "Geraetekennung1")->trigger();
    QCOMPARE(child<QLineEdit>(p.app->unitDialog(), "UnitEdit")->text(), QString());
    QCOMPARE(child<QLineEdit>(p.app->unitDialog(), "OperatorEdit")->text(), QStringLiteral("Meyer"));
}

void TestRunHistory::runEndings_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("result");
    QTest::addColumn<RecordState>("state");
    QTest::addColumn<bool>("unitReached");
    // Each row gives how the run ends, the stored result, the record's state and whether the unit
    // was reached; only the quit row leaves the record Interrupted.
    QTest::newRow("no interface") << "noInterface"
                                  << "no_interface" << RecordState::Complete << false;
    QTest::newRow("meter silent") << "noMeter"
                                  << "meter_silent" << RecordState::Complete << false;
    QTest::newRow("wizard closed before the write") << "close"
                                                    << "cancelled" << RecordState::Complete << true;
    QTest::newRow("program ends during the run") << "quit"
                                                 << "interrupted" << RecordState::Interrupted << true;
}

void TestRunHistory::runEndings()
{
    QFETCH(QString, ending);
    QFETCH(QString, result);
    QFETCH(RecordState, state);
    QFETCH(bool, unitReached);
    Program p;
    // noInterface and noMeter make the simulated meter fail before any word is read; the other two
    // rows let the read pass.
    p.meter.noInterface = ending == QLatin1String("noInterface");
    p.meter.noMeter = ending == QLatin1String("noMeter");
    const ParameterWords words = p.meter.words();
    // The unit is set on the recorder directly, bypassing the dialog.
    p.app->runRecorder().setUnit(QStringLiteral("SN-1"));
    p.clickMain("Skalbutt");
    QVERIFY(p.clickWizard("weiterbutton"));
    QVERIFY(p.runTransfer());
    if (ending == QLatin1String("close"))
        p.wizard().close();
    if (ending == QLatin1String("quit")) {
        // Destroying the application mid-run stands for the program's end; the record must still
        // be closed, with state Interrupted.
        p.app.reset();
    } else {
        // For the other endings, time passes so the sequence can react to the closed wizard or the
        // failed link.
        p.clock.advance(3000);
        // A run that never reached the unit keeps it for "nochmal".
        QCOMPARE(p.app->runRecorder().unit(), unitReached ? QString() : QStringLiteral("SN-1"));
    }

    const QList<RunRecord> records = recordsOf(p.historyFile());
    QCOMPARE(records.size(), 1);
    const RunRecord& r = records[0];
    QCOMPARE(r.identity.unit, QStringLiteral("SN-1"));
    QCOMPARE(r.result, result);
    QCOMPARE(r.state, state);
    QVERIFY(!recordMessage(r).isEmpty());
    QVERIFY(r.ended.isValid());
    // Words before only from a read that passed; nothing was written.
    QCOMPARE(r.wordsBefore, unitReached ? std::optional(words) : std::nullopt);
    QVERIFY(!r.wordsWritten);
    // The meter's words are unchanged in every row, so no write reached the unit.
    QCOMPARE(p.meter.words(), words);
}

void TestRunHistory::unreachableDatabaseRefusesTheRunBeforeAnyByte()
{
    Program p;
    // A server address nothing listens on, so opening the run's record fails.
    const QString server = QStringLiteral("postgresql://x@127.0.0.1:1/x");
    QSettings().setValue(databaseSettingKey(), server);
    const ParameterWords words = p.meter.words();
    p.clickMain("Skalbutt");
    p.clock.advance(1000);
    // Counting port calls from here shows whether the refused run touched the port at all.
    const int callsBefore = p.port.calls;

    QVERIFY(p.clickWizard("weiterbutton"));
    p.clock.advance(5000);
    // Refused with the database named; the port saw nothing.
    QCOMPARE(p.errors.size(), 1);
    QVERIFY2(p.errors[0].contains(server), qPrintable(p.errors[0]));
    QVERIFY2(p.errors[0].contains(QStringLiteral("nicht gestartet")), qPrintable(p.errors[0]));
    QCOMPARE(p.port.calls, callsBefore);
    QCOMPARE(p.meter.words(), words);
    // The sequence is back at Ready and the Weiter button is shown again, so the same wizard can
    // be started once more.
    QCOMPARE(p.app->programmingSequence().phase(), RunPhase::Ready);
    QVERIFY(child<QPushButton>(p.wizard(), "weiterbutton")->isVisible());

    // With the database back the same wizard runs, and it is recorded.
    QSettings().setValue(databaseSettingKey(), p.historyFile());
    // Pointing the setting back at the file lets the very same wizard run and be recorded.
    QVERIFY(p.readAndWrite());
    QCOMPARE(p.app->programmingSequence().phase(), RunPhase::Done);
    const QList<RunRecord> records = recordsOf(p.historyFile());
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].result, QStringLiteral("ok"));
    // Still one error: the successful run added none.
    QCOMPARE(p.errors.size(), 1);
}

void TestRunHistory::wordsNotNotedStopTheRunBeforeItsWrite()
{
    Program p;
    const ParameterWords words = p.meter.words();
    p.type("Skalout2", "1000"); // a write would change the unit
    p.clickMain("Skalbutt");
    QVERIFY(p.clickWizard("weiterbutton"));
    {
        // The record goes away under the running wizard.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("intruder"));
        db.setDatabaseName(p.historyFile());
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("DELETE FROM runs")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("intruder"));

    // The read passes, but noting its words fails because the record row is gone.
    QVERIFY(p.runTransfer());
    // The bytes sent to the port by the end of the read; the count must not grow afterwards,
    // showing that the write never started.
    const int bytesRead = p.port.bytesWritten;
    p.clock.advance(5000);
    QCOMPARE(p.port.bytesWritten, bytesRead);
    QVERIFY(!p.app->transferWindow().isVisible());
    QCOMPARE(p.meter.words(), words);
    // Closed rather than Ready: unlike the refused start above, this run had begun and is ended.
    QCOMPARE(p.app->programmingSequence().phase(), RunPhase::Closed);
    QCOMPARE(p.errors.size(), 1);
    QVERIFY2(p.errors[0].contains(QStringLiteral("vor dem Schreiben abgebrochen")), qPrintable(p.errors[0]));
    // The wizard says so and offers a new start.
    QCOMPARE(p.app->wizardPresenter().infoLines().last(), QStringLiteral("Lauf abgebrochen"));
    QVERIFY(child<QPushButton>(p.wizard(), "nochmalbutton")->isVisible());
    QVERIFY(child<QPushButton>(p.wizard(), "Fertigbutton")->isVisible());
}

void TestRunHistory::historyWindowListsFiltersAndShowsWords()
{
    Program p;
    // Records are written straight into the store, without wizard runs, to control their times and
    // outcomes.
    RecordStore store;
    QString error;
    DatabaseTarget target;
    target.path = p.historyFile();
    QVERIFY(store.open(target, &error));
    const QDateTime t0 = QDateTime::currentDateTimeUtc().addDays(-1);
    QList<qint64> ids;
    // Unit, minutes after t0, and how the run ended.
    const struct {
        const char* unit;
        int minute;
        bool writeBroken;
    } runs[] = {{"A-4711", 2, false}, {"a-4712", 1, true}, {"B-0815", 3, false}, {"", 0, false}};
    for (const auto& run : runs) {
        RunIdentity identity = processIdentity();
        identity.unit = QString::fromLatin1(run.unit);
        identity.toolVersion = QStringLiteral("0.4");
        identity.port = QStringLiteral("COM1");
        identity.command = QStringLiteral("parametrize");
        // Each run starts run.minute minutes after t0 and ends 10 seconds later.
        const QDateTime started = t0.addSecs(60 * run.minute);
        const std::optional<qint64> id = store.openRecord(identity, started, &error);
        QVERIFY2(id, qPrintable(error));
        ids << *id;
        RunEnding ending;
        ending.wordsBefore = someWords(100);
        ending.wordsWritten = someWords(200);
        ending.writeBroken = run.writeBroken;
        ending.result = run.writeBroken ? QStringLiteral("transfer_failed") : QStringLiteral("ok");
        QVERIFY(store.completeRecord(*id, ending, started.addSecs(10), &error));
    }

    child<QAction>(p.main(), "VerlaufAnzeigen1")->trigger();
    THistoryForm& w = p.app->historyWindow();
    QVERIFY(w.isVisible());
    auto* table = child<QTableView>(w, "RecordTable");
    auto* words = child<QTableView>(w, "WordsTable");
    QVERIFY(child<QLabel>(w, "DatabaseInfo")->text().contains(p.historyFile()));
    // Newest first.
    QCOMPARE(column(table, 0), (QStringList{QString::number(ids[2]), QString::number(ids[0]), QString::number(ids[1]),
                                            QString::number(ids[3])}));
    QCOMPARE(table->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Beginn"));
    // Row 0 is the minute-3 run, t0 plus 180 seconds, shown in local time as day.month.year
    // hours:minutes:seconds.
    QCOMPARE(cell(table, 0, 1), t0.addSecs(180).toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    QCOMPARE(cell(table, 0, 4), QStringLiteral("OK"));

    // Filtered as typed, in any letter case.
    QTest::keyClicks(child<QLineEdit>(w, "FilterEdit"), QStringLiteral("a-47"));
    // "a-47" matches A-4711 and a-4712 in either case, but not B-0815 or the run without a unit.
    QCOMPARE(column(table, 2), (QStringList{"A-4711", "a-4712"}));
    QCOMPARE(child<QLabel>(w, "CountLabel")->text(), QString::fromUtf8("2 Läufe"));

    // The selected record's facts and words: after is what was written, and
    // unknown after a write that broke.
    QCOMPARE(table->currentIndex().row(), 0);
    QVERIFY(
        child<QPlainTextEdit>(w, "DetailsText")->toPlainText().contains(QString::fromUtf8("Gerätekennung: A-4711")));
    // Row 0 of the words table holds the words before, row 1 the words written and row 3 the words
    // after.
    QCOMPARE(words->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("Vorher"));
    QCOMPARE(words->model()->headerData(3, Qt::Vertical).toString(), QStringLiteral("Nachher"));
    // Sixteen word columns, each base plus its index: 100 onwards before, 200 onwards written and
    // after.
    for (int word = 0; word < 16; ++word) {
        QCOMPARE(cell(words, 0, word), QString::number(100 + word));
        QCOMPARE(cell(words, 1, word), QString::number(200 + word));
        QCOMPARE(cell(words, 3, word), QString::number(200 + word));
    }
    // Key Down moves to the second filtered row, a-4712, the run whose write broke.
    QTest::keyClick(table, Qt::Key_Down);
    QVERIFY(
        child<QPlainTextEdit>(w, "DetailsText")->toPlainText().contains(QString::fromUtf8("Gerätekennung: a-4712")));
    QCOMPARE(cell(words, 0, 0), QStringLiteral("100"));
    QCOMPARE(cell(words, 3, 0), QString());
}

// The unit dialog takes at most a station serial's length; a record from
// elsewhere with a unit of 10 MB shows cut in the table, its tooltip and its
// details, and the window stays quick.
void TestRunHistory::identitiesAreBoundedInAndOut()
{
    Program p;
    child<QAction>(p.main(), "Geraetekennung1")->trigger();
    TUnitDialog& dialog = p.app->unitDialog();
    for (const char* name : {"UnitEdit", "OperatorEdit"}) {
        auto* edit = child<QLineEdit>(dialog, name);
        // Both fields stop at MaxSerialLength; typing five characters more leaves exactly that
        // many.
        QCOMPARE(edit->maxLength(), StationRun::MaxSerialLength);
        edit->clear();
        QTest::keyClicks(edit, QString(StationRun::MaxSerialLength + 5, QLatin1Char('7')));
        QCOMPARE(edit->text().size(), StationRun::MaxSerialLength);
    }
    child<QPushButton>(dialog, "OkButton")->click();

    RecordStore store;
    QString error;
    DatabaseTarget target;
    target.path = p.historyFile();
    QVERIFY(store.open(target, &error));
    RunIdentity identity = processIdentity();
    // A unit of 10 × 1024 × 1024 characters and an operator carrying an escape sequence go
    // straight into the store, past the dialog's limits.
    identity.unit = QString(10 * 1024 * 1024, QLatin1Char('U'));
    identity.operatorName = QStringLiteral("Meyer\x1b[2J");
    identity.command = QStringLiteral("write");
    const std::optional<qint64> id = store.openRecord(identity, QDateTime::currentDateTimeUtc(), &error);
    QVERIFY2(id, qPrintable(error));

    // Times opening and filling the window, which must stay under 10 seconds despite the long
    // unit.
    QElapsedTimer shown;
    shown.start();
    child<QAction>(p.main(), "VerlaufAnzeigen1")->trigger();
    THistoryForm& w = p.app->historyWindow();
    auto* table = child<QTableView>(w, "RecordTable");
    QCOMPARE(table->model()->rowCount(), 1);
    const QModelIndex unit = table->model()->index(0, HistoryTableModel::Unit);
    const QString cellText = unit.data().toString();
    // The cell is cut to CellLength characters, ending in the ellipsis U+2026; the tooltip is cut
    // the same way to ToolTipLength.
    QCOMPARE(cellText.size(), HistoryTableModel::CellLength);
    QVERIFY(cellText.endsWith(QChar(0x2026)));
    const QString tip = unit.data(Qt::ToolTipRole).toString();
    QCOMPARE(tip.size(), HistoryTableModel::ToolTipLength);
    QVERIFY(tip.endsWith(QChar(0x2026)));
    // The escape character shows as the literal text \x1b, and the short operator cell has no
    // tooltip at all.
    QCOMPARE(cell(table, 0, HistoryTableModel::Operator), QStringLiteral("Meyer\\x1b[2J"));
    QVERIFY(!table->model()->index(0, HistoryTableModel::Operator).data(Qt::ToolTipRole).isValid());
    // The details stay under twice DetailLength, so the long unit is cut there too.
    QVERIFY(child<QPlainTextEdit>(w, "DetailsText")->toPlainText().size() < 2 * HistoryTableModel::DetailLength);
    QVERIFY2(shown.elapsed() < 10000, qPrintable(QString::number(shown.elapsed())));
}

void TestRunHistory::historyWindowHoldsTheDatabaseSetting()
{
    Program p;
    child<QAction>(p.main(), "VerlaufAnzeigen1")->trigger();
    THistoryForm& w = p.app->historyWindow();
    auto* edit = child<QLineEdit>(w, "DatabaseEdit");
    auto* info = child<QLabel>(w, "DatabaseInfo");
    // The placeholder shows the default path, while the field holds the file currently set.
    QCOMPARE(edit->placeholderText(), defaultDatabasePath());
    QCOMPARE(edit->text(), p.historyFile());

    // An address that is none is not stored.
    edit->setText(QStringLiteral("http://server/x"));
    child<QPushButton>(w, "ApplyButton")->click();
    QVERIFY2(info->text().contains(QStringLiteral("keine Datenbank-Adresse")), qPrintable(info->text()));
    QCOMPARE(HistoryDatabase::storedUrl(), p.historyFile());

    // Another file is stored, shown, and where the next run goes.
    const QString other = p.dir.filePath(QStringLiteral("linie 8.sqlite"));
    edit->setText(other);
    // Return applies the new file as the apply button does; the setting, the info label and an
    // empty run count follow at once.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(HistoryDatabase::storedUrl(), other);
    QCOMPARE(QSettings().value(databaseSettingKey()).toString(), other);
    QVERIFY2(info->text().contains(other), qPrintable(info->text()));
    QCOMPARE(child<QLabel>(w, "CountLabel")->text(), QString::fromUtf8("0 Läufe"));
    // The read run is recorded in the new file only; the old file still has no records.
    p.clickMain("Readbutt");
    QVERIFY(p.readAndWrite());
    // The open window lists the run as soon as it is recorded.
    QCOMPARE(child<QLabel>(w, "CountLabel")->text(), QStringLiteral("1 Lauf"));
    QCOMPARE(recordsOf(other).size(), 1);
    QCOMPARE(recordsOf(p.historyFile()).size(), 0);
}

QTEST_MAIN(TestRunHistory)
#include "test_run_history.moc"
