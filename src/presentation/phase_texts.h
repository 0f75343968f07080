#pragma once

#include "programming/programming_sequence.h"

#include <QString>

#include <optional>

// A run's phases in one table: the name the station's events give each
// phase, and its words where it is shown (translated when shown).

// The phase's name in the events (--events): "reading", "writing",
// "reading_back", ... (data: never translated).
QString phaseEventName(RunPhase phase);
// The phase of an event name (the first phase of that name), none for an
// unknown name.
std::optional<RunPhase> phaseOfEventName(const QString& name);
// A station tile's words: "Liest", "Schreibt", ...
QString phaseTileText(RunPhase phase);
// The command line's live line: "liest", "schreibt", ...
QString phaseLiveText(RunPhase phase);
// The command line's progress line (--verbose): "Gerät auslesen", ...; empty
// for Ready.
QString phaseProgressText(RunPhase phase);
