/*
 * Converts run records to and from their parts: state names, the words a run leaves on the unit,
 * the identity of the running process and its serial device, a file's SHA-256, and the JSON object
 * of a whole record. recordStateName and recordStateNamed are inverses, as are parameterWordsJson
 * and parameterWordsFromJson, so words written as JSON read back the same. recordJson calls
 * wordsAfter to add the derived "after" words beside the stored ones.
 */
#include "records/run_record.h"

#include "link/port_inventory.h"
#include "platform/process.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

QString recordStateName(RecordState state)
{
    switch (state) {
    case RecordState::Incomplete:
        return QStringLiteral("incomplete");
    case RecordState::Complete:
        return QStringLiteral("complete");
    case RecordState::Interrupted:
        return QStringLiteral("interrupted");
    }
    // Only a value outside the three states gets here; its empty name matches none of the states
    // recordStateNamed tries.
    return QString();
}

std::optional<RecordState> recordStateNamed(const QString& name)
{
    // Reuses recordStateName so both directions share one spelling; an unknown or differently
    // cased name gives nullopt.
    for (RecordState s : {RecordState::Incomplete, RecordState::Complete, RecordState::Interrupted})
        if (recordStateName(s) == name)
            return s;
    return std::nullopt;
}

// The words the unit holds after the run, best evidence first: the read-back, else the written
// words, else the words before. A broken write without a read-back gives nullopt, because the
// unit's contents are then unknown.
std::optional<ParameterWords> RunRecord::wordsAfter() const
{
    if (wordsReadBack)
        return wordsReadBack;
    if (writeBroken)
        return std::nullopt;
    if (wordsWritten)
        return wordsWritten;
    return wordsBefore;
}

RunIdentity processIdentity()
{
    RunIdentity identity;
    identity.station = QSysInfo::machineHostName();
    identity.processId = QCoreApplication::applicationPid();
    identity.operatorName = processUserName();
    return identity;
}

QString fileSha256(const QString& path)
{
    QFile file(path);
    // An empty path, an unopenable file or a failed read gives "" instead of a hash; recordJson
    // writes that as null.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

void describeDevice(RunIdentity& identity)
{
    // With no path, or the path "sim", there is no device to look up, and the identity stays
    // unchanged.
    if (identity.devicePath.isEmpty() || identity.devicePath == QLatin1String("sim"))
        return;
    // Resolves links, so a path given through a link still matches the adapter's device; it is
    // empty for a path that does not exist.
    const QString canonical = QFileInfo(identity.devicePath).canonicalFilePath();
    for (const SerialAdapter& adapter : listSerialAdapters()) {
        if (adapter.device != identity.devicePath && adapter.device != canonical)
            continue;
        identity.deviceById = adapter.byIdPath;
        identity.adapterSerial = adapter.serialNumber;
        return;
    }
    // No adapter matched: only the by-id path is looked up, from the canonical path when there is
    // one, and adapterSerial is left as it was.
    identity.deviceById = byIdPathFor(canonical.isEmpty() ? identity.devicePath : canonical);
}

QJsonArray parameterWordsJson(const ParameterWords& words)
{
    QJsonArray a;
    for (quint16 w : words)
        a.append(int(w));
    return a;
}

std::optional<ParameterWords> parameterWordsFromJson(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    // toArray() of a non-array is an empty array, hence the separate isArray() check; the length
    // must equal the fixed ParameterWords size.
    if (!value.isArray() || a.size() != int(ParameterWords().size()))
        return std::nullopt;
    ParameterWords words{};
    for (int i = 0; i < a.size(); ++i) {
        const double v = a.at(i).toDouble(-1);
        // Each element must be a whole number from 0 to 65535. For example, 70000, -1, 1.5 or "12"
        // each reject the whole array, and the -1 default makes a non-number fail the range test.
        if (!a.at(i).isDouble() || v < 0 || v > 65535 || v != double(qint64(v)))
            return std::nullopt;
        words[size_t(i)] = quint16(v);
    }
    return words;
}

namespace {

QJsonValue text(const QString& s)
{
    // Empty text becomes null, matching how words() and number() write a missing optional.
    return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
}

QJsonValue words(const std::optional<ParameterWords>& w)
{
    return w ? QJsonValue(parameterWordsJson(*w)) : QJsonValue(QJsonValue::Null);
}

QJsonValue number(const std::optional<qint64>& n)
{
    return n ? QJsonValue(double(*n)) : QJsonValue(QJsonValue::Null);
}

QJsonValue time(const QDateTime& t)
{
    // Written in UTC with milliseconds; an invalid time, such as the end of a record not yet
    // completed, becomes null.
    return t.isValid() ? QJsonValue(t.toUTC().toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject recordJson(const RunRecord& r)
{
    const RunIdentity& i = r.identity;
    // Every key is always present, null where unset; station, operator, toolVersion, port and
    // command are written as they stand, even when empty.
    return QJsonObject{
        {QStringLiteral("schema"), QStringLiteral("qmz4824-record/2")},
        {QStringLiteral("id"), double(r.id)},
        {QStringLiteral("started"), time(r.started)},
        {QStringLiteral("ended"), time(r.ended)},
        {QStringLiteral("state"), recordStateName(r.state)},
        {QStringLiteral("station"), i.station},
        {QStringLiteral("processId"), double(i.processId)},
        {QStringLiteral("operator"), i.operatorName},
        {QStringLiteral("unit"), text(i.unit)},
        {QStringLiteral("attempt"), i.attempt},
        {QStringLiteral("workOrder"), text(i.workOrder)},
        {QStringLiteral("toolVersion"), i.toolVersion},
        {QStringLiteral("port"), i.port},
        {QStringLiteral("device"), text(i.devicePath)},
        {QStringLiteral("deviceById"), text(i.deviceById)},
        {QStringLiteral("adapterSerial"), text(i.adapterSerial)},
        {QStringLiteral("command"), i.command},
        {QStringLiteral("file"), text(i.settingsFile)},
        {QStringLiteral("fileSha256"), text(i.settingsSha256)},
        {QStringLiteral("configuration"),
         i.configuration ? QJsonValue(*i.configuration) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("before"), words(r.wordsBefore)},
        {QStringLiteral("written"), words(r.wordsWritten)},
        {QStringLiteral("readBack"), words(r.wordsReadBack)},
        {QStringLiteral("after"), words(r.wordsAfter())},
        {QStringLiteral("writeBroken"), r.writeBroken},
        {QStringLiteral("result"), text(r.result)},
        {QStringLiteral("message"), text(r.message)},
        {QStringLiteral("offsetReading"), number(r.offsetReading)},
        {QStringLiteral("gainReading"), number(r.gainReading)},
    };
}
