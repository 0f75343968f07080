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
enum class SimulatedCondition { Present, Absent, Silent, Failing };

QString simulatedConditionName(SimulatedCondition condition);
std::optional<SimulatedCondition> simulatedConditionNamed(const QString& name);

struct SimulatedMeterName {
    int number = 1;
    // Asked for by the name or the environment, else nullopt.
    std::optional<SimulatedCondition> condition;
};

// The meter a port name asks for: "sim" (any letter case), "sim:N" with N in
// 1..99, "sim:N:condition". nullopt for any other name.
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
