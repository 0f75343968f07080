// The whole program on the manual clock against the simulated programming
// interface: the user sets up the scaling in the main window, programs the
// meter, reads it back, and calibrates it by typing what its display shows.
#include "program_fixture.h"
#include "programming/device_parameter_block.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QtTest>

class TestEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void programThenReadBack();
    void calibrateByTypingTheShownReadings();
};

void TestEndToEnd::programThenReadBack()
{
    Program p;
    QVERIFY(p.meter.isOpen());
    QVERIFY(p.meter.powered());

    // 4 mA shown as 0,00, 20 mA as 10,00; contact above 5,00.
    p.type("Skalin1", "4");
    p.type("Skalout2", "1000");
    p.type("RelaisOn", "500");
    p.type("RelaisOff", "400");
    child<QRadioButton>(p.main(), "DP2")->click();
    QCOMPARE(p.main().model().decimalPointCode, 2);
    QCOMPARE(p.main().model().displayAtZero, -250);
    const MeterConfiguration programmed = p.main().model();

    // The run keeps its device from its first transfer to its last.
    QList<bool> holds;
    QList<RunPhase> phasesAtHold;
    p.app->setDeviceHold([&](bool hold) {
        holds << hold;
        phasesAtHold << p.app->programmingSequence().phase();
        return true;
    });
    p.clickMain("Skalbutt");
    QVERIFY(p.wizard().isVisible());
    QVERIFY(holds.isEmpty());
    QVERIFY(p.readAndWrite());
    QCOMPARE(holds, (QList<bool>{true, false}));
    QCOMPARE(phasesAtHold, (QList<RunPhase>{RunPhase::Reading, RunPhase::Done}));
    QCOMPARE(p.app->wizardPresenter().infoLines(),
             QStringList{QString::fromUtf8("Das Gerät wurde mit den Vorgabewerten erfolgreich parametriert!")});

    // The meter holds the encoded configuration and kept its words 0, 2, 8.
    DeviceParameterBlock expected;
    expected.words = SimulatedInterface::factoryWords();
    expected.EncodeParameterBlock(programmed);
    QCOMPARE(p.meter.words(), expected.words);
    QCOMPARE(p.meter.words()[3], quint16(1281)); // (1250 + 0.5) / 2000 * 2048, +0.5, cut
    QVERIFY(p.clickWizard("Fertigbutton"));
    QVERIFY(!p.wizard().isVisible());
    p.clock.advance(2000);

    // Something else in the window, then read the meter back.
    p.type("Skalout2", "3000");
    child<QRadioButton>(p.main(), "DP0")->click();
    p.clickMain("Readbutt");
    QVERIFY(p.clickWizard("weiterbutton") && p.runTransfer());
    // Nothing reaches the window before the write-back passed.
    QCOMPARE(p.field("Skalout2")->text(), QStringLiteral(" 3000"));
    p.clock.advance(1500);
    QVERIFY(p.runTransfer());
    QCOMPARE(p.app->wizardPresenter().infoLines(),
             (QStringList{QString::fromUtf8("ausgelesene Daten wurden als Vorgabeparameter übernommen"),
                          QString::fromUtf8("Rundungsfehler möglich!")}));
    QCOMPARE(p.field("Skalin1")->text(), QStringLiteral("    4"));
    QCOMPARE(p.field("Skalout2")->text(), QStringLiteral(" 1000"));
    QCOMPARE(p.field("RelaisOn")->text(), QStringLiteral("  500"));
    QCOMPARE(p.field("RelaisOff")->text(), QStringLiteral("  400"));
    QVERIFY(child<QRadioButton>(p.main(), "DP2")->isChecked());
    QCOMPARE(p.main().model().displayAtZero, programmed.displayAtZero);
    QCOMPARE(p.main().model().displayAtMaximum, programmed.displayAtMaximum);
    QCOMPARE(p.meter.words(), expected.words); // written back unchanged
    QVERIFY(p.errors.isEmpty());
}

void TestEndToEnd::calibrateByTypingTheShownReadings()
{
    Program p;
    p.type("Skalout2", "1000"); // 0 mA shown as 0, 20 mA as 1000

    p.clickMain("KalParButt");
    QVERIFY(p.readAndWrite());
    // Initialisation values are in; the offset step asks for the zero reading.
    QCOMPARE(p.meter.words()[2], quint16(8192));
    QCOMPARE(p.app->wizardPresenter().infoLines().first(), QStringLiteral("Offset-Abgleich"));
    p.clock.advance(2500); // supply back on, signal off after 2000 ms
    QVERIFY(p.meter.powered() && !p.meter.rts());
    QCOMPARE(p.meter.displayValue(), SimulatedInterface::DefaultTrueOffset);
    p.enterShownReading();
    QVERIFY(p.runTransfer());

    QCOMPARE(p.app->wizardPresenter().infoLines().first(), QString::fromUtf8("Verstärkungs-Abgleich"));
    p.clock.advance(2000); // restarted with the signal connected
    QVERIFY(p.meter.powered() && p.meter.rts());
    QCOMPARE(p.meter.displayValue(), SimulatedInterface::DefaultSignalCounts);
    p.enterShownReading();
    QVERIFY(p.runTransfer());
    QCOMPARE(p.app->wizardPresenter().infoLines(),
             QStringList{QString::fromUtf8("Gerät erfolgreich kalibriert und parametriert")});

    // The calibrated meter shows the configured full scale for the signal.
    p.clock.advance(2000);
    QVERIFY(p.meter.powered() && p.meter.rts());
    QVERIFY2(qAbs(p.meter.displayValue() - 1000) <= 2, qPrintable(QString::number(p.meter.displayValue())));
    QCOMPARE(p.meter.words()[0], quint16(SimulatedInterface::DefaultTrueOffset));

    // Closing the wizard checks both switches of the main window.
    child<QCheckBox>(p.main(), "switchpower")->setChecked(false);
    p.clock.advance(1000);
    QVERIFY(p.clickWizard("Fertigbutton"));
    QVERIFY(child<QCheckBox>(p.main(), "switchpower")->isChecked());
    QVERIFY(child<QCheckBox>(p.main(), "switchsignal")->isChecked());
    QVERIFY(p.errors.isEmpty());
}

QTEST_MAIN(TestEndToEnd)
#include "test_end_to_end.moc"
