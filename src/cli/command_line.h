#pragma once

#include <QStringList>

#include <functional>
#include <optional>

class QTextStream;
struct CliOptions;

// Runs one checked command to its end and returns its exit code; the program
// passes runCliCommand (cli_session.h).
using CommandExecutor = std::function<int(const CliOptions& options, QTextStream& out, QTextStream& err)>;

// The program's command line. Without arguments the program opens its main
// window; so it does when the only arguments are Qt's own window options
// (for example "-platform xcb" or "-session ..." from a session manager).
// Every other argument line is answered on the terminal, without a display.

// The arguments after the program name, decoded from main's argv.
QStringList commandLineArguments(int argc, const char* const* argv);

// True when these arguments (program name excluded) start the main window.
bool startsWindow(const QStringList& args);

// True when these arguments (program name excluded) run a command that
// draws pages (report): it needs a GUI application on the offscreen
// platform, still without a display.
bool paintsPages(const QStringList& args);

// Runs the command line given by args (program name excluded): answers
// --help and --version, checks a command (cli_options.h) and hands it to
// `execute`. Writes the answer to out and usage errors to err ("qmz4824:
// <message>", for a command "qmz4824 <command>: <message>", then the hint to
// --help; with --json also the JSON object of the usage error to out), and
// returns the exit code; returns nullopt when the main window is to start
// instead (see startsWindow). Without `execute` a valid command is a usage
// error as well: nothing here opens a port.
std::optional<int> runCommandLine(const QStringList& args, QTextStream& out, QTextStream& err,
                                  const CommandExecutor& execute = {});

// "qmz4824 0.4": the program's name and version, as --version prints it.
QString versionLine();
