#include "cli/cli_options.h"

#include "config/number_syntax.h"

#include <array>

namespace {

struct CommandEntry {
    CliCommand command;
    const char* name;
};

constexpr std::array<CommandEntry, 6> Commands{{
    {CliCommand::Ports, "ports"},
    {CliCommand::Read, "read"},
    {CliCommand::Write, "write"},
    {CliCommand::Verify, "verify"},
    {CliCommand::Calibrate, "calibrate"},
    {CliCommand::Restore, "restore"},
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
    Entry
};

struct OptionEntry {
    Opt opt;
    const char* name;
    bool takesValue;
};

constexpr std::array<OptionEntry, 13> Options{{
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
    switch (opt) {
    case Opt::Json:
    case Opt::Trace:
    case Opt::Log:
        return true;
    case Opt::Port:
        return command != CliCommand::Ports;
    case Opt::Base:
    case Opt::Out:
        return command == CliCommand::Read;
    case Opt::NoVerify:
        return command == CliCommand::Write;
    case Opt::OffsetReading:
    case Opt::GainReading:
        return command == CliCommand::Calibrate;
    case Opt::WordsOut:
        return command == CliCommand::Read;
    case Opt::Words:
    case Opt::FromLog:
    case Opt::Entry:
        return command == CliCommand::Restore;
    }
    return false;
}

QString quoted(const QString& text)
{
    return QString::fromUtf8("„%1“").arg(text);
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
        return failure(QStringLiteral("kein Befehl angegeben"));
    const std::optional<CliCommand> command = commandNamed(args.first());
    if (!command)
        return failure(QString::fromUtf8("unbekannter Befehl %1").arg(quoted(args.first())));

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
            return failure(QString::fromUtf8("unbekannte Option %1").arg(quoted(optionName)));
        if (!commandTakes(o.command, entry->opt))
            return failure(QString::fromUtf8("%1 gibt es bei „%2“ nicht").arg(quoted(optionName), name));
        if (seen.contains(entry->opt))
            return failure(QString::fromUtf8("%1 ist mehrfach angegeben").arg(quoted(optionName)));
        seen << entry->opt;

        QString value;
        if (entry->takesValue) {
            if (eq >= 0) {
                value = arg.mid(eq + 1);
            } else if (i + 1 < args.size()) {
                value = args.at(++i);
            } else {
                return failure(QString::fromUtf8("zu %1 fehlt der Wert").arg(quoted(optionName)));
            }
            if (value.isEmpty())
                return failure(QString::fromUtf8("zu %1 fehlt der Wert").arg(quoted(optionName)));
        } else if (eq >= 0) {
            return failure(QString::fromUtf8("%1 nimmt keinen Wert").arg(quoted(optionName)));
        }

        switch (entry->opt) {
        case Opt::Port:
            o.port = value;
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
                return failure(QString::fromUtf8("%1 ist kein Anzeigewert (%2)").arg(quoted(value), optionName));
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
                return failure(QString::fromUtf8("%1 ist keine Zeilennummer (--entry)").arg(quoted(value)));
            break;
        }
        }
    }
    if (o.command == CliCommand::Restore) {
        if (o.words.isEmpty() == o.fromLog.isEmpty())
            return failure(QString::fromUtf8("„restore“ braucht entweder --words DATEI oder --from-log PROTOKOLL"));
        if (o.entry > 0 && o.fromLog.isEmpty())
            return failure(QString::fromUtf8("--entry gibt es nur mit --from-log"));
    }

    const bool needsFile = o.command == CliCommand::Write || o.command == CliCommand::Verify;
    const bool mayHaveFile = needsFile || o.command == CliCommand::Calibrate;
    if (positional.size() > (mayHaveFile ? 1 : 0))
        return failure(QString::fromUtf8("zu viele Argumente für „%1“: %2").arg(name, quoted(positional.last())));
    if (needsFile && positional.isEmpty())
        return failure(QString::fromUtf8("„%1“ braucht eine Einstellungsdatei (F.dig)").arg(name));
    if (!positional.isEmpty())
        o.file = positional.first();
    if (o.command != CliCommand::Ports && o.port.isEmpty())
        return failure(QString::fromUtf8("„%1“ braucht --port (COM1, COM2, einen Gerätepfad oder sim)").arg(name));
    return {o, QString()};
}

QString usageText()
{
    return QString::fromUtf8("Aufruf: qmz4824 [Option]\n"
                             "       qmz4824 BEFEHL [Optionen]\n"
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
                             "      --words-out sichert die 16 Wörter mit Zeit und Schnittstelle (JSON).\n"
                             "  write F.dig --port P [--no-verify] [--json]\n"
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
                             "      zurückgeschrieben und geprüft.\n"
                             "  restore --port P (--words DATEI | --from-log PROTOKOLL [--entry N]) [--json]\n"
                             "      genau die 16 gesicherten Wörter schreiben (Kalibrierung eingeschlossen),\n"
                             "      zurücklesen und vergleichen: aus einer Sicherung von read --words-out\n"
                             "      oder die Wörter vorher des letzten Eintrags im Protokoll (oder der\n"
                             "      Zeile N)\n"
                             "\n"
                             "Optionen:\n"
                             "  --port P          COM1 oder COM2 (wie im Programmfenster, siehe\n"
                             "                    QMZ4824_COM1 und QMZ4824_COM2), ein Gerätepfad wie\n"
                             "                    /dev/ttyUSB0, oder sim (eingebautes simuliertes Interface\n"
                             "                    mit Messgerät)\n"
                             "  --json            das Ergebnis als ein JSON-Objekt auf der Standardausgabe\n"
                             "  --trace DATEI     jedes gesendete und empfangene Byte und jede Änderung der\n"
                             "                    Leitungen DTR/RTS mit Zeit in ms, hexadezimal, in DATEI\n"
                             "  --log DATEI       je Aufruf eine JSON-Zeile an DATEI anhängen: Zeit,\n"
                             "                    Schnittstelle, Befehl, Datei, Ergebnis, Wörter vorher und\n"
                             "                    nachher (zum Wiederherstellen eines Geräts)\n"
                             "  -h, --help        diese Hilfe anzeigen und beenden\n"
                             "      --version     Programmname und Version anzeigen und beenden\n"
                             "\n"
                             "Rückgabewerte:\n"
                             "  0  Erfolg\n"
                             "  1  Aufruffehler (unbekannter Befehl, fehlende oder falsche Option,\n"
                             "     kein Anzeigewert beim Kalibrieren)\n"
                             "  2  kein Interface an der Schnittstelle, oder die Schnittstelle kann nicht\n"
                             "     geöffnet werden\n"
                             "  3  das Messgerät antwortet nicht, oder die Übertragung ist gestört\n"
                             "  4  verify (oder das Zurücklesen nach write) hat Unterschiede gefunden\n"
                             "  5  eine Einstellungs-, Sicherungs-, Protokoll- oder Mitschnittdatei kann\n"
                             "     nicht gelesen oder geschrieben werden, oder ihre Skalierung oder\n"
                             "     Grenzwerte sind nicht programmierbar (die Zeile wird genannt)\n"
                             "  128+N  durch das Signal N abgebrochen (130 Strg+C/SIGINT, 143 SIGTERM,\n"
                             "     129 SIGHUP)\n"
                             "\n"
                             "Abbruch:\n"
                             "  Das erste Signal (Strg+C, SIGTERM, SIGHUP) hält den Lauf an der nächsten\n"
                             "  sicheren Stelle an: eine laufende Übertragung wird zu Ende geführt, keine\n"
                             "  neue begonnen; das Protokoll (--log) erhält den Eintrag mit den Wörtern\n"
                             "  vorher und dem Zustand \"interrupted\", und die Meldung sagt, was das\n"
                             "  Gerät jetzt hält. Ein zweites Signal beendet sofort (der Eintrag wird\n"
                             "  trotzdem geschrieben).\n"
                             "\n"
                             "Umgebung:\n"
                             "  QMZ4824_COM1, QMZ4824_COM2  Gerät für COM1/COM2 (sim: simuliertes Gerät)\n"
                             "  QMZ4824_TRACE=DATEI         auch das Programmfenster schreibt dann den\n"
                             "                              Mitschnitt wie --trace\n"
                             "  QMZ4824_LOCK_DIR=ORDNER     Ordner der Sperrdateien, mit denen ein Lauf sein\n"
                             "                              Gerät belegt (sonst /run/lock, oder /tmp)\n");
}
