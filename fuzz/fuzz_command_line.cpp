// The program's arguments through the command line.
//
// Input: the arguments after the program name, separated by NUL bytes (as
// they lie in argv; a NUL is what cannot occur inside one).
//
// Properties, besides no crash and no undefined behaviour:
// - every argument of argv arrives, in order, with its bytes (as
//   nativeFileName gives them back);
// - the main window starts exactly when startsWindow says so (no arguments,
//   or only Qt's window options with their values), and then nothing is
//   written; a settings file (with --desktop any file) starts it too;
// - leading -v, -q and --no-progress belong to the command after them
//   (commandFirst): the checks below look at the arguments in that order;
// - otherwise the answer is an exit code of 0 with exactly the help text or
//   the version line on standard output and nothing on standard error; or a
//   command, checked and handed to the executor (here one that opens nothing
//   and answers 7) with its name as the first argument and, when it touches
//   a unit, its ports; or 1 with nothing on
//   standard output (a command's usage error with --json: one JSON object)
//   and two lines on standard error: the program's name with a message that
//   quotes the first argument, and the hint to --help.
#include "fuzz_input.h"

#include "cli/cli_options.h"
#include "cli/command_line.h"
#include "platform/files.h"
#include "presentation/shown_text.h"

#include <QJsonDocument>
#include <QTextStream>

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // argv as main gets it: the program name, the arguments, a null pointer.
    std::vector<std::string> strings{"qmz4824"};
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!input.isEmpty())
        for (const QByteArray& part : input.split('\0'))
            strings.push_back(part.toStdString());
    if (strings.size() > 64)
        return 0;
    std::vector<const char*> argv;
    for (const std::string& s : strings)
        argv.push_back(s.c_str()); // NUL-terminated, as in argv
    argv.push_back(nullptr);

    const QStringList args = commandLineArguments(int(strings.size()), argv.data());
    FUZZ_CHECK(args.size() == qsizetype(strings.size()) - 1, QString::number(args.size()));
    // Each argument keeps its bytes (a file name need not be valid UTF-8),
    // and a valid one reads as the locale decodes it.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QByteArray bytes(strings[size_t(i) + 1].c_str());
        FUZZ_CHECK(nativeFileName(args.at(i)) == bytes, args.at(i));
        if (!hasRawBytes(args.at(i)))
            FUZZ_CHECK(args.at(i) == QString::fromLocal8Bit(bytes), args.at(i));
    }

    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const QString all = args.join(QStringLiteral(" | "));
    const QStringList ordered = commandFirst(args);
    FUZZ_CHECK(ordered.size() == args.size(), all);
    bool executed = false;
    const auto execute = [&](const CliOptions& options, QTextStream&, QTextStream&) {
        executed = true;
        FUZZ_CHECK(!ordered.isEmpty() && commandName(options.command) == ordered.constFirst(), all);
        // A command that touches a unit has its ports, the first of them as
        // the port; ports and history have none.
        FUZZ_CHECK(options.touchesUnit() != options.port.isEmpty(), all);
        FUZZ_CHECK(options.touchesUnit() != options.targets.isEmpty(), all);
        FUZZ_CHECK(options.targets.isEmpty() || options.targets.constFirst().port == options.port, all);
        return 7;
    };
    const std::optional<int> code = runCommandLine(args, outStream, errStream, execute);

    FUZZ_CHECK(code.has_value() != startsWindow(args), all);
    if (!code) {
        FUZZ_CHECK(out.isEmpty() && err.isEmpty(), all);
        return 0;
    }
    FUZZ_CHECK(!args.isEmpty(), all);
    FUZZ_CHECK(executed == (*code == 7), all);
    if (executed) {
        FUZZ_CHECK(out.isEmpty() && err.isEmpty(), all);
        return 0;
    }
    if (*code == 0) {
        FUZZ_CHECK(err.isEmpty(), all);
        FUZZ_CHECK(args.size() == 1, all);
        const QString& first = args.constFirst();
        if (first == QLatin1String("--version"))
            FUZZ_CHECK(out == versionLine() + QLatin1Char('\n'), all + QStringLiteral(" => ") + out);
        else
            FUZZ_CHECK((first == QLatin1String("-h") || first == QLatin1String("--help"))
                           && out.startsWith(QStringLiteral("Aufruf: qmz4824")),
                       all + QStringLiteral(" => ") + out);
        return 0;
    }
    FUZZ_CHECK(*code == 1, all);
    const bool command = commandNamed(ordered.constFirst()).has_value();
    if (command && args.contains(QLatin1String("--json")))
        FUZZ_CHECK(QJsonDocument::fromJson(out.toUtf8()).isObject(), all + QStringLiteral(" => ") + out);
    else
        FUZZ_CHECK(out.isEmpty(), all + QStringLiteral(" => ") + out);
    FUZZ_CHECK(err.startsWith(command ? QStringLiteral("qmz4824 %1: ").arg(ordered.constFirst())
                                      : QStringLiteral("qmz4824: ")),
               all + QStringLiteral(" => ") + err);
    // The argument as the message shows it: control characters and raw bytes escaped.
    FUZZ_CHECK(err.contains(escapedText(ordered.constFirst())), all + QStringLiteral(" => ") + err);
    FUZZ_CHECK(err.endsWith(QString::fromUtf8("\nWeitere Informationen mit „qmz4824 --help“.\n")),
               all + QStringLiteral(" => ") + err);
    return 0;
}
