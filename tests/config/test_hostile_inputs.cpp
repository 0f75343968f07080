// Every rule and the preview on texts a settings file or a device read can
// leave in the fields: whatever the mix, a rule either finishes or stops with
// a ConversionError, never with undefined behaviour (the sanitizer build runs
// this too), and what it writes always fits the field.
#include "config/meter_configuration.h"
#include "config/number_syntax.h"

#include <QRandomGenerator>
#include <QtTest>

#include <functional>
#include <limits>

namespace {

// Built once as a function-local static and returned by reference, so every round draws from the
// same list without copying it. Besides empty, blank and malformed texts, it holds values at and
// just past the double and the 32- and 64-bit integer limits, denormals, both separators, a
// 300-digit and a 5000-blank text, non-ASCII characters and a lone NUL.
const QStringList& nastyTexts()
{
    static const QStringList texts = {"",
                                      "     ",
                                      "-",
                                      "+",
                                      "0",
                                      "   20",
                                      "-0",
                                      "1e300",
                                      "-1e300",
                                      "1e-320",
                                      "-1e-320",
                                      "1e400",
                                      "-1e400",
                                      "inf",
                                      "nan",
                                      "NaN",
                                      "2147483647",
                                      "2147483648",
                                      "-2147483649",
                                      "9223372036854775807",
                                      "99999999999999999999",
                                      "1,5",
                                      "1.5",
                                      "1,",
                                      ",5",
                                      "E5",
                                      "1e",
                                      "abc",
                                      "12,34",
                                      "-9999",
                                      "10000",
                                      "-1999",
                                      "0,000001",
                                      "1,79769313486231E308",
                                      "4,9E-324",
                                      QString(300, QLatin1Char('9')),
                                      QString(5000, QLatin1Char(' ')),
                                      QStringLiteral("\u00e4\u20ac"),
                                      QString(QChar(0)),
                                      "1e+308",
                                      "-1e-5"};
    return texts;
}

using Rule = std::function<void(MeterConfiguration&, Feedback&)>;

// Each name does two jobs: it labels failure messages, and its "Exit" suffix selects the field
// checked after the rule. ApplyDeviceType and DPClick are wrapped in lambdas to fit the Rule
// signature, and DPClick always gets 2 and true.
const QList<QPair<const char*, Rule>>& rules()
{
    static const QList<QPair<const char*, Rule>> all = {
        {"Skalin1Exit", Skalin1Exit},
        {"Skalin2Exit", Skalin2Exit},
        {"Testin1Exit", Testin1Exit},
        {"Skalout1Exit", Skalout1Exit},
        {"Skalout2Exit", Skalout2Exit},
        {"RelaisOnExit", RelaisOnExit},
        {"RelaisOffExit", RelaisOffExit},
        {"GrenzwertartClick", GrenzwertartClick},
        {"polaritaetClick", polaritaetClick},
        {"RecomputePreview", RecomputePreview},
        {"ApplyDeviceType", [](MeterConfiguration& c, Feedback&) { ApplyDeviceType(c); }},
        {"DPClick", [](MeterConfiguration& c, Feedback& fb) { DPClick(c, 2, true, fb); }},
    };
    return all;
}

} // namespace

class TestHostileInputs : public QObject {
    Q_OBJECT
private slots:
    // Runs after each data row, so the separator set for one row cannot leak into the next row or
    // into another test.
    void cleanup() { resetDecimalSeparator(); }

    // The whole mix runs once under each separator, because the same text parses differently under
    // each. For example, "1.5" is refused while the separator is a comma.
    void randomMixesNeverBreakARule_data()
    {
        QTest::addColumn<QChar>("separator");
        QTest::newRow("comma") << QChar(',');
        QTest::newRow("point") << QChar('.');
    }

    void randomMixesNeverBreakARule()
    {
        QFETCH(QChar, separator);
        setDecimalSeparator(separator);
        // The fixed seed makes all 3000 rounds draw the same sequence on every run, so a failing
        // round comes back on a rerun.
        QRandomGenerator random(4824);
        const QStringList& texts = nastyTexts();
        // Besides 0 to 4, the codes include -1, 5, 99 and both int extremes, so a rule is also fed
        // codes outside that run.
        const QList<int> codes = {
            0, 1, 2, 3, 4, -1, 5, 99, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
        // The empty and the upper-case entries feed limitModeOfText texts that differ from the
        // lower-case ones.
        const QStringList modes = {"gwnorm", "gwinv", "gwno", "", "GWNORM"};
        const QList<double> maxima = {0, 1, 10, 20, 50, 100};
        // bounded(n) returns a value in [0, n), so the index is always valid for these non-empty
        // lists.
        auto pick = [&](const QStringList& list) { return list.at(random.bounded(int(list.size()))); };

        int finished = 0;
        int stopped = 0;
        for (int round = 0; round < 3000; ++round) {
            MeterConfiguration c;
            c.skalin1 = pick(texts);
            c.skalin2 = pick(texts);
            c.skalout1 = pick(texts);
            c.skalout2 = pick(texts);
            c.testin1 = pick(texts);
            c.relaisOn = pick(texts);
            c.relaisOff = pick(texts);
            c.inputMaximum = maxima.at(random.bounded(int(maxima.size())));
            c.decimalPointCode = codes.at(random.bounded(int(codes.size())));
            c.limitMode = limitModeOfText(pick(modes));
            c.polarity = random.bounded(2) ? Polarity::Positive : Polarity::Bipolar;
            // bounded(-2, 8) excludes its upper bound, so the index runs from -2 to 7, negative
            // values included.
            c.selectRangeIndex = random.bounded(-2, 8);

            // Each round applies one rule chosen at random to the freshly randomised
            // configuration.
            const auto& [name, rule] = rules().at(random.bounded(int(rules().size())));
            // The copy taken before the rule runs lets the check below tell whether the rule
            // changed testout1.
            const MeterConfiguration before = c;
            Feedback fb;
            // A ConversionError counts as a stop and must carry a message. The continue then skips
            // the field checks, which apply only to rules that finished.
            try {
                rule(c, fb);
                ++finished;
            } catch (const ConversionError& e) {
                QVERIFY2(!e.message().isEmpty(), name);
                ++stopped;
                continue;
            }
            // A field an exit rule leaves holds a text of its five positions.
            const QString ruleName = QString::fromLatin1(name);
            if (ruleName.endsWith(QLatin1String("Exit"))) {
                // Dropping the four letters of "Exit" gives the field name, e.g. "RelaisOnExit"
                // becomes "RelaisOn".
                const QString field = ruleName.left(ruleName.size() - 4);
                // The last branch covers RelaisOffExit, the only Exit rule in the list that the
                // earlier branches do not name.
                const QString text = field == "Skalin1"    ? c.skalin1
                                     : field == "Skalin2"  ? c.skalin2
                                     : field == "Testin1"  ? c.testin1
                                     : field == "Skalout1" ? c.skalout1
                                     : field == "Skalout2" ? c.skalout2
                                     : field == "RelaisOn" ? c.relaisOn
                                                           : c.relaisOff;
                // The text is printed between quotes so that leading or trailing blanks show up in
                // the failure message.
                QVERIFY2(text.size() == FieldPositions, qPrintable(ruleName + ": '" + text + "'"));
            }
            // A preview that ran to its end leaves six positions in Testout1
            // and a clamped display.
            if (c.testout1 != before.testout1 || ruleName == "RecomputePreview") {
                QVERIFY2(c.testout1.size() == OutputFieldPositions, qPrintable(ruleName + ": '" + c.testout1 + "'"));
                // Only the upper bound of the display value is checked here.
                QVERIFY(c.testDisplayValue <= 9999);
            }
            // Beeps must not go negative, and a single rule must leave fewer than 20 memo lines.
            QVERIFY(fb.beeps >= 0 && fb.memoLines.size() < 20);
        }
        // The mix exercises both outcomes.
        QVERIFY(finished > 100);
        QVERIFY(stopped > 100);
    }

    // Every pair of count and code is tried, the extremes of qint64, qint32 and int included, and
    // each result must stay shorter than 64 characters.
    void formatDisplayTextTakesAnyCountAndCode()
    {
        const QList<qint64> counts = {0,
                                      5,
                                      -5,
                                      9999,
                                      -1999,
                                      std::numeric_limits<qint64>::max(),
                                      std::numeric_limits<qint64>::min(),
                                      std::numeric_limits<qint32>::min()};
        const QList<int> codes = {
            0, 1, 2, 3, 4, -1, 5, 1000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
        for (qint64 n : counts)
            for (int code : codes)
                QVERIFY(FormatDisplayText(n, code).size() < 64);
        // The magnitude of the lowest qint64 does not fit in qint64. With code 4 the expected text
        // is the full minus sign and all 19 digits, with no separator inserted.
        QCOMPARE(FormatDisplayText(std::numeric_limits<qint64>::min(), 4), QStringLiteral("-9223372036854775808"));
    }
};

// Builds a main with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestHostileInputs)
#include "test_hostile_inputs.moc"
