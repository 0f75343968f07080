// A settings file through start-up and exit with the settings document: read,
// apply as at start-up (apply, ApplyDeviceType, the stored input point 2 put
// back, preview), collect, write, and read again.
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
//   a value on: applying and collecting it again writes the same bytes;
// - the document writes those bytes to a file and reads them back (in a
//   folder in memory).
#include "fuzz_input.h"

#include "config/meter_configuration.h"
#include "config/number_syntax.h"
#include "config/settings_document.h"
#include "config/settings_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

struct Window {
    MeterConfiguration c;
    PortSettings port;
    bool restored = false; // every step ran
};

// Start-up from the document, as the main window does it: a ConversionError
// ends the steps and what was applied stays.
Window startFrom(const SettingsDocument& document)
{
    Window w;
    Feedback fb;
    try {
        document.apply(w.c, w.port, fb);
        ApplyDeviceType(w.c);
        w.c.skalin2 = document.storedInput2();
        RecomputePreview(w.c, fb);
        w.restored = true;
    } catch (const ConversionError& e) {
        FUZZ_CHECK(!e.message().isEmpty(), document.lines().join(QLatin1Char('|')));
    }
    return w;
}

// The exit: the document collected from the window.
SettingsDocument collected(const Window& w)
{
    SettingsDocument d;
    d.collect(w.c, w.port);
    return d;
}

// A folder for the written files, in memory where the system has one.
QString scratchFile()
{
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/qmz-fuzz-XXXXXX"));
    }
    return dir->filePath(QStringLiteral("initdig.txt"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setDecimalSeparator(size % 2 ? QLatin1Char('.') : QLatin1Char(','));
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    const SettingsDocument read(settingsLinesFromBytes(file));
    const QStringList& lines = read.lines();
    FUZZ_CHECK(lines.size() <= SettingsLineCount, QString::number(lines.size()));
    qsizetype characters = 0;
    for (const QString& line : lines)
        characters += line.size();
    FUZZ_CHECK(characters <= SettingsReadLimit, QString::number(characters));

    const Window first = startFrom(read);
    const SettingsDocument exit = collected(first);
    const QStringList& out = exit.lines();
    auto detail = [&] {
        return lines.join(QLatin1Char('|')).left(400) + QStringLiteral(" => ") + out.join(QLatin1Char('|')).left(400);
    };
    FUZZ_CHECK(out.size() == SettingsLineCount, detail());

    const QByteArray written = settingsFileBytes(out);
    FUZZ_CHECK(written.size() <= SettingsReadLimit, detail());
    FUZZ_CHECK(written.count("\r\n") == SettingsLineCount && written.endsWith("\r\n"), detail());
    FUZZ_CHECK(written.count('\r') == SettingsLineCount && written.count('\n') == SettingsLineCount, detail());

    const QStringList back = settingsLinesFromBytes(written);
    FUZZ_CHECK(back.size() == SettingsLineCount, detail());
    for (int i = 0; i < SettingsLineCount; ++i)
        FUZZ_CHECK(back.at(i) == out.at(i).left(SettingsValueLimit),
                   detail() + QStringLiteral(" line ") + QString::number(i + 1));

    // What the format holds as it stands.
    FUZZ_CHECK(back.at(2) == read.line(2).left(SettingsValueLimit), detail());
    if (first.restored) {
        for (int i : {5, 6, 7, 8, 9})
            FUZZ_CHECK(back.at(i) == read.line(i).left(SettingsValueLimit),
                       detail() + QStringLiteral(" line ") + QString::number(i + 1));
        const QString on = read.line(12).left(SettingsValueLimit);
        const QString off = read.line(13).left(SettingsValueLimit);
        FUZZ_CHECK((back.at(12) == on && back.at(13) == off) || (back.at(12) == off && back.at(13) == on), detail());
    }

    // From the first file written without cutting a value on, the round trip
    // is byte-exact. (A cut value may read differently the next time: a
    // test input that was no number can become one.)
    QByteArray stable = written;
    bool cut = false;
    for (const QString& line : out)
        cut = cut || line.size() > SettingsValueLimit;
    if (cut)
        stable = settingsFileBytes(collected(startFrom(SettingsDocument(back))).lines());
    const SettingsDocument again = collected(startFrom(SettingsDocument(settingsLinesFromBytes(stable))));
    FUZZ_CHECK(settingsFileBytes(again.lines()) == stable,
               detail() + QStringLiteral(" => ") + QString::fromLatin1(settingsFileBytes(again.lines()).left(400)));

    // Through the disk: the document writes exactly those bytes and reads
    // them back.
    const QString path = scratchFile();
    again.write(path);
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::ReadOnly) && f.readAll() == stable, detail());
    SettingsDocument reread;
    reread.read(path);
    FUZZ_CHECK(reread.lines() == settingsLinesFromBytes(stable), detail());

    resetDecimalSeparator();
    return 0;
}
