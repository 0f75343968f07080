// The parameter block on whatever a settings file, the preview or a meter can
// hand it: encoding takes any field texts and preview values, calibration any
// reading, decoding any sixteen words, without undefined behaviour (the
// sanitizer build runs this too).
#include "config/meter_configuration.h"
#include "config/number_syntax.h"
#include "programming/device_parameter_block.h"

#include <QRandomGenerator>
#include <QtTest>

#include <limits>

// Feeds the parameter block random mixes of edge-case inputs from fixed seeds, so a failing round
// comes back the same on every run.
class TestBlockHostileInputs : public QObject {
    Q_OBJECT
private slots:
    void encodingTakesAnyConfiguration()
    {
        // Blank, sign-only, huge, tiny, 32-bit limit, comma-fraction and non-numeric texts; every
        // scaling and threshold field draws from this one list.
        const QStringList texts = {"",        "-",          "0",           "   20", "1e300", "-1e300",
                                   "1e-320",  "2147483647", "-2147483648", "99999", "-9999", "655,35",
                                   "-100,01", "abc",        "1,5",         "1e400"};
        const QList<qint32> values = {
            0, 1, -1, 2000, -500, std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min()};
        // Readings out to the 64-bit limits, including ones far beyond 16 bits.
        const QList<qint64> readings = {
            0, 1, -1, 250, 2000, 65535, -32768, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
        QRandomGenerator random(4824);
        // Draws one element of any of the three lists, uniformly.
        auto pick = [&](const auto& list) { return list.at(random.bounded(int(list.size()))); };

        int encoded = 0;
        for (int round = 0; round < 3000; ++round) {
            MeterConfiguration c;
            c.skalin1 = pick(texts);
            c.skalin2 = pick(texts);
            c.skalout1 = pick(texts);
            c.skalout2 = pick(texts);
            c.relaisOn = pick(texts);
            c.relaisOff = pick(texts);
            c.displayAtZero = pick(values);
            c.displayAtMaximum = pick(values);
            // About one round in three takes Gwno; the rest take Gwinv.
            c.limitMode = random.bounded(3) == 0 ? LimitMode::Gwno : LimitMode::Gwinv;
            // Codes from -3 to 299, so both negative codes and codes beyond one byte are tried.
            c.decimalPointCode = random.bounded(-3, 300);
            DeviceParameterBlock block;
            block.InitializeParameterBlock();
            // A ConversionError is an accepted outcome for bad input. Any other exception leaves
            // the loop and fails the test.
            try {
                block.ApplyOffsetReading(pick(readings));
                block.ApplyGainReading(pick(readings), c);
                block.EncodeParameterBlock(c);
                ++encoded;
                // Every encode that completes sets word 15 to 1.
                QCOMPARE(block.words[15], quint16(1));
            } catch (const ConversionError& e) {
                QVERIFY(!e.message().isEmpty());
            }
        }
        // At least 100 of the 3000 rounds must encode without throwing, so the check after
        // EncodeParameterBlock really runs.
        QVERIFY(encoded > 100);
    }

    void decodingTakesAnyWords()
    {
        QRandomGenerator random(48);
        for (int round = 0; round < 3000; ++round) {
            ParameterWords words;
            for (quint16& w : words)
                w = quint16(round < 3 ? (round == 0 ? 0 : round == 1 ? 0xFFFF : 0x8000) : random.bounded(0x10000));
            MeterConfiguration c;
            // The same input maximum the other decoding tests give.
            c.inputMaximum = 20;
            Feedback fb;
            DecodeParameterBlock(words, c, fb); // the texts it writes always parse
            for (const QString& t : {c.skalin1, c.skalin2, c.skalout1, c.skalout2, c.relaisOn, c.relaisOff})
                QVERIFY2(t.size() <= FieldPositions, qPrintable(t));
            // The decimal point code is the low byte of word 5, whatever its high byte holds.
            QCOMPARE(c.decimalPointCode, int(words[5] & 0xFF));
            // The preview output text always has the full output width, whatever the words were.
            QCOMPARE(c.testout1.size(), OutputFieldPositions);
        }
    }
};

QTEST_GUILESS_MAIN(TestBlockHostileInputs)
#include "test_block_hostile_inputs.moc"
