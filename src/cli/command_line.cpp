#include "cli/command_line.h"

#include "cli/cli_options.h"
#include "cli/cli_result.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

const QString programName = QStringLiteral("qmz4824");

// Qt's own options of a window program; QApplication takes them out of the
// argument list itself.
bool isWindowOptionWithValue(const QString& option)
{
    static const QStringList options{QStringLiteral("-platform"),
                                     QStringLiteral("-platformpluginpath"),
                                     QStringLiteral("-platformtheme"),
                                     QStringLiteral("-plugin"),
                                     QStringLiteral("-qwindowgeometry"),
                                     QStringLiteral("-qwindowicon"),
                                     QStringLiteral("-qwindowtitle"),
                                     QStringLiteral("-display"),
                                     QStringLiteral("-geometry"),
                                     QStringLiteral("-session"),
                                     QStringLiteral("-style"),
                                     QStringLiteral("-stylesheet"),
                                     QStringLiteral("-name"),
                                     QStringLiteral("-title")};
    return options.contains(option);
}

bool isWindowFlag(const QString& option)
{
    static const QStringList options{QStringLiteral("-reverse"), QStringLiteral("-widgetcount"),
                                     QStringLiteral("-nograb"), QStringLiteral("-dograb"), QStringLiteral("-sync")};
    return options.contains(option);
}

// Qt accepts its options with one or two leading dashes.
QString singleDash(const QString& arg)
{
    return arg.startsWith(QLatin1String("--")) ? arg.mid(1) : arg;
}

int usageError(QTextStream& err, const QString& message, const QString& command = {})
{
    err << programName << (command.isEmpty() ? QString() : QLatin1Char(' ') + command) << ": " << message << '\n'
        << QString::fromUtf8("Weitere Informationen mit „qmz4824 --help“.") << '\n';
    err.flush();
    return 1;
}

} // namespace

QStringList commandLineArguments(int argc, const char* const* argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

bool startsWindow(const QStringList& args)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString option = singleDash(args.at(i));
        if (isWindowFlag(option))
            continue;
        if (isWindowOptionWithValue(option) && i + 1 < args.size()) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

bool paintsPages(const QStringList& args)
{
    return !args.isEmpty() && args.constFirst() == QLatin1String("report");
}

std::optional<int> runCommandLine(const QStringList& args, QTextStream& out, QTextStream& err,
                                  const CommandExecutor& execute)
{
    if (startsWindow(args))
        return std::nullopt;

    const QString& first = args.constFirst();
    if (first == QLatin1String("-h") || first == QLatin1String("--help")) {
        if (args.size() > 1)
            return usageError(err, QString::fromUtf8("zu viele Argumente nach „%1“").arg(first));
        out << usageText();
        out.flush();
        return 0;
    }
    if (first == QLatin1String("--version")) {
        if (args.size() > 1)
            return usageError(err, QString::fromUtf8("zu viele Argumente nach „%1“").arg(first));
        out << versionLine() << '\n';
        out.flush();
        return 0;
    }
    if (first.startsWith(QLatin1Char('-')))
        return usageError(err, QString::fromUtf8("unbekannte Option „%1“").arg(first));
    if (!commandNamed(first))
        return usageError(err, QString::fromUtf8("unbekannter Befehl „%1“").arg(first));

    CliParse parse = parseCommand(args);
    if (parse.options && !execute)
        parse = {std::nullopt, QString::fromUtf8("Befehle laufen nur im Programm qmz4824")};
    if (!parse.options) {
        // A script that asked for JSON gets its object on a usage error too.
        if (args.contains(QLatin1String("--json"))) {
            CliResult result;
            result.command = first;
            result.outcome = CliOutcome::UsageError;
            result.message = parse.error;
            out << QString::fromUtf8(QJsonDocument(resultJson(result)).toJson(QJsonDocument::Indented));
            out.flush();
        }
        return usageError(err, parse.error, first);
    }
    return execute(*parse.options, out, err);
}

QString versionLine()
{
    return programName + QLatin1Char(' ') + QStringLiteral(QMZ4824_VERSION);
}
