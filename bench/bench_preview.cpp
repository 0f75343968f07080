// Times RecomputePreview and the exit rules of the configuration fields.
// Prints the mean time per call; asserts nothing.
#include "config/meter_configuration.h"
#include "config/number_syntax.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

MeterConfiguration benchConfiguration()
{
    MeterConfiguration c;
    c.selectRangeIndex = 1; // "20 mA"
    ApplyDeviceType(c);
    c.skalin1 = QStringLiteral("    4");
    c.skalout2 = QStringLiteral(" 1000");
    c.testin1 = QStringLiteral("   12");
    c.decimalPointCode = 1;
    return c;
}

// One configuration is carried through all iterations, and prepare runs before every step to set
// the field that step reads. A fresh Feedback is made for each call, and its memo lines are summed
// so the printed count shows how much feedback the step produced.
void measure(const char* name, int iterations, const std::function<void(MeterConfiguration&, Feedback&)>& step,
             const std::function<void(MeterConfiguration&)>& prepare = {})
{
    MeterConfiguration c = benchConfiguration();
    qint64 lines = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < iterations; ++i) {
        if (prepare)
            prepare(c);
        Feedback fb;
        step(c, fb);
        lines += fb.memoLines.size();
    }
    // The mean per call also includes prepare and the Feedback construction, not only the step
    // itself.
    const double ns = double(timer.nsecsElapsed()) / iterations;
    std::printf("%-34s %9d calls  %10.1f ns/call  (%lld memo lines)\n", name, iterations, ns,
                static_cast<long long>(lines));
}

} // namespace

int main()
{
    // Set once, before any measurement, so every row parses with the same separator.
    setDecimalSeparator(QLatin1Char(','));
    const int n = 200000;

    measure("RecomputePreview", n, RecomputePreview);
    // Copying skalin2 into skalin1 makes the two equal before each call; the label names this the
    // case where step 1 fails.
    measure("RecomputePreview (step 1 fails)", n, RecomputePreview,
            [](MeterConfiguration& c) { c.skalin1 = c.skalin2; });
    measure("Skalin1Exit", n, Skalin1Exit, [](MeterConfiguration& c) { c.skalin1 = QStringLiteral(" 0,50"); });
    measure("Skalin2Exit (clamped)", n, Skalin2Exit,
            [](MeterConfiguration& c) { c.skalin2 = QStringLiteral("   25"); });
    measure("Testin1Exit", n, Testin1Exit, [](MeterConfiguration& c) { c.testin1 = QStringLiteral("1e-3"); });
    measure("Skalout1Exit", n, Skalout1Exit, [](MeterConfiguration& c) { c.skalout1 = QStringLiteral(" 12,5"); });
    measure("Skalout2Exit (letters)", n, Skalout2Exit,
            [](MeterConfiguration& c) { c.skalout2 = QStringLiteral("  abc"); });
    measure("RelaisOnExit", n, RelaisOnExit, [](MeterConfiguration& c) { c.relaisOn = QStringLiteral(" 1000"); });
    measure("RelaisOffExit", n, RelaisOffExit, [](MeterConfiguration& c) { c.relaisOff = QStringLiteral(" 3000"); });
    measure("GrenzwertartClick", n, GrenzwertartClick);
    measure("polaritaetClick", n, polaritaetClick);
    // This step never touches its Feedback, so its memo line count stays zero. value_or(0) makes a
    // failed parse canonicalise 0.
    measure("parseReal + canonicalReal", n, [](MeterConfiguration& c, Feedback&) {
        c.skalin1 = canonicalReal(parseReal(QStringLiteral("  -1,25E2 ")).value_or(0));
    });
    return 0;
}
