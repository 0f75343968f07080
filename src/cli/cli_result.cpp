/*
 * Turns the facts a command gathered in a CliResult into its outputs: the JSON object of --json,
 * German lines for standard output, the failure text for standard error, and one JSON line
 * appended to the log. Two constant tables hold the fixed data: each outcome's exit code, and each
 * parameter word's name and fields, looked up by the word's index. wordsAfter decides in one place
 * what the device holds at the end, and both the log line and the failure text use it. Every
 * printed line passes through escapedLines first.
 */
#include "cli/cli_result.h"

#include "cli/logging.h"
#include "config/configuration_json.h"
#include "platform/files.h"
#include "presentation/shown_text.h"
#include "programming/device_parameter_block.h"
#include "records/run_record.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

#include <array>

namespace {

// One row of Outcomes: an outcome and the exit code the process ends with for it.
struct OutcomeEntry {
    CliOutcome outcome;
    const char* name;
    int exitCode;
};

// Searched linearly by exitCode and walked in order by recordResultNames. An outcome missing here
// gets exit code 1 from exitCode's fallback. Interrupted's 128 is only the base; exitCode(const
// CliResult&) adds the signal's number to it.
constexpr std::array<OutcomeEntry, 13> Outcomes{{
    {CliOutcome::Ok, "ok", 0},
    {CliOutcome::UsageError, "usage_error", 1},
    {CliOutcome::ReadingMissing, "reading_missing", 1},
    {CliOutcome::ReadingRefused, "reading_refused", 1},
    {CliOutcome::PortUnavailable, "port_unavailable", 2},
    {CliOutcome::NoInterface, "no_interface", 2},
    {CliOutcome::MeterSilent, "meter_silent", 3},
    {CliOutcome::TransferFailed, "transfer_failed", 3},
    {CliOutcome::Differences, "differences", 4},
    {CliOutcome::FileError, "file_error", 5},
    {CliOutcome::RecordFailed, "record_failed", 6},
    {CliOutcome::Interrupted, "interrupted", 128},
    {CliOutcome::Refused, "refused", 1},
}};

// One row of Words: a parameter word's name and the configuration fields it carries,
// comma-separated where there are several.
struct WordEntry {
    const char* name;
    const char* field;
};

// Indexed by a word's number, as the differences carry it. parameterWordName and
// parameterWordField give an empty string for any index outside 0 to 15.
constexpr std::array<WordEntry, 16> Words{{
    {"OffsetWord", "Kalibrierung Offset"},
    {"DisplayOffsetWord", "Skalierung"},
    {"GainWord", "Kalibrierung Verstärkung"},
    {"ScaleWord", "Skalierung"},
    {"ModeFlagsWord", "polaritaet, LimitMode"},
    {"DecimalPointWord", "DecimalPointCode"},
    {"LimitOnWord", "RelaisOn"},
    {"LimitOffWord", "RelaisOff"},
    {"ReservedWord", "reserviert"},
    {"StoredInput1Word", "Skalin1"},
    {"StoredInput2Word", "Skalin2"},
    {"StoredDisplay1Word", "Skalout1"},
    {"StoredDisplay2Word", "Skalout2"},
    {"StoredLimitOnWord", "RelaisOn"},
    {"StoredLimitOffWord", "RelaisOff"},
    {"ConfiguredWord", "parametriert"},
}};

// Gives JSON null rather than leaving the key out, so every log line has the same keys whether or
// not the words are known.
QJsonValue optionalWords(const std::optional<ParameterWords>& words)
{
    return words ? QJsonValue(parameterWordsJson(*words)) : QJsonValue(QJsonValue::Null);
}

// Each word becomes four upper-case hex digits, zero-padded, separated by single spaces: the words
// 26 and 4660 give "001A 1234".
QString wordsHex(const ParameterWords& words)
{
    QStringList parts;
    for (quint16 w : words)
        parts << QStringLiteral("%1").arg(w, 4, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

QString configurationLine(const MeterConfiguration& c)
{
    // Each value is trimmed, so stray blanks from a settings file do not show in the line.
    auto field = [](const char* name, const QString& text) {
        return QStringLiteral("%1 %2").arg(QLatin1String(name), text.trimmed());
    };
    // Builds the single line after "Konfiguration: " in resultText: nine fields joined by " | ".
    // The decimal point code is printed as a number; limit mode and polarity go through their text
    // functions.
    return QStringList{field("Skalin1", c.skalin1),
                       field("Skalout1", c.skalout1),
                       field("Skalin2", c.skalin2),
                       field("Skalout2", c.skalout2),
                       field("RelaisOn", c.relaisOn),
                       field("RelaisOff", c.relaisOff),
                       QStringLiteral("DecimalPointCode %1").arg(c.decimalPointCode),
                       QStringLiteral("LimitMode %1").arg(limitModeText(c.limitMode)),
                       QStringLiteral("polaritaet %1").arg(polarityText(c.polarity))}
        .join(QStringLiteral(" | "));
}

// What the device holds after the run, as far as it is known.
std::optional<ParameterWords> wordsAfter(const CliResult& r)
{
    // A separately known end state wins over everything, including a broken write, because it was
    // established after the device was brought back, for example after a calibration was undone.
    if (r.after)
        return r.after;
    // After a write that failed its check, the device may hold any mix of old and new words. No
    // guess is made, so the log gets null.
    if (r.writeBroken)
        return std::nullopt;
    // Otherwise the most direct evidence comes first: the words read back after the write, then
    // the words sent, then the words read before anything was written (a run that wrote nothing).
    if (r.readBack)
        return r.readBack;
    if (r.written)
        return r.written;
    return r.words;
}

} // namespace

QString outcomeName(CliOutcome outcome)
{
    return jobOutcomeName(outcome);
}

// Listed in table order. "cancelled" is added last because it has no CliOutcome; only a window's
// run that was closed early produces it.
QStringList recordResultNames()
{
    QStringList names;
    for (const OutcomeEntry& e : Outcomes)
        names << outcomeName(e.outcome);
    names << QStringLiteral("cancelled"); // production/unit_record.h: wizardResultName
    return names;
}

int exitCode(CliOutcome outcome)
{
    for (const OutcomeEntry& e : Outcomes)
        if (e.outcome == outcome)
            return e.exitCode;
    return 1;
}

int exitCode(const CliResult& result)
{
    // An interrupted run's code is 128 plus the signal's number: SIGINT 2 gives 130, SIGTERM 15
    // gives 143.
    if (result.outcome == CliOutcome::Interrupted)
        return 128 + result.signal;
    return exitCode(result.outcome);
}

QString parameterWordName(int word)
{
    // The range check keeps a bad index from reading outside the table; such a word gets an empty
    // name.
    return word >= 0 && word < int(Words.size()) ? QLatin1String(Words[size_t(word)].name) : QString();
}

QString parameterWordField(int word)
{
    // The field texts contain umlauts ("Verstärkung"), so they are decoded as UTF-8, unlike the
    // names.
    return word >= 0 && word < int(Words.size()) ? QString::fromUtf8(Words[size_t(word)].field) : QString();
}

QJsonObject resultJson(const CliResult& r)
{
    // These five keys are always present. The others are added only when they carry something, so
    // consumers must treat them as optional.
    QJsonObject o{
        {QStringLiteral("schema"), QLatin1String(ResultSchema)},
        {QStringLiteral("command"), r.command},
        {QStringLiteral("port"), r.port},
        {QStringLiteral("result"), outcomeName(r.outcome)},
        {QStringLiteral("message"), r.message},
    };
    if (!r.file.isEmpty())
        o.insert(QStringLiteral("file"), r.file);
    if (!r.hint.isEmpty())
        o.insert(QStringLiteral("hint"), r.hint);
    if (!r.details.isEmpty())
        o.insert(QStringLiteral("details"), QJsonArray::fromStringList(r.details));
    if (r.words)
        o.insert(QStringLiteral("words"), parameterWordsJson(*r.words));
    if (r.written)
        o.insert(QStringLiteral("written"), parameterWordsJson(*r.written));
    if (r.readBack)
        o.insert(QStringLiteral("readBack"), parameterWordsJson(*r.readBack));
    if (r.configuration)
        o.insert(QStringLiteral("configuration"), configurationJson(*r.configuration));
    // For verify the array is written even when empty, so an empty list means "no differences"
    // rather than "not checked". Other commands include it only when it is filled.
    if (r.command == QLatin1String("verify") || !r.differences.isEmpty()) {
        QJsonArray diffs;
        for (const WordDifference& d : r.differences)
            diffs.append(QJsonObject{
                {QStringLiteral("word"), d.word},
                {QStringLiteral("name"), parameterWordName(d.word)},
                {QStringLiteral("field"), parameterWordField(d.word)},
                {QStringLiteral("device"), int(d.device)},
                {QStringLiteral("file"), int(d.file)},
            });
        o.insert(QStringLiteral("differences"), diffs);
    }
    if (r.command == QLatin1String("verify") || !r.settings.isEmpty()) {
        QJsonArray settings;
        for (const SettingComparison& s : r.settings)
            settings.append(QJsonObject{
                {QStringLiteral("key"), s.key},
                {QStringLiteral("name"), s.name},
                {QStringLiteral("file"), s.window},
                {QStringLiteral("device"), s.unit},
                {QStringLiteral("differs"), s.differs},
            });
        o.insert(QStringLiteral("settings"), settings);
    }
    if (!r.pdf.isEmpty())
        o.insert(QStringLiteral("pdf"), r.pdf);
    if (r.ports)
        o.insert(QStringLiteral("ports"), *r.ports);
    if (r.signal)
        o.insert(QStringLiteral("signal"), r.signal);
    // The id is 0 when no record was made, and the key is then left out. Otherwise it is stored as
    // a JSON number.
    if (r.record)
        o.insert(QStringLiteral("record"), double(r.record));
    if (!r.unit.isEmpty())
        o.insert(QStringLiteral("unit"), r.unit);
    if (r.attempt > 1)
        o.insert(QStringLiteral("attempt"), r.attempt);
    return o;
}

QString resultText(const CliResult& r)
{
    QStringList lines;
    QString head = r.command;
    if (!r.port.isEmpty())
        head += QLatin1Char(' ') + r.port;
    if (!r.file.isEmpty())
        head += QLatin1Char(' ') + r.file;
    // The first line reads "command port file: result", with port and file only when they are set.
    lines << QStringLiteral("%1: %2").arg(head, outcomeName(r.outcome));
    lines += r.details;
    // The message is skipped when the details already hold the same line, so it is not printed
    // twice.
    if (!r.message.isEmpty() && !r.details.contains(r.message))
        lines << r.message;
    if (r.words)
        lines << QCoreApplication::translate("CliResult", "Wörter gelesen:       ") + wordsHex(*r.words);
    if (r.written)
        lines << QCoreApplication::translate("CliResult", "Wörter geschrieben:   ") + wordsHex(*r.written);
    if (r.readBack)
        lines << QCoreApplication::translate("CliResult", "Wörter zurückgelesen: ") + wordsHex(*r.readBack);
    if (r.configuration)
        lines << QCoreApplication::translate("CliResult", "Konfiguration: ") + configurationLine(*r.configuration);
    for (const WordDifference& d : r.differences)
        lines << QCoreApplication::translate("CliResult", "Unterschied Wort %1 %2 (%3): Gerät %4, Datei %5")
                     .arg(d.word)
                     .arg(parameterWordName(d.word), parameterWordField(d.word))
                     .arg(d.device)
                     .arg(d.file);
    if (!r.settings.isEmpty()) {
        lines << QCoreApplication::translate("CliResult", "Einstellungen (Datei | Gerät), * unterschiedlich:");
        for (const SettingComparison& s : r.settings)
            lines << QStringLiteral("%1 %2: %3 | %4")
                         .arg(s.differs ? QStringLiteral("*") : QStringLiteral(" "), s.name, s.window, s.unit);
    }
    if (r.ports) {
        // Each port becomes one line: its device, then any non-empty descriptive fields in a fixed
        // order, whether it can be used, and its port names joined by "/", all separated by two
        // spaces.
        for (const QJsonValue& v : *r.ports) {
            const QJsonObject p = v.toObject();
            QStringList parts{p.value(QStringLiteral("device")).toString()};
            for (const char* key : {"byId", "description", "manufacturer", "serialNumber", "vendorProduct"}) {
                const QString text = p.value(QLatin1String(key)).toString();
                if (!text.isEmpty())
                    parts << text;
            }
            parts << (p.value(QStringLiteral("accessible")).toBool()
                          ? QCoreApplication::translate("CliResult", "nutzbar")
                          : QCoreApplication::translate("CliResult", "kein Zugriff"));
            QStringList names;
            for (const QJsonValue& n : p.value(QStringLiteral("portNames")).toArray())
                names << n.toString();
            if (!names.isEmpty())
                parts << QStringLiteral("= ") + names.join(QLatin1Char('/'));
            lines << parts.join(QStringLiteral("  "));
        }
    }
    // Names, units and messages from records and ports never steer the
    // terminal; the lines the program makes stay lines.
    for (QString& line : lines)
        line = escapedLines(line);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString errorText(const CliResult& r)
{
    // Success puts nothing on standard error.
    if (r.outcome == CliOutcome::Ok)
        return QString();
    // Message and hint are escaped here because this text does not go through resultText.
    QString text = QStringLiteral("qmz4824 %1: %2\n").arg(r.command, escapedLines(r.message));
    if (!r.hint.isEmpty())
        text += escapedLines(r.hint) + QLatin1Char('\n');
    if (r.outcome == CliOutcome::RecordFailed) {
        // What the history could not keep: the unit's words, for keeping by hand.
        if (r.words)
            text += QCoreApplication::translate("CliResult", "Wörter gelesen:       ") + wordsHex(*r.words) + '\n';
        // The words after are printed only when they are known and differ from the words before,
        // so an unchanged unit shows one line and a broken write shows no after line.
        if (const std::optional<ParameterWords> after = wordsAfter(r); after && after != r.words)
            text += QCoreApplication::translate("CliResult", "Wörter nachher:       ") + wordsHex(*after) + '\n';
    }
    return text;
}

QJsonObject logRecord(const CliResult& r, const QDateTime& time)
{
    // The keys are fixed. Unknown values are null rather than missing, so every line of the log
    // has the same shape.
    return QJsonObject{
        {QStringLiteral("time"), time.toString(Qt::ISODateWithMs)},
        {QStringLiteral("port"), r.port},
        {QStringLiteral("command"), r.command},
        {QStringLiteral("file"), r.file.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(r.file)},
        {QStringLiteral("result"), outcomeName(r.outcome)},
        {QStringLiteral("message"), r.message},
        {QStringLiteral("before"), optionalWords(r.words)},
        {QStringLiteral("after"), optionalWords(wordsAfter(r))},
        {QStringLiteral("written"), optionalWords(r.written)},
        {QStringLiteral("writeBroken"), r.writeBroken},
        {QStringLiteral("signal"), r.signal ? QJsonValue(r.signal) : QJsonValue(QJsonValue::Null)},
    };
}

bool appendLogRecord(const QString& path, const QJsonObject& record, QString* error)
{
    // Only a regular file or a new one, as every output file of a run
    // (platform/files.h): never through a link, never a FIFO or device.
    QString reason;
    std::unique_ptr<QFile> file = openOutputFile(path, true, &reason);
    if (!file) {
        if (error)
            *error = QCoreApplication::translate("CliResult", "Die Protokolldatei %1 kann nicht geöffnet werden: %2")
                         .arg(displayFileName(path), reason);
        return false;
    }
    QString cutBackFailure;
    // The record and its newline are handed over in a single appendWholeLine call. The compact
    // JSON form has no line breaks inside, so one record is exactly one line.
    const QString failure = appendWholeLine(*file, QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n',
                                            &cutBackFailure);
    // A failed cut-back is only logged as a warning. The caller hears only about the write's own
    // failure, if there is one.
    if (!cutBackFailure.isEmpty())
        qCWarning(lcCli) << "the log" << path << "could not be cut back:" << qPrintable(cutBackFailure);
    file.reset();
    if (failure.isEmpty())
        return true;
    if (error)
        *error = QCoreApplication::translate("CliResult", "In die Protokolldatei %1 kann nicht geschrieben werden: %2")
                     .arg(displayFileName(path), failure);
    return false;
}
