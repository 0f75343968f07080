#include "cli/cli_options.h"

#include "cli/cli_history.h"
#include "cli/cli_result.h"
#include "production/port_stack.h"

#include "config/number_syntax.h"

#include <QCoreApplication>

#include <array>

namespace {

struct CommandEntry {
    CliCommand command;
    const char* name;
};

constexpr std::array<CommandEntry, 9> Commands{{
    {CliCommand::Ports, "ports"},
    {CliCommand::Read, "read"},
    {CliCommand::Write, "write"},
    {CliCommand::Verify, "verify"},
    {CliCommand::Calibrate, "calibrate"},
    {CliCommand::Restore, "restore"},
    {CliCommand::History, "history"},
    {CliCommand::Station, "station"},
    {CliCommand::Report, "report"},
}};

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
    Order
};

struct OptionEntry {
    Opt opt;
    const char* name;
    bool takesValue;
};

constexpr std::array<OptionEntry, 36> Options{{
    {Opt::Port, "--port", true},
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
}};

const OptionEntry* optionNamed(const QString& name)
{
    for (const OptionEntry& e : Options)
        if (name == QLatin1String(e.name))
            return &e;
    return nullptr;
}

// Whether the command takes the option.
bool commandTakes(CliCommand command, Opt opt)
{
    const bool touches = command != CliCommand::Ports && command != CliCommand::History;
    switch (opt) {
    case Opt::Json:
    case Opt::Verbose:
    case Opt::Quiet:
        return true;
    case Opt::NoProgress:
        return touches;
    case Opt::Trace:
        return touches && command != CliCommand::Station;
    case Opt::Log:
    case Opt::Port:
    case Opt::NoRecord:
    case Opt::Operator:
        return touches;
    case Opt::Db:
        return command != CliCommand::Ports;
    case Opt::Unit:
        return command != CliCommand::Ports;
    case Opt::Station:
        return command == CliCommand::History || touches;
    case Opt::Order:
        return touches;
    case Opt::Serials:
    case Opt::SerialFrom:
    case Opt::RequireSerial:
    case Opt::NoRework:
        return command == CliCommand::Station;
    case Opt::Since:
    case Opt::Until:
    case Opt::Result:
    case Opt::Csv:
    case Opt::Limit:
        return command == CliCommand::History;
    case Opt::Events:
        return touches && command != CliCommand::Calibrate && command != CliCommand::Report;
    case Opt::Pdf:
        return command == CliCommand::Report;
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
        return command == CliCommand::Restore;
    case Opt::Record:
        return command == CliCommand::Restore || command == CliCommand::Report;
    }
    return false;
}

QString quoted(const QString& text)
{
    return QCoreApplication::translate("CliOptions", "„%1“").arg(text);
}

CliParse failure(const QString& message)
{
    return {std::nullopt, message};
}

} // namespace

QString commandName(CliCommand command)
{
    for (const CommandEntry& e : Commands)
        if (e.command == command)
            return QLatin1String(e.name);
    return QString();
}

std::optional<CliCommand> commandNamed(const QString& name)
{
    for (const CommandEntry& e : Commands)
        if (name == QLatin1String(e.name))
            return e.command;
    return std::nullopt;
}

CliParse parseCommand(const QStringList& args)
{
    if (args.isEmpty())
        return failure(QCoreApplication::translate("CliOptions", "kein Befehl angegeben"));
    const std::optional<CliCommand> command = commandNamed(args.first());
    if (!command)
        return failure(QCoreApplication::translate("CliOptions", "unbekannter Befehl %1").arg(quoted(args.first())));

    CliOptions o;
    o.command = *command;
    const QString name = commandName(o.command);
    QStringList positional;
    QList<Opt> seen;
    bool optionsEnded = false;

    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        const QString optionName = eq < 0 ? arg : arg.left(eq);
        const OptionEntry* entry = optionNamed(optionName);
        if (!entry)
            return failure(QCoreApplication::translate("CliOptions", "unbekannte Option %1").arg(quoted(optionName)));
        if (!commandTakes(o.command, entry->opt))
            return failure(
                QCoreApplication::translate("CliOptions", "%1 gibt es bei „%2“ nicht").arg(quoted(optionName), name));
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
            if (!ok || o.entry < 1)
                return failure(QCoreApplication::translate("CliOptions", "%1 ist keine Zeilennummer (--entry)")
                                   .arg(quoted(value)));
            break;
        }
        case Opt::Record: {
            bool ok = false;
            o.record = value.toLongLong(&ok);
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
        case Opt::NoRecord:
            o.noRecord = true;
            break;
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
            time = historyTime(value, since ? HistoryTimeEdge::From : HistoryTimeEdge::Through);
            if (!time.isValid())
                return failure(QCoreApplication::translate("CliOptions",
                                                           "%1 ist kein Datum (%2 JJJJ-MM-TT, JJJJ-MM-TTThh:mm oder "
                                                           "mit Zeitzone, etwa 2026-12-01T14:30+01:00)")
                                   .arg(quoted(value), QLatin1String(entry->name)));
            break;
        }
        case Opt::Station:
            o.station = value;
            break;
        case Opt::Result:
            o.result = value;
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
            if (!ok || o.limit < 1)
                return failure(
                    QCoreApplication::translate("CliOptions", "%1 ist keine Anzahl (--limit)").arg(quoted(value)));
            break;
        }
        }
    }
    if (!o.targets.isEmpty()) {
        o.port = o.targets.first().port;
        if (o.targets.size() > 1 && o.command == CliCommand::Calibrate)
            return failure(QCoreApplication::translate(
                "CliOptions", "„calibrate“ gleicht ein Gerät zur Zeit ab: bitte nur ein --port"));
        if (o.targets.size() > 1 && o.command == CliCommand::Report)
            return failure(
                QCoreApplication::translate("CliOptions", "„report“ beschreibt ein Gerät: bitte nur ein --port"));
        if (!o.unit.isEmpty()) {
            if (o.targets.size() > 1 || !o.targets.first().unit.isEmpty())
                return failure(QCoreApplication::translate(
                    "CliOptions", "--unit gilt für eine Schnittstelle; bei mehreren: --port P=GERÄT"));
            o.targets.first().unit = o.unit;
        }
        o.unit = o.targets.first().unit;
    }
    if (o.events && o.json)
        return failure(QCoreApplication::translate("CliOptions", "--events und --json schließen sich aus"));
    if (!o.serials.isEmpty() && !o.serialFrom.isEmpty())
        return failure(QCoreApplication::translate("CliOptions", "--serials und --serial-from schließen sich aus"));
    if (o.requireSerial && o.serials.isEmpty())
        return failure(QCoreApplication::translate("CliOptions", "--require-serial gibt es nur mit --serials"));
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
    if (o.since.isValid() && o.until.isValid() && o.since >= o.until)
        return failure(QCoreApplication::translate("CliOptions", "--since muss vor --until liegen"));
    if (o.json && o.csv)
        return failure(QCoreApplication::translate("CliOptions", "--json und --csv schließen sich aus"));
    if (o.command == CliCommand::Restore) {
        if (int(!o.words.isEmpty()) + int(!o.fromLog.isEmpty()) + int(o.record > 0) != 1)
            return failure(QCoreApplication::translate(
                "CliOptions", "„restore“ braucht genau eines von --words DATEI, --from-log PROTOKOLL und --record NR"));
        if (o.entry > 0 && o.fromLog.isEmpty())
            return failure(QCoreApplication::translate("CliOptions", "--entry gibt es nur mit --from-log"));
    }

    const bool needsFile = o.command == CliCommand::Write || o.command == CliCommand::Verify
                           || o.command == CliCommand::Station;
    const bool mayHaveFile = needsFile || o.command == CliCommand::Calibrate || o.command == CliCommand::Report;
    if (positional.size() > (mayHaveFile ? 1 : 0))
        return failure(QCoreApplication::translate("CliOptions", "zu viele Argumente für „%1“: %2")
                           .arg(name, quoted(positional.last())));
    if (needsFile && positional.isEmpty())
        return failure(
            QCoreApplication::translate("CliOptions", "„%1“ braucht eine Einstellungsdatei (F.dig)").arg(name));
    if (!positional.isEmpty())
        o.file = positional.first();
    if (o.command == CliCommand::Report) {
        if (int(!o.file.isEmpty()) + int(!o.port.isEmpty()) + int(o.record > 0) != 1)
            return failure(QCoreApplication::translate(
                "CliOptions", "„report“ braucht genau eines von F.dig, --port P und --record NR"));
        if (o.pdf.isEmpty())
            return failure(QCoreApplication::translate("CliOptions", "„report“ braucht --pdf DATEI"));
        if (o.port.isEmpty() && (!o.trace.isEmpty() || !o.log.isEmpty() || o.noRecord))
            return failure(QCoreApplication::translate(
                "CliOptions", "--trace, --log und --no-record gibt es bei „report“ nur mit --port"));
    }
    if (o.touchesUnit() && o.port.isEmpty())
        return failure(
            QCoreApplication::translate("CliOptions", "„%1“ braucht --port (COM1, COM2, einen Gerätepfad oder sim)")
                .arg(name));
    return {o, QString()};
}

CliOptions CliOptions::forTarget(const PortTarget& target) const
{
    CliOptions one = *this;
    one.port = target.port;
    one.unit = target.unit;
    one.targets = {target};
    if (targets.size() > 1) {
        // "trace.txt" for COM1 -> "trace-COM1.txt"; a path's last part names it.
        QString name = target.port.section(QLatin1Char('/'), -1);
        for (QChar& c : name)
            if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('_'))
                c = QLatin1Char('_');
        const auto named = [&name](const QString& file) {
            if (file.isEmpty())
                return file;
            const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
            const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
            const qsizetype at = dot > slash + 1 ? dot : file.size();
            return file.left(at) + QLatin1Char('-') + name + file.mid(at);
        };
        one.trace = named(trace);
        one.out = named(out);
        one.wordsOut = named(wordsOut);
    }
    return one;
}

QString usageText()
{
    return QCoreApplication::translate("CliOptions", "Aufruf: qmz4824 [Option]\n"
                                                     "       qmz4824 BEFEHL [Optionen]\n")
           + QCoreApplication::translate("CliOptions", "       qmz4824 [--desktop] [DATEI.dig]\n")
           + QCoreApplication::translate("CliOptions",
                                         "\n"
                                         "Konfiguriert, programmiert und kalibriert das QMZ digitale Messgerät 48x24.\n"
                                         "Ohne Argumente öffnet sich das Programmfenster. Die Befehle laufen ohne\n"
                                         "Bildschirm und enden mit einem Rückgabewert.\n"
                                         "\n"
                                         "Befehle:\n"
                                         "  ports [--json]\n"
                                         "      die seriellen Schnittstellen dieses Rechners auflisten (öffnet keine)\n"
                                         "  read --port P [--base F.dig] [--out F.dig] [--words-out DATEI] [--json]\n"
                                         "      die 16 Parameterwörter des Geräts lesen und entschlüsseln; schreibt\n"
                                         "      nichts ins Gerät. --out schreibt die ausgelesene Einstellung als\n"
                                         "      Einstellungsdatei; Gerätetyp, Schnittstelle und Schalter kommen aus\n"
                                         "      --base, sonst aus den Vorgabewerten des ersten Programmstarts.\n"
                                         "      --words-out sichert die 16 Wörter mit Zeit und Schnittstelle (JSON).\n")
           + QCoreApplication::translate("CliOptions",
                                         "      --out - und --words-out - schreiben auf die Standardausgabe.\n")
           + QCoreApplication::translate(
               "CliOptions", "  write F.dig --port P [--no-verify] [--json]\n"
                             "      die Einstellung aus F.dig programmieren wie \"Gerät parametrieren\"\n"
                             "      (die Kalibrierung des Geräts bleibt), danach zurücklesen und alle\n"
                             "      16 Wörter vergleichen (außer mit --no-verify)\n"
                             "  verify F.dig --port P [--json]\n"
                             "      das Gerät lesen und jedes Wort nennen, das ein write von F.dig\n"
                             "      ändern würde; schreibt nichts\n"
                             "  calibrate --port P [F.dig] [--offset-reading N --gain-reading M] [--json]\n"
                             "      Offset und Verstärkung abgleichen und parametrieren wie \"Gerät\n"
                             "      kalibrieren und parametrieren\"; die Einstellung kommt aus F.dig oder,\n"
                             "      ohne Datei, aus dem Gerät (Gerätetyp dann 20 mA). Fehlende\n"
                             "      Anzeigewerte werden im Terminal abgefragt. Endet die Kalibrierung ohne\n"
                             "      Anzeigewert (Ende der Eingabe, Abbruch), nachdem die\n"
                             "      Initialisierungswerte geschrieben wurden, werden die Wörter von vorher\n"
                             "      zurückgeschrieben und geprüft. Anzeigewerte: Offset -32768 bis\n"
                             "      32767, Verstärkung ab 251; ein anderer wird im Terminal noch einmal\n"
                             "      abgefragt, sonst endet calibrate wie ohne Anzeigewert (Rückgabewert 1).\n"
                             "  restore --port P (--words DATEI | --from-log PROTOKOLL [--entry N] |\n"
                             "          --record NR) [--json]\n"
                             "      genau die 16 gesicherten Wörter schreiben (Kalibrierung eingeschlossen),\n"
                             "      zurücklesen und vergleichen: aus einer Sicherung von read --words-out,\n"
                             "      die Wörter vorher des letzten Eintrags im Protokoll (oder der Zeile N)\n"
                             "      oder die Wörter vorher des Eintrags NR im Verlauf\n"
                             "  station F.dig --port P [--port P ...] [--no-verify] [--events | --json]\n"
                             "      an jeder Schnittstelle warten, bis ein Gerät antwortet, es programmieren\n"
                             "      und prüfen wie write, das Ergebnis zeigen, warten, bis es abgenommen\n"
                             "      ist, dann auf das nächste; bis Strg+C. Jedes Gerät wird eingetragen.\n"
                             "      --serials DATEI|-  je Zeile eine Seriennummer (Scanner, FIFO, Datei) für\n"
                             "      das nächste gefundene Gerät; --require-serial: ein Gerät wartet auf seine\n"
                             "      Nummer; --serial-from SN-2026-00001 nummeriert selbst weiter (die nächste\n"
                             "      Nummer steht im Verlauf); --no-rework: eine schon bestandene Nummer wird\n"
                             "      nicht erneut programmiert (sonst als weiterer Versuch eingetragen)\n"
                             "  history [--unit TEXT] [--station NAME] [--since ZEIT] [--until ZEIT]\n"
                             "          [--result R] [--limit N] [--json | --csv]\n"
                             "      den Verlauf der Läufe zeigen, neueste zuerst: als Tabelle, als JSON\n"
                             "      (eine Liste von Einträgen) oder als CSV für eine Tabellenkalkulation.\n"
                             "      --unit, --station: genau dieser Name, oder ein Muster mit * (beliebiger\n"
                             "      Text) und ? (ein Zeichen), Groß- und Kleinschreibung gleich.\n"
                             "      --since: ab ZEIT; --until: bis ZEIT einschließlich (ein Tag bis zu\n"
                             "      seinem Ende). ZEIT: JJJJ-MM-TT, JJJJ-MM-TTThh:mm[:ss] (Ortszeit) oder\n"
                             "      mit Zeitzone (2026-12-01T14:30+01:00, ...Z). Zeiten werden mit ihrer\n"
                             "      Zeitzone ausgegeben (Tabelle und CSV Ortszeit, JSON UTC).\n"
                             "      --result R: ok, differences, ... (ein anderer Name: Rückgabewert 1)\n")
           + QCoreApplication::translate(
               "CliOptions", "  report (F.dig | --port P | --record NR) --pdf DATEI [--json]\n"
                             "      einen Gerätebericht als PDF schreiben (eine Seite A4): Einstellung in\n"
                             "      Worten, die 16 Parameterwörter und die Kennlinie; aus F.dig, aus dem\n"
                             "      Gerät an P (nur gelesen, nichts geschrieben; wird eingetragen) oder aus\n"
                             "      dem Eintrag NR des Verlaufs (mit den Anzeigewerten einer Kalibrierung).\n"
                             "      Braucht keinen Bildschirm; die Datei entsteht erst, wenn sie vollständig\n"
                             "      ist. --pdf - schreibt das PDF auf die Standardausgabe.\n")
           + QCoreApplication::translate(
               "CliOptions", "\n"
                             "Optionen:\n"
                             "  --port P          COM1 oder COM2 (wie im Programmfenster, siehe\n"
                             "                    QMZ4824_COM1 und QMZ4824_COM2), ein Gerätepfad wie\n"
                             "                    /dev/ttyUSB0, oder sim (eingebautes simuliertes Interface\n"
                             "                    mit Messgerät; sim:2 ... sim:99 sind weitere, deren Wörter\n"
                             "                    erhalten bleiben; sim:N:absent ohne Gerät, sim:N:silent\n"
                             "                    ohne Interface, sim:N:failing bricht beim Schreiben ab).\n"
                             "                    read, write, verify, restore: --port mehrmals für mehrere\n"
                             "                    Geräte nebeneinander, --port P=GERÄT mit der Kennung\n"
                             "                    des Geräts an P. Rückgabewert dann 0, wenn alle\n"
                             "                    erfolgreich waren, sonst der höchste der Schnittstellen.\n"
                             "  --events          mehrere Schnittstellen, station: je Ereignis eine\n"
                             "                    JSON-Zeile auf der Standardausgabe\n"
                             "  --json            das Ergebnis als ein JSON-Objekt auf der Standardausgabe\n"
                             "  --trace DATEI     jedes gesendete und empfangene Byte und jede Änderung der\n"
                             "                    Leitungen DTR/RTS mit Zeit in ms, hexadezimal, in DATEI\n"
                             "  --log DATEI       je Aufruf eine JSON-Zeile an DATEI anhängen: Zeit,\n"
                             "                    Schnittstelle, Befehl, Datei, Ergebnis, Wörter vorher und\n"
                             "                    nachher (zum Wiederherstellen eines Geräts)\n"
                             "  --db URL          Verlaufsdatenbank: eine Datei (SQLite) oder\n"
                             "                    postgresql://BENUTZER@RECHNER:PORT/DATENBANK für den\n"
                             "                    gemeinsamen Verlauf einer Linie; sonst QMZ4824_DB, die\n"
                             "                    Einstellung des Programmfensters oder die Datei im\n"
                             "                    Datenordner des Benutzers. Jeder Lauf, der ein Gerät\n"
                             "                    berührt, wird eingetragen; ist die Datenbank nicht\n"
                             "                    erreichbar, wird das Gerät nicht angefasst.\n"
                             "  --no-record       ausdrücklich ohne Eintrag im Verlauf laufen\n"
                             "  --unit TEXT       Kennung des Geräts (z. B. Seriennummer vom Etikett)\n"
                             "                    für den Eintrag; bei history: nur dieses Gerät (oder Muster)\n"
                             "  --operator NAME   Bearbeiter für den Eintrag (sonst der Anmeldename)\n"
                             "  --order TEXT      Auftrag für den Eintrag; --station NAME: Name der Station\n"
                             "                    (sonst QMZ4824_STATION, sonst der Rechnername)\n")
           + QCoreApplication::translate(
               "CliOptions", "  --port auto       der eine USB-Seriell-Adapter, den der Benutzer öffnen darf\n"
                             "                    (wird auf der Standardfehlerausgabe genannt); sonst werden\n"
                             "                    die Adapter aufgelistet, Rückgabewert 1. Eingebaute\n"
                             "                    Schnittstellen (ttyS) werden nie gewählt.\n"
                             "  -v, --verbose     jede Phase des Laufs mit ihrer Zeit auf der\n"
                             "                    Standardfehlerausgabe\n"
                             "  -q, --quiet       nur Fehler ausgeben\n"
                             "  --no-progress     keine Fortschrittszeile (sonst im Terminal für jeden\n"
                             "                    Schritt, der länger als eine Sekunde dauert)\n"
                             "  --desktop         (Fenster) im Datenordner des Benutzers arbeiten, wie aus\n"
                             "                    dem Startmenü gestartet\n"
                             "  -                 als Datei: die Standardausgabe\n")
           + QCoreApplication::translate("CliOptions",
                                         "  -h, --help        diese Hilfe anzeigen und beenden\n"
                                         "      --version     Programmname und Version anzeigen und beenden\n")
           + QCoreApplication::translate("CliOptions",
                                         "\n"
                                         "Rückgabewerte:\n"
                                         "  0  Erfolg\n"
                                         "  1  Aufruffehler (unbekannter Befehl, fehlende oder falsche Option,\n"
                                         "     kein oder ein unmöglicher Anzeigewert beim Kalibrieren)\n"
                                         "  2  kein Interface an der Schnittstelle, oder die Schnittstelle kann nicht\n"
                                         "     geöffnet werden\n"
                                         "  3  das Messgerät antwortet nicht, oder die Übertragung ist gestört\n"
                                         "  4  verify (oder das Zurücklesen nach write) hat Unterschiede gefunden\n"
                                         "  5  eine Einstellungs-, Sicherungs-, Protokoll- oder Mitschnittdatei kann\n"
                                         "     nicht gelesen oder geschrieben werden, oder ihre Skalierung oder\n"
                                         "     Grenzwerte sind nicht programmierbar (die Zeile wird genannt)\n"
                                         "  6  die Verlaufsdatenbank ist nicht erreichbar oder nimmt den Eintrag\n"
                                         "     nicht an (vor dem Lauf: das Gerät wurde nicht angefasst)\n"
                                         "  128+N  durch das Signal N abgebrochen (130 Strg+C/SIGINT, 143 SIGTERM,\n"
                                         "     129 SIGHUP)\n")
           + QCoreApplication::translate("CliOptions",
                                         "\n"
                                         "Abbruch:\n"
                                         "  Das erste Signal (Strg+C, SIGTERM, SIGHUP) hält den Lauf an der nächsten\n"
                                         "  sicheren Stelle an: eine laufende Übertragung wird zu Ende geführt, keine\n"
                                         "  neue begonnen; das Protokoll (--log) erhält den Eintrag mit den Wörtern\n"
                                         "  vorher und dem Zustand \"interrupted\", und die Meldung sagt, was das\n"
                                         "  Gerät jetzt hält. Ein zweites Signal beendet sofort (der Eintrag wird\n"
                                         "  trotzdem geschrieben).\n")
           + QCoreApplication::translate(
               "CliOptions", "\n"
                             "Umgebung:\n"
                             "  QMZ4824_COM1, QMZ4824_COM2  Gerät für COM1/COM2 (sim: simuliertes Gerät)\n"
                             "  QMZ4824_TRACE=DATEI         auch das Programmfenster schreibt dann den\n"
                             "                              Mitschnitt wie --trace\n"
                             "  QMZ4824_LOCK_DIR=ORDNER     Ordner der Sperrdateien, mit denen ein Lauf sein\n"
                             "                              Gerät belegt (sonst /run/lock, oder /tmp)\n"
                             "  QMZ4824_DB=URL              Verlaufsdatenbank wie --db\n"
                             "  QMZ4824_SIMN=ZUSTAND        simuliertes Messgerät N: absent, silent, failing\n");
}
