#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QJsonObject;

// What the station window shows of one port: the state of its tile, the
// phase and progress of a unit under way, how many units the port has seen
// and how the last one ended.
struct StationTile {
    enum class State {
        Idle,           // the station does not run on this port (not started yet)
        Waiting,        // waiting for a unit
        Working,        // a unit is being programmed
        Passed,         // the last unit was programmed and verified
        Failed,         // the last unit's run failed (message says why)
        Removing,       // done; waiting until the unit is taken off
        PortProblem,    // the port or its interface does not answer (message says why)
        Stopped,        // the station has stopped on this port
        NeedsSerial,    // a unit is on and waits for its serial
        StationProblem, // a unit found cannot be taken on: the history, its serial (message says why)
        Interrupted,    // the unit's run was stopped (not failed)
        Refused,        // the unit passed before and is not programmed again
    };
    QString port;
    QString unit; // the unit on the port (its serial), or the one named with the port ("P=UNIT")
    int attempt = 1;
    bool unitOn = false; // the unit of the last verdict is still on the port
    State state = State::Idle;
    QString phase; // the phase's event name while working ("reading", "writing", ...)
    int percent = 0;
    QString result;  // result name of the last end (a unit's or the port's)
    QString message; // its German cause
    int units = 0;
    int passed = 0;
    int failed = 0;
    int interrupted = 0;
    int stationProblems = 0;
    QString lastUnit;               // the last unit's serial (empty: none)
    QString lastResult;             // the last unit's result name; empty before the first unit
    qint64 lastRecord = 0;          // the last unit's record number in the history, 0 for none
    bool lastRecordWaiting = false; // its record waits in the spool for the history
    // Where the station's records stand when the history is not reached
    // ("Verlaufsdatenbank nicht erreichbar – 3 Datensätze warten"); the same
    // on every tile, empty while all is well.
    QString history;
    // A run on this port was under way when its program ended: the unit it
    // left may be half programmed (until the port's next unit).
    bool mayBeUnfinished = false;
};

// The colour a tile shows: grey waiting, stopped or interrupted, yellow
// working or waiting for a serial, green passed, red failed, orange when the
// port itself is in trouble, blue when the station is (the history). A tile
// waiting for its unit to be taken off keeps the colour of that unit's result.
enum class TileColour { Grey, Yellow, Green, Red, Orange, Blue };
TileColour tileColour(const StationTile& tile);

// The tile's texts, in German: the state in a few words ("Wartet auf Gerät",
// "Programmiere …", "Gerät abnehmen"), the phase of a unit under way
// ("Schreibt") or the verdict of the unit still on ("In Ordnung"), the counts
// ("Geräte: 3 · in Ordnung: 2 · Fehler: 1") and the last unit
// ("Letztes Gerät: SN-4711, Eintrag Nr. 17 – in Ordnung"); the unit on the
// port ("SN-7", a retest "SN-7 · Versuch 2"), empty when none is known.
QString tileStateText(const StationTile& tile);
QString tilePhaseText(const StationTile& tile);
QString tileUnitText(const StationTile& tile);
// Whether the tile shows its message: the cause of a failure, of a port or
// station problem, of a refusal.
bool tileShowsCause(const StationTile& tile);
// How far a unit under way is, 0..100, over its whole run: the events give
// each transfer's progress from 0 to 100; the read counts for the first
// 30 %, the write up to 65 %, the read-back up to 100 %.
int tileProgress(const StationTile& tile);
QString tileCountText(const StationTile& tile);
QString tileLastUnitText(const StationTile& tile);
// What the tile's message line says when it shows no cause: that the unit a
// cut-off run left may be half programmed, else where the history's records
// stand, else nothing.
QString tileNoticeText(const StationTile& tile);
// The tile as one sentence for a screen reader.
QString tileAccessibleText(const StationTile& tile);

// The station's closing line: how many units, how many passed and failed,
// and, when there were any, how many were interrupted and how often the
// station itself was in trouble.
struct StationSummary {
    QString result;
    int units = 0;
    int passed = 0;
    int failed = 0;
    int interrupted = 0;
    int stationProblems = 0;
};
QString summaryText(const StationSummary& summary);

// Keeps one tile per port of the station: set by the station the window
// runs (setPort, endUnit, finish), or read from the station's event lines
// (qmz4824 station ... --events: one JSON object per line) as they come, in
// chunks that may end inside a line. Port events
// set a tile's state, phase, progress, counts and cause; a unit event its
// last unit; the summary ends the run. A line that is no event (not JSON, an
// unknown event or stage, no port) is skipped and counted. Qt Core only: no
// window needed.
class StationEvents : public QObject {
    Q_OBJECT
public:
    // A line longer than this without its end is dropped.
    static constexpr qsizetype LineLimit = 1 << 20;

    explicit StationEvents(QObject* parent = nullptr);

    // Starts over with a tile per port, in this order, in the given state
    // (idle before the station runs, waiting when it starts: it announces a
    // port's waiting only after something else); a port given as "P=UNIT"
    // is the tile of P for unit UNIT.
    void reset(const QStringList& ports, StationTile::State state = StationTile::State::Idle);
    // A port's tile as the station in this program has it (StationRunner).
    void setPort(int index, const StationTile& tile);
    // A unit's run has ended on the port: its result name and record.
    // `waiting`: recorded, its record still waiting for the history.
    void endUnit(int index, const QString& result, qint64 record, bool waiting = false);
    // Where the station's records stand (historyStatusText), on every tile.
    void setHistory(const QString& text);
    const QString& history() const { return history_; }
    // The station has ended with this summary.
    void finish(const StationSummary& summary);
    // The next bytes of an event stream (qmz4824 station ... --events).
    void feed(const QByteArray& bytes);
    // The stream has ended: a last line without its line end is read, and
    // when no summary came, every tile still under way is stopped.
    void endOfStream();

    const QList<StationTile>& tiles() const { return tiles_; }
    bool anyEvent() const { return events_ > 0; }
    int skippedLines() const { return skipped_; }
    std::optional<StationSummary> summary() const { return summary_; }

signals:
    // A tile changed; a port the events name that was not given gets a new
    // tile at the end (tilesChanged first).
    void portChanged(int index);
    void tilesChanged();
    // A unit's run ended on the port (its result is the tile's last unit).
    void unitDone(int index);
    void summaryArrived();
    void historyChanged();

private:
    void line(const QByteArray& text);
    bool portEvent(const QJsonObject& o);
    bool unitEvent(const QJsonObject& o);
    int tileOf(const QString& port);

    QList<StationTile> tiles_;
    QString history_;
    QByteArray pending_;
    bool dropping_ = false;
    int events_ = 0;
    int skipped_ = 0;
    std::optional<StationSummary> summary_;
};

// The port names of a list the user typed: separated by blanks or commas.
QStringList splitPortList(const QString& text);
