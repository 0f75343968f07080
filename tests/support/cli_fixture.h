#pragma once

#include "cli/cli_options.h"
#include "cli/cli_session.h"
#include "cli/reading_input.h"
#include "config/settings_file.h"
#include "link/clock.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <functional>
#include <memory>

// Readings typed on the terminal, from a list; the list's end is the end of
// input. Lines are delivered through the event loop, as a terminal would.
class ScriptedInput : public ReadingInput {
public:
    QStringList lines;
    int requests = 0;

    void requestLine() override
    {
        ++requests;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (lines.isEmpty())
                    emit inputEnded();
                else
                    emit lineEntered(lines.takeFirst());
            },
            Qt::QueuedConnection);
    }
};

// Runs command lines on a CliSession against a port of the test's choice, on
// a manual clock; files live in a temporary folder.
struct CliFixture {
    ManualClock clock;
    ScriptedInput input;
    bool inputIsTerminal = false; // the scripted lines stand for a terminal
    QString promptText;
    QTextStream prompt{&promptText};
    QTemporaryDir dir;
    std::unique_ptr<CliSession> session;
    // Steps the clock; the pty tests also let real I/O through between steps.
    std::function<void()> step = [this] {
        const qint64 due = clock.nextDue();
        if (due >= 0)
            clock.advance(due);
    };

    QString path(const QString& name) const { return dir.filePath(name); }

    QString writeFile(const QString& name, const QStringList& lines) const
    {
        writeSettingsFile(path(name), lines);
        return path(name);
    }

    QString readText(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Runs until the session has finished (or nothing is left to happen).
    CliResult run(const QStringList& args, SimulatedInterface* simulated = nullptr)
    {
        const CliParse p = parseCommand(args);
        if (!p.options) {
            CliResult r;
            r.outcome = CliOutcome::UsageError;
            r.message = p.error;
            return r;
        }
        session = std::make_unique<CliSession>(*p.options, CliSession::Environment{&clock, simulated, &input, &prompt,
                                                                                   inputIsTerminal});
        session->start();
        for (int i = 0; i < 100000 && !session->isFinished(); ++i) {
            if (clock.nextDue() < 0)
                QCoreApplication::processEvents();
            step();
        }
        QCoreApplication::processEvents();
        return session->result();
    }
};

// The settings file the first start writes, port COM1.
inline QStringList firstStartFile()
{
    return {"4824-1",    "V0.3",      "COM1",  "4",     "1",      "    0", "    0", "   20", " 2000", "   10",
            "device on", "signal on", " 2000", " 2000", "gwnorm", "+ / -", "",      "",      ""};
}

// A unit's settings: 4..20 mA to 0..1000 with a decimal comma, contact ON at
// 800 and OFF at 700.
inline QStringList unitFile()
{
    return {"4824-1",    "V0.3",      "COM1",  "1",     "1",      "    4", "    0", "   20", " 1000", "   10",
            "device on", "signal on", "  800", "  700", "gwnorm", "+",     "",      "",      ""};
}
