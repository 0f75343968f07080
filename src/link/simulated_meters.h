#pragma once

#include "link/simulated_interface.h"

#include <QString>

#include <optional>

// The simulated meters of the command line: "sim:1" ... "sim:N" are distinct
// meters ("sim" is "sim:1"), each on its own simulated interface. Their words
// persist between processes in the user's state folder
// ($XDG_STATE_HOME/QMZ4824, else ~/.local/state/QMZ4824), so that a write on
// sim:2 and a verify after it agree as on a real unit.
//
// A meter may be asked to misbehave, by the port name ("sim:2:absent") or by
// the environment (QMZ4824_SIM2=absent):
//   absent   no unit on the interface: the interface echoes, no meter answers
//   silent   nothing answers at all (no interface on the port)
//   failing  the adapter is pulled half-way through a write
//   present  (the default) a meter that answers
//   line[=PUT/TAKE]  a production line's units, one after another: a unit
//            stays on until TAKE seconds after its verdict, the port is
//            then empty for PUT seconds, then a new unit with factory words
//            is put on (default 6/2). The units' words live in the process
//            only; the meter's file is left alone.
enum class SimulatedCondition { Present, Absent, Silent, Failing, Line };

QString simulatedConditionName(SimulatedCondition condition);
std::optional<SimulatedCondition> simulatedConditionNamed(const QString& name);

struct SimulatedMeterName {
    int number = 1;
    // Asked for by the name or the environment, else nullopt.
    std::optional<SimulatedCondition> condition;
    // Line: the seconds the port stays empty, and a unit stays on after its verdict.
    double putSeconds = 6;
    double takeSeconds = 2;
};

// The meter a port name asks for: "sim" (any letter case), "sim:N" with N in
// 1..99, "sim:N:condition", "sim:N:line=PUT/TAKE" (seconds, 0..3600).
// nullopt for any other name.
std::optional<SimulatedMeterName> parseSimulatedMeterName(const QString& name);

// Where the words of meter `number` are kept.
QString simulatedMeterFile(int number);

// The meter's stored words, its factory words when it has none yet (or its
// file cannot be read as such: only a regular file is read, so a FIFO or a
// device under the name never holds the run up).
SimulatedInterface::Words loadSimulatedWords(int number);
// Keeps the meter's words (written to a temporary file and renamed, so a
// crash leaves the old words or the new ones). Only a regular file or none
// is replaced: a link, a FIFO, a device or a folder under the name is left
// as it is. Empty when the words are kept, else what failed.
QString saveSimulatedWords(int number, const SimulatedInterface::Words& words);

// Puts a condition onto a simulated interface (the faults it stands for).
void applySimulatedCondition(SimulatedInterface& interface, SimulatedCondition condition);

// The line of units on simulated meter `number` (SimulatedCondition::Line),
// kept for the whole process and moved on by the clock's time (ms).
struct SimulatedLineUnit {
    bool on = false;     // a unit is on the port now
    int serialIndex = 0; // 1 for the first unit put on, 2 for the next, ...
    SimulatedInterface::Words words{};
};
// Where the line stands at `nowMs`: a unit whose verdict is TAKE seconds old
// has been taken off, and one is put on PUT seconds after that.
SimulatedLineUnit simulatedLineUnit(const SimulatedMeterName& meter, qint64 nowMs);
// The words the unit on the port holds after a run.
void keepSimulatedLineWords(int number, const SimulatedInterface::Words& words);
// The station has given the unit on `port` its verdict at `nowMs` (nothing
// for a port that is no simulated line).
void noteSimulatedLineVerdict(const QString& port, qint64 nowMs);
// Starts every line afresh (tests).
void resetSimulatedLines();
