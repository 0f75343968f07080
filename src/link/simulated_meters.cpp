#include "link/simulated_meters.h"

#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int MaxMeters = 99;
// A read sends 33 bytes, a write 65: the adapter goes half-way through the
// write's words.
constexpr int FailingAfterWrites = 33 + 16;

QString stateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/QMZ4824");
}

} // namespace

QString simulatedConditionName(SimulatedCondition condition)
{
    switch (condition) {
    case SimulatedCondition::Present:
        return QStringLiteral("present");
    case SimulatedCondition::Absent:
        return QStringLiteral("absent");
    case SimulatedCondition::Silent:
        return QStringLiteral("silent");
    case SimulatedCondition::Failing:
        return QStringLiteral("failing");
    }
    return QString();
}

std::optional<SimulatedCondition> simulatedConditionNamed(const QString& name)
{
    for (SimulatedCondition c : {SimulatedCondition::Present, SimulatedCondition::Absent, SimulatedCondition::Silent,
                                 SimulatedCondition::Failing})
        if (name.compare(simulatedConditionName(c), Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

std::optional<SimulatedMeterName> parseSimulatedMeterName(const QString& name)
{
    const QStringList parts = name.split(QLatin1Char(':'));
    if (parts.isEmpty() || parts.size() > 3 || parts.first().compare(QLatin1String("sim"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    SimulatedMeterName meter;
    if (parts.size() >= 2) {
        bool ok = false;
        meter.number = parts.at(1).toInt(&ok);
        if (!ok || meter.number < 1 || meter.number > MaxMeters || parts.at(1).startsWith(QLatin1Char('+')))
            return std::nullopt;
    }
    if (parts.size() == 3) {
        meter.condition = simulatedConditionNamed(parts.at(2));
        if (!meter.condition)
            return std::nullopt;
    } else {
        const QString env = qEnvironmentVariable(qPrintable(QStringLiteral("QMZ4824_SIM%1").arg(meter.number)));
        if (!env.isEmpty())
            meter.condition = simulatedConditionNamed(env.trimmed());
    }
    return meter;
}

QString simulatedMeterFile(int number)
{
    return stateFolder() + QStringLiteral("/sim-%1.json").arg(number);
}

SimulatedInterface::Words loadSimulatedWords(int number)
{
    QString reason;
    const std::unique_ptr<QFile> f = openInputFile(simulatedMeterFile(number), &reason);
    if (!f || f->size() > 64 * 1024)
        return SimulatedInterface::factoryWords();
    const QJsonArray a = QJsonDocument::fromJson(f->read(64 * 1024)).object().value(QStringLiteral("words")).toArray();
    SimulatedInterface::Words words{};
    if (a.size() != int(words.size()))
        return SimulatedInterface::factoryWords();
    for (int i = 0; i < a.size(); ++i) {
        const double v = a.at(i).toDouble(-1);
        if (v < 0 || v > 65535 || v != double(int(v)))
            return SimulatedInterface::factoryWords();
        words[size_t(i)] = quint16(v);
    }
    return words;
}

QString saveSimulatedWords(int number, const SimulatedInterface::Words& words)
{
    if (!QDir().mkpath(stateFolder()))
        return QStringLiteral("cannot make the folder %1").arg(stateFolder());
    QJsonArray a;
    for (quint16 w : words)
        a.append(int(w));
    return replaceRegularFile(simulatedMeterFile(number),
                              QJsonDocument(QJsonObject{{QStringLiteral("schema"), QStringLiteral("qmz4824-sim/1")},
                                                        {QStringLiteral("meter"), number},
                                                        {QStringLiteral("words"), a}})
                                  .toJson(QJsonDocument::Compact));
}

void applySimulatedCondition(SimulatedInterface& interface, SimulatedCondition condition)
{
    interface.noMeter = condition == SimulatedCondition::Absent;
    interface.noInterface = condition == SimulatedCondition::Silent;
    interface.vanishAfterWrites = condition == SimulatedCondition::Failing ? FailingAfterWrites : 0;
}
