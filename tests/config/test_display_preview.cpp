// The display preview: scaling line, test display, clamp, warning, polarity,
// pictures, threshold repair, and where it stops on a text that is no number.
#include "config/program_language.h"
#include "config_fixture.h"

#include <QScopeGuard>
#include <QtTest>

#include <limits>

using namespace config_fixture;

// Registering ContactPicture as a metatype lets it be a QTest column and a QFETCH target.
Q_DECLARE_METATYPE(ContactPicture)

namespace {

// Scaling points 4 -> 0 and 20 -> 1000 with device type "20 mA", code 1.
MeterConfiguration workedExample()
{
    // With points 4 -> 0 and 20 -> 1000 the slope is (1000 - 0) / (20 - 4) = 62.5, the display at
    // input 0 is 0 - 62.5 × 4 = -250, and at the range end 20 it is -250 + 62.5 × 20 = 1000.
    MeterConfiguration c = windowDefaults();
    c.skalin1 = QStringLiteral("    4");
    c.skalout1 = QStringLiteral("    0");
    c.skalout2 = QStringLiteral(" 1000");
    // Code 1 leaves one digit after the comma, so a display count of 500 is shown as "50,0".
    c.decimalPointCode = 1;
    return c;
}

} // namespace

class TestDisplayPreview : public QObject {
    Q_OBJECT

private slots:
    // Every row starts with the comma as decimal separator; cleanup resets it so other tests are
    // not affected.
    void init() { setDecimalSeparator(QLatin1Char(',')); }
    void cleanup() { resetDecimalSeparator(); }

    void workedExample_data();
    void workedExample();
    void windowDefaults_data();
    void windowDefaults();
    void testDisplay_data();
    void testDisplay();
    void equalInputPointsKeepOffset_data();
    void equalInputPointsKeepOffset();
    void stopsWhereATextIsNoNumber_data();
    void stopsWhereATextIsNoNumber();
    void extremeValues_data();
    void extremeValues();
};

// One row of the table per line.
// clang-format off
void TestDisplayPreview::workedExample_data()
{
    QTest::addColumn<QString>("testin");
    QTest::addColumn<int>("display");
    QTest::addColumn<QString>("testout");
    // Input 12 gives -250 + 62.5 × 12 = 500, shown as "50,0" and right-aligned in the six
    // positions of the output field. Input 0 gives the offset -250 and input 4 gives 0.
    QTest::newRow("12") << "   12" << 500 << "  50,0";
    QTest::newRow("0") << "    0" << -250 << " -25,0";
    QTest::newRow("4") << "    4" << 0 << "   0,0";
}
// clang-format on

void TestDisplayPreview::workedExample()
{
    QFETCH(QString, testin);
    QFETCH(int, display);
    QFETCH(QString, testout);
    // The leading :: picks the helper in the anonymous namespace, because the slot of the same
    // name hides it inside the class.
    MeterConfiguration c = ::workedExample();
    c.testin1 = testin;
    Feedback fb;
    // RecomputePreview writes its results into c and its memo lines and beeps into fb.
    RecomputePreview(c, fb);
    QCOMPARE(c.slope, 62.5);
    QCOMPARE(c.displayAtZero, -250);
    QCOMPARE(c.displayAtMaximum, 1000);
    QCOMPARE(c.testDisplayValue, display);
    QCOMPARE(c.testout1, testout);
    // A display inside the range that also holds no point below -1999 raises no memo line and no
    // beep.
    QVERIFY(fb.memoLines.isEmpty());
    QCOMPARE(fb.beeps, 0);
}

// One row of the table per line.
// clang-format off
void TestDisplayPreview::windowDefaults_data()
{
    QTest::addColumn<QString>("testin");
    QTest::addColumn<QString>("testout");
    QTest::addColumn<ContactPicture>("contact");
    // With the defaults the slope is 2000 / 20 = 100. Input 20 gives 2000, which reaches the ON
    // threshold 2000 under "gwnorm", so the contact is closed; input 10 gives 1000 and the contact
    // is open.
    QTest::newRow("20") << "   20" << "  2000" << ContactPicture::Closed;
    QTest::newRow("10") << "   10" << "  1000" << ContactPicture::Open;
}
// clang-format on

void TestDisplayPreview::windowDefaults()
{
    QFETCH(QString, testin);
    QFETCH(QString, testout);
    QFETCH(ContactPicture, contact);
    MeterConfiguration c = config_fixture::windowDefaults();
    c.testin1 = testin;
    Feedback fb;
    RecomputePreview(c, fb);
    QCOMPARE(c.slope, 100.0);
    QCOMPARE(c.displayAtZero, 0);
    QCOMPARE(c.displayAtMaximum, 2000);
    QCOMPARE(c.testout1, testout);
    QCOMPARE(c.limitPicture, LimitPicture::Gwnorm);
    QCOMPARE(c.contactPicture, contact);
    QVERIFY(fb.memoLines.isEmpty());
}

// One row of the table per line.
// clang-format off
void TestDisplayPreview::testDisplay_data()
{
    QTest::addColumn<QString>("skalout1");
    QTest::addColumn<QString>("skalin2");
    QTest::addColumn<QString>("skalout2");
    QTest::addColumn<QString>("testin");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("polarity");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("off");
    QTest::addColumn<int>("display");
    QTest::addColumn<QString>("testout");
    QTest::addColumn<ContactPicture>("contact");
    QTest::addColumn<QString>("onAfter");
    QTest::addColumn<QString>("offAfter");
    QTest::addColumn<bool>("warning");

    // The short texts are turned into enum values by polarityOfText and limitModeOfText in the
    // test body.
    const QString both = QStringLiteral("+ / -"), plus = QStringLiteral("+");
    const QString gwnorm = QStringLiteral("gwnorm"), gwinv = QStringLiteral("gwinv"), gwno = QStringLiteral("gwno");
    const auto open = ContactPicture::Open, closed = ContactPicture::Closed, grey = ContactPicture::Deactivated;

    // Points 0 -> 0 and 2 -> 1: ties go to the even neighbour.
    QTest::newRow("tie 2.5") << "    0" << "    2" << "    1" << "    5" << 4 << both << gwnorm << " 2000"
                             << " 2000" << 2 << "     2" << open << " 2000" << " 2000" << false;
    // Points 0 -> 0 and 2 -> 1 give slope 0.5. Input 7 gives 3.5, which rounds to the even 4, just
    // as input 5 gives 2.5, which rounds to 2.
    QTest::newRow("tie 3.5") << "    0" << "    2" << "    1" << "    7" << 4 << both << gwnorm << " 2000"
                             << " 2000" << 4 << "     4" << open << " 2000" << " 2000" << false;
    // Slope 9999 / 1 makes input 20 give 199980. The test display is clamped to 9999 and shown
    // with code 3 as "9,999", which reaches ON 2000, so the contact is closed.
    QTest::newRow("upper clamp") << "    0" << "    1" << " 9999" << "   20" << 3 << both << gwnorm << " 2000"
                                 << " 2000" << 9999 << " 9,999" << closed << " 2000" << " 2000" << false;
    // Input -25 gives -2500, below -1999, so the warning line and one beep come on every run.
    QTest::newRow("negative display warns") << "    0" << "   20" << " 2000" << "  -25" << 4 << both << gwnorm
                                            << " 2000" << " 2000" << -2500 << " -2500" << open << " 2000" << " 2000"
                                            << true;
    // Under "+" polarity the same -2500 is shown as 0, yet the warning and the beep still come.
    QTest::newRow("plus polarity warns, shows 0") << "    0" << "   20" << " 2000" << "  -25" << 4 << plus << gwnorm
                                                  << " 2000" << " 2000" << 0 << "     0" << open << " 2000"
                                                  << " 2000" << true;
    // A display point of -3000 alone triggers the warning. Slope (2000 + 3000) / 20 = 250 still
    // brings input 20 back to 2000.
    QTest::newRow("display point warns") << "-3000" << "   20" << " 2000" << "   20" << 4 << both << gwnorm
                                         << " 2000" << " 2000" << 2000 << "  2000" << closed << " 2000" << " 2000"
                                         << true;
    // Display point 2 at -2000 gives slope -100; input 0 shows 0, which is at or above the ON
    // threshold -100, so the contact is closed and the warning still comes.
    QTest::newRow("second display point warns") << "    0" << "   20" << "-2000" << "    0" << 4 << both << gwnorm
                                                << " -100" << " -100" << 0 << "     0" << closed << " -100"
                                                << " -100" << true;
    // Input -5 gives -500, below ON 100: open under "gwnorm" in this row and closed under "gwinv"
    // in the next.
    QTest::newRow("gwnorm below ON") << "    0" << "   20" << " 2000" << "   -5" << 4 << both << gwnorm << "  100"
                                     << "  100" << -500 << "  -500" << open << "  100" << "  100" << false;
    QTest::newRow("gwinv below ON") << "    0" << "   20" << " 2000" << "   -5" << 4 << both << gwinv << "  100"
                                    << "  100" << -500 << "  -500" << closed << "  100" << "  100" << false;
    // The picture is taken with the thresholds as typed: 150 reaches ON 100, so the contact is
    // closed. Only then are ON 100 and OFF 200 swapped, because under "gwnorm" OFF must not lie
    // above ON.
    QTest::newRow("gwnorm repair after picture") << "    0" << "   20" << " 2000" << "  1,5" << 4 << both << gwnorm
                                                 << "  100" << "  200" << 150 << "   150" << closed << "  200"
                                                 << "  100" << false;
    // Under "gwinv" 250 lies above ON 200, so the contact is open; then the thresholds are swapped
    // so that ON 100 lies at or below OFF 200.
    QTest::newRow("gwinv repair after picture") << "    0" << "   20" << " 2000" << "  2,5" << 4 << both << gwinv
                                                << "  200" << "  100" << 250 << "   250" << open << "  100"
                                                << "  200" << false;
    // Under "gwno" the contact picture is greyed and the thresholds keep their order, even when ON
    // lies below OFF.
    QTest::newRow("gwno never repairs") << "    0" << "   20" << " 2000" << "  1,5" << 4 << both << gwno << "  100"
                                        << "  200" << 150 << "   150" << grey << "  100" << "  200" << false;
    // Input -100 with slope 100 gives -10000. With code 3 that is "-10,000", seven characters, and
    // the six-position output field keeps the tail "10,000".
    QTest::newRow("seven characters keep six") << "    0" << "   20" << " 2000" << " -100" << 3 << both << gwnorm
                                               << " 2000" << " 2000" << -10000 << "10,000" << open << " 2000"
                                               << " 2000" << true;
}
// clang-format on

void TestDisplayPreview::testDisplay()
{
    QFETCH(QString, skalout1);
    QFETCH(QString, skalin2);
    QFETCH(QString, skalout2);
    QFETCH(QString, testin);
    QFETCH(int, code);
    QFETCH(QString, polarity);
    QFETCH(QString, mode);
    QFETCH(QString, on);
    QFETCH(QString, off);
    QFETCH(int, display);
    QFETCH(QString, testout);
    QFETCH(ContactPicture, contact);
    QFETCH(QString, onAfter);
    QFETCH(QString, offAfter);
    QFETCH(bool, warning);

    MeterConfiguration c = config_fixture::windowDefaults();
    c.skalout1 = skalout1;
    c.skalin2 = skalin2;
    c.skalout2 = skalout2;
    c.testin1 = testin;
    c.decimalPointCode = code;
    c.polarity = polarityOfText(polarity);
    c.limitMode = limitModeOfText(mode);
    c.relaisOn = on;
    c.relaisOff = off;

    // Two runs: the warning comes again on every run.
    for (int run = 1; run <= 2; ++run) {
        Feedback fb;
        const PreviewFacts facts = RecomputePreview(c, fb);
        QCOMPARE(c.testDisplayValue, display);
        QCOMPARE(c.testout1, testout);
        QVERIFY(facts.scalingLine);
        QCOMPARE(facts.beyondDisplayMinimum, warning);
        // The facts are returned and also handed to the feedback, and the two must agree.
        QVERIFY(fb.preview == facts);
        QCOMPARE(fb.memoLines, warning ? QStringList{warningLine()} : QStringList());
        QCOMPARE(fb.beeps, warning ? 1 : 0);
        if (run == 1) {
            QCOMPARE(c.contactPicture, contact);
            QCOMPARE(c.relaisOn, onAfter);
            QCOMPARE(c.relaisOff, offAfter);
        }
    }
}

void TestDisplayPreview::equalInputPointsKeepOffset_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("line");
    QTest::newRow("German") << false << noCalculationLine();
    QTest::newRow("English") << true << QStringLiteral("no calculation possible");
}

// The first preview fixes slope 62.5 and offset -250; the second run, with equal input points,
// shows which of those values survive.
void TestDisplayPreview::equalInputPointsKeepOffset()
{
    QFETCH(bool, english);
    QFETCH(QString, line);
    MeterConfiguration c = ::workedExample();
    Feedback first;
    QVERIFY(RecomputePreview(c, first).scalingLine);
    QCOMPARE(c.displayAtZero, -250);

    // The facts are the same in every language; only the memo's words differ.
    installProgramLanguage(*QCoreApplication::instance(), english ? ProgramLanguage::English : ProgramLanguage::German);
    // The guard puts German back when the function leaves, also when a failing QCOMPARE returns
    // early, so later tests see the German memo lines.
    const auto german = qScopeGuard(
        [] { installProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::German); });
    // Both input points are now 20, so the division by the span is skipped.
    c.skalin1 = QStringLiteral("   20"); // equal to input point 2
    c.testin1 = QStringLiteral("  0,5");
    Feedback fb;
    const PreviewFacts facts = RecomputePreview(c, fb);
    QVERIFY(!facts.scalingLine);
    QVERIFY(!facts.beyondDisplayMinimum);
    QVERIFY(fb.preview == facts);
    QCOMPARE(fb.memoLines, QStringList{line});
    // Unlike the range and warning lines, the no-calculation line comes without a beep.
    QCOMPARE(fb.beeps, 0);
    // The test display then uses this slope with the kept offset: -250 + 1000 × 0.5 = 250, shown
    // with code 1 as "25,0".
    QCOMPARE(c.slope, 1000.0); // d2 - d1, not divided
    QCOMPARE(c.displayAtZero, -250);
    QCOMPARE(c.displayAtMaximum, 1000);
    QCOMPARE(c.testDisplayValue, 250);
    QCOMPARE(c.testout1, QStringLiteral("  25,0"));
}

// One row of the table per line.
// clang-format off
void TestDisplayPreview::stopsWhereATextIsNoNumber_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("testin");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QString>("testout");
    QTest::addColumn<QStringList>("lines");

    const QString gwnorm = QStringLiteral("gwnorm"), gwno = QStringLiteral("gwno");
    const QStringList none;
    const QStringList nc { noCalculationLine() };
    const QStringList ncw { noCalculationLine(), warningLine() };
    // Previous text of Testout1 is "  old "; the worked example shows -25,0 at input 0.
    QTest::newRow("test input") << "testin1" << "  abc" << gwnorm << "" << true << "  old " << none;
    // A lone "-" as display point gives the no-calculation line and then the ConversionError.
    // Testout1 keeps "  old ", so the failure comes before the output is written.
    QTest::newRow("lone minus display point") << "skalout1" << "    -" << gwnorm << "    0" << true << "  old "
                                              << nc;
    // Here the test display is -250 + 62.5 × -30 = -2125, already below -1999. The row expects no
    // exception, the warning after the no-calculation line, and "-212,5" in Testout1.
    QTest::newRow("lone minus, display already below -1999")
        << "skalout1" << "    -" << gwnorm << "  -30" << false << "-212,5" << ncw;
    // For a bad threshold the exception comes after Testout1 was written, since it no longer holds
    // "  old ".
    QTest::newRow("ON threshold, step 7") << "relaisOn" << "  abc" << gwnorm << "    0" << true << "   250" << none;
    QTest::newRow("OFF threshold, step 8") << "relaisOff" << "  abc" << gwnorm << "    0" << true << "   250"
                                           << none;
    // Under "gwno" neither threshold is read, so "abc" raises nothing and the preview finishes
    // with the worked example's -25,0.
    QTest::newRow("gwno reads no threshold") << "relaisOn" << "  abc" << gwno << "    0" << false << " -25,0"
                                             << none;
}
// clang-format on

void TestDisplayPreview::stopsWhereATextIsNoNumber()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, mode);
    QFETCH(QString, testin);
    QFETCH(bool, throws);
    QFETCH(QString, testout);
    QFETCH(QStringList, lines);

    MeterConfiguration c = ::workedExample();
    Feedback before;
    // This first run sets the slope to 62.5 and the offset to -250, the values the rows build on.
    RecomputePreview(c, before); // Slope 62.5, DisplayAtZero -250
    // A marker text in Testout1 shows whether the failing run wrote the output field.
    c.testout1 = QStringLiteral("  old ");
    c.limitMode = limitModeOfText(mode);
    // An empty testin column keeps the worked example's own test input.
    if (!testin.isEmpty())
        c.testin1 = testin;
    if (field == QLatin1String("testin1"))
        c.testin1 = text;
    else if (field == QLatin1String("skalout1"))
        c.skalout1 = text;
    else if (field == QLatin1String("relaisOn"))
        c.relaisOn = text;
    else
        c.relaisOff = text;

    Feedback fb;
    bool thrown = false;
    try {
        RecomputePreview(c, fb);
    } catch (const ConversionError& e) {
        thrown = true;
        // The error message begins with the offending text in single quotes, exactly as held,
        // padding included.
        QVERIFY(e.message().startsWith(QLatin1Char('\'') + text + QLatin1Char('\'')));
    }
    QCOMPARE(thrown, throws);
    QCOMPARE(c.testout1, testout);
    QCOMPARE(fb.memoLines, lines);
    QCOMPARE(c.slope, 62.5); // a failed step 1.1 keeps the previous slope
}

// One row of the table per line.
// clang-format off
void TestDisplayPreview::extremeValues_data()
{
    // The rows push the scaling line past what a double or a 32-bit count can hold and check what
    // is stored and shown.
    QTest::addColumn<QString>("skalin1");
    QTest::addColumn<QString>("skalin2");
    QTest::addColumn<QString>("testin");
    QTest::addColumn<double>("inputMaximum");
    QTest::addColumn<bool>("lineFails");
    QTest::addColumn<int>("display");
    QTest::addColumn<QString>("testout");

    // The lowest int is what the test display saturates to in the "saturates" row.
    const int lowest = std::numeric_limits<int>::min();
    // Display points are 0 and 2000 throughout.
    QTest::newRow("denormal span: slope infinite") << "    0" << "1e-320" << "   20" << 20.0 << true << 9999
                                                    << "  9999";
    // -1e308 to 1e308 spans more than a double holds, so the line fails; the test display is then
    // 0.
    QTest::newRow("infinite span") << "-1e308" << "1e308" << "   20" << 20.0 << true << 0 << "     0";
    // Slope 2000 / 1e-6 = 2e9 fits a double, but the display at the range end, 2e9 × 20 = 4e10,
    // does not fit 32 bits. The line fails and the test display is clamped to 9999.
    QTest::newRow("maximum beyond 32 bits") << "    0" << " 1e-6" << "   20" << 20.0 << true << 9999 << "  9999";
    // A span of 0.000001 gives a slope near 2e9, so the offset 0 - 2e9 × 10 = -2e10 lies beyond 32
    // bits.
    QTest::newRow("offset beyond 32 bits") << "   10" << "10,000001" << "    0" << 20.0 << true << 0 << "     0";
    // Slope 100 × -1e300 saturates to the lowest int, and the six-position field keeps the tail
    // "483648" of "-2147483648".
    QTest::newRow("test display saturates") << "    0" << "   20" << "-1e300" << 20.0 << false << lowest
                                            << "483648";
    // With an input maximum of 0 the line still works: input 20 shows 2000, and the display at
    // maximum is 100 × 0 = 0.
    QTest::newRow("no device type yet") << "    0" << "   20" << "   20" << 0.0 << false << 2000 << "  2000";
}
// clang-format on

void TestDisplayPreview::extremeValues()
{
    QFETCH(QString, skalin1);
    QFETCH(QString, skalin2);
    QFETCH(QString, testin);
    QFETCH(double, inputMaximum);
    QFETCH(bool, lineFails);
    QFETCH(int, display);
    QFETCH(QString, testout);

    MeterConfiguration c = config_fixture::windowDefaults();
    c.skalin1 = skalin1;
    c.skalin2 = skalin2;
    c.testin1 = testin;
    // Setting inputMaximum after the defaults replaces the 20 that the device type "20 mA" gave.
    c.inputMaximum = inputMaximum;
    Feedback fb;
    RecomputePreview(c, fb);
    QCOMPARE(fb.memoLines.contains(noCalculationLine()), lineFails);
    QCOMPARE(c.testDisplayValue, display);
    QCOMPARE(c.testout1, testout);
    if (lineFails) {
        // Nothing beyond 32 bits was stored.
        QCOMPARE(c.displayAtZero, 0);
        QCOMPARE(c.displayAtMaximum, 0);
    } else {
        // The display points are 0 and 2000 in all rows, so the offset is 0 and the display at
        // maximum is the slope times the input maximum, e.g. 100 × 20 = 2000.
        QCOMPARE(c.displayAtMaximum, qint32(inputMaximum * 100));
    }
}

// QTEST_GUILESS_MAIN runs the class under a QCoreApplication; the include of the .moc file brings
// in the code moc generates for the Q_OBJECT class above.
QTEST_GUILESS_MAIN(TestDisplayPreview)
#include "test_display_preview.moc"
