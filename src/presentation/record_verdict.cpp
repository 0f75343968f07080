#include "presentation/record_verdict.h"

#include "config/number_syntax.h"
#include "presentation/record_texts.h"
#include "programming/device_parameter_block.h"
#include "programming/stored_settings.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace {

// Commands (the command line's) and tasks (the wizard's) that write a unit
// and read it back, and the one that compares a unit with its file.
bool writesUnit(const QString& command)
{
    for (const char* name : {"write", "station", "calibrate", "restore", "parametrize"})
        if (command == QLatin1String(name))
            return true;
    return false;
}

bool verifies(const QString& command)
{
    return command == QLatin1String("verify");
}

// Reads: the command line's read and report, the wizard's read (which writes
// the words it read back unchanged) and the comparison's.
bool reads(const QString& command)
{
    for (const char* name : {"read", "report", "read_only"})
        if (command == QLatin1String(name))
            return true;
    return false;
}

std::optional<MeterConfiguration> decoded(const ParameterWords& words, const MeterConfiguration& base)
{
    MeterConfiguration c = base;
    Feedback fb;
    try {
        DecodeParameterBlock(words, c, fb);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
    return c;
}

// The configuration a record's run was given (its file's or its window's),
// on the unit's: the six fields, decimal point, limit mode and polarity.
std::optional<MeterConfiguration> givenConfiguration(const RunRecord& r, const MeterConfiguration& unit)
{
    if (!r.identity.configuration)
        return std::nullopt;
    const QJsonObject json = *r.identity.configuration;
    const QJsonObject fields = json.value(QLatin1String("fields")).toObject();
    if (fields.isEmpty())
        return std::nullopt;
    MeterConfiguration c = unit;
    const auto field = [&fields](const char* key, QString& into) {
        const QJsonValue v = fields.value(QLatin1String(key));
        if (v.isString())
            into = v.toString();
    };
    field("scaleIn1", c.skalin1);
    field("scaleOut1", c.skalout1);
    field("scaleIn2", c.skalin2);
    field("scaleOut2", c.skalout2);
    field("limitOn", c.relaisOn);
    field("limitOff", c.relaisOff);
    if (json.value(QLatin1String("decimalPointCode")).isDouble())
        c.decimalPointCode = json.value(QLatin1String("decimalPointCode")).toInt();
    const QString mode = json.value(QLatin1String("limitMode")).toString();
    if (mode == QLatin1String("below"))
        c.limitMode = LimitMode::Gwinv;
    else if (mode == QLatin1String("off"))
        c.limitMode = LimitMode::Gwno;
    else if (mode == QLatin1String("above"))
        c.limitMode = LimitMode::Gwnorm;
    const QString polarity = json.value(QLatin1String("polarity")).toString();
    if (polarity == QLatin1String("positive"))
        c.polarity = Polarity::Positive;
    else if (polarity == QLatin1String("bipolar"))
        c.polarity = Polarity::Bipolar;
    return c;
}

// The settings that differ between the words the unit should hold and
// those it holds, each differing word naming its settings.
QList<SettingComparison> differingStoredSettings(const MeterConfiguration& base, const ParameterWords& expected,
                                                 const ParameterWords& held)
{
    QList<SettingComparison> rows;
    try {
        rows = storedSettingDifferences(base, expected, held);
    } catch (const ConversionError&) {
        return {};
    }
    rows.removeIf([](const SettingComparison& row) { return !row.differs; });
    return rows;
}

// What the unit should hold against what it holds, where the record tells
// both: the words read back against those written, else (a verify) the words
// read against the run's file.
QList<SettingComparison> settingsOf(const RunRecord& r, const MeterConfiguration& base)
{
    if (r.wordsWritten && r.wordsReadBack)
        return differingStoredSettings(base, *r.wordsWritten, *r.wordsReadBack);
    if (verifies(r.identity.command) && r.wordsBefore) {
        const std::optional<MeterConfiguration> unit = decoded(*r.wordsBefore, base);
        if (!unit)
            return {};
        const std::optional<MeterConfiguration> given = givenConfiguration(r, *unit);
        if (!given)
            return {};
        // As verify compares: the file as the unit would store it.
        DeviceParameterBlock expected;
        expected.words = *r.wordsBefore;
        try {
            expected.EncodeParameterBlock(*given);
        } catch (const ConversionError&) {
            return {};
        }
        return differingStoredSettings(*given, expected.words, *r.wordsBefore);
    }
    return {};
}

QString messageOf(const RunRecord& r)
{
    const QString message = recordMessage(r).trimmed();
    return message.isEmpty() ? QCoreApplication::translate("RecordVerdict", "Ergebnis „%1“").arg(r.result) : message;
}

} // namespace

QList<SettingComparison> differingSettingRows(const MeterConfiguration& expected, const MeterConfiguration& unit)
{
    QList<SettingComparison> rows = settingDifferences(expected, unit);
    rows.removeIf([](const SettingComparison& row) { return !row.differs; });
    return rows;
}

std::optional<UnitVerdict> recordVerdict(const RunRecord& r, const MeterConfiguration& base)
{
    const QString& command = r.identity.command;
    // A command this program does not know tests when it wrote.
    const bool tests = !reads(command) && (writesUnit(command) || verifies(command) || r.wordsWritten.has_value());
    const bool ended = r.state == RecordState::Complete;
    const bool ok = ended && r.result == QLatin1String("ok");
    UnitVerdict v;
    v.reachedUnit = r.wordsBefore || r.wordsWritten || r.wordsReadBack;

    if (ok) {
        if (!tests)
            return std::nullopt; // a read: nothing was tested
        if (verifies(command) && r.wordsBefore) {
            v.state = UnitVerdict::State::Passed;
            return v;
        }
        if (r.wordsWritten && r.wordsReadBack && *r.wordsWritten == *r.wordsReadBack) {
            v.state = UnitVerdict::State::Passed;
            return v;
        }
        if (r.wordsWritten) {
            // Every byte of the write passed its check; the unit was not read
            // again (the window's wizard, write --no-verify).
            v.state = UnitVerdict::State::Passed;
            v.cause = QCoreApplication::translate("RecordVerdict", "Übertragung geprüft, nicht zurückgelesen");
            return v;
        }
        v.state = UnitVerdict::State::Incomplete;
        v.cause = QCoreApplication::translate("RecordVerdict",
                                              "Der Eintrag enthält keine geschriebenen Wörter: nicht geprüft");
        return v;
    }

    v.state = ended ? UnitVerdict::State::Failed : UnitVerdict::State::Incomplete;
    QString cause = messageOf(r);
    if (r.state == RecordState::Incomplete && r.messageCode.isEmpty() && r.message.isEmpty())
        cause = QCoreApplication::translate(
            "RecordVerdict", "Der Lauf wurde nicht abgeschlossen (noch im Gange oder ohne Abschluss beendet)");
    if (!v.reachedUnit)
        cause = QCoreApplication::translate("RecordVerdict", "Der Lauf hat das Gerät nicht erreicht: %1").arg(cause);
    v.cause = cause;
    v.settings = settingsOf(r, base);
    return v;
}

QList<SettingRow> recordSettingRows(const RunRecord& record)
{
    const std::optional<MeterConfiguration> given = givenConfiguration(record, MeterConfiguration{});
    if (!given)
        return {};
    QList<SettingRow> rows = settingRows(*given);
    // The record keeps no device type, and without it no display range.
    rows.removeIf([](const SettingRow& row) {
        return row.key == QLatin1String("deviceType") || row.key == QLatin1String("displayRange");
    });
    return rows;
}
