#pragma once

#include <QStringList>

#include <optional>

class QTextStream;

// The program's command line. Without arguments the program opens its main
// window; so it does when the only arguments are Qt's own window options
// (for example "-platform xcb" or "-session ..." from a session manager).
// Every other argument line is answered on the terminal, without a display.

// The arguments after the program name, decoded from main's argv.
QStringList commandLineArguments(int argc, const char* const* argv);

// True when these arguments (program name excluded) start the main window.
bool startsWindow(const QStringList& args);

// Runs the command line given by args (program name excluded): --help,
// --version, or a command (cli_options.h) run to its end in an event loop
// (a QCoreApplication must exist). Writes the answer to out, usage errors,
// failures and the calibration's prompts to err, and returns the exit code;
// returns nullopt when the main window is to start instead (see startsWindow).
std::optional<int> runCommandLine(const QStringList& args, QTextStream& out, QTextStream& err);

// "qmz4824 0.4": the program's name and version, as --version prints it.
QString versionLine();
