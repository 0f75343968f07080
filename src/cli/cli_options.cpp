/*
 * Parses a command line into CliOptions. The first word names the command; then come options from
 * a fixed table, with values given as "--opt value" or "--opt=value", and positional arguments.
 * Each option is checked against what the command takes, rejected when repeated (except --port)
 * and validated as it is read. After the loop, rules across options are checked in a fixed
 * sequence and the first broken rule becomes the failure message, a translated German sentence
 * quoting the offending value with its control characters escaped. forTarget narrows options for
 * several ports to one port, giving each port its own output file names.
 */
#include "cli/cli_options.h"

#include "cli/cli_history.h"
#include "cli/cli_result.h"
#include "production/port_stack.h"
#include "production/station_run.h"

#include "config/number_syntax.h"
#include "presentation/shown_text.h"
#include "records/yield.h"
#include "report/unit_label.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <array>
#include <utility>

namespace {

struct CommandEntry {
    // The command's enum value, paired with the name the user types.
    CliCommand command;
    const char* name;
};

// The one table behind commandName and commandNamed in both directions; the array size must match
// the number of entries.
constexpr std::array<CommandEntry, 11> Commands{{
    {CliCommand::Ports, "ports"},
    {CliCommand::Read, "read"},
    {CliCommand::Write, "write"},
    {CliCommand::Verify, "verify"},
    {CliCommand::Calibrate, "calibrate"},
    {CliCommand::Restore, "restore"},
    {CliCommand::History, "history"},
    {CliCommand::Station, "station"},
    {CliCommand::Report, "report"},
    {CliCommand::Label, "label"},
    {CliCommand::Yield, "yield"},
}};

// One value per meaning, not per spelling: -v and --verbose share Verbose, so giving both counts
// as a repetition.
enum class Opt {
    Port,
    Base,
    Out,
    Json,
    NoVerify,
    Trace,
    Log,
    OffsetReading,
    GainReading,
    WordsOut,
    Words,
    FromLog,
    Entry,
    Record,
    Db,
    NoRecord,
    Operator,
    Unit,
    Since,
    Until,
    Station,
    Result,
    Csv,
    Limit,
    Events,
    Verbose,
    Quiet,
    NoProgress,
    Pdf,
    Serials,
    SerialFrom,
    RequireSerial,
    NoRework,
    Order,
    Size,
    By,
    Offline,
    SpoolMax,
    Force
};

struct OptionEntry {
    Opt opt;
    const char* name;
    // Whether the option consumes the next argument or the part after "=".
    bool takesValue;
};

// Forty-one spellings for thirty-nine meanings; only the short and long forms of Verbose and Quiet
// share an Opt.
constexpr std::array<OptionEntry, 41> Options{{{Opt::Port, "--port", true},
                                               {Opt::Base, "--base", true},
                                               {Opt::Out, "--out", true},
                                               {Opt::Json, "--json", false},
                                               {Opt::NoVerify, "--no-verify", false},
                                               {Opt::Trace, "--trace", true},
                                               {Opt::Log, "--log", true},
                                               {Opt::OffsetReading, "--offset-reading", true},
                                               {Opt::GainReading, "--gain-reading", true},
                                               {Opt::WordsOut, "--words-out", true},
                                               {Opt::Words, "--words", true},
                                               {Opt::FromLog, "--from-log", true},
                                               {Opt::Entry, "--entry", true},
                                               {Opt::Record, "--record", true},
                                               {Opt::Db, "--db", true},
                                               {Opt::NoRecord, "--no-record", false},
                                               {Opt::Operator, "--operator", true},
                                               {Opt::Unit, "--unit", true},
                                               {Opt::Since, "--since", true},
                                               {Opt::Until, "--until", true},
                                               {Opt::Station, "--station", true},
                                               {Opt::Result, "--result", true},
                                               {Opt::Csv, "--csv", false},
                                               {Opt::Limit, "--limit", true},
                                               {Opt::Events, "--events", false},
                                               {Opt::Verbose, "-v", false},
                                               {Opt::Verbose, "--verbose", false},
                                               {Opt::Quiet, "-q", false},
                                               {Opt::Quiet, "--quiet", false},
                                               {Opt::NoProgress, "--no-progress", false},
                                               {Opt::Pdf, "--pdf", true},
                                               {Opt::Serials, "--serials", true},
                                               {Opt::SerialFrom, "--serial-from", true},
                                               {Opt::RequireSerial, "--require-serial", false},
                                               {Opt::NoRework, "--no-rework", false},
                                               {Opt::Order, "--order", true},
                                               {Opt::Size, "--size", true},
                                               {Opt::By, "--by", true},
                                               {Opt::Offline, "--offline", true},
                                               {Opt::SpoolMax, "--spool-max", true},
                                               {Opt::Force, "--force", false}}};

const OptionEntry* optionNamed(const QString& name)
{
    // A linear, exact and case-sensitive search: "--Port" is unknown, and no abbreviation of a
    // long name is accepted.
    for (const OptionEntry& e : Options)
        if (name == QLatin1String(e.name))
            return &e;
    return nullptr;
}

// Whether the command takes the option.
bool commandTakes(CliCommand command, Opt opt)
{
    // touches marks the commands that talk to a unit; readsHistory marks those that query the
    // history.
    const bool touches = command != CliCommand::Ports && command != CliCommand::History && command != CliCommand::Label
                         && command != CliCommand::Yield;
    const bool readsHistory = command == CliCommand::History || command == CliCommand::Yield;
    // Each Opt has its own case, so a new option that gets no case here is refused for every
    // command by the final return false.
    switch (opt) {
    case Opt::Json:
    case Opt::Verbose:
    case Opt::Quiet:
        return true;
    case Opt::NoProgress:
        return touches;
    case Opt::Trace:
        // Every command that talks to a unit takes --trace, except station.
        return touches && command != CliCommand::Station;
    case Opt::Log:
    case Opt::Port:
    case Opt::NoRecord:
    case Opt::Operator:
    case Opt::Offline:
    case Opt::SpoolMax:
        return touches;
    case Opt::Db:
        // Every command except ports may name the database.
        return command != CliCommand::Ports;
    case Opt::Unit:
        return command != CliCommand::Ports && command != CliCommand::Yield;
    case Opt::Station:
        return readsHistory || touches;
    case Opt::Order:
        return touches || command == CliCommand::Yield;
    case Opt::Serials:
    case Opt::SerialFrom:
    case Opt::RequireSerial:
    case Opt::NoRework:
        return command == CliCommand::Station;
    case Opt::Since:
    case Opt::Until:
    case Opt::Csv:
        return readsHistory;
    case Opt::Result:
    case Opt::Limit:
        return command == CliCommand::History;
    case Opt::By:
        return command == CliCommand::Yield;
    case Opt::Events:
        // Commands that talk to a unit take --events, except calibrate and report.
        return touches && command != CliCommand::Calibrate && command != CliCommand::Report;
    case Opt::Pdf:
        return command == CliCommand::Report || command == CliCommand::Label;
    case Opt::Size:
        return command == CliCommand::Label;
    case Opt::Base:
    case Opt::Out:
        return command == CliCommand::Read;
    case Opt::NoVerify:
        return command == CliCommand::Write || command == CliCommand::Station;
    case Opt::OffsetReading:
    case Opt::GainReading:
        return command == CliCommand::Calibrate;
    case Opt::WordsOut:
        return command == CliCommand::Read;
    case Opt::Words:
    case Opt::FromLog:
    case Opt::Entry:
    case Opt::Force:
        return command == CliCommand::Restore;
    case Opt::Record:
        return command == CliCommand::Restore || command == CliCommand::Report || command == CliCommand::Label;
    }
    return false;
}

// "8", "8h", "90m", "45s", "2d" (a number, a decimal point allowed; no
// unit: hours), up to a year; nullopt for anything else.
std::optional<qint64> durationSeconds(const QString& text)
{
    // Digits with an optional decimal fraction and at most one unit letter; no sign and no inner
    // blanks, though blanks around the text are trimmed.
    static const QRegularExpression form(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)([smhd]?)$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const double amount = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    // No unit means hours: "1.5" and "90m" both give 5400 seconds, and "2d" gives 172800.
    const double factor = unit == QLatin1String("s")   ? 1
                          : unit == QLatin1String("m") ? 60
                          : unit == QLatin1String("d") ? 86400
                                                       : 3600;
    const double seconds = amount * factor;
    // Zero is refused and so is anything above 366 days (31,622,400 s), so "367d" fails.
    if (seconds <= 0 || seconds > 366.0 * 86400)
        return std::nullopt;
    // Converting to an integer drops fractions of a second: "1.5s" gives 1.
    return qint64(seconds);
}

// A value as a message quotes it: its line breaks, control characters and
// raw bytes escaped, so that it stays on its line.
QString quoted(const QString& text)
{
    return QCoreApplication::translate("CliOptions", "„%1“").arg(escapedText(text));
}

CliParse failure(const QString& message)
{
    // A parse result with no options and the message to show.
    return {std::nullopt, message};
}

// The longest unit, operator, order or station name a command takes: as long
// as a serial of the station's.
constexpr int MaxIdentityLength = StationRun::MaxSerialLength;

} // namespace

QString commandName(CliCommand command)
{
    // A command missing from the table gives an empty name.
    for (const CommandEntry& e : Commands)
        if (e.command == command)
            return QLatin1String(e.name);
    return QString();
}

std::optional<CliCommand> commandNamed(const QString& name)
{
    // Exact, case-sensitive match; "Read" is no command.
    for (const CommandEntry& e : Commands)
        if (name == QLatin1String(e.name))
            return e.command;
    return std::nullopt;
}

CliParse parseCommand(const QStringList& args)
{
    // The command must be the first argument: "--json read" fails as an unknown command "--json".
    if (args.isEmpty())
        return failure(QCoreApplication::translate("CliOptions", "kein Befehl angegeben"));
    const std::optional<CliCommand> command = commandNamed(args.first());
    if (!command)
        return failure(QCoreApplication::translate("CliOptions", "unbekannter Befehl %1").arg(quoted(args.first())));

    CliOptions o;
    o.command = *command;
    const QString name = commandName(o.command);
    QStringList positional;
    // Options seen so far, for the repetition check.
    QList<Opt> seen;
    bool optionsEnded = false;

    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Plain words, a lone "-" and everything after "--" are positional. A value taken with
        // args.at(++i) below skips this test, so "--out -" and "--unit -x" take "-" and "-x" as
        // values.
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Only the first "=" splits: "--port=COM1=U7" gives the option "--port" and the value
        // "COM1=U7".
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        const QString optionName = eq < 0 ? arg : arg.left(eq);
        const OptionEntry* entry = optionNamed(optionName);
        if (!entry)
            return failure(QCoreApplication::translate("CliOptions", "unbekannte Option %1").arg(quoted(optionName)));
        // Whether the command takes the option is checked before repetition, so a foreign option
        // reports that first.
        if (!commandTakes(o.command, entry->opt))
            return failure(
                QCoreApplication::translate("CliOptions", "%1 gibt es bei „%2“ nicht").arg(quoted(optionName), name));
        // --port may repeat; duplicate ports are found by identity in the Port case instead.
        if (seen.contains(entry->opt) && entry->opt != Opt::Port)
            return failure(
                QCoreApplication::translate("CliOptions", "%1 ist mehrfach angegeben").arg(quoted(optionName)));
        seen << entry->opt;

        QString value;
        if (entry->takesValue) {
            if (eq >= 0) {
                value = arg.mid(eq + 1);
            } else if (i + 1 < args.size()) {
                value = args.at(++i);
            } else {
                return failure(
                    QCoreApplication::translate("CliOptions", "zu %1 fehlt der Wert").arg(quoted(optionName)));
            }
            // An empty value is refused whether given as "--out=" or as an empty next argument.
            if (value.isEmpty())
                return failure(
                    QCoreApplication::translate("CliOptions", "zu %1 fehlt der Wert").arg(quoted(optionName)));
        } else if (eq >= 0) {
            return failure(QCoreApplication::translate("CliOptions", "%1 nimmt keinen Wert").arg(quoted(optionName)));
        }

        switch (entry->opt) {
        case Opt::Port: {
            // "P=UNIT": the unit on that port. A device path has no "=".
            const PortAndUnit split = splitPortAndUnit(value);
            PortTarget target{split.port, split.unit};
            // "=U7" has no port. When the split changed the value, a unit part was given and must
            // not be empty, so "COM1=" fails.
            if (target.port.isEmpty() || (split.port != value && target.unit.isEmpty()))
                return failure(QCoreApplication::translate("CliOptions",
                                                           "%1 ist keine Schnittstelle (--port P oder --port P=GERÄT)")
                                   .arg(quoted(value)));
            // Two names of one port ("sim" and "SIM:1", a by-id link and its
            // device) are the same port.
            for (const PortTarget& t : o.targets)
                if (portIdentity(t.port) == portIdentity(target.port))
                    return failure(QCoreApplication::translate("CliOptions", "%1 ist mehrfach angegeben (--port)")
                                       .arg(quoted(target.port)));
            o.targets << target;
            break;
        }
        case Opt::Events:
            o.events = true;
            break;
        case Opt::Serials:
            o.serials = value;
            break;
        case Opt::SerialFrom:
            // value is never empty here (checked above), so back() always has a character:
            // "SN-2026-00001" passes, "SN-A" fails.
            if (!value.back().isDigit())
                return failure(QCoreApplication::translate("CliOptions",
                                                           "%1 endet nicht auf Ziffern (--serial-from SN-2026-00001)")
                                   .arg(quoted(value)));
            o.serialFrom = value;
            break;
        case Opt::RequireSerial:
            o.requireSerial = true;
            break;
        case Opt::NoRework:
            o.noRework = true;
            break;
        case Opt::Force:
            o.force = true;
            break;
        case Opt::Order:
            o.workOrder = value;
            break;
        case Opt::Verbose:
            o.verbose = true;
            break;
        case Opt::Quiet:
            o.quiet = true;
            break;
        case Opt::NoProgress:
            o.noProgress = true;
            break;
        case Opt::Base:
            o.base = value;
            break;
        case Opt::Out:
            o.out = value;
            break;
        case Opt::Json:
            o.json = true;
            break;
        case Opt::NoVerify:
            o.noVerify = true;
            break;
        case Opt::Trace:
            o.trace = value;
            break;
        case Opt::Log:
            o.log = value;
            break;
        case Opt::OffsetReading:
        case Opt::GainReading:
            // Only the syntax is checked; the option keeps the text as given, not the parsed
            // number.
            if (!parseReal(value))
                return failure(QCoreApplication::translate("CliOptions", "%1 ist kein Anzeigewert (%2)")
                                   .arg(quoted(value), optionName));
            (entry->opt == Opt::OffsetReading ? o.offsetReading : o.gainReading) = value;
            break;
        case Opt::WordsOut:
            o.wordsOut = value;
            break;
        case Opt::Words:
            o.words = value;
            break;
        case Opt::FromLog:
            o.fromLog = value;
            break;
        case Opt::Entry: {
            bool ok = false;
            o.entry = value.toInt(&ok);
            // --entry is a 1-based line number: 0, negative and non-numeric values fail.
            if (!ok || o.entry < 1)
                return failure(QCoreApplication::translate("CliOptions", "%1 ist keine Zeilennummer (--entry)")
                                   .arg(quoted(value)));
            break;
        }
        case Opt::Record: {
            bool ok = false;
            o.record = value.toLongLong(&ok);
            // --record numbers start at 1; anything not a positive integer fails.
            if (!ok || o.record < 1)
                return failure(QCoreApplication::translate("CliOptions", "%1 ist keine Eintragsnummer (--record)")
                                   .arg(quoted(value)));
            break;
        }
        case Opt::Db:
            o.db = value;
            break;
        case Opt::Pdf:
            o.pdf = value;
            break;
        case Opt::Size: {
            // The failure message quotes the allowed range of a side, taken from the label code's
            // limits.
            const std::optional<QSizeF> size = parseLabelSize(value);
            if (!size)
                return failure(QCoreApplication::translate("CliOptions",
                                                           "%1 ist keine Etikettengröße (--size BREITExHÖHE in mm, "
                                                           "je Seite %2 bis %3, zum Beispiel 50x25)")
                                   .arg(quoted(value))
                                   .arg(MinimumLabelSideMm)
                                   .arg(MaximumLabelSideMm));
            o.labelSize = *size;
            break;
        }
        case Opt::NoRecord:
            o.noRecord = true;
            break;
        case Opt::Offline:
            // Exactly "spool" or "stop", letter case included.
            if (value != QLatin1String("spool") && value != QLatin1String("stop"))
                return failure(
                    QCoreApplication::translate("CliOptions", "%1 ist kein Wert für --offline (spool oder stop)")
                        .arg(quoted(value)));
            o.offline = value;
            break;
        case Opt::SpoolMax: {
            const std::optional<qint64> seconds = durationSeconds(value);
            if (!seconds)
                return failure(QCoreApplication::translate("CliOptions",
                                                           "%1 ist keine Dauer (--spool-max: Stunden, oder mit "
                                                           "Einheit wie 90m, 8h, 2d)")
                                   .arg(quoted(value)));
            o.spoolMaxSeconds = *seconds;
            break;
        }
        case Opt::Operator:
            o.operatorName = value;
            break;
        case Opt::Unit:
            o.unit = value;
            break;
        case Opt::Since:
        case Opt::Until: {
            const bool since = entry->opt == Opt::Since;
            QDateTime& time = since ? o.since : o.until;
            // --since marks where the span begins and --until the moment after the time given, as
            // historyTime computes it.
            time = historyTime(value, since ? HistoryTimeEdge::From : HistoryTimeEdge::Through);
            if (!time.isValid())
                return failure(QCoreApplication::translate("CliOptions",
                                                           "%1 ist kein Datum (%2 JJJJ-MM-TT, JJJJ-MM-TTThh:mm oder "
                                                           "mit Zeitzone, etwa 2026-12-01T14:30+01:00)")
                                   .arg(quoted(value), QLatin1String(entry->name)));
            break;
        }
        case Opt::By:
            // The grouping name is only validated here; the option keeps the text.
            if (!yieldGroupingNamed(value))
                return failure(
                    QCoreApplication::translate("CliOptions", "%1: --by nimmt hour, day, station, port oder cause")
                        .arg(quoted(value)));
            o.by = value;
            break;
        case Opt::Station:
            o.station = value;
            break;
        case Opt::Result:
            o.result = value;
            // An exact match against the record results, listed in the message as the allowed
            // values.
            if (!recordResultNames().contains(value))
                return failure(QCoreApplication::translate("CliOptions", "%1 ist kein Ergebnis; möglich: %2")
                                   .arg(quoted(value), recordResultNames().join(QStringLiteral(", "))));
            break;
        case Opt::Csv:
            o.csv = true;
            break;
        case Opt::Limit: {
            bool ok = false;
            o.limit = value.toInt(&ok);
            // --limit must be at least 1, so a parsed limit of 0 always means no limit was given.
            if (!ok || o.limit < 1)
                return failure(
                    QCoreApplication::translate("CliOptions", "%1 ist keine Anzahl (--limit)").arg(quoted(value)));
            break;
        }
        }
    }
    // The identities a record keeps are as long as a station's serials may
    // be; a longer one is a mistake (a file pasted, a scanner gone wild).
    const auto tooLong = [](const QString& option, const QString& value) {
        return failure(QCoreApplication::translate("CliOptions", "%1 ist zu lang: %2 Zeichen, höchstens %3")
                           .arg(option)
                           .arg(value.size())
                           .arg(MaxIdentityLength));
    };
    // Lengths are checked after the loop, so the order of the options does not matter; size counts
    // UTF-16 code units.
    for (const auto& [option, value] :
         {std::pair{QStringLiteral("--unit"), o.unit}, std::pair{QStringLiteral("--operator"), o.operatorName},
          std::pair{QStringLiteral("--order"), o.workOrder}, std::pair{QStringLiteral("--station"), o.station}})
        if (value.size() > MaxIdentityLength)
            return tooLong(option, value);
    // Units given as --port P=UNIT have the same bound.
    for (const PortTarget& t : o.targets)
        if (t.unit.size() > MaxIdentityLength)
            return tooLong(QStringLiteral("--port"), t.unit);
    if (!o.targets.isEmpty()) {
        // port mirrors the first target for the code that handles one port.
        o.port = o.targets.first().port;
        if (o.targets.size() > 1 && o.command == CliCommand::Calibrate)
            return failure(QCoreApplication::translate(
                "CliOptions", "„calibrate“ gleicht ein Gerät zur Zeit ab: bitte nur ein --port"));
        if (o.targets.size() > 1 && o.command == CliCommand::Report)
            return failure(
                QCoreApplication::translate("CliOptions", "„report“ beschreibt ein Gerät: bitte nur ein --port"));
        // --unit fills the unit of a single plain port; with several ports, or a unit already
        // given with "=", it is ambiguous and refused.
        if (!o.unit.isEmpty()) {
            if (o.targets.size() > 1 || !o.targets.first().unit.isEmpty())
                return failure(QCoreApplication::translate(
                    "CliOptions", "--unit gilt für eine Schnittstelle; bei mehreren: --port P=GERÄT"));
            o.targets.first().unit = o.unit;
        }
        // unit then always mirrors the first target, so "--port COM1=U7" alone yields unit "U7".
        o.unit = o.targets.first().unit;
    }
    if (o.events && o.json)
        return failure(QCoreApplication::translate("CliOptions", "--events und --json schließen sich aus"));
    if (!o.serials.isEmpty() && !o.serialFrom.isEmpty())
        return failure(QCoreApplication::translate("CliOptions", "--serials und --serial-from schließen sich aus"));
    if (o.requireSerial && o.serials.isEmpty())
        return failure(QCoreApplication::translate("CliOptions", "--require-serial gibt es nur mit --serials"));
    // Serials are kept in the history, which --no-record would switch off.
    if ((!o.serials.isEmpty() || !o.serialFrom.isEmpty()) && o.noRecord)
        return failure(QCoreApplication::translate("CliOptions",
                                                   "Seriennummern werden im Verlauf geführt: nicht mit --no-record"));
    if (o.verbose && o.quiet)
        return failure(QCoreApplication::translate("CliOptions", "--verbose und --quiet schließen sich aus"));
    // "-": the file goes to standard output, which then carries nothing else.
    if (o.out == QLatin1String("-") && o.wordsOut == QLatin1String("-"))
        return failure(QCoreApplication::translate(
            "CliOptions", "--out - und --words-out - schließen sich aus (nur eine Datei auf der Standardausgabe)"));
    if (o.writesToStandardOutput()) {
        if (o.json)
            return failure(QCoreApplication::translate("CliOptions",
                                                       "--json und eine Datei auf der Standardausgabe (-) "
                                                       "schließen sich aus"));
        if (o.targets.size() > 1)
            return failure(QCoreApplication::translate(
                "CliOptions", "eine Datei auf der Standardausgabe (-) gibt es nur mit einer Schnittstelle"));
    }
    if (o.port.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0 && o.targets.size() > 1)
        return failure(QCoreApplication::translate("CliOptions", "--port auto gibt es nur allein"));
    if (o.noRecord && !o.db.isEmpty())
        return failure(QCoreApplication::translate("CliOptions", "--no-record und --db schließen sich aus"));
    // The same day as both ends is fine: --since 2026-12-01 begins at midnight and --until
    // 2026-12-01 ends at the next one.
    if (o.since.isValid() && o.until.isValid() && o.since >= o.until)
        return failure(QCoreApplication::translate("CliOptions", "--since muss vor --until liegen"));
    if (o.json && o.csv)
        return failure(QCoreApplication::translate("CliOptions", "--json und --csv schließen sich aus"));
    if (o.command == CliCommand::Restore) {
        // Booleans summed as ints: exactly one source of words must be given, neither none nor
        // two.
        if (int(!o.words.isEmpty()) + int(!o.fromLog.isEmpty()) + int(o.record > 0) != 1)
            return failure(QCoreApplication::translate(
                "CliOptions", "„restore“ braucht genau eines von --words DATEI, --from-log PROTOKOLL und --record NR"));
        if (o.entry > 0 && o.fromLog.isEmpty())
            return failure(QCoreApplication::translate("CliOptions", "--entry gibt es nur mit --from-log"));
        // --force only goes with a record number as the source.
        if (o.force && o.record <= 0)
            return failure(QCoreApplication::translate("CliOptions", "--force gibt es nur mit --record"));
    }

    const bool needsFile = o.command == CliCommand::Write || o.command == CliCommand::Verify
                           || o.command == CliCommand::Station;
    const bool mayHaveFile = needsFile || o.command == CliCommand::Calibrate || o.command == CliCommand::Report;
    // write, verify and station need exactly one settings file, calibrate and report may take one,
    // and every other command takes no positional argument: "read x" fails.
    if (positional.size() > (mayHaveFile ? 1 : 0))
        return failure(QCoreApplication::translate("CliOptions", "zu viele Argumente für „%1“: %2")
                           .arg(name, quoted(positional.last())));
    if (needsFile && positional.isEmpty())
        return failure(
            QCoreApplication::translate("CliOptions", "„%1“ braucht eine Einstellungsdatei (F.dig)").arg(name));
    // The file is taken only after the count checks above, so it is the single positional
    // argument.
    if (!positional.isEmpty())
        o.file = positional.first();
    if (o.command == CliCommand::Report) {
        // report describes one device, from exactly one of a settings file, a port or a record.
        if (int(!o.file.isEmpty()) + int(!o.port.isEmpty()) + int(o.record > 0) != 1)
            return failure(QCoreApplication::translate(
                "CliOptions", "„report“ braucht genau eines von F.dig, --port P und --record NR"));
        if (o.pdf.isEmpty())
            return failure(QCoreApplication::translate("CliOptions", "„report“ braucht --pdf DATEI"));
        // Those options only make sense when report reads a live device.
        if (o.port.isEmpty() && (!o.trace.isEmpty() || !o.log.isEmpty() || o.noRecord))
            return failure(QCoreApplication::translate(
                "CliOptions", "--trace, --log und --no-record gibt es bei „report“ nur mit --port"));
    }
    if (o.command == CliCommand::Label) {
        if (o.record <= 0)
            return failure(QCoreApplication::translate("CliOptions", "„label“ braucht --record NR"));
        if (o.pdf.isEmpty())
            return failure(QCoreApplication::translate("CliOptions", "„label“ braucht --pdf DATEI"));
    }
    // A command that talks to a unit fails here when no --port was given.
    if (o.touchesUnit() && o.port.isEmpty())
        return failure(
            QCoreApplication::translate("CliOptions", "„%1“ braucht --port (COM1, COM2, einen Gerätepfad oder sim)")
                .arg(name));
    // Success: the options and an empty message.
    return {o, QString()};
}

CliOptions CliOptions::forTarget(const PortTarget& target) const
{
    // The copy carries a single target; with only one target the file names stay as given.
    CliOptions one = *this;
    one.port = target.port;
    one.unit = target.unit;
    one.targets = {target};
    if (targets.size() > 1) {
        // "trace.txt" for COM1 -> "trace-COM1.txt"; a path's last part names it.
        QString name = target.port.section(QLatin1Char('/'), -1);
        // Every other character becomes "_", so "SIM:1" gives "SIM_1" while "COM1" stays as it is.
        for (QChar& c : name)
            if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('_'))
                c = QLatin1Char('_');
        const auto named = [&name](const QString& file) {
            // An unset output stays unset rather than becoming "-COM1".
            if (file.isEmpty())
                return file;
            const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
            const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
            // A dot counts as the extension only in the last part and not as its first character:
            // "trace.txt" gives "trace-COM1.txt", "logs.d/trace" gives "logs.d/trace-COM1",
            // ".hidden" gives ".hidden-COM1".
            const qsizetype at = dot > slash + 1 ? dot : file.size();
            return file.left(at) + QLatin1Char('-') + name + file.mid(at);
        };
        one.trace = named(trace);
        one.out = named(out);
        one.wordsOut = named(wordsOut);
    }
    return one;
}
