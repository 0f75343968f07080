// The JSON the program writes from texts it did not make itself (a unit's
// label, an operator's name, a file name, a port name, a message with a
// process name, the fields of a settings file): the history's records
// (recordJson), the command line's result and log line (resultJson,
// logRecord), the 16 words (parameterWordsJson and back) and the
// configuration (configurationJson).
//
// Input: lines (split at '\n'), taken as UTF-8 (invalid bytes become U+FFFD,
// as everywhere text enters), except line 0 which is taken as raw UTF-16 (lone
// surrogates and all) for the record's unit; the numbers are cut from the
// lines' bytes.
//
// Properties, besides no crash and no undefined behaviour:
// - every document written parses again (QJsonParseError::NoError), and
//   written again it gives the same bytes;
// - every text field comes back as it went in, where it is valid UTF-16;
// - the words come back through parameterWordsFromJson, and a words array
//   that is not 16 numbers 0..65535 is refused.
#include "fuzz_input.h"

#include "cli/cli_result.h"
#include "config/configuration_json.h"
#include "records/run_record.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace {

QJsonDocument roundTrip(const QJsonObject& object, const char* what)
{
    const QByteArray compact = QJsonDocument(object).toJson(QJsonDocument::Compact);
    const QByteArray indented = QJsonDocument(object).toJson(QJsonDocument::Indented);
    QJsonParseError error{};
    const QJsonDocument again = QJsonDocument::fromJson(compact, &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError && again.isObject(),
               QLatin1String(what) + QStringLiteral(": ") + error.errorString());
    FUZZ_CHECK(again.toJson(QJsonDocument::Compact) == compact, QLatin1String(what));
    const QJsonDocument fromIndented = QJsonDocument::fromJson(indented, &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError && fromIndented == again, QLatin1String(what));
    return again;
}

bool validUtf16(const QString& text)
{
    return text.isValidUtf16();
}

void sameText(const QJsonObject& o, const char* key, const QString& text)
{
    if (!validUtf16(text))
        return;
    FUZZ_CHECK(o.value(QLatin1String(key)).toString() == text, QLatin1String(key) + QStringLiteral(": ") + text);
}

ParameterWords wordsOf(const QByteArray& bytes)
{
    ParameterWords w{};
    for (int i = 0; i < 16; ++i) {
        const int at = 2 * i;
        w[size_t(i)] = quint16((at < bytes.size() ? quint8(bytes.at(at)) : 0)
                               | (at + 1 < bytes.size() ? quint8(bytes.at(at + 1)) << 8 : 0));
    }
    return w;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Lines in(data, size);
    const QByteArray raw0 = in.raw(0);
    const QString unit = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw0.constData()), raw0.size() / 2);

    // The words, and a words array that is not one.
    const ParameterWords before = wordsOf(in.raw(9));
    const ParameterWords written = wordsOf(in.raw(10));
    FUZZ_CHECK(parameterWordsFromJson(parameterWordsJson(before)) == before, QStringLiteral("words"));
    QJsonArray broken = parameterWordsJson(before);
    const int cut = in.byteAt(11, 0) % 4;
    if (cut == 1)
        broken.removeLast();
    else if (cut == 2)
        broken.append(0);
    else if (cut == 3)
        broken[in.byteAt(11, 1) % 16] = double(65536 + in.byteAt(11, 2));
    if (cut != 0)
        FUZZ_CHECK(!parameterWordsFromJson(broken), QStringLiteral("a broken words array was taken"));

    // The configuration, its texts as a settings file would set them.
    MeterConfiguration c;
    c.skalin1 = in.text(5);
    c.skalout1 = in.text(6);
    c.unitText = in.text(7);
    c.testout1 = in.text(8);
    c.decimalPointCode = in.byteAt(11, 3) % 8 - 2;
    c.selectRangeIndex = in.byteAt(11, 4) % 6 - 1;
    const QJsonObject config = roundTrip(configurationJson(c), "configuration").object();

    RunRecord r;
    r.id = qint64(in.byteAt(12, 0)) << 40 | in.byteAt(12, 1);
    r.started = QDateTime::fromMSecsSinceEpoch(qint64(in.byteAt(12, 2)) << 32, Qt::UTC);
    r.ended = in.byteAt(12, 3) & 1 ? QDateTime() : r.started.addMSecs(in.byteAt(12, 4));
    r.state = RecordState(in.byteAt(12, 5) % 3);
    r.identity.unit = unit;
    r.identity.operatorName = in.text(1);
    r.identity.settingsFile = in.text(2);
    r.identity.port = in.text(3);
    r.identity.devicePath = in.text(3);
    r.identity.command = QStringLiteral("write");
    r.identity.configuration = config;
    r.wordsBefore = before;
    r.wordsWritten = written;
    r.writeBroken = in.byteAt(12, 6) & 1;
    r.result = QStringLiteral("ok");
    r.message = in.text(4);
    if (in.byteAt(12, 7) & 1)
        r.offsetReading = qint64(in.byteAt(12, 8)) - 128;
    const QJsonObject record = roundTrip(recordJson(r), "record").object();
    sameText(record, "unit", unit);
    sameText(record, "operator", r.identity.operatorName);
    sameText(record, "file", r.identity.settingsFile);
    sameText(record, "port", r.identity.port);
    sameText(record, "message", r.message);
    FUZZ_CHECK(record.value(QStringLiteral("configuration")).toObject() == config, QStringLiteral("configuration"));
    FUZZ_CHECK(parameterWordsFromJson(record.value(QStringLiteral("before"))) == before, QStringLiteral("before"));
    FUZZ_CHECK(parameterWordsFromJson(record.value(QStringLiteral("written"))) == written, QStringLiteral("written"));

    CliResult result;
    result.command = QStringLiteral("read");
    result.port = in.text(3);
    result.file = in.text(2);
    result.outcome = CliOutcome(in.byteAt(12, 9) % 13);
    result.message = in.text(4);
    result.hint = in.text(1);
    result.details = in.text(5).split(QLatin1Char('\t'));
    result.words = before;
    result.written = written;
    result.configuration = c;
    const QJsonObject json = roundTrip(resultJson(result), "result").object();
    sameText(json, "message", result.message);
    sameText(json, "port", result.port);
    const QJsonObject log = roundTrip(logRecord(result, r.started), "log").object();
    sameText(log, "message", result.message);
    FUZZ_CHECK(parameterWordsFromJson(log.value(QStringLiteral("before"))) == before, QStringLiteral("log before"));
    // The text forms never throw and say something.
    FUZZ_CHECK(!resultText(result).isEmpty() || !errorText(result).isEmpty(), QStringLiteral("no text"));
    return 0;
}
