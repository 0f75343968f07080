/*
 * Turns station state into tile colours and German texts, and keeps the list of tiles those
 * functions read. StationEvents gets its state either directly (reset, setPort, endUnit,
 * setHistory, finish) or from an event stream. In the stream case, feed splits incoming chunks
 * into lines and holds an unfinished line in pending_ until its newline arrives. line then parses
 * each line as a JSON object and dispatches on its "event" field to portEvent, unitEvent, the
 * history or the summary. A tile change emits portChanged for its index, and a grown or replaced
 * list emits tilesChanged. endOfStream flushes the last line and stops the tiles still under way
 * when no summary came.
 */
#include "gui/station_events.h"

#include "gui/logging.h"
#include "presentation/phase_texts.h"
#include "production/port_stack.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

std::optional<StationTile::State> stateNamed(const QString& stage)
{
    using State = StationTile::State;
    // Stage names of port events; a name not listed makes portEvent reject the line. Idle has no
    // name here, so no port event can set a tile to Idle.
    static const QList<std::pair<QString, State>> stages{
        {QStringLiteral("waiting"), State::Waiting},
        {QStringLiteral("working"), State::Working},
        {QStringLiteral("passed"), State::Passed},
        {QStringLiteral("failed"), State::Failed},
        {QStringLiteral("removing"), State::Removing},
        {QStringLiteral("port_problem"), State::PortProblem},
        {QStringLiteral("stopped"), State::Stopped},
        {QStringLiteral("needs_serial"), State::NeedsSerial},
        {QStringLiteral("station_problem"), State::StationProblem},
        {QStringLiteral("interrupted"), State::Interrupted},
        {QStringLiteral("refused"), State::Refused},
    };
    for (const auto& [name, state] : stages)
        if (name == stage)
            return state;
    return std::nullopt;
}

// The number a counter of an event holds, or `fallback` when it holds none.
int counter(const QJsonObject& o, const char* key, int fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // Only a JSON number counts: a missing key, null or a string such as "3" gives the fallback,
    // so a port event that omits a counter keeps the tile's earlier count.
    return v.isDouble() ? v.toInt() : fallback;
}

QString resultLabel(const QString& result)
{
    if (result == QLatin1String("ok"))
        return QCoreApplication::translate("StationEvents", "in Ordnung");
    if (result == QLatin1String("interrupted"))
        return QCoreApplication::translate("StationEvents", "unterbrochen");
    if (result == QLatin1String("refused"))
        return QCoreApplication::translate("StationEvents", "bereits bestanden");
    // Any other result name, including an empty one, reads as a failure.
    return QCoreApplication::translate("StationEvents", "Fehler");
}

// The last unit's verdict in a few words.
QString verdictText(const StationTile& tile)
{
    switch (tile.state) {
    case StationTile::State::Passed:
        return QCoreApplication::translate("StationEvents", "In Ordnung");
    case StationTile::State::Failed:
        // Stopped in the middle of a unit (a stream of an older station).
        return tile.result == QLatin1String("interrupted")
                   ? QCoreApplication::translate("StationEvents", "Unterbrochen")
                   : QCoreApplication::translate("StationEvents", "Fehler");
    case StationTile::State::Interrupted:
        return QCoreApplication::translate("StationEvents", "Unterbrochen");
    case StationTile::State::Refused:
        return QCoreApplication::translate("StationEvents", "Bereits bestanden");
    // States without a verdict of their own give an empty text, which the callers then skip or
    // show as blank.
    default:
        return QString();
    }
}

} // namespace

TileColour tileColour(const StationTile& tile)
{
    switch (tile.state) {
    case StationTile::State::Idle:
    case StationTile::State::Waiting:
    case StationTile::State::Stopped:
    case StationTile::State::Interrupted:
    case StationTile::State::Refused:
        return TileColour::Grey;
    case StationTile::State::Working:
    case StationTile::State::NeedsSerial:
        return TileColour::Yellow;
    case StationTile::State::StationProblem:
        return TileColour::Blue;
    case StationTile::State::Passed:
        return TileColour::Green;
    case StationTile::State::Failed:
        // Stopped in the middle of a unit (a stream of an older station):
        // not the unit's fault.
        return tile.result == QLatin1String("interrupted") ? TileColour::Grey : TileColour::Red;
    case StationTile::State::Removing:
        // Colours by the last unit's result: anything but "ok", including an empty result before
        // the first unit, shows red.
        return tile.lastResult == QLatin1String("ok") ? TileColour::Green : TileColour::Red;
    case StationTile::State::PortProblem:
        return TileColour::Orange;
    }
    // Reached only for a value outside the enumeration, since the switch names every state.
    return TileColour::Grey;
}

QString tileStateText(const StationTile& tile)
{
    switch (tile.state) {
    case StationTile::State::Idle:
        return QCoreApplication::translate("StationEvents", "Nicht gestartet");
    case StationTile::State::Waiting:
        return QCoreApplication::translate("StationEvents", "Wartet auf Gerät");
    case StationTile::State::Working:
        return QCoreApplication::translate("StationEvents", "Programmiere …");
    case StationTile::State::Passed:
    case StationTile::State::Failed:
    case StationTile::State::Interrupted:
    case StationTile::State::Refused:
        // While the unit of the verdict is still on, the state line asks for its removal and the
        // verdict moves to the phase line (tilePhaseText).
        if (tile.unitOn)
            return QCoreApplication::translate("StationEvents", "Gerät abnehmen");
        return verdictText(tile);
    case StationTile::State::NeedsSerial:
        return QCoreApplication::translate("StationEvents", "Seriennummer scannen");
    case StationTile::State::StationProblem:
        return QCoreApplication::translate("StationEvents", "Station gestört");
    case StationTile::State::Removing:
        return QCoreApplication::translate("StationEvents", "Gerät abnehmen");
    case StationTile::State::PortProblem:
        return QCoreApplication::translate("StationEvents", "Schnittstelle gestört");
    case StationTile::State::Stopped:
        return QCoreApplication::translate("StationEvents", "Angehalten");
    }
    return QString();
}

QString tilePhaseText(const StationTile& tile)
{
    // The verdict stays in view while the unit is still on.
    if (tile.unitOn && tile.state != StationTile::State::Working)
        return verdictText(tile);
    if (tile.state != StationTile::State::Working)
        return QString();
    // An unknown or empty phase name still shows as programmed rather than blank.
    if (const std::optional<RunPhase> phase = phaseOfEventName(tile.phase))
        return phaseTileText(*phase);
    return QCoreApplication::translate("StationEvents", "Programmiert");
}

int tileProgress(const StationTile& tile)
{
    if (tile.state != StationTile::State::Working)
        return 0;
    struct Span {
        const char* phase;
        int from;
        int to;
    };
    // Each phase maps the stream's 0..100 percent onto its share of the whole run. Example:
    // writing at 40 % gives 30 + 35 * 40 / 100 = 44, with integer division. Phases whose from
    // equals to are fixed points.
    static constexpr Span spans[] = {
        {"ready", 0, 0},        {"reading", 0, 30},        {"waiting_to_write", 30, 30}, {"writing", 30, 65},
        {"restarting", 65, 65}, {"reading_back", 65, 100}, {"done", 100, 100},
    };
    for (const Span& s : spans)
        if (tile.phase == QLatin1String(s.phase))
            return s.from + (s.to - s.from) * tile.percent / 100;
    // An unknown phase uses the raw percent, as if it were the whole run.
    return tile.percent;
}

QString tileCountText(const StationTile& tile)
{
    QString text = QCoreApplication::translate("StationEvents", "Geräte: %1 · in Ordnung: %2 · Fehler: %3")
                       .arg(tile.units)
                       .arg(tile.passed)
                       .arg(tile.failed);
    // The interrupted and station problem counts appear only when nonzero.
    if (tile.interrupted)
        text += QCoreApplication::translate("StationEvents", " · unterbrochen: %1").arg(tile.interrupted);
    if (tile.stationProblems)
        text += QCoreApplication::translate("StationEvents", " · Station gestört: %1").arg(tile.stationProblems);
    return text;
}

QString tileUnitText(const StationTile& tile)
{
    if (tile.unit.isEmpty())
        return QString();
    // The attempt number shows only from the second try on.
    if (tile.attempt > 1)
        return QCoreApplication::translate("StationEvents", "%1 · Versuch %2").arg(tile.unit).arg(tile.attempt);
    return tile.unit;
}

bool tileShowsCause(const StationTile& tile)
{
    return tile.state == StationTile::State::Failed || tile.state == StationTile::State::PortProblem
           || tile.state == StationTile::State::StationProblem || tile.state == StationTile::State::Refused;
}

QString tileNoticeText(const StationTile& tile)
{
    // The warning about a half programmed unit takes precedence over the history text.
    if (tile.mayBeUnfinished)
        return QCoreApplication::translate("StationEvents", "Gerät möglicherweise unvollständig programmiert – prüfen");
    return tile.history;
}

QString tileLastUnitText(const StationTile& tile)
{
    if (tile.lastResult.isEmpty())
        return QCoreApplication::translate("StationEvents", "Noch kein Gerät");
    QStringList names;
    if (!tile.lastUnit.isEmpty())
        names << tile.lastUnit;
    // A record number wins over the waiting flag; endUnit sets that flag only while the record is
    // 0.
    if (tile.lastRecord > 0)
        names << QCoreApplication::translate("StationEvents", "Eintrag Nr. %1").arg(tile.lastRecord);
    else if (tile.lastRecordWaiting)
        names << QCoreApplication::translate("StationEvents", "Eintrag wartet");
    // A unit with neither serial nor record still gets a name part, so the text never starts with
    // the dash.
    if (names.isEmpty())
        names << QCoreApplication::translate("StationEvents", "ohne Eintrag");
    return QCoreApplication::translate("StationEvents", "Letztes Gerät: %1 – %2")
        .arg(names.join(QStringLiteral(", ")), resultLabel(tile.lastResult));
}

QString tileAccessibleText(const StationTile& tile)
{
    QStringList parts{tile.port};
    if (const QString unit = tileUnitText(tile); !unit.isEmpty())
        parts << unit;
    parts << tileStateText(tile);
    if (tile.state == StationTile::State::Working)
        parts << QCoreApplication::translate("StationEvents", "%1 %2 %")
                     .arg(tilePhaseText(tile))
                     .arg(tileProgress(tile));
    // Mirrors the phase line: the verdict is added only while the unit is on and a verdict text
    // exists.
    if (tile.unitOn && tile.state != StationTile::State::Working && !verdictText(tile).isEmpty())
        parts << verdictText(tile);
    if (tileShowsCause(tile) && !tile.message.isEmpty())
        parts << tile.message;
    parts << tileCountText(tile) << tileLastUnitText(tile);
    // The port always comes first, even when its name is empty.
    return parts.join(QStringLiteral(". "));
}

QString summaryText(const StationSummary& summary)
{
    // The noun follows the count: 1 gives "Gerät", any other count, 0 included, gives "Geräte".
    QString text = QCoreApplication::translate("StationEvents", "Station beendet: %1 %2, %3 in Ordnung, %4 Fehler")
                       .arg(summary.units)
                       .arg(summary.units == 1 ? QCoreApplication::translate("StationEvents", "Gerät")
                                               : QCoreApplication::translate("StationEvents", "Geräte"))
                       .arg(summary.passed)
                       .arg(summary.failed);
    if (summary.interrupted)
        text += QCoreApplication::translate("StationEvents", ", %1 unterbrochen").arg(summary.interrupted);
    if (summary.stationProblems)
        text += QCoreApplication::translate("StationEvents", ", Station gestört: %1").arg(summary.stationProblems);
    return text;
}

QStringList splitPortList(const QString& text)
{
    // Any run of blanks, commas and semicolons is one separator, and SkipEmptyParts drops leading
    // and trailing ones. Example: "COM1, COM2;;COM3" gives three names.
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

// --- the stream ------------------------------------------------------------------

StationEvents::StationEvents(QObject* parent) : QObject(parent) {}

void StationEvents::reset(const QStringList& ports, StationTile::State state)
{
    tiles_.clear();
    for (const QString& p : ports) {
        StationTile tile;
        tile.state = state;
        // splitPortAndUnit separates a "P=UNIT" entry into the port and a preset unit.
        const PortAndUnit given = splitPortAndUnit(p);
        tile.port = given.port;
        tile.unit = given.unit;
        tiles_ << tile;
    }
    // Clearing the half-read line, the counters and the summary makes the next stream start clean;
    // tilesChanged tells views to rebuild from the new list rather than per index.
    pending_.clear();
    dropping_ = false;
    events_ = 0;
    skipped_ = 0;
    summary_.reset();
    history_.clear();
    emit tilesChanged();
}

void StationEvents::setPort(int index, const StationTile& tile)
{
    if (index < 0 || index >= tiles_.size())
        return;
    // An index outside the tiles is ignored and not counted.
    ++events_;
    tiles_[index] = tile;
    // The incoming tile's history is overwritten, so every tile keeps the shared history text.
    tiles_[index].history = history_;
    emit portChanged(index);
}

void StationEvents::setHistory(const QString& text)
{
    // An unchanged text emits nothing; a change emits portChanged for every tile, then
    // historyChanged once.
    if (text == history_)
        return;
    history_ = text;
    for (int i = 0; i < tiles_.size(); ++i) {
        tiles_[i].history = text;
        emit portChanged(i);
    }
    emit historyChanged();
}

void StationEvents::endUnit(int index, const QString& result, qint64 record, bool waiting)
{
    if (index < 0 || index >= tiles_.size())
        return;
    ++events_;
    tiles_[index].lastUnit = tiles_[index].unit;
    tiles_[index].lastResult = result;
    tiles_[index].lastRecord = record;
    // The waiting flag holds only while no record number is known.
    tiles_[index].lastRecordWaiting = waiting && record == 0;
    emit portChanged(index);
    emit unitDone(index);
}

void StationEvents::finish(const StationSummary& summary)
{
    // Once summary_ is set, a later endOfStream leaves the tiles' states alone.
    summary_ = summary;
    ++events_;
    emit summaryArrived();
}

void StationEvents::feed(const QByteArray& bytes)
{
    qsizetype from = 0;
    // Each pass appends the bytes up to the next newline, or to the chunk's end, onto pending_.
    // Example: the chunks "ab\ncd" and "e\n" yield the lines "ab" and then "cde".
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', from);
        if (!dropping_) {
            pending_ += end < 0 ? bytes.mid(from) : bytes.mid(from, end - from);
            // Once the held text passes LineLimit (1 MiB), it is discarded and the rest up to the
            // next newline is ignored; the line counts once as skipped.
            if (pending_.size() > LineLimit) {
                // No event is this long: the rest of this line is skipped.
                pending_.clear();
                dropping_ = true;
                ++skipped_;
            }
        }
        // With no newline left in the chunk, the partial line waits in pending_ for the next call.
        if (end < 0)
            return;
        // A newline ends the line: it is parsed unless it was being dropped, and the dropping ends
        // here.
        if (!dropping_)
            line(pending_);
        pending_.clear();
        dropping_ = false;
        from = end + 1;
    }
}

void StationEvents::endOfStream()
{
    // A trailing line without a newline is parsed now; a dropped one stays dropped.
    if (!pending_.isEmpty() && !dropping_)
        line(pending_);
    pending_.clear();
    dropping_ = false;
    // With a summary the run has ended and the tiles keep their final states.
    if (summary_)
        return;
    for (int i = 0; i < tiles_.size(); ++i) {
        StationTile& t = tiles_[i];
        // Idle, Passed, Failed, Interrupted, Refused and Stopped tiles keep their state; every
        // state still under way or in trouble becomes Stopped.
        if (t.state == StationTile::State::Waiting || t.state == StationTile::State::Working
            || t.state == StationTile::State::Removing || t.state == StationTile::State::PortProblem
            || t.state == StationTile::State::NeedsSerial || t.state == StationTile::State::StationProblem) {
            t.state = StationTile::State::Stopped;
            emit portChanged(i);
        }
    }
}

void StationEvents::line(const QByteArray& text)
{
    // Blank or whitespace-only lines are ignored and not counted as skipped.
    if (text.trimmed().isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    bool taken = false;
    // Anything that is not a JSON object, or an object whose event is missing or unknown, falls
    // through to the skipped count.
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonObject o = doc.object();
        const QString event = o.value(QLatin1String("event")).toString();
        if (event == QLatin1String("port")) {
            taken = portEvent(o);
        } else if (event == QLatin1String("unit")) {
            taken = unitEvent(o);
        } else if (event == QLatin1String("history")) {
            // The history event counts as an event even when its text equals the current one and
            // setHistory emits nothing.
            ++events_;
            setHistory(o.value(QLatin1String("message")).toString());
            taken = true;
        } else if (event == QLatin1String("summary")) {
            // Unlike port events, missing summary counters read as 0, since there is no earlier
            // summary to keep.
            StationSummary s;
            s.result = o.value(QLatin1String("result")).toString();
            s.units = counter(o, "units", 0);
            s.passed = counter(o, "passed", 0);
            s.failed = counter(o, "failed", 0);
            s.interrupted = counter(o, "interrupted", 0);
            s.stationProblems = counter(o, "stationProblems", 0);
            summary_ = s;
            ++events_;
            emit summaryArrived();
            taken = true;
        }
    }
    if (!taken) {
        ++skipped_;
        // Only the first 200 bytes go to the debug log, so an overlong line does not flood it.
        qCDebug(lcGui) << "station: not an event:" << text.left(200);
    }
}

// Port names must match exactly. A port not yet known gets a new Idle tile at the end, announced
// with tilesChanged before the caller's portChanged.
int StationEvents::tileOf(const QString& port)
{
    for (int i = 0; i < tiles_.size(); ++i)
        if (tiles_.at(i).port == port)
            return i;
    StationTile tile;
    tile.port = port;
    tiles_ << tile;
    emit tilesChanged();
    return int(tiles_.size() - 1);
}

bool StationEvents::portEvent(const QJsonObject& o)
{
    const QString port = o.value(QLatin1String("port")).toString();
    const std::optional<StationTile::State> state = stateNamed(o.value(QLatin1String("stage")).toString());
    // A port event needs a port name and a known stage; otherwise nothing changes and the line is
    // skipped.
    if (port.isEmpty() || !state)
        return false;
    ++events_;
    const int index = tileOf(port);
    StationTile& t = tiles_[index];
    t.state = *state;
    // The phase is replaced on every event, so an event without one clears it.
    t.phase = o.value(QLatin1String("phase")).toString();
    // A missing percent keeps the previous one, and any number is clamped to 0..100; for example,
    // 130 becomes 100.
    t.percent = std::clamp(counter(o, "percent", t.percent), 0, 100);
    if (o.contains(QLatin1String("unit")))
        t.unit = o.value(QLatin1String("unit")).toString();
    // Result and message travel together: an event with a result but no message clears the old
    // message.
    if (o.contains(QLatin1String("result"))) {
        t.result = o.value(QLatin1String("result")).toString();
        t.message = o.value(QLatin1String("message")).toString();
    }
    t.units = counter(o, "units", t.units);
    t.passed = counter(o, "passed", t.passed);
    t.failed = counter(o, "failed", t.failed);
    t.interrupted = counter(o, "interrupted", t.interrupted);
    t.stationProblems = counter(o, "stationProblems", t.stationProblems);
    // mayBeUnfinished and unitOn fall back to false when absent, so each port event must restate
    // them; the counters and the attempt instead keep their values.
    t.mayBeUnfinished = o.value(QLatin1String("mayBeUnfinished")).toBool();
    t.attempt = counter(o, "attempt", t.attempt);
    t.unitOn = o.value(QLatin1String("unitOn")).toBool(false);
    emit portChanged(index);
    return true;
}

bool StationEvents::unitEvent(const QJsonObject& o)
{
    const QString port = o.value(QLatin1String("port")).toString();
    const QString result = o.value(QLatin1String("result")).toString();
    if (port.isEmpty() || result.isEmpty())
        return false;
    ++events_;
    const int index = tileOf(port);
    StationTile& t = tiles_[index];
    // Without a unit field, the serial currently on the tile counts as the last unit.
    t.lastUnit = o.contains(QLatin1String("unit")) ? o.value(QLatin1String("unit")).toString() : t.unit;
    t.lastResult = result;
    // A missing record gives 0, meaning no record. Unlike in endUnit, the waiting flag is left as
    // it was.
    t.lastRecord = qint64(o.value(QLatin1String("record")).toDouble());
    emit portChanged(index);
    emit unitDone(index);
    return true;
}
