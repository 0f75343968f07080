/*
 * Pins down, row by row, how DeviceParameterBlock turns a MeterConfiguration and two calibration
 * readings into sixteen 16-bit words, and how DecodeParameterBlock turns words back into field
 * texts, flags and a recomputed preview. Each encode test starts from a block filled with one
 * marker value, then checks which words changed and to what. ApplyOffsetReading and
 * ApplyGainReading store the calibration words and keep LastOffsetReading and LastGain, which the
 * threshold words then depend on. A final test runs encode then decode and expects the fields
 * back.
 */
#include "config/number_syntax.h"
#include "programming/device_parameter_block.h"

#include <QtTest>

namespace {

// Sets only the two display ends and the two threshold texts; every other field keeps its default.
MeterConfiguration configWith(qint32 atZero, qint32 atMaximum, const QString& on, const QString& off)
{
    MeterConfiguration c;
    c.displayAtZero = atZero;
    c.displayAtMaximum = atMaximum;
    c.relaisOn = on;
    c.relaisOff = off;
    return c;
}

// Fills all sixteen words with one marker, so a test can tell each word an operation wrote from
// one it left alone.
DeviceParameterBlock filledBlock(quint16 value)
{
    DeviceParameterBlock b;
    b.words.fill(value);
    return b;
}

} // namespace

// Lets CalibrationStep values sit in a QTest data column.
Q_DECLARE_METATYPE(CalibrationStep)

class TestDeviceParameterBlock : public QObject {
    Q_OBJECT
private slots:
    // Every number text in these rows writes its fraction with a comma, as in "-12,34".
    void initTestCase() { setDecimalSeparator(QLatin1Char(',')); }
    void cleanupTestCase() { resetDecimalSeparator(); }

    // InitializeParameterBlock overwrites all sixteen words, so nothing of the 0x5555 fill may
    // survive.
    void initialize()
    {
        DeviceParameterBlock b = filledBlock(0x5555);
        b.InitializeParameterBlock();
        const ParameterWords expected{0, 0, 8192, 2048, 128, 0, 8192, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        QCOMPARE(b.words, expected);
    }

    // Words 1 and 3-7: offset, span, flags, decimal point, converted thresholds.
    void encodeMeterWords_data()
    {
        // Word 1 is the negated display-at-zero as 16 bits: -500 gives 500, and 100 gives 0xFF9C.
        // Word 4 carries 128 for "+ / -" and 64 for gwinv, 192 for both and 0 for neither. Word 5
        // is the decimal point code.
        QTest::addColumn<int>("atZero");
        QTest::addColumn<int>("atMaximum");
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("polarity");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("lastOffset");
        QTest::addColumn<int>("lastGain");
        QTest::addColumn<QList<int>>("expected"); // words 1, 3, 4, 5, 6, 7

        // RelaisOff is " 1000" in every row; word 7 is given for it.
        QTest::newRow("worked example, no calibration")
            << -500 << 2000 << " 1000"
            << "+ / -"
            << "gwnorm" << 4 << 0 << 0 << QList<int>{500, 2561, 128, 4, 3248, 3248};
        // Against the first row, a gain of 8200 and an offset of -3 lower both thresholds from
        // 3248 to 3244, while words 1, 3 and 4 stay as they were.
        QTest::newRow("worked example, calibrated (8196 / gain, offset added)")
            << -500 << 2000 << " 1000"
            << "+ / -"
            << "gwnorm" << 1 << -3 << 8200 << QList<int>{500, 2561, 128, 1, 3244, 3244};
        // A negative LastGain leaves the thresholds exactly as with no calibration, 3248.
        QTest::newRow("negative gain skips the gain step")
            << -500 << 2000 << " 1000"
            << "+"
            << "gwinv" << 0 << 0 << -8192 << QList<int>{500, 2561, 64, 0, 3248, 3248};
        // With both display ends at 100, the span is 0 yet word 3 is 1. Word 7 for " 1000" exceeds
        // 16 bits and keeps only its low part, as the row writes out.
        QTest::newRow("span 0 gives 1, threshold wraps")
            << 100 << 100 << "  200"
            << "+"
            << "gwnorm" << 2 << 0 << 0 << QList<int>{0xFF9C, 1, 0, 2, 10240, (900 * 2048 + 2048) & 0xFFFF};
        QTest::newRow("span -1 gives 0, scale step skipped")
            << 0 << -1 << "  100"
            << "+ / -"
            << "gwinv" << 3 << 0 << 0 << QList<int>{0, 0, 192, 3, 2148, 3048};
        // Display falling from 2000 to 0: word 1 holds -2000 and word 3 holds -2046, both in
        // 16-bit form.
        QTest::newRow("falling scale -2046")
            << 2000 << 0 << " 1000"
            << "+ / -"
            << "gwnorm" << 4 << 0 << 0 << QList<int>{0xF830, 0xF802, 128, 4, 3049, 3049};
        // A display maximum of 40000 stops word 3 at 32767.
        QTest::newRow("upper clamp 32767") << 0 << 40000 << " 1000"
                                           << "+ / -"
                                           << "gwnorm" << 4 << 0 << 0 << QList<int>{0, 32767, 128, 4, 2111, 2111};
        // At -40000, word 3 stops at 0x8002, which is -32766 rather than -32767.
        QTest::newRow("lower clamp -32767 rounds to -32766")
            << 0 << -40000 << " 1000"
            << "+ / -"
            << "gwnorm" << 4 << 0 << 0 << QList<int>{0, 0x8002, 128, 4, 1985, 1985};
        // A RelaisOn of -3000 lands in word 6 as the 16-bit form 0xFC4A; word 7 for RelaisOff
        // keeps 3048.
        QTest::newRow("negative threshold rounds toward zero")
            << 0 << 2000 << "-3000"
            << "+ / -"
            << "gwnorm" << 4 << 0 << 0 << QList<int>{0, 2049, 128, 4, 0xFC4A, 3048};
        // In gwno mode, words 6 and 7 are 5000 and 4500, whatever the threshold texts say.
        QTest::newRow("gwno: 5000 and 4500") << -500 << 2000 << " 1000"
                                             << "+ / -"
                                             << "gwno" << 4 << 0 << 0 << QList<int>{500, 2561, 128, 4, 5000, 4500};
    }
    void encodeMeterWords()
    {
        QFETCH(int, atZero);
        QFETCH(int, atMaximum);
        QFETCH(QString, on);
        QFETCH(QString, polarity);
        QFETCH(QString, mode);
        QFETCH(int, code);
        QFETCH(int, lastOffset);
        QFETCH(int, lastGain);
        QFETCH(QList<int>, expected);

        // RelaisOff is " 1000" in every row, which fixes what word 7 is expected to be.
        MeterConfiguration c = configWith(atZero, atMaximum, on, QStringLiteral(" 1000"));
        c.polarity = polarityOfText(polarity);
        c.limitMode = limitModeOfText(mode);
        c.decimalPointCode = code;
        // The 0x7777 fill shows that encoding leaves the calibration and reserved words alone.
        // LastOffsetReading and LastGain are set directly, so each row picks them freely without
        // running a calibration.
        DeviceParameterBlock b = filledBlock(0x7777);
        b.LastOffsetReading = quint16(lastOffset);
        b.LastGain = lastGain;
        b.EncodeParameterBlock(c);

        // b[i] reads word i. The list follows the order of the expected column: 1, 3, 4, 5, 6, 7.
        const QList<int> got{b[1], b[3], b[4], b[5], b[6], b[7]};
        QCOMPARE(got, expected);
        // Calibration and reserved words stay, the block is marked configured.
        QCOMPARE(b[OffsetWord], quint16(0x7777));
        QCOMPARE(b[GainWord], quint16(0x7777));
        QCOMPARE(b[ReservedWord], quint16(0x7777));
        QCOMPARE(b[ConfiguredWord], quint16(1));
    }

    // Words 9-14: the user's own figures; a scaling text that is no number
    // silently ends the scaling words at that field.
    void encodeStoredWords_data()
    {
        QTest::addColumn<QStringList>("scaling"); // Skalin1, Skalin2, Skalout1, Skalout2
        QTest::addColumn<QList<int>>("expected"); // words 9-14

        // Marks words the encoder is expected to leave as they were filled.
        const int old = 0x7777;
        // An input text is stored as 10000 plus hundredths, so "-12,34" gives 8766 and "20" gives
        // 12000. An output text is stored as 10000 plus its value, with the fraction cut, so
        // "-1,7" gives 9998. Words 13 and 14 hold 11000 and 9000 for thresholds 1000 and -1000.
        QTest::newRow("all parse") << QStringList{"-12,34", "   20", " -1,7", " 2000"}
                                   << QList<int>{8766, 12000, 9998, 12000, 11000, 9000};
        // "0,005" is half a hundredth and rounds up to 10001, while "-0,005" rounds up to 10000.
        // "-0,9" on the output side cuts from 9999.1 to 9999.
        QTest::newRow("input rounds half up, display cuts")
            << QStringList{"0,005", "-0,005", "1999,9", "-0,9"} << QList<int>{10001, 10000, 11999, 9999, 11000, 9000};
        // "600" is 10000 plus 60000, which is 70000; it is kept as its low 16 bits, 4464.
        QTest::newRow("stored forms wrap")
            << QStringList{"  600", " -101", "60000", "-10001"} << QList<int>{4464, 65437, 4464, 65535, 11000, 9000};
        // Once Skalin1 fails, words 9 to 12 all keep 0x7777, but the threshold words are still
        // written.
        QTest::newRow("Skalin1 bad: nothing of 7/8")
            << QStringList{"  abc", "   20", "    0", " 2000"} << QList<int>{old, old, old, old, 11000, 9000};
        QTest::newRow("Skalin2 blank") << QStringList{"    4", "     ", "    0", " 2000"}
                                       << QList<int>{10400, old, old, old, 11000, 9000};
        QTest::newRow("Skalout1 bad") << QStringList{"    4", "   20", "    -", " 2000"}
                                      << QList<int>{10400, 12000, old, old, 11000, 9000};
        // "2.000" counts as no number, so only word 12 keeps its fill.
        QTest::newRow("Skalout2 bad") << QStringList{"    4", "   20", "    0", "2.000"}
                                      << QList<int>{10400, 12000, 10000, old, 11000, 9000};
        // Inputs far beyond 16 bits saturate to 0xFFFF and 0 instead of wrapping.
        QTest::newRow("huge input saturates") << QStringList{"1e300", "-1e300", "    0", " 2000"}
                                              << QList<int>{0xFFFF, 0x0000, 10000, 12000, 11000, 9000};
    }
    // Any of words 9 to 12 may stay unwritten, yet the block is still marked configured.
    void encodeStoredWords()
    {
        QFETCH(QStringList, scaling);
        QFETCH(QList<int>, expected);
        // Thresholds " 1000" and " -1000" give 11000 and 9000 in words 13 and 14 in every row.
        MeterConfiguration c = configWith(0, 2000, QStringLiteral(" 1000"), QStringLiteral(" -1000"));
        c.skalin1 = scaling[0];
        c.skalin2 = scaling[1];
        c.skalout1 = scaling[2];
        c.skalout2 = scaling[3];
        DeviceParameterBlock b = filledBlock(0x7777);
        b.EncodeParameterBlock(c);
        const QList<int> got{b[9], b[10], b[11], b[12], b[13], b[14]};
        QCOMPARE(got, expected);
        QCOMPARE(b[ConfiguredWord], quint16(1));
    }

    void thresholdNotIntegerThrows_data()
    {
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("off");
        QTest::addColumn<QList<int>>("newWords");
        // newWords lists the words written before the throw. A bad RelaisOn stops encoding after
        // words 1, 3, 4 and 5; a bad RelaisOff stops it after word 6 as well.
        QTest::newRow("RelaisOn") << "  1,5"
                                  << " 1000" << QList<int>{1, 3, 4, 5};
        QTest::newRow("RelaisOff") << " 1000"
                                   << "    -" << QList<int>{1, 3, 4, 5, 6};
        QTest::newRow("RelaisOn empty") << "     "
                                        << " 1000" << QList<int>{1, 3, 4, 5};
    }
    void thresholdNotIntegerThrows()
    {
        QFETCH(QString, on);
        QFETCH(QString, off);
        QFETCH(QList<int>, newWords);
        const quint16 old = 0x7777;
        MeterConfiguration c = configWith(-500, 2000, on, off);
        DeviceParameterBlock b = filledBlock(old);
        QVERIFY_THROWS_EXCEPTION(ConversionError, b.EncodeParameterBlock(c));
        // Walks all sixteen words: those in newWords must differ from the fill, and every other
        // word must still hold it.
        for (int i = 0; i < 16; ++i) {
            if (newWords.contains(i))
                QVERIFY2(b[i] != old, qPrintable(QString("word %1 not written").arg(i)));
            else
                QVERIFY2(b[i] == old, qPrintable(QString("word %1 written").arg(i)));
        }
    }

    void gainReading_data()
    {
        QTest::addColumn<qint64>("reading");
        QTest::addColumn<int>("lastGain");
        QTest::addColumn<int>("gainWord");
        // The rows fit 8192 times 2000 divided by the reading, plus 0.5, cut toward zero. A
        // reading of 3 gives 5461333.83, cut to 5461333; -2000 gives -8191.5, cut to -8191; 0
        // gives 1. LastGain keeps the full int, while the gain word keeps its low 16 bits, so
        // 65536 becomes 0.
        QTest::newRow("2000 is 1.0") << qint64(2000) << 8192 << 8192;
        QTest::newRow("0 gives 1") << qint64(0) << 1 << 1;
        QTest::newRow("250 wraps to 0") << qint64(250) << 65536 << 0;
        QTest::newRow("3: 0.5 added, fraction cut") << qint64(3) << 5461333 << (5461333 & 0xFFFF);
        QTest::newRow("negative rounds toward zero") << qint64(-2000) << -8191 << 0xE001;
        QTest::newRow("1 gives the largest gain") << qint64(1) << 16384000 << (16384000 & 0xFFFF);
        // A reading of 2 to the 40th gives a gain of 0.
        QTest::newRow("reading beyond 32 bits") << (qint64(1) << 40) << 0 << 0;
    }
    // ApplyGainReading also encodes the configuration, which the configured word shows.
    void gainReading()
    {
        QFETCH(qint64, reading);
        QFETCH(int, lastGain);
        QFETCH(int, gainWord);
        MeterConfiguration c = configWith(-500, 2000, QStringLiteral(" 1000"), QStringLiteral(" 1000"));
        DeviceParameterBlock b = filledBlock(0x7777);
        // The offset is applied first; the gain step must leave that word at 0xFFFD.
        b.ApplyOffsetReading(-3);
        b.ApplyGainReading(reading, c);
        QCOMPARE(b.LastGain, lastGain);
        QCOMPARE(int(b[GainWord]), gainWord);
        QCOMPARE(b[OffsetWord], quint16(0xFFFD));
        QCOMPARE(b[ConfiguredWord], quint16(1)); // the configuration was encoded
        QCOMPARE(b[ReservedWord], quint16(0x7777));
    }

    // The readings whose word fits its 16 bits, at their limits and around
    // them: a reading that fits gives the words it always gave; the others
    // are outside fittingReadings.
    void readingLimits_data()
    {
        QTest::addColumn<CalibrationStep>("step");
        QTest::addColumn<qint64>("reading");
        QTest::addColumn<int>("word"); // OffsetWord or GainWord; -1: refused
        const auto offset = CalibrationStep::Offset;
        const auto gain = CalibrationStep::Gain;
        // Offset readings fit from -32768 to 32767 and are stored in their 16-bit two's-complement
        // form.
        QTest::newRow("offset least") << offset << qint64(-32768) << 0x8000;
        QTest::newRow("offset -1") << offset << qint64(-1) << 0xFFFF;
        QTest::newRow("offset 0") << offset << qint64(0) << 0;
        QTest::newRow("offset greatest") << offset << qint64(32767) << 0x7FFF;
        QTest::newRow("offset below") << offset << qint64(-32769) << -1;
        QTest::newRow("offset above") << offset << qint64(32768) << -1;
        QTest::newRow("offset 70000") << offset << qint64(70000) << -1;
        QTest::newRow("offset least 64-bit") << offset << std::numeric_limits<qint64>::min() << -1;
        // Gain readings fit from 251 upward. 251 gives 65275, 32768000 gives 1, and anything
        // larger, up to the 64-bit maximum, gives 0.
        QTest::newRow("gain least") << gain << qint64(251) << 65275;
        QTest::newRow("gain 252") << gain << qint64(252) << 65016;
        QTest::newRow("gain 1984") << gain << qint64(1984) << 8258;
        QTest::newRow("gain 2000") << gain << qint64(2000) << 8192;
        QTest::newRow("gain 9999") << gain << qint64(9999) << 1639;
        QTest::newRow("gain last of 1") << gain << qint64(32768000) << 1;
        QTest::newRow("gain beyond it") << gain << qint64(32768001) << 0;
        QTest::newRow("gain greatest 64-bit") << gain << std::numeric_limits<qint64>::max() << 0;
        // 250 and below, 0 and every negative reading are outside fittingReadings.
        QTest::newRow("gain 250 would wrap") << gain << qint64(250) << -1;
        QTest::newRow("gain 198") << gain << qint64(198) << -1;
        QTest::newRow("gain 1") << gain << qint64(1) << -1;
        QTest::newRow("gain 0") << gain << qint64(0) << -1;
        QTest::newRow("gain -1") << gain << qint64(-1) << -1;
        QTest::newRow("gain -1984") << gain << qint64(-1984) << -1;
        QTest::newRow("gain least 64-bit") << gain << std::numeric_limits<qint64>::min() << -1;
    }
    // Checks fittingReadings against each row. For readings that fit, it also checks the stored
    // word.
    void readingLimits()
    {
        QFETCH(CalibrationStep, step);
        QFETCH(qint64, reading);
        QFETCH(int, word);
        // A reading is in fittingReadings exactly when its row expects a word.
        QCOMPARE(fittingReadings(step).contains(reading), word >= 0);
        if (word < 0)
            return;
        DeviceParameterBlock b = filledBlock(0x7777);
        if (step == CalibrationStep::Offset) {
            b.ApplyOffsetReading(reading);
            QCOMPARE(int(b[OffsetWord]), word);
            QCOMPARE(int(b.LastOffsetReading), word);
        } else {
            // Gain rows first apply the same offset and configuration that gainReading uses.
            b.ApplyOffsetReading(-3);
            b.ApplyGainReading(reading, configWith(-500, 2000, QStringLiteral(" 1000"), QStringLiteral(" 1000")));
            QCOMPARE(int(b[GainWord]), word);
            QCOMPARE(b.LastGain, word); // the full value fits the word
        }
    }

    // Outside fittingReadings, the offset word still takes the low 16 bits: 70000 minus 65536 is
    // 4464.
    void offsetReadingKeepsLow16Bits()
    {
        DeviceParameterBlock b;
        b.ApplyOffsetReading(70000);
        QCOMPARE(b.LastOffsetReading, quint16(4464));
        QCOMPARE(b[OffsetWord], quint16(4464));
        b.ApplyOffsetReading(-1);
        QCOMPARE(b[OffsetWord], quint16(0xFFFF));
    }

    // Infinity saturates to 0xFFFF, and minus infinity and NaN give 0. A finite negative wraps
    // after rounding toward zero, so -2.7 ends at 0xFFFE, that is -2, and -0.3 at 0.
    void roundingSaturates()
    {
        QCOMPARE(roundToWord(std::numeric_limits<double>::infinity()), quint16(0xFFFF));
        QCOMPARE(roundToWord(-std::numeric_limits<double>::infinity()), quint16(0));
        QCOMPARE(roundToWord(std::numeric_limits<double>::quiet_NaN()), quint16(0));
        QCOMPARE(roundToWord(-2.7), quint16(0xFFFE));
        QCOMPARE(roundToWord(-0.3), quint16(0));
        // The least 64-bit reading gives a gain of 0.
        QCOMPARE(GainFromReading(std::numeric_limits<qint64>::min()), 0);
    }

    void decode_data()
    {
        QTest::addColumn<QList<int>>("words");   // 4, 5, 6, 9, 10, 11, 12, 13, 14
        QTest::addColumn<QStringList>("fields"); // Skalin1, Skalin2, Skalout1, Skalout2, RelaisOn, RelaisOff
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("polarity");
        QTest::addColumn<QString>("mode");

        // Stored forms go back the other way. 10400 becomes Skalin1 "4", 12000 in word 12 becomes
        // Skalout2 "2000", and 11000 and 10500 become thresholds "1000" and "500". Code 2 selects
        // button 2.
        QTest::newRow("typical") << QList<int>{128, 2, 3248, 10400, 12000, 10000, 12000, 11000, 10500}
                                 << QStringList{"    4", "   20", "    0", " 2000", " 1000", "  500"} << 2 << 2
                                 << "+ / -"
                                 << "gwnorm";
        // 8766 decodes to "-12,34", six characters, and only the last five are kept. Word 5 of
        // 0x0103 gives code 3 from its low byte.
        QTest::newRow("-12.34 keeps its last five characters")
            << QList<int>{64, 0x0103, 3248, 8766, 10050, 9000, 11999, 9000, 9001}
            << QStringList{"12,34", "  0,5", "-1000", " 1999", "-1000", " -999"} << 3 << 3 << "+"
            << "gwinv";
        // 0x8000 is 22768 above 10000. Output fields read "22768"; input fields give 227,68, cut
        // to its last five characters, "27,68".
        QTest::newRow("0x8000 patterns") << QList<int>{0x8000, 0x8000, 0x8000, 0x8000, 0x8000,
                                                       0x8000, 0x8000, 0x8000, 0x8000}
                                         << QStringList{"27,68", "27,68", "22768", "22768", "22768", "22768"} << 0 << 0
                                         << "+"
                                         << "gwnorm";
        // Zero words give -10000 on the output side, cut to its last five characters, "10000".
        // Input fields give "-100".
        QTest::newRow("zero words") << QList<int>{0, 4, 0, 0, 0, 0, 0, 0, 0}
                                    << QStringList{" -100", " -100", "10000", "10000", "10000", "10000"} << 4 << 4
                                    << "+"
                                    << "gwnorm";
        // Code 7 is kept, but no decimal button matches it, so checkedDecimalButton becomes -1.
        QTest::newRow("code above 4: no button")
            << QList<int>{128, 7, 3248, 10400, 12000, 10000, 12000, 11000, 10500}
            << QStringList{"    4", "   20", "    0", " 2000", " 1000", "  500"} << 7 << -1 << "+ / -"
            << "gwnorm";
        // Word 6 of 5000 decodes as gwno even with bit 6 of word 4 set.
        QTest::newRow("5000 is gwno whatever bit 6")
            << QList<int>{192, 4, 5000, 10400, 12000, 10000, 12000, 11000, 10500}
            << QStringList{"    4", "   20", "    0", " 2000", " 1000", "  500"} << 4 << 4 << "+ / -"
            << "gwno";
    }
    void decode()
    {
        QFETCH(QList<int>, words);
        QFETCH(QStringList, fields);
        QFETCH(int, code);
        QFETCH(int, button);
        QFETCH(QString, polarity);
        QFETCH(QString, mode);

        ParameterWords r{};
        r.fill(0x1234); // words not read back
        const int numbers[] = {4, 5, 6, 9, 10, 11, 12, 13, 14};
        for (int i = 0; i < 9; ++i)
            r[std::size_t(numbers[i])] = quint16(words[i]);

        MeterConfiguration c;
        // Preset fields show what decoding touches. The preset button 2 must be replaced, and
        // inputMaximum 20 must be kept, since the words do not carry it.
        c.selectRangeIndex = 1;
        c.inputMaximum = 20;
        c.unitText = QStringLiteral("mA ");
        c.checkedDecimalButton = 2;
        Feedback fb;
        DecodeParameterBlock(r, c, fb);

        QCOMPARE((QStringList{c.skalin1, c.skalin2, c.skalout1, c.skalout2, c.relaisOn, c.relaisOff}), fields);
        QCOMPARE(c.decimalPointCode, code);
        QCOMPARE(c.checkedDecimalButton, button);
        QCOMPARE(polarityText(c.polarity), polarity);
        QCOMPARE(limitModeText(c.limitMode), mode);
        // The limit picture follows the decoded mode.
        const LimitPicture picture = mode == "gwno"    ? LimitPicture::Gwno
                                     : mode == "gwinv" ? LimitPicture::Gwinv
                                                       : LimitPicture::Gwnorm;
        QCOMPARE(c.limitPicture, picture);
        QCOMPARE(c.inputMaximum, 20.0); // the device type is not read back
    }

    // The preview ran on the new fields.
    void decodeRecomputesPreview()
    {
        // Scaling 4 to 20 onto 0 to 2000 extends to -500 at input 0 and 2000 at the input maximum
        // 20. Test input 12 then shows 1000, and with both thresholds at 1000 the contact is
        // closed.
        ParameterWords r{0, 0, 8192, 2048, 128, 4, 8192, 0, 0, 10400, 12000, 10000, 12000, 11000, 11000, 1};
        MeterConfiguration c;
        c.inputMaximum = 20;
        c.testin1 = QStringLiteral("   12");
        Feedback fb;
        DecodeParameterBlock(r, c, fb);
        QCOMPARE(c.displayAtZero, -500);
        QCOMPARE(c.displayAtMaximum, 2000);
        QCOMPARE(c.testDisplayValue, 1000);
        QCOMPARE(c.testout1, QStringLiteral("  1000"));
        QCOMPARE(c.contactPicture, ContactPicture::Closed);
    }

    // What the wizard writes is what a later read brings back into the window.
    void encodeDecodeRoundTrip()
    {
        // Scaling fields with a negative output and a fraction, and gwinv with plain "+", all have
        // to survive the trip.
        MeterConfiguration c;
        c.inputMaximum = 20;
        c.skalin1 = QStringLiteral("  4,5");
        c.skalout1 = QStringLiteral(" -250");
        c.skalin2 = QStringLiteral("   20");
        c.skalout2 = QStringLiteral(" 1800");
        c.relaisOn = QStringLiteral("  700");
        c.relaisOff = QStringLiteral("  900");
        c.limitMode = LimitMode::Gwinv;
        c.polarity = Polarity::Positive;
        c.decimalPointCode = 1;
        Feedback fb;
        // Fills displayAtZero and displayAtMaximum from the scaling fields. The meter words are
        // encoded from these values, and the last check compares them.
        RecomputePreview(c, fb);

        DeviceParameterBlock b;
        b.InitializeParameterBlock();
        // Encodes onto initialized words, as a fresh block would be, so all sixteen words have
        // defined values before decoding.
        b.EncodeParameterBlock(c);

        MeterConfiguration back;
        back.inputMaximum = 20;
        Feedback fb2;
        DecodeParameterBlock(b.words, back, fb2);
        QCOMPARE(back.skalin1, c.skalin1);
        QCOMPARE(back.skalout1, c.skalout1);
        QCOMPARE(back.skalin2, c.skalin2);
        QCOMPARE(back.skalout2, c.skalout2);
        QCOMPARE(back.relaisOn, c.relaisOn);
        QCOMPARE(back.relaisOff, c.relaisOff);
        QCOMPARE(back.limitMode, c.limitMode);
        QCOMPARE(back.polarity, c.polarity);
        QCOMPARE(back.decimalPointCode, 1);
        // Code 1 selects button 1 again after the round trip.
        QCOMPARE(back.checkedDecimalButton, 1);
        QCOMPARE(back.displayAtZero, c.displayAtZero);
    }
};

QTEST_GUILESS_MAIN(TestDeviceParameterBlock)
#include "test_device_parameter_block.moc"
