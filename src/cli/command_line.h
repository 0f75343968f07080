#pragma once

#include <QString>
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

// The arguments after the program name, decoded from main's argv; bytes that
// are not valid in the locale's encoding are kept (platform/files.h), so a
// file name given reaches the file it names.
QStringList commandLineArguments(int argc, const char* const* argv);

// Overwrites the password of a database URL given with --db
// ("postgresql://user:password@host/db") in the process's own arguments with
// "x", as database clients do: others see the arguments (ps) while the run
// lasts. Call it once the arguments have been read (commandLineArguments);
// how many passwords were hidden.
int hideDatabasePasswords(int argc, char** argv);

// How the main window is to start: from the desktop's menu or file manager
// ("--desktop", the working directory becomes the user's data folder) and
// with a settings file to load as Load does ("qmz4824 F.dig").
struct WindowStart {
    bool desktop = false;
    QString file;

    friend bool operator==(const WindowStart&, const WindowStart&) = default;
};

// The window's start when these arguments (program name excluded) start the
// main window: none but Qt's window options, then "--desktop" and one file
// (with --desktop any file, without it a name ending in ".dig"); nullopt for
// the command line.
std::optional<WindowStart> windowStart(const QStringList& args);

// True when these arguments (program name excluded) start the main window.
bool startsWindow(const QStringList& args);

// Leading "-v", "-q" and "--no-progress" belong to the command after them:
// "qmz4824 -v read ..." is "qmz4824 read -v ...".
QStringList commandFirst(const QStringList& args);
// True when these arguments (program name excluded) run a command that
// draws pages (report, label): it needs a GUI application on the offscreen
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

// Ends the command line's output: flushes `out` and the process's standard
// output and checks that everything reached it. When it did not (a pipe whose
// reader has gone, a full disk), says so on `err` and returns 5 (file_error)
// for a command that had succeeded, else the command's own `code`. SIGPIPE
// is ignored for the command line (ignoreBrokenPipe), so a closed pipe is a
// failed write, not the end of the process: the run's record is written
// before any output.
int finishOutput(QTextStream& out, QTextStream& err, int code);
void ignoreBrokenPipe();

// "qmz4824 0.4": the program's name and version, as --version prints it.
QString versionLine();
