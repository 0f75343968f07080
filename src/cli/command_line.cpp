/*
 * Decides whether the program's arguments start the window or name a command, and runs the command
 * line's front end: help, version, usage errors and handing parsed options to an executor.
 * runCommandLine first asks windowStart whether the arguments start the window. Otherwise it moves
 * the command word ahead of any leading global options, handles -h/--help and --version, rejects
 * unknown words, and passes the parsed options to the caller's executor. Separately,
 * hideDatabasePasswords masks database passwords in argv in place, and finishOutput turns a failed
 * final flush of standard output into an error message and exit code.
 */
#include "cli/command_line.h"

#include "cli/cli_options.h"
#include "cli/cli_result.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "presentation/shown_text.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

const QString programName = QStringLiteral("qmz4824");

// Qt's own options of a window program; QApplication takes them out of the
// argument list itself.
bool isWindowOptionWithValue(const QString& option)
{
    // Each of these options takes the next argument as its value, so windowStart skips both.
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
    // "--style" becomes "-style", so both spellings match the lists; an argument with a single
    // dash is left unchanged.
    return arg.startsWith(QLatin1String("--")) ? arg.mid(1) : arg;
}

// Prints "qmz4824 <command>: message" and the help hint to `err`, then returns 1, the exit code of
// every usage error here.
int usageError(QTextStream& err, const QString& message, const QString& command = {})
{
    err << programName << (command.isEmpty() ? QString() : QLatin1Char(' ') + command) << ": " << escapedLines(message)
        << '\n'
        << QCoreApplication::translate("CommandLine", "Weitere Informationen mit „qmz4824 --help“.") << '\n';
    err.flush();
    return 1;
}

} // namespace

QStringList commandLineArguments(int argc, const char* const* argv)
{
    // argv[0] is skipped, and each remaining argument is converted with fileNameFromNative.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << fileNameFromNative(QByteArray(argv[i]));
    return args;
}

std::optional<WindowStart> windowStart(const QStringList& args)
{
    WindowStart start;
    bool haveFile = false;
    // Only Qt's window options, a single --desktop and a final settings file may appear; any other
    // argument makes this a command line. An empty list starts the window with no file. For
    // example, "-style fusion line3.dig" skips the option and its value and takes line3.dig as the
    // file.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        const QString option = singleDash(arg);
        if (!haveFile && isWindowFlag(option))
            continue;
        // An option at the end without its value is not skipped here. Because it starts with a
        // dash, it then makes the arguments a command line.
        if (!haveFile && isWindowOptionWithValue(option) && i + 1 < args.size()) {
            ++i;
            continue;
        }
        if (arg == QLatin1String("--desktop") && !start.desktop && !haveFile) {
            start.desktop = true;
            continue;
        }
        // A settings file: the last argument. Without --desktop only a name
        // ending in ".dig", so a mistyped command stays a usage error.
        const bool settingsName = arg.endsWith(QLatin1String(".dig"), Qt::CaseInsensitive);
        // The name must not also be a command, so "read" stays a command. With --desktop, any last
        // word that is not an option is taken as the file.
        if (!haveFile && i == args.size() - 1 && !arg.isEmpty() && !arg.startsWith(QLatin1Char('-'))
            && !commandNamed(arg) && (start.desktop || settingsName)) {
            start.file = arg;
            haveFile = true;
            continue;
        }
        return std::nullopt;
    }
    return start;
}

bool startsWindow(const QStringList& args)
{
    return windowStart(args).has_value();
}

QStringList commandFirst(const QStringList& args)
{
    // For example, "-v --quiet read --port sim" becomes "read -v --quiet --port sim". Lists that
    // start with no global option, or hold nothing else, are returned unchanged.
    static const QStringList global{QStringLiteral("-v"), QStringLiteral("--verbose"), QStringLiteral("-q"),
                                    QStringLiteral("--quiet"), QStringLiteral("--no-progress")};
    qsizetype i = 0;
    while (i < args.size() && global.contains(args.at(i)))
        ++i;
    if (i == 0 || i == args.size())
        return args;
    return args.mid(i, 1) + args.mid(0, i) + args.mid(i + 1);
}

bool paintsPages(const QStringList& args)
{
    const QStringList command = commandFirst(args);
    return !command.isEmpty()
           && (command.constFirst() == QLatin1String("report") || command.constFirst() == QLatin1String("label"));
}

std::optional<int> runCommandLine(const QStringList& givenArgs, QTextStream& out, QTextStream& err,
                                  const CommandExecutor& execute)
{
    // An empty argument list starts the window, so `args` below always has a first element.
    if (startsWindow(givenArgs))
        return std::nullopt;
    const QStringList args = commandFirst(givenArgs);

    const QString& first = args.constFirst();
    // Help and version must stand alone; anything after them is a usage error.
    if (first == QLatin1String("-h") || first == QLatin1String("--help")) {
        if (args.size() > 1)
            return usageError(
                err,
                QCoreApplication::translate("CommandLine", "zu viele Argumente nach „%1“").arg(escapedText(first)));
        out << usageText();
        out.flush();
        return 0;
    }
    if (first == QLatin1String("--version")) {
        if (args.size() > 1)
            return usageError(
                err,
                QCoreApplication::translate("CommandLine", "zu viele Argumente nach „%1“").arg(escapedText(first)));
        out << versionLine() << '\n';
        out.flush();
        return 0;
    }
    // A leading dash not handled above is an unknown option. A word that names no command is an
    // unknown command.
    if (first.startsWith(QLatin1Char('-')))
        return usageError(err,
                          QCoreApplication::translate("CommandLine", "unbekannte Option „%1“").arg(escapedText(first)));
    if (!commandNamed(first))
        return usageError(
            err, QCoreApplication::translate("CommandLine", "unbekannter Befehl „%1“").arg(escapedText(first)));

    CliParse parse = parseCommand(args);
    // Without an executor, a command that parsed correctly is still refused, as a usage error with
    // its own message.
    if (parse.options && !execute)
        parse = {std::nullopt, QCoreApplication::translate("CommandLine", "Befehle laufen nur im Programm qmz4824")};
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
    // The version comes from the QMZ4824_VERSION macro.
    return programName + QLatin1Char(' ') + QStringLiteral(QMZ4824_VERSION);
}

namespace {

// The password's span in a database URL: after "scheme://user:", up to the
// "@" of the authority; {0, 0} when there is none.
std::pair<size_t, size_t> passwordSpan(std::string_view url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return {0, 0};
    const size_t from = scheme + 3;
    const size_t end = url.find_first_of("/?#", from);
    const std::string_view authority = url.substr(from, end == std::string_view::npos ? url.npos : end - from);
    // The last "@" ends the user info, and the first ":" before it ends the user name, so the
    // password itself may contain ":" or "@". An empty password, as in "u:@host", gives {0, 0}.
    const size_t at = authority.rfind('@');
    if (at == std::string_view::npos)
        return {0, 0};
    const size_t colon = authority.substr(0, at).find(':');
    if (colon == std::string_view::npos || colon + 1 >= at)
        return {0, 0};
    return {from + colon + 1, at - colon - 1};
}

} // namespace

int hideDatabasePasswords(int argc, char** argv)
{
    int hidden = 0;
    // Both "--db=URL" and "--db URL" are handled, and "--" ends the scan, leaving later arguments
    // alone. Each password is overwritten with 'x' in argv itself, keeping its length, and the
    // number of masked URLs is returned.
    for (int i = 1; i < argc; ++i) {
        if (!argv[i])
            continue;
        const std::string_view arg(argv[i]);
        char* url = nullptr;
        if (arg.substr(0, 5) == "--db=")
            url = argv[i] + 5;
        else if (arg == "--db" && i + 1 < argc && argv[i + 1])
            url = argv[++i];
        else if (arg == "--")
            break;
        if (!url)
            continue;
        const auto [from, length] = passwordSpan(url);
        if (length > 0) {
            std::memset(url + from, 'x', length);
            ++hidden;
        }
    }
    return hidden;
}

void ignoreBrokenPipe()
{
    ignoreBrokenPipeSignal();
}

int finishOutput(QTextStream& out, QTextStream& err, int code)
{
    out.flush();
    bool ok = out.status() == QTextStream::Ok;
    // errno is cleared so that any value it has after the flush comes from the flush, not from an
    // earlier call.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        ok = false;
    // Success needs the QTextStream's status, stdout's own flush and stdout's error flag all to be
    // clean.
    if (ok)
        return code;
    // errno is copied at once, before writing the message can change it.
    const int error = errno;
    // The system's words for it ("Broken pipe"), as the output's device kept
    // them, else as the flush left them.
    QString reason;
    if (const auto* file = qobject_cast<const QFileDevice*>(out.device());
        file && file->error() != QFileDevice::NoError)
        reason = file->errorString();
    if (reason.isEmpty() && error != 0)
        reason = QString::fromLocal8Bit(std::strerror(error));
    if (reason.isEmpty())
        reason = QCoreApplication::translate("CommandLine", "Schreibfehler");
    err << programName << ": "
        << QCoreApplication::translate("CommandLine", "Die Ausgabe kann nicht geschrieben werden: %1").arg(reason)
        << '\n';
    err.flush();
    // A run that had already failed keeps its own code; only a success turns into the file_error
    // code.
    return code == 0 ? exitCode(CliOutcome::FileError) : code;
}
