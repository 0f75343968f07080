/*
 * Tests the check that runs before a meter is programmed from its 19 settings lines, and how those
 * lines are built and loaded. Each test starts from the lines of a first start and replaces one
 * line through `with`. The lines then go to checkSettingsForProgramming, which returns no problem
 * for programmable lines and otherwise a SettingsProblem that names a 1-based line and carries a
 * message. init sets the comma as decimal separator before every test function and cleanup resets
 * it, so texts such as "12,5" and " 4,25" read as fractions.
 */
#include "config/number_syntax.h"
#include "config/program_language.h"
#include "config/settings_check.h"
#include "config/settings_file.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>

namespace {

// The file the first start leaves behind.
QStringList firstStartLines()
{
    return {"4824-1",    "V0.3",      "COM1",  "4",     "1",      "    0", "    0", "   20", " 2000", "   10",
            "device on", "signal on", " 2000", " 2000", "gwnorm", "+ / -", "",      "",      ""};
}

QStringList with(QStringList lines, int line, const QString& text)
{
    // `line` is 1-based, so `with(lines, 8, …)` replaces input 2. The list comes in by value,
    // which lets calls nest and leaves the caller's list as it was.
    lines[line - 1] = text;
    return lines;
}

} // namespace

class TestSettingsCheck : public QObject {
    Q_OBJECT
private slots:
    void init() { setDecimalSeparator(QLatin1Char(',')); }
    void cleanup() { resetDecimalSeparator(); }

    void firstStartSettingsAreTheFirstStartFile()
    {
        Feedback fb;
        const LoadedSettings s = firstStartSettings(QStringLiteral("COM1"), fb);
        QCOMPARE(CollectSettingsLines(s.configuration, s.port), firstStartLines());
        QCOMPARE(s.configuration.inputMaximum, 20.0);
        QCOMPARE(s.configuration.displayAtMaximum, 2000);
    }

    // Loading keeps the stored input point 2 against the device type's full
    // scale and computes the preview, as the Load command does.
    void loadingKeepsInputPoint2AndComputesThePreview()
    {
        LoadedSettings s;
        Feedback fb;
        // Input 1 becomes 4 and input 2 becomes 10, while the displays stay 0 and 2000. The
        // expected values fit a line through (4, 0) and (10, 2000) with a slope of 333.33: 4 ×
        // 333.33 below zero gives -1333, and -1333 + 20 × 333.33 ≈ 5333.7 gives 5334 at the input
        // maximum of 20.
        loadSettingsLines(with(with(firstStartLines(), 6, "    4"), 8, "   10"), s, fb);
        QCOMPARE(s.configuration.skalin2, QStringLiteral("   10"));
        QCOMPARE(s.configuration.inputMaximum, 20.0);
        QCOMPARE(s.configuration.displayAtZero, -1333);
        QCOMPARE(s.configuration.displayAtMaximum, 5334);
        QVERIFY(s.port.supplyOn);
        QCOMPARE(s.port.portName, QStringLiteral("COM1"));
    }

    void programmingRefusesWhatCannotBeEncoded_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("namedLine");
        QTest::addColumn<QString>("fragment");

        // `line` is the line that is changed and `namedLine` is the line the problem must name.
        // `fragment` is German wording that the message must contain.
        QTest::newRow("decimal point not a number") << 4 << "x" << 4 << QString::fromUtf8("„x“ ist keine ganze Zahl");
        QTest::newRow("decimal point out of range") << 4 << "7" << 4 << QStringLiteral("(0 bis 4)");
        QTest::newRow("no device type") << 5 << "-1" << 5 << QStringLiteral("keine Berechnung");
        QTest::newRow("device type empty") << 5 << "" << 5 << QStringLiteral("keine ganze Zahl");
        QTest::newRow("input 1 no number") << 6 << "  abc" << 6 << QStringLiteral("Skalin1");
        QTest::newRow("display 1 a fraction") << 7 << " 12,5" << 7 << QStringLiteral("keine ganze Zahl");
        QTest::newRow("input 2 empty") << 8 << "" << 8 << QStringLiteral("Eingangswert 2");
        QTest::newRow("display 2 blanks") << 9 << "     " << 9 << QStringLiteral("Skalout2");
        QTest::newRow("test input no number") << 10 << "x" << 10 << QStringLiteral("Testin1");
        QTest::newRow("ON threshold a fraction") << 13 << "10,5" << 13 << QStringLiteral("RelaisOn");
        QTest::newRow("OFF threshold missing") << 14 << "" << 14 << QStringLiteral("RelaisOff");
        QTest::newRow("equal input points") << 8 << "    0" << 6 << QStringLiteral("gleiche Eingangswerte");
        QTest::newRow("scale beyond 32 bits") << 8 << "1e-300" << 6 << QStringLiteral("keine Berechnung möglich");
    }

    void programmingRefusesWhatCannotBeEncoded()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(int, namedLine);
        QFETCH(QString, fragment);
        // An empty optional would mean the lines can be programmed, so every row here must give a
        // problem.
        const std::optional<SettingsProblem> p = checkSettingsForProgramming(with(firstStartLines(), line, text));
        QVERIFY(p);
        QCOMPARE(p->line, namedLine);
        QVERIFY2(p->message.startsWith(QStringLiteral("Zeile")), qPrintable(p->message));
        QVERIFY2(p->message.contains(QStringLiteral("Zeile %1").arg(namedLine)) || namedLine == 6,
                 qPrintable(p->message));
        QVERIFY2(p->message.contains(fragment), qPrintable(p->message));
    }

    // The refusal rests on the preview's facts, not on its memo's words.
    void refusedInEnglishToo_data()
    {
        QTest::addColumn<QString>("input2");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("equal input points") << "    0" << QStringLiteral("equal input values");
        QTest::newRow("scale beyond 32 bits") << "1e-300" << QStringLiteral("no calculation possible");
    }
    void refusedInEnglishToo()
    {
        QFETCH(QString, input2);
        QFETCH(QString, fragment);
        // The scope guard installs German again when the function leaves, even when a failed
        // QVERIFY returns early, so later test functions still see German messages.
        installProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::English);
        const auto german = qScopeGuard(
            [] { installProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::German); });
        const std::optional<SettingsProblem> p = checkSettingsForProgramming(with(firstStartLines(), 8, input2));
        QVERIFY(p);
        QCOMPARE(p->line, 6);
        QVERIFY2(p->message.contains(fragment), qPrintable(p->message));
    }

    void programmableFilesPass_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("first start") << firstStartLines();
        // A fractional input 1 of 4,25, with display 1 at 2000 and display 2 at 0, gives a falling
        // scale that is still accepted.
        QTest::newRow("inputs with fractions, falling scale")
            << with(with(with(firstStartLines(), 6, " 4,25"), 7, " 2000"), 9, "    0");
        // "gwno" as limit mode and a plain "+" as polarity are both valid.
        QTest::newRow("contact off, polarity +") << with(with(firstStartLines(), 15, "gwno"), 16, "+");
        QTest::newRow("short file of lines 1-16") << firstStartLines().mid(0, 16);
    }

    void programmableFilesPass()
    {
        QFETCH(QStringList, lines);
        const std::optional<SettingsProblem> p = checkSettingsForProgramming(lines);
        // On failure the problem's message is printed.
        QVERIFY2(!p, p ? qPrintable(p->message) : "");
    }
};

QTEST_GUILESS_MAIN(TestSettingsCheck)
#include "test_settings_check.moc"
