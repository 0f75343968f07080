// The characteristic curve's points come from the display preview: the
// scaling line, its rounding, the upper clamp and the polarity rule.
#include "config/number_syntax.h"
#include "config/program_language.h"
#include "config/setting_rows.h"
#include "report/characteristic_curve.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QtTest>

namespace {

// Device type 20 mA, 4..20 mA shown as 0..1000 (code 1), relay ON 800, OFF 750.
MeterConfiguration unitConfiguration()
{
    MeterConfiguration c;
    c.selectRangeIndex = 1;
    c.inputMaximum = 20;
    c.unitText = QStringLiteral("mA ");
    c.decimalPointCode = 1;
    c.checkedDecimalButton = 1;
    c.skalin1 = QStringLiteral("    4");
    c.skalout1 = QStringLiteral("    0");
    c.skalin2 = QStringLiteral("   20");
    c.skalout2 = QStringLiteral(" 1000");
    c.testin1 = QStringLiteral("   12");
    c.relaisOn = QStringLiteral("  800");
    c.relaisOff = QStringLiteral("  750");
    c.limitMode = LimitMode::Gwnorm;
    c.polarity = Polarity::Bipolar;
    return c;
}

// The display of the curve at an input that is one of its steps.
std::optional<qint32> displayAt(const CharacteristicCurve& curve, double input)
{
    for (const CurvePoint& p : curve.points)
        if (qAbs(p.input - input) < 1e-9)
            return p.display;
    return std::nullopt;
}

} // namespace

class TestCharacteristicCurve : public QObject {
    Q_OBJECT
private slots:
    // Each test function starts with a comma as decimal separator, which the expected texts such
    // as "80,0" and "100,0" rely on; cleanup restores the default so the setting does not carry
    // into the next function.
    void init() { setDecimalSeparator(QLatin1Char(',')); }
    void cleanup() { resetDecimalSeparator(); }

    // Rows with skalin2 16 → 9000 raise the slope to 9000 / 12 = 750 per mA: input 20 gives (20 -
    // 4) × 750 = 12000, clamped to 9999; 17.3 gives 13.3 × 750 = 9975, just under the clamp; 16 is
    // the scaling point itself and stays 9000.
    void pointsFollowThePreview_data()
    {
        QTest::addColumn<QString>("skalin2");
        QTest::addColumn<QString>("skalout2");
        QTest::addColumn<Polarity>("polarity");
        QTest::addColumn<double>("input");
        QTest::addColumn<int>("display");
        // clang-format off
        QTest::newRow("below the first point")   << "   20" << " 1000" << Polarity::Bipolar  << 0.0  << -250;
        // With the default scale of 1000 / 16 = 62.5 per mA, input 0 lies 4 mA below the first
        // point and shows 4 × 62.5 = 250 below 0, and 12 mA lies halfway and shows 500. Positive
        // polarity turns that -250 into 0 but leaves 8 mA at 4 × 62.5 = 250.
        QTest::newRow("first point")             << "   20" << " 1000" << Polarity::Bipolar  << 4.0  << 0;
        QTest::newRow("middle")                  << "   20" << " 1000" << Polarity::Bipolar  << 12.0 << 500;
        QTest::newRow("second point")            << "   20" << " 1000" << Polarity::Bipolar  << 20.0 << 1000;
        QTest::newRow("polarity + holds at 0")   << "   20" << " 1000" << Polarity::Positive << 0.0  << 0;
        QTest::newRow("polarity + above 0")      << "   20" << " 1000" << Polarity::Positive << 8.0  << 250;
        QTest::newRow("clipped at 9999")         << "   16" << " 9000" << Polarity::Bipolar  << 20.0 << 9999;
        QTest::newRow("just below the clamp")    << "   16" << " 9000" << Polarity::Bipolar  << 17.3 << 9975;
        QTest::newRow("second point, clamping")  << "   16" << " 9000" << Polarity::Bipolar  << 16.0 << 9000;
        // clang-format on
    }
    void pointsFollowThePreview()
    {
        QFETCH(QString, skalin2);
        QFETCH(QString, skalout2);
        QFETCH(Polarity, polarity);
        QFETCH(double, input);
        QFETCH(int, display);
        MeterConfiguration c = unitConfiguration();
        c.skalin2 = skalin2;
        c.skalout2 = skalout2;
        c.polarity = polarity;
        const CharacteristicCurve curve = computeCharacteristicCurve(c);
        // Only the scaling and the polarity vary, so every row must be calculable over the same
        // input range, 0 to the inputMaximum of 20. It must also have CurveSteps + 1 points,
        // counting both ends.
        QVERIFY(curve.calculable);
        QCOMPARE(curve.inputFrom, 0.0);
        QCOMPARE(curve.inputTo, 20.0);
        QCOMPARE(curve.points.size(), CurveSteps + 1);
        // displayAt matches inputs within 1e-9, so each row's input must lie on the curve's step
        // grid; any other input gives nullopt and this comparison fails.
        QCOMPARE(displayAt(curve, input), std::optional<qint32>(display));
    }

    void theExampleUnit()
    {
        const CharacteristicCurve curve = computeCharacteristicCurve(unitConfiguration());
        // The unit text "mA " comes back trimmed, and the test point is the scaling line evaluated
        // at 12 mA.
        QCOMPARE(curve.unit, QStringLiteral("mA"));
        QCOMPARE(curve.scaling1, (CurvePoint{4, 0}));
        QCOMPARE(curve.scaling2, (CurvePoint{20, 1000}));
        QCOMPARE(curve.test, (CurvePoint{12, 500}));
        QCOMPARE(curve.limitOn, 800);
        QCOMPARE(curve.limitOff, 750);
        // The default scale stays between -250 and 1000, with bipolar polarity, so no clamp, no
        // zero hold and no lower-limit mark is expected.
        QVERIFY(!curve.clipsAtMaximum);
        QVERIFY(!curve.heldAtZero);
        QVERIFY(!curve.belowDisplayMinimum);
        // The curve never falls: a rising scale.
        for (qsizetype i = 1; i < curve.points.size(); ++i)
            QVERIFY(curve.points[i].display >= curve.points[i - 1].display);
    }

    void limitsAreMarked()
    {
        MeterConfiguration c = unitConfiguration();
        // The default scale reaches only 1000 at 20 mA. The steeper 16 → 9000 scale reaches 12000
        // there and so clips.
        QVERIFY(!computeCharacteristicCurve(c).clipsAtMaximum);
        c.skalin2 = QStringLiteral("   16");
        c.skalout2 = QStringLiteral(" 9000");
        QVERIFY(computeCharacteristicCurve(c).clipsAtMaximum);
        c = unitConfiguration();
        c.polarity = Polarity::Positive;
        // Positive polarity holds the negative stretch below 4 mA at zero.
        QVERIFY(computeCharacteristicCurve(c).heldAtZero);
        c = unitConfiguration();
        // A first display point of -3000 makes the slope (1000 + 3000) / 16 = 250 per mA, so input
        // 0 shows -3000 - 4 × 250 = -4000, which the curve must flag.
        c.skalout1 = QStringLiteral("-3000");
        QVERIFY(computeCharacteristicCurve(c).belowDisplayMinimum);
    }

    // Thresholds given in the wrong order are shown as the preview repairs them.
    void thresholdsInThePreviewsOrder()
    {
        MeterConfiguration c = unitConfiguration();
        c.relaisOn = QStringLiteral("  700");
        c.relaisOff = QStringLiteral("  900");
        const CharacteristicCurve curve = computeCharacteristicCurve(c);
        // ON 700 and OFF 900 come back swapped: limitOn takes the larger value and limitOff the
        // smaller.
        QCOMPARE(curve.limitOn, 900);
        QCOMPARE(curve.limitOff, 700);
    }

    void noCalculationPossible_data()
    {
        QTest::addColumn<QString>("skalin2");
        QTest::addColumn<QString>("skalout1");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        const QString german = QString::fromUtf8("keine Berechnung möglich");
        const QString english = QStringLiteral("no calculation possible");
        // Each failure is tried in both languages. A skalin2 equal to skalin1 (both 4) leaves a
        // zero input span, and "    -" is no number for the first display point.
        QTest::newRow("equal input points") << "    4"
                                            << "    0" << false << german;
        QTest::newRow("equal input points, English") << "    4"
                                                     << "    0" << true << english;
        QTest::newRow("display point no number") << "   20"
                                                 << "    -" << false << german;
        QTest::newRow("display point no number, English") << "   20"
                                                          << "    -" << true << english;
    }
    void noCalculationPossible()
    {
        QFETCH(QString, skalin2);
        QFETCH(QString, skalout1);
        QFETCH(bool, english);
        QFETCH(QString, message);
        // The language is installed for this row only. The scope guard puts German back when the
        // function returns, even after a failed check, so later rows and functions start in
        // German.
        installProgramLanguage(*QCoreApplication::instance(),
                               english ? ProgramLanguage::English : ProgramLanguage::German);
        const auto german = qScopeGuard(
            [] { installProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::German); });
        MeterConfiguration c = unitConfiguration();
        c.skalin2 = skalin2;
        c.skalout1 = skalout1;
        const CharacteristicCurve curve = computeCharacteristicCurve(c);
        QVERIFY(!curve.calculable);
        QCOMPARE(curve.message, message);
        // The rows say the same: no display range.
        const QList<SettingRow> rows = settingRows(c);
        // Index 4 is the display range, the fifth row in settingsInWords; it must carry the same
        // message as the curve instead of a range.
        QCOMPARE(rows[4].key, QStringLiteral("displayRange"));
        QCOMPARE(rows[4].text, message);
        QVERIFY(curve.points.isEmpty());
        // The drawing says so instead of a line: no pixel of the curve's colour.
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter painter(&image);
        paintCharacteristicCurve(painter, QRectF(image.rect()), c);
        painter.end();
        // The comparison is exact per pixel, so the drawing may use other colours, but no pixel
        // may be exactly the curve's colour.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY(image.pixelColor(x, y) != curveColour());
    }

    // On an image, the line runs through the scaling points where the
    // geometry puts them.
    void drawnThroughTheScalingPoints()
    {
        const MeterConfiguration c = unitConfiguration();
        QImage image(600, 400, QImage::Format_RGB32);
        QPainter painter(&image);
        paintCharacteristicCurve(painter, QRectF(image.rect()), c);
        // The geometry is built from the same rectangle and the same painter's paint unit, before
        // painter.end(), so it maps values onto the pixels the drawing used.
        const CurveGeometry g(computeCharacteristicCurve(c), QRectF(image.rect()), curvePaintUnit(painter));
        painter.end();
        // The lambda searches a 7 × 7 pixel box around a point for a colour within 40 per channel
        // of the curve colour. This allows for antialiased edges and for coordinates truncated to
        // whole pixels.
        const auto curveNear = [&image](QPointF at) {
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    const QColor p = image.pixelColor(int(at.x()) + dx, int(at.y()) + dy);
                    if (qAbs(p.red() - curveColour().red()) < 40 && qAbs(p.green() - curveColour().green()) < 40
                        && qAbs(p.blue() - curveColour().blue()) < 40)
                        return true;
                }
            return false;
        };
        // Each point lies on the scaling line, display = (input - 4) × 62.5, for example 10 mA →
        // 375 and 18 mA → 875; at 10 mA the far-off check at 900 is well away from 375.
        for (const double input : {6.0, 10.0, 14.0, 18.0})
            QVERIFY2(curveNear(g.at(input, (input - 4) * 62.5)), qPrintable(QString::number(input)));
        // Nothing of the line far off it.
        QVERIFY(!curveNear(g.at(10, 900)));
    }

    void settingsInWords()
    {
        const QList<SettingRow> rows = settingRows(unitConfiguration());
        QStringList texts;
        for (const SettingRow& r : rows)
            texts << r.name + QStringLiteral(": ") + r.text;
        // With decimal code 1 and the comma separator, raw values get one decimal: 1000 shows as
        // 100,0, and the relay points 800 and 750 as 80,0 and 75,0. The range runs from -250 at 0
        // mA to 1000 at 20 mA.
        QCOMPARE(texts, (QStringList{
                            QString::fromUtf8("Gerätetyp: 20 mA"),
                            QStringLiteral("Dezimalpunkt: Anzeige 888,8"),
                            QString::fromUtf8("Skalierpunkt 1: 4 mA → Anzeige 0,0"),
                            QString::fromUtf8("Skalierpunkt 2: 20 mA → Anzeige 100,0"),
                            QStringLiteral("Anzeigebereich: -25,0 bis 100,0 (Eingang 0 bis 20 mA)"),
                            QStringLiteral("Grenzkontakt: geschlossen oberhalb der Grenze (gwnorm)"),
                            QStringLiteral("Schaltpunkt EIN: 80,0"),
                            QStringLiteral("Schaltpunkt AUS: 75,0"),
                            QString::fromUtf8("Polarität: + / - (positive und negative Werte)"),
                        }));
    }

    void differencesSettingBySetting()
    {
        const MeterConfiguration window = unitConfiguration();
        MeterConfiguration unit = window;
        // A plain copy of the window's configuration must compare equal in every row.
        QCOMPARE(differingSettings(settingDifferences(window, unit)), 0);
        unit.relaisOn = QStringLiteral("  900");
        unit.polarity = Polarity::Positive;
        const QList<SettingComparison> rows = settingDifferences(window, unit);
        QStringList differing;
        for (const SettingComparison& r : rows)
            if (r.differs)
                differing << r.key;
        // The display range changes with the polarity (0 instead of -25,0).
        QCOMPARE(differing, (QStringList{"displayRange", "limitOn", "polarity"}));
        // The differing keys come out in row order, and index 6 is the ON switch point, the
        // seventh row in settingsInWords; each side is formatted like the rows, so 900 becomes
        // 90,0.
        QCOMPARE(rows[6].window, QStringLiteral("80,0"));
        QCOMPARE(rows[6].unit, QStringLiteral("90,0"));
    }
};

QTEST_MAIN(TestCharacteristicCurve)
#include "test_characteristic_curve.moc"
