/*
 * Maps port names such as sim:N and sim:N:condition to simulated meters, keeps each meter's
 * sixteen words as JSON in the program's state folder, and turns a condition into fault flags on a
 * SimulatedInterface. For the line condition, a process-wide map per meter number holds the unit
 * on the port. simulatedLineUnit and noteSimulatedLineVerdict move that unit on by the caller's
 * millisecond time, and keepSimulatedLineWords stores what a run left on the unit currently on.
 */
#include "link/simulated_meters.h"

#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <map>

namespace {

constexpr int MaxMeters = 99;
// A read sends 33 bytes, a write 65: the adapter goes half-way through the
// write's words.
constexpr int FailingAfterWrites = 33 + 16;

QString stateFolder()
{
    return programStateFolder();
}

// "line=PUT/TAKE": seconds, each 0..3600, a decimal point allowed.
bool parseLineTimes(const QString& times, SimulatedMeterName& meter)
{
    // Parsed in the C locale, so the decimal separator is a point; the negated range tests also
    // reject NaN. On failure the meter's seconds are left unchanged.
    const QStringList t = times.split(QLatin1Char('/'));
    if (t.size() != 2)
        return false;
    bool okPut = false;
    bool okTake = false;
    const double put = QLocale::c().toDouble(t.at(0), &okPut);
    const double take = QLocale::c().toDouble(t.at(1), &okTake);
    if (!okPut || !okTake || !(put >= 0 && put <= 3600) || !(take >= 0 && take <= 3600))
        return false;
    meter.putSeconds = put;
    meter.takeSeconds = take;
    return true;
}

bool parseCondition(const QString& text, SimulatedMeterName& meter)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    // Only the text before '=' names the condition, in any letter case. '=' is accepted only after
    // line, so absent=1/2 fails while line=4/1 sets PUT 4 and TAKE 1. Any failure clears the
    // condition.
    meter.condition = simulatedConditionNamed(eq < 0 ? text : text.left(eq));
    if (!meter.condition || (eq >= 0 && *meter.condition != SimulatedCondition::Line)
        || (eq >= 0 && !parseLineTimes(text.mid(eq + 1), meter))) {
        meter.condition.reset();
        return false;
    }
    return true;
}

// Because putAt starts at 0, the first look at a line at time 0 or later puts unit 1 on.
struct LineState {
    SimulatedLineUnit unit;
    std::optional<qint64> takenAt; // when the unit on is taken off
    qint64 putAt = 0;              // when the next unit is put on (port empty)
    double putSeconds = 6;
    double takeSeconds = 2;
};

std::map<int, LineState>& lines()
{
    // One line per meter number for the whole process, created on first use and emptied only by
    // resetSimulatedLines.
    static std::map<int, LineState> all;
    return all;
}

void moveLine(LineState& line, qint64 nowMs)
{
    // Taking off comes before putting on, so one call can do both. With a verdict at 10000 ms,
    // TAKE 2 and PUT 6, the unit goes off at 12000 and the next goes on at 18000; a call at 20000
    // does both steps.
    if (line.unit.on && line.takenAt && nowMs >= *line.takenAt) {
        line.unit.on = false;
        line.putAt = *line.takenAt + qint64(line.putSeconds * 1000);
        line.takenAt.reset();
    }
    if (!line.unit.on && nowMs >= line.putAt) {
        line.unit.on = true;
        ++line.unit.serialIndex;
        line.unit.words = SimulatedInterface::factoryWords();
    }
}

} // namespace

SimulatedLineUnit simulatedLineUnit(const SimulatedMeterName& meter, qint64 nowMs)
{
    // The name's seconds are copied on every call, so the latest name sets the pace of later
    // moves.
    LineState& line = lines()[meter.number];
    line.putSeconds = meter.putSeconds;
    line.takeSeconds = meter.takeSeconds;
    moveLine(line, nowMs);
    return line.unit;
}

void keepSimulatedLineWords(int number, const SimulatedInterface::Words& words)
{
    const auto it = lines().find(number);
    // Ignored while the port is empty or the line was never looked at, so words never land on a
    // unit already taken off.
    if (it != lines().end() && it->second.unit.on)
        it->second.unit.words = words;
}

void noteSimulatedLineVerdict(const QString& port, qint64 nowMs)
{
    const std::optional<SimulatedMeterName> meter = parseSimulatedMeterName(port);
    if (!meter || meter->condition != SimulatedCondition::Line)
        return;
    LineState& line = lines()[meter->number];
    moveLine(line, nowMs);
    // A unit gets one take-off time, so a second verdict before it leaves changes nothing. TAKE
    // comes from this port name, PUT from the seconds last copied by simulatedLineUnit.
    if (line.unit.on && !line.takenAt)
        line.takenAt = nowMs + qint64(meter->takeSeconds * 1000);
}

void resetSimulatedLines()
{
    lines().clear();
}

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
    case SimulatedCondition::Line:
        return QStringLiteral("line");
    }
    // Empty for a value outside the enumeration.
    return QString();
}

std::optional<SimulatedCondition> simulatedConditionNamed(const QString& name)
{
    for (SimulatedCondition c : {SimulatedCondition::Present, SimulatedCondition::Absent, SimulatedCondition::Silent,
                                 SimulatedCondition::Failing, SimulatedCondition::Line})
        if (name.compare(simulatedConditionName(c), Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

std::optional<SimulatedMeterName> parseSimulatedMeterName(const QString& name)
{
    const QStringList parts = name.split(QLatin1Char(':'));
    // The first part must be sim in any case and there may be at most three parts; "sim:" fails on
    // its empty number.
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
        if (!parseCondition(parts.at(2), meter))
            return std::nullopt;
    } else {
        // Without a third part, QMZ4824_SIM plus the number (QMZ4824_SIM1 for plain sim) may set
        // the condition; an unparsable value leaves none, and the name is still accepted.
        const QString env = qEnvironmentVariable(qPrintable(QStringLiteral("QMZ4824_SIM%1").arg(meter.number)));
        if (!env.isEmpty())
            parseCondition(env.trimmed(), meter);
    }
    return meter;
}

QString simulatedMeterFile(int number)
{
    // Meter 2, for instance, is kept in sim-2.json.
    return stateFolder() + QStringLiteral("/sim-%1.json").arg(number);
}

SimulatedInterface::Words loadSimulatedWords(int number)
{
    QString reason;
    const std::unique_ptr<QFile> f = openInputFile(simulatedMeterFile(number), &reason);
    // A file that cannot be opened, is over 64 KiB, or lacks exactly sixteen whole numbers
    // 0..65535 under "words" yields the factory words.
    if (!f || f->size() > 64 * 1024)
        return SimulatedInterface::factoryWords();
    const QJsonArray a = QJsonDocument::fromJson(f->read(64 * 1024)).object().value(QStringLiteral("words")).toArray();
    SimulatedInterface::Words words{};
    if (a.size() != int(words.size()))
        return SimulatedInterface::factoryWords();
    for (int i = 0; i < a.size(); ++i) {
        // A non-number reads as -1 and fails the range test; a fraction fails the whole-number
        // test.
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
    // Each flag is assigned outright, so present and line clear any fault an earlier condition
    // set.
    interface.noMeter = condition == SimulatedCondition::Absent;
    interface.noInterface = condition == SimulatedCondition::Silent;
    interface.vanishAfterWrites = condition == SimulatedCondition::Failing ? FailingAfterWrites : 0;
}
