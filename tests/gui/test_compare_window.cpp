// "Gerät vergleichen" against the simulated meter: the unit is read and
// nothing written, the settings are compared in words, "Werte übernehmen"
// takes the unit's values into the main window, and the read is recorded in
// the history like the wizard's runs. "Kennlinie" follows the main window.
#include "config/program_language.h"
#include "config/setting_rows.h"
#include "database_fixture.h"
#include "gui/curve_view.h"
#include "gui/tcompareform.h"
#include "gui/tcurveform.h"
#include "link/simulated_meters.h"
#include "program_fixture.h"
#include "programming/device_comparison.h"
#include "report/characteristic_curve.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QTableWidget>
#include <QtTest>

namespace {

// The rows of the comparison table whose last column says they differ.
QStringList differingRows(QTableWidget* table)
{
    // Column 3 holds the difference marker and column 0 the setting's name; a row counts as
    // differing when the marker is not empty.
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row)
        if (!table->item(row, 3)->text().isEmpty())
            names << table->item(row, 0)->text();
    return names;
}

} // namespace

class TestCompareWindow : public QObject {
    Q_OBJECT
private slots:
    void comparesAndTakesTheUnitsValues()
    {
        Program p;
        // The unit's words are taken before anything happens, so the checks below can prove the
        // comparison never wrote to it.
        const ParameterWords before = p.meter.words();
        // Makes the window differ from the unit, so the comparison has something to report.
        p.type("Skalout2", QStringLiteral("1500"));
        // Taken after typing, so the byte count below covers only the comparison's own transfer.
        const int bytesBefore = p.port.bytesWritten;

        auto* action = p.main().findChild<QAction*>(QStringLiteral("GeraetVergleichen1"));
        QVERIFY(action);
        QCOMPARE(action->text(), QString::fromUtf8("Gerät &vergleichen..."));
        action->trigger();
        TCompareForm& window = p.app->compareWindow();
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QString::fromUtf8("Gerät vergleichen"));
        // Runs the transfer the action started; the table and status are filled only after it.
        QVERIFY(p.runTransfer());

        auto* table = child<QTableWidget>(window, "Vergleich");
        auto* status = child<QLabel>(window, "Status");
        QCOMPARE(table->rowCount(), 9);
        QCOMPARE(table->item(0, 0)->text(), QString::fromUtf8("Gerätetyp"));
        QVERIFY2(differingRows(table).contains(QStringLiteral("Skalierpunkt 2")), qPrintable(status->text()));
        // Column 1 shows the window's value in words, here the 1500 just typed.
        QCOMPARE(table->item(3, 1)->text(), QString::fromUtf8("20 mA → Anzeige 1500"));
        QVERIFY(status->text().contains(QStringLiteral("unterscheiden sich")));
        // A read: the frame's 33 bytes, and the unit keeps its words.
        QCOMPARE(p.port.bytesWritten - bytesBefore, 33);
        QCOMPARE(p.meter.words(), before);

        auto* take = child<QPushButton>(window, "UebernehmenButton");
        QVERIFY(take->isEnabled());
        take->click();
        // section(' ', -1) takes the last word of the unit's cell: for a cell like "20 mA →
        // Anzeige 1500" it yields "1500", which must now be in the field.
        QCOMPARE(p.field("Skalout2")->text().trimmed(), table->item(3, 2)->text().section(QLatin1Char(' '), -1));
        QVERIFY(differingRows(table).isEmpty());
        QVERIFY(status->text().contains(QString::fromUtf8("stimmen in allen Einstellungen überein")));
        // After taking the values nothing differs, so the button is disabled.
        QVERIFY(!take->isEnabled());
        QCOMPARE(p.meter.words(), before);

        // A change in the main window shows in the comparison at once.
        p.type("RelaisOff", QStringLiteral("100"));
        // The comparison updates from the typed value without a new read, and only this row
        // differs.
        QCOMPARE(differingRows(table), QStringList{QStringLiteral("Schaltpunkt AUS")});

        // Taking the values adds no record: the only one is the read, with the unit's words and
        // nothing written.
        const QList<RunRecord> records = recordsOf(p.historyFile());
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().identity.command, QStringLiteral("read_only"));
        QCOMPARE(records.first().result, QStringLiteral("ok"));
        QVERIFY(records.first().wordsBefore);
        QVERIFY(!records.first().wordsWritten);
    }

    void anAbsentUnitIsTold()
    {
        Program p;
        // The simulated meter does not answer, so the read fails.
        applySimulatedCondition(p.meter, SimulatedCondition::Absent);
        p.main().findChild<QAction*>(QStringLiteral("GeraetVergleichen1"))->trigger();
        QVERIFY(p.runTransfer());
        TCompareForm& window = p.app->compareWindow();
        QVERIFY(child<QLabel>(window, "Status")
                    ->text()
                    .startsWith(QString::fromUtf8("Das Gerät konnte nicht gelesen werden")));
        // A failed read leaves the table empty and nothing to take.
        QCOMPARE(child<QTableWidget>(window, "Vergleich")->rowCount(), 0);
        QVERIFY(!child<QPushButton>(window, "UebernehmenButton")->isEnabled());
    }

    void theCurveWindowFollowsTheMainWindow()
    {
        Program p;
        auto* action = p.main().findChild<QAction*>(QStringLiteral("Kennlinie1"));
        QVERIFY(action);
        action->trigger();
        TCurveForm& window = p.app->curveWindow();
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Kennlinie"));
        auto* view = child<CurveView>(window, "Kurve");
        const QImage first = view->grab().toImage();
        p.type("Skalout2", QStringLiteral("500"));
        // QTRY_VERIFY retries until a timeout, so a redraw that is not immediate still passes.
        QTRY_VERIFY(view->grab().toImage() != first);
        QStringList entries;
        // Separators are listed as "-", so the check covers both the entries and where the menu is
        // divided.
        for (QAction* a : child<QMenu>(p.main(), "Bericht1")->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(entries, (QStringList{"&Kennlinie...", "-", "Bericht &drucken...", "Bericht als &PDF speichern...",
                                       "-", "&Etikett des Laufs drucken...", "Etikett des Laufs als PDF &speichern...",
                                       QString::fromUtf8("Etiketten&größe...")}));
    }

    // A file with equal scaling inputs in the window: no display range in the
    // comparison and the window's report, no line in the curve window, in
    // German as in English.
    void equalInputsInEveryLanguage_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("noCalculation");
        QTest::newRow("German") << false << QString::fromUtf8("keine Berechnung möglich");
        QTest::newRow("English") << true << QStringLiteral("no calculation possible");
    }
    void equalInputsInEveryLanguage()
    {
        QFETCH(bool, english);
        QFETCH(QString, noCalculation);
        installProgramLanguage(*QCoreApplication::instance(),
                               english ? ProgramLanguage::English : ProgramLanguage::German);
        // The guard restores German when the test ends, even when a failing QCOMPARE returns
        // early, so later tests run in German.
        const auto german = qScopeGuard(
            [] { installProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::German); });
        Program p;
        QStringList lines = defaultSettingsLines();
        lines[7] = lines[5]; // input 2 equal to input 1
        // The edited settings are written as a file and then opened, so the normal file-reading
        // path loads the equal inputs.
        writeBytes(p.dir.filePath("equal.dig"), settingsBytes(lines));
        p.main().openSettingsFile(p.dir.filePath("equal.dig"));
        // Waits until the main window's model holds the second input from the file.
        QTRY_COMPARE(p.main().model().skalin2, lines[7]);
        QCOMPARE(p.main().model().skalin1, lines[5]);

        p.main().findChild<QAction*>(QStringLiteral("GeraetVergleichen1"))->trigger();
        QVERIFY(p.runTransfer());
        auto* table = child<QTableWidget>(p.app->compareWindow(), "Vergleich");
        QCOMPARE(table->rowCount(), 9);
        // Row 4, column 1 is where the comparison shows the display range; with equal inputs it
        // shows the language's "no calculation" text.
        QCOMPARE(table->item(4, 1)->text(), noCalculation);

        const UnitReport report = p.app->windowReport();
        QCOMPARE(settingRows(report.configuration)[4].text, noCalculation);
        // The same configuration must give no curve to draw.
        QVERIFY(!computeCharacteristicCurve(report.configuration).calculable);

        p.main().findChild<QAction*>(QStringLiteral("Kennlinie1"))->trigger();
        const QImage curve = child<CurveView>(p.app->curveWindow(), "Kurve")->grab().toImage();
        // Every pixel is checked, so a line of even one pixel in the curve's colour fails the
        // test.
        for (int y = 0; y < curve.height(); ++y)
            for (int x = 0; x < curve.width(); ++x)
                QVERIFY(curve.pixelColor(x, y) != curveColour());
    }

    void theWindowsReportAsPdf()
    {
        Program p;
        const QString pdf = p.dir.filePath(QStringLiteral("bericht.pdf"));
        QString error;
        QVERIFY2(p.app->saveReportPdf(pdf, &error), qPrintable(error));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Every PDF file starts with the "%PDF-" header, so the first five bytes show a PDF was
        // written.
        QVERIFY(file.read(5) == "%PDF-");
        const UnitReport report = p.app->windowReport();
        // The report is built from the main window's values; calibration is not part of it.
        QCOMPARE(report.configuration.skalout2, p.main().model().skalout2);
        QVERIFY(!report.calibration);
    }
};

QTEST_MAIN(TestCompareWindow)
#include "test_compare_window.moc"
