#pragma once

#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// The commands of the program that run without a window.
enum class CliCommand { Ports, Read, Write, Verify, Calibrate, Restore, History, Station, Report, Label, Yield };

// The name of a command as typed ("ports", "read", ...).
QString commandName(CliCommand command);
// The command of that name; nullopt for anything else.
std::optional<CliCommand> commandNamed(const QString& name);

// A port of a run and the identity of the unit on it ("--port P=UNIT").
struct PortTarget {
    QString port;
    QString unit;

    friend bool operator==(const PortTarget&, const PortTarget&) = default;
};

// One command line, checked.
struct CliOptions {
    CliCommand command = CliCommand::Ports;
    QString port;              // --port: "COM1", "COM2", "sim", "sim:N" or a device path (the first of several)
    QList<PortTarget> targets; // every --port in order, with its unit (several: one run per port)
    QString file;              // the settings file of write/verify (calibrate: optional)
    QString base;              // read --base
    QString out;               // read --out
    bool json = false;         // --json
    bool noVerify = false;     // write --no-verify
    QString trace;             // --trace FILE
    QString log;               // --log FILE
    QString offsetReading;     // calibrate --offset-reading (a number as typed)
    QString gainReading;       // calibrate --gain-reading
    QString wordsOut;          // read --words-out FILE: the 16 words as a backup
    QString words;             // restore --words FILE: a backup written by read --words-out
    QString fromLog;           // restore --from-log LOG: the words before of a record of LOG
    int entry = 0;             // restore --entry N: line N (1-based) of LOG; 0: the last record
    qint64 record = 0;         // restore --record ID: the words before of a record of the history;
                               // report --record ID: the unit as that record leaves it;
                               // label --record ID: the label of that record's unit
    bool force = false;        // restore --force: the record's words even when the record is another
                               // unit's than --unit (or names none)
    QString pdf;               // report, label --pdf FILE: the report, the label as a PDF
    QSizeF labelSize{50, 25};  // label --size WxH: the label's size in mm

    // The history (commands that touch a unit record their run; history reads).
    QString db;            // --db URL: the history database; empty: QMZ4824_DB, the setting, the default file
    bool noRecord = false; // --no-record: run without a record
    // A shared history that cannot be reached: --offline=spool (the records
    // wait in the spool) or --offline=stop (no unit is touched);
    // --spool-max DURATION: how long records may wait before no unit is taken.
    QString offline = QStringLiteral("spool");
    qint64 spoolMaxSeconds = 8 * 3600;
    QString operatorName; // --operator NAME: who runs it; empty: the login name
    QString unit;         // --unit TEXT: the unit's identity; history: only this unit (or pattern)
    QDateTime since;      // history, yield --since TIME: started at or after
    QDateTime until;      // history, yield --until TIME: started before (a day: before the next day)
    QString by;           // yield --by hour|day|station|port|cause; empty: the total only
    QString station;      // history, yield --station NAME (history: or pattern)
    QString result;       // history --result R
    bool csv = false;     // history, yield --csv
    int limit = 0;        // history --limit N: the newest N

    bool events = false; // --events: one JSON line per event on standard output (several ports, station)

    // The units' identities at the station, and what every record carries.
    QString serials;            // station --serials FILE|-: one serial per line, each for the next unit found
    QString serialFrom;         // station --serial-from SN: number the units from SN on (the history keeps the next)
    bool requireSerial = false; // station --require-serial: a unit waits until its serial is there
    bool noRework = false;      // station --no-rework: a serial that passed before is not programmed again
    QString workOrder;          // --order TEXT: the work order, recorded with the run
    // --station NAME: history: only this station; a run: the station's name
    // for its record (else QMZ4824_STATION, else the host name); see station above.

    // The terminal: -v/--verbose (phases and timings on standard error),
    // -q/--quiet (only errors), --no-progress (no progress line).
    bool verbose = false;
    bool quiet = false;
    bool noProgress = false;

    // Whether a file the command writes goes to standard output ("-").
    bool writesToStandardOutput() const
    {
        return out == QLatin1String("-") || wordsOut == QLatin1String("-") || pdf == QLatin1String("-");
    }
    // Whether the port is to be found among the USB adapters ("--port auto").
    bool autoPort() const { return port.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0; }

    // Whether the command touches a unit (and so leaves a record): a report
    // only when it reads the unit (--port).
    bool touchesUnit() const
    {
        if (command == CliCommand::Report)
            return !port.isEmpty();
        return command != CliCommand::Ports && command != CliCommand::History && command != CliCommand::Label
               && command != CliCommand::Yield;
    }
    // Whether it runs on several ports side by side (or is the station).
    bool isGang() const { return targets.size() > 1 || command == CliCommand::Station; }
    // The options of the run on one of the ports: that port and its unit;
    // files the run writes (--trace, --out, --words-out) get the port's
    // name before their extension when there are several ports.
    CliOptions forTarget(const PortTarget& target) const;
};

// Either the options or a German message that says what is wrong with them.
struct CliParse {
    std::optional<CliOptions> options;
    QString error;
};

// Parses a command and its arguments (args[0] is the command). Options may
// come before or after the file, as "--opt VALUE" or "--opt=VALUE"; "--" ends
// the options. Every option may be given once; an option another command
// does not use is an error.
CliParse parseCommand(const QStringList& args);

// The whole usage text printed by --help (German, with the exit codes).
QString usageText();
