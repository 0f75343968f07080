#pragma once

// The runs of the history that programmed a unit, as SQL over the table runs.

// The commands that program a unit's settings: the command line's and the
// station's writes, the window's "Parametrieren". A calibration or a restore
// is no attempt at programming the unit.
inline constexpr const char* ProgrammingCommands = "'write', 'station', 'parametrize'";

// A programming run that reached its unit: a write began (its words are on
// record). A run that stopped before (no unit answered, the port or the
// history failed) did not touch the unit; a run still under way, or one
// whose process vanished, has no words written on record yet. The same
// records number a serial's attempts (RecordStore::unitPast).
inline constexpr const char* UnitRunCondition =
    "command IN ('write', 'station', 'parametrize') AND words_written IS NOT NULL";
