/*
 * Checks MaskedField, a line edit limited by a mask kind and a count of positions. One table
 * compares typed keys with what text() and fieldText() read back, and another does the same for
 * texts the program sets through setFieldText or setRawText; further tests cover the limit on an
 * over-long raw text and the right alignment. Each case sets the mask before any text. text() is
 * the content as held, and fieldText() is that content left-padded with blanks up to the position
 * count.
 */
#include "gui/masked_field.h"

#include <QtTest>

using Kind = MaskedField::MaskKind;
// Registers the enum as a metatype so that QTest::addColumn<Kind> and QFETCH can carry it as a
// data column.
Q_DECLARE_METATYPE(MaskedField::MaskKind)

class TestMaskedField : public QObject {
    Q_OBJECT
private slots:
    void typing_data();
    void typing();
    void programTexts_data();
    void programTexts();
    void rawTextMayBeShortenedButNotLengthened();
    void layout();
};

// Each row gives the mask kind, the positions, a raw start text, the keys typed at its end, and
// the expected text() and fieldText().
void TestMaskedField::typing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("positions");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fieldText");

    // The start "    0" already fills five positions, so typing "5" at the end drops a leading
    // blank and gives "   05"; the key is not refused.
    QTest::newRow("blanks give way") << Kind::AnyCharacter << 5 << "    0"
                                     << "5"
                                     << "   05"
                                     << "   05";
    QTest::newRow("any: five at most") << Kind::AnyCharacter << 5 << ""
                                       << "abcdefg"
                                       << "abcde"
                                       << "abcde";
    QTest::newRow("any: comma and exponent") << Kind::AnyCharacter << 5 << ""
                                             << "-1e-3"
                                             << "-1e-3"
                                             << "-1e-3";
    QTest::newRow("short text reads with blanks") << Kind::AnyCharacter << 5 << ""
                                                  << "25"
                                                  << "25"
                                                  << "   25";
    QTest::newRow("digit: sign then digit") << Kind::DigitOrSignLastDigit << 5 << ""
                                            << "-5"
                                            << "-5"
                                            << "   -5";
    // Letters and the comma are refused and digits go through, so "1a2,b3" leaves "123", which
    // reads padded as "  123".
    QTest::newRow("digit: letters refused") << Kind::DigitOrSignLastDigit << 5 << ""
                                            << "1a2,b3"
                                            << "123"
                                            << "  123";
    QTest::newRow("digit: five at most") << Kind::DigitOrSignLastDigit << 5 << ""
                                         << "123456"
                                         << "12345"
                                         << "12345";
    // A sign alone is accepted as an entry still being typed, and it reads padded to five
    // positions.
    QTest::newRow("digit: lone sign is in progress") << Kind::DigitOrSignLastDigit << 5 << ""
                                                     << "-"
                                                     << "-"
                                                     << "    -";
    // With six positions "-12345" fills the field, so the trailing "+" is refused.
    QTest::newRow("six positions") << Kind::DigitOrSign << 6 << ""
                                   << "-12345+"
                                   << "-12345"
                                   << "-12345";
}

void TestMaskedField::typing()
{
    QFETCH(Kind, kind);
    QFETCH(int, positions);
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, fieldText);

    MaskedField f;
    f.setFieldMask(kind, positions);
    f.setRawText(start); // "" stands for a field the user has emptied
    // Puts the cursor after the start text without selecting it, so the typed keys append instead
    // of replacing.
    f.end(false);
    QTest::keyClicks(&f, keys);
    QCOMPARE(f.text(), text);
    QCOMPARE(f.fieldText(), fieldText);
}

// Every row uses the digit-or-sign mask; raw says whether the text goes in through setRawText or
// setFieldText.
void TestMaskedField::programTexts_data()
{
    QTest::addColumn<int>("positions");
    QTest::addColumn<QString>("set");
    QTest::addColumn<bool>("raw");
    QTest::addColumn<QString>("fieldText");

    // setFieldText pads a short text on the left up to the position count.
    QTest::newRow("padded") << 5 << "2000" << false << " 2000";
    QTest::newRow("empty") << 5 << "" << false << "     ";
    // A longer text keeps only its last five characters: "-0,001" has six, so the sign is cut off.
    QTest::newRow("cut to last five") << 5 << "-0,001" << false << "0,001";
    QTest::newRow("cut to last six") << 6 << "-10,000" << false << "10,000";
    // The raw text is held as given, so text() is "10" while fieldText() still pads it to "   10".
    QTest::newRow("raw short keeps no blanks, reads padded") << 5 << "10" << true << "   10";
    // A raw text longer than the positions is neither cut nor padded.
    QTest::newRow("raw long kept") << 5 << "  12345678" << true << "  12345678";
    // A raw text skips the digit filter, so letters stay in the field.
    QTest::newRow("raw letters in a digit field") << 5 << "abc" << true << "  abc";
}

void TestMaskedField::programTexts()
{
    QFETCH(int, positions);
    QFETCH(QString, set);
    QFETCH(bool, raw);
    QFETCH(QString, fieldText);

    MaskedField f;
    f.setFieldMask(Kind::DigitOrSignLastDigit, positions);
    if (raw)
        f.setRawText(set);
    else
        f.setFieldText(set);
    QCOMPARE(f.fieldText(), fieldText);
    // text() is checked only for raw rows, because setFieldText may cut or pad what it was given.
    if (raw)
        QCOMPARE(f.text(), set);
}

// Uses the default mask. The eight-character raw text is over its limit. Backspace may still
// shorten it, but "xy" is refused at seven characters. After selectAll the typed text replaces
// everything, and the mask cuts "123456" to its five positions.
void TestMaskedField::rawTextMayBeShortenedButNotLengthened()
{
    MaskedField f;
    f.setRawText(QStringLiteral("abcdefgh"));
    f.end(false);
    QTest::keyClick(&f, Qt::Key_Backspace);
    QCOMPARE(f.text(), QStringLiteral("abcdefg"));
    QTest::keyClicks(&f, QStringLiteral("xy"));
    QCOMPARE(f.text(), QStringLiteral("abcdefg"));
    f.selectAll();
    QTest::keyClicks(&f, QStringLiteral("123456"));
    QCOMPARE(f.text(), QStringLiteral("12345"));
}

void TestMaskedField::layout()
{
    MaskedField f;
    // Checks the right-alignment bit only, so other alignment flags may be set as well.
    QVERIFY(f.alignment() & Qt::AlignRight);
    QVERIFY(!f.isReadOnly());
}

QTEST_MAIN(TestMaskedField)
#include "test_masked_field.moc"
