#include "cli/cli_gang.h"
#include "cli/cli_history.h"
#include "cli/cli_ports.h"
#include "cli/cli_session.h"
#include "cli/cli_yield.h"
#include "cli/reading_input.h"
#include "cli/run_progress.h"
#include "link/clock.h"
#include "platform/signals.h"
#include "platform/terminal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTextStream>

// --- the program's entry -----------------------------------------------------

namespace {

bool standardErrorIsTerminal()
{
    const QByteArray term = qgetenv("TERM");
    return standardStreamIsTerminal(StandardStream::Error) && term != "dumb";
}

// Writes a file's bytes to standard output (the stream's device, or its
// text for a stream on a string).
void writeStandardOutputFile(QTextStream& out, const QByteArray& bytes)
{
    out.flush();
    if (QIODevice* device = out.device()) {
        device->write(bytes);
        if (auto* file = qobject_cast<QFile*>(device))
            file->flush();
    } else {
        out << QString::fromLatin1(bytes);
        out.flush();
    }
}

// "--port auto": the one USB adapter, named on `err`; otherwise the usage
// error with the adapters listed.
std::optional<int> resolveAutoPort(CliOptions& options, QTextStream& out, QTextStream& err)
{
    const AutoPortChoice choice = chooseAutoPort(listSerialAdapters());
    if (!choice.adapter) {
        if (options.json) {
            CliResult result;
            result.command = commandName(options.command);
            result.port = options.port;
            result.outcome = CliOutcome::UsageError;
            result.message = choice.problem;
            out << QString::fromUtf8(QJsonDocument(resultJson(result)).toJson(QJsonDocument::Indented));
            out.flush();
        }
        err << "qmz4824 " << commandName(options.command) << ": " << choice.problem << '\n';
        for (const QString& line : choice.listing)
            err << line << '\n';
        err.flush();
        return exitCode(CliOutcome::UsageError);
    }
    const QString device = choice.adapter->device;
    options.port = device;
    for (PortTarget& target : options.targets)
        if (target.port.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)
            target.port = device;
    if (!options.quiet) {
        err << autoPortLine(*choice.adapter) << '\n';
        err.flush();
    }
    return std::nullopt;
}

} // namespace

int runCliCommand(const CliOptions& given, QTextStream& out, QTextStream& err)
{
    CliOptions options = given;
    if (options.autoPort())
        if (const std::optional<int> code = resolveAutoPort(options, out, err))
            return *code;
    if (options.command == CliCommand::History)
        return runHistoryCommand(options, out, err);
    if (options.command == CliCommand::Yield)
        return runYieldCommand(options, out, err);
    if (options.isGang())
        return runGangCommand(options, out, err);
    CliResult result;
    QByteArray standardOutputFile;
    if (options.command == CliCommand::Ports) {
        result = listPortsResult();
    } else {
        RealClock clock;
        DescriptorReadingInput input(0);
        CliSession session(options, {&clock, nullptr, &input, &err, standardStreamIsTerminal(StandardStream::Input)});
        RunProgress progress(clock, err,
                             {options.verbose, !options.noProgress && !options.quiet && standardErrorIsTerminal()});
        QObject::connect(&session, &CliSession::progressed, &progress, &RunProgress::progressed);
        QObject::connect(&session, &CliSession::finished, &progress, &RunProgress::finish);
        // A termination signal stops the run at its next safe point; the
        // record below is written in every case.
        SignalWatcher signalWatcher({InterruptSignal, TerminationSignal, HangUpSignal});
        QObject::connect(&signalWatcher, &SignalWatcher::signalled, &session, &CliSession::interrupt);
        QEventLoop loop;
        QObject::connect(&session, &CliSession::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        session.start();
        if (!session.isFinished())
            loop.exec();
        result = session.result();
        standardOutputFile = session.standardOutputFile();
    }
    // Standard output carries the file alone; the result's text goes to
    // standard error then.
    const bool fileOnOut = options.writesToStandardOutput();
    QTextStream& textOut = fileOnOut ? err : out;
    // --quiet: the error text on standard error is all.
    const bool showText = !options.quiet;
    if (!standardOutputFile.isEmpty())
        writeStandardOutputFile(out, standardOutputFile);

    if (!options.log.isEmpty()) {
        const QDateTime now = QDateTime::currentDateTime();
        const QJsonObject record = logRecord(result, now.toOffsetFromUtc(now.offsetFromUtc()));
        QString error;
        if (!appendLogRecord(options.log, record, &error)) {
            // The words before must not be lost with the log: they go to
            // standard error as the record's line.
            result.details << QCoreApplication::translate("CliSession", "Ergebnis des Laufs: %1 – %2")
                                  .arg(outcomeName(result.outcome), result.message);
            result.outcome = CliOutcome::FileError;
            result.message = error;
            result.hint = QCoreApplication::translate("CliSession",
                                                      "Der Eintrag mit den Wörtern vorher steht in der nächsten Zeile "
                                                      "(JSON); bitte aufbewahren und Platz oder Schreibrecht für das "
                                                      "Protokoll schaffen.");
            err << errorText(result);
            err << QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)) << '\n';
            err.flush();
            if (options.json)
                out << QString::fromUtf8(QJsonDocument(resultJson(result)).toJson(QJsonDocument::Indented));
            else
                textOut << resultText(result);
            out.flush();
            textOut.flush();
            return exitCode(result);
        }
    }

    if (options.json)
        out << QString::fromUtf8(QJsonDocument(resultJson(result)).toJson(QJsonDocument::Indented));
    else if (showText)
        textOut << resultText(result);
    out.flush();
    textOut.flush();
    err << errorText(result);
    err.flush();
    return exitCode(result);
}
