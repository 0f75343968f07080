// A settings file through start-up and exit: read, apply as at start-up
// (ApplySettingsLines, ApplyDeviceType, input point 2 put back, preview),
// collect, write, and read again.
//
// Input: the file's bytes, as they lie on the disk. The decimal separator is a
// point for inputs of odd length, a comma otherwise.
//
// Properties, besides no crash and no undefined behaviour:
// - reading keeps at most 19 lines of the first 64 KiB;
// - a step that fails stops with a ConversionError that has a message;
// - the written file has exactly 19 lines, each ended by CR LF, fits the read
//   limit and reads back to the collected lines, each cut to 255 characters;
// - what the format holds as it stands comes back unchanged: the port line,
//   and once every step ran, the five scaling and test lines (the two
//   thresholds as a pair, since the preview may exchange them);
// - the round trip is byte-exact from the first file written without cutting
//   a value on: applying and collecting it again writes the same bytes.
#include "fuzz_input.h"

#include "config/meter_configuration.h"
#include "config/number_syntax.h"
#include "config/settings_document.h"
#include "config/settings_file.h"

namespace {

struct Window {
    MeterConfiguration c;
    PortSettings port;
    bool restored = false; // every step ran
};

// Start-up from the lines, as the main window does it: a ConversionError ends
// the steps and what was applied stays.
Window startFrom(const QStringList& lines)
{
    Window w;
    Feedback fb;
    try {
        ApplySettingsLines(lines, w.c, w.port, fb);
        ApplyDeviceType(w.c);
        w.c.skalin2 = settingsLine(lines, 7);
        RecomputePreview(w.c, fb);
        w.restored = true;
    } catch (const ConversionError& e) {
        FUZZ_CHECK(!e.message().isEmpty(), lines.join(QLatin1Char('|')));
    }
    return w;
}

QStringList collect(const Window& w)
{
    return CollectSettingsLines(w.c, w.port);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setDecimalSeparator(size % 2 ? QLatin1Char('.') : QLatin1Char(','));
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    const QStringList lines = settingsLinesFromBytes(file);
    FUZZ_CHECK(lines.size() <= SettingsLineCount, QString::number(lines.size()));
    qsizetype characters = 0;
    for (const QString& line : lines)
        characters += line.size();
    FUZZ_CHECK(characters <= SettingsReadLimit, QString::number(characters));

    const Window first = startFrom(lines);
    const QStringList collected = collect(first);
    auto detail = [&] { return lines.join(QLatin1Char('|')).left(400) + QStringLiteral(" => ") + collected.join(QLatin1Char('|')).left(400); };
    FUZZ_CHECK(collected.size() == SettingsLineCount, detail());

    const QByteArray written = settingsFileBytes(collected);
    FUZZ_CHECK(written.size() <= SettingsReadLimit, detail());
    FUZZ_CHECK(written.count("\r\n") == SettingsLineCount && written.endsWith("\r\n"), detail());
    FUZZ_CHECK(written.count('\r') == SettingsLineCount && written.count('\n') == SettingsLineCount, detail());

    const QStringList back = settingsLinesFromBytes(written);
    FUZZ_CHECK(back.size() == SettingsLineCount, detail());
    for (int i = 0; i < SettingsLineCount; ++i)
        FUZZ_CHECK(back.at(i) == collected.at(i).left(SettingsValueLimit), detail() + QStringLiteral(" line ") + QString::number(i + 1));

    // What the format holds as it stands.
    FUZZ_CHECK(back.at(2) == settingsLine(lines, 2).left(SettingsValueLimit), detail());
    if (first.restored) {
        for (int i : {5, 6, 7, 8, 9})
            FUZZ_CHECK(back.at(i) == settingsLine(lines, i).left(SettingsValueLimit), detail() + QStringLiteral(" line ") + QString::number(i + 1));
        const QString on = settingsLine(lines, 12).left(SettingsValueLimit);
        const QString off = settingsLine(lines, 13).left(SettingsValueLimit);
        FUZZ_CHECK((back.at(12) == on && back.at(13) == off) || (back.at(12) == off && back.at(13) == on), detail());
    }

    // From the first file written without cutting a value on, the round trip
    // is byte-exact. (A cut value may read differently the next time: a
    // test input that was no number can become one.)
    QByteArray stable = written;
    bool cut = false;
    for (const QString& line : collected)
        cut = cut || line.size() > SettingsValueLimit;
    if (cut)
        stable = settingsFileBytes(collect(startFrom(back)));
    const QByteArray again = settingsFileBytes(collect(startFrom(settingsLinesFromBytes(stable))));
    FUZZ_CHECK(again == stable, detail() + QStringLiteral(" => ") + QString::fromLatin1(again.left(400)));

    resetDecimalSeparator();
    return 0;
}
