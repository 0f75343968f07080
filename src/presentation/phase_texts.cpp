/*
 * Keeps one row per run phase, holding its event name and three display texts, and answers every
 * lookup by a linear scan of that table. The texts are only marked with QT_TRANSLATE_NOOP under
 * their context; they are translated at lookup, through the same context strings held in the
 * constants. Event names are data and are never translated. Several phases share one name
 * (writing, waiting_for_reading, failed), so mapping a name back gives the first phase listed with
 * it.
 */
#include "presentation/phase_texts.h"

#include <QCoreApplication>

namespace {

// The translation contexts stay those of the windows and lines that showed
// them first, so that their translations keep matching.
constexpr const char* TileContext = "StationEvents";
// Each constant must equal the context in its column's QT_TRANSLATE_NOOP marks; a different string
// would look up a context with no translations and show the German source.
constexpr const char* LiveContext = "CliGang";
constexpr const char* ProgressContext = "RunProgress";

// One row per phase; progress is "" where a phase shows no progress line (Ready).
struct PhaseRow {
    RunPhase phase;
    const char* event;
    const char* tile;
    const char* live;
    const char* progress; // empty: none
};

// clang-format off
constexpr PhaseRow Phases[] = {
    {RunPhase::Ready, "ready",
     QT_TRANSLATE_NOOP("StationEvents", "Beginnt"), QT_TRANSLATE_NOOP("CliGang", "beginnt"), ""},
    {RunPhase::Reading, "reading",
     QT_TRANSLATE_NOOP("StationEvents", "Liest"), QT_TRANSLATE_NOOP("CliGang", "liest"),
     QT_TRANSLATE_NOOP("RunProgress", "Gerät auslesen")},
    {RunPhase::WaitingToWrite, "waiting_to_write",
     QT_TRANSLATE_NOOP("StationEvents", "Wartet auf das Schreiben"),
     QT_TRANSLATE_NOOP("CliGang", "wartet auf das Schreiben"),
     QT_TRANSLATE_NOOP("RunProgress", "Messgerät ausschalten vor dem Schreiben")},
    {RunPhase::Writing, "writing",
     QT_TRANSLATE_NOOP("StationEvents", "Schreibt"), QT_TRANSLATE_NOOP("CliGang", "schreibt"),
     QT_TRANSLATE_NOOP("RunProgress", "Parameter schreiben")},
    {RunPhase::OffsetReading, "waiting_for_reading",
     QT_TRANSLATE_NOOP("StationEvents", "Wartet auf den Anzeigewert"),
     QT_TRANSLATE_NOOP("CliGang", "wartet auf den Anzeigewert"),
     QT_TRANSLATE_NOOP("RunProgress", "Offset-Abgleich: Anzeigewert abwarten")},
    {RunPhase::OffsetWriting, "writing",
     QT_TRANSLATE_NOOP("StationEvents", "Schreibt"), QT_TRANSLATE_NOOP("CliGang", "schreibt"),
     QT_TRANSLATE_NOOP("RunProgress", "Offset-Abgleich schreiben")},
    {RunPhase::GainReading, "waiting_for_reading",
     QT_TRANSLATE_NOOP("StationEvents", "Wartet auf den Anzeigewert"),
     QT_TRANSLATE_NOOP("CliGang", "wartet auf den Anzeigewert"),
     QT_TRANSLATE_NOOP("RunProgress", "Skalier-Abgleich: Anzeigewert abwarten")},
    {RunPhase::GainWriting, "writing",
     QT_TRANSLATE_NOOP("StationEvents", "Schreibt"), QT_TRANSLATE_NOOP("CliGang", "schreibt"),
     QT_TRANSLATE_NOOP("RunProgress", "Skalier-Abgleich schreiben")},
    {RunPhase::WaitingToReadBack, "restarting",
     QT_TRANSLATE_NOOP("StationEvents", "Neustart des Geräts"),
     QT_TRANSLATE_NOOP("CliGang", "Neustart des Geräts"),
     QT_TRANSLATE_NOOP("RunProgress", "Messgerät neu starten vor dem Zurücklesen")},
    {RunPhase::ReadingBack, "reading_back",
     QT_TRANSLATE_NOOP("StationEvents", "Liest zurück"), QT_TRANSLATE_NOOP("CliGang", "liest zurück"),
     QT_TRANSLATE_NOOP("RunProgress", "Zurücklesen")},
    {RunPhase::Done, "done",
     QT_TRANSLATE_NOOP("StationEvents", "Fertig"), QT_TRANSLATE_NOOP("CliGang", "fertig"),
     QT_TRANSLATE_NOOP("RunProgress", "Messgerät neu starten")},
    {RunPhase::Failed, "failed",
     QT_TRANSLATE_NOOP("StationEvents", "Fehlgeschlagen"), QT_TRANSLATE_NOOP("CliGang", "fehlgeschlagen"),
     QT_TRANSLATE_NOOP("RunProgress", "Messgerät neu starten")},
    {RunPhase::Abandoned, "failed",
     QT_TRANSLATE_NOOP("StationEvents", "Fehlgeschlagen"), QT_TRANSLATE_NOOP("CliGang", "fehlgeschlagen"),
     QT_TRANSLATE_NOOP("RunProgress", "Messgerät neu starten")},
    {RunPhase::Interrupted, "interrupted",
     QT_TRANSLATE_NOOP("StationEvents", "Beendet"), QT_TRANSLATE_NOOP("CliGang", "beendet"),
     QT_TRANSLATE_NOOP("RunProgress", "Messgerät neu starten")},
    {RunPhase::Closed, "closed",
     QT_TRANSLATE_NOOP("StationEvents", "Beendet"), QT_TRANSLATE_NOOP("CliGang", "beendet"),
     QT_TRANSLATE_NOOP("RunProgress", "Messgerät neu starten")},
};
// clang-format on

const PhaseRow* rowOf(RunPhase phase)
{
    // A phase without a row gives null, and every lookup function then returns an empty string.
    for (const PhaseRow& row : Phases)
        if (row.phase == phase)
            return &row;
    return nullptr;
}

QString text(const char* context, const char* source)
{
    // A null or empty source gives an empty string instead of translating "", so Ready's progress
    // text stays empty.
    return source && *source ? QCoreApplication::translate(context, source) : QString();
}

} // namespace

QString phaseEventName(RunPhase phase)
{
    const PhaseRow* row = rowOf(phase);
    // Latin-1 is enough because every event name is a plain ASCII identifier.
    return row ? QString::fromLatin1(row->event) : QString();
}

std::optional<RunPhase> phaseOfEventName(const QString& name)
{
    // The first match in table order wins: "writing" gives Writing rather than OffsetWriting, and
    // "failed" gives Failed rather than Abandoned.
    for (const PhaseRow& row : Phases)
        if (name == QLatin1String(row.event))
            return row.phase;
    return std::nullopt;
}

QString phaseTileText(RunPhase phase)
{
    const PhaseRow* row = rowOf(phase);
    return row ? text(TileContext, row->tile) : QString();
}

QString phaseLiveText(RunPhase phase)
{
    const PhaseRow* row = rowOf(phase);
    return row ? text(LiveContext, row->live) : QString();
}

QString phaseProgressText(RunPhase phase)
{
    const PhaseRow* row = rowOf(phase);
    return row ? text(ProgressContext, row->progress) : QString();
}
