#pragma once

#include "production/unit_record.h"
#include "programming/programming_sequence.h"
#include "records/run_record.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ConfigurationAccess;
class HistoryDatabase;

// Keeps the history of the wizard's runs through the record protocol the
// command line's jobs use (production/unit_record.h): one record per run that starts,
// opened before its first byte, with the unit's words noted as soon as the
// first read passed (before anything is written), the calibration readings
// as they are taken, and completed from the RunReport when the run ends.
// Holds the unit and the operator of the next run.
//
// Connect it to the sequence after the wizard's presenter: when the words
// cannot be noted it cancels the run before its write starts, and the
// presenter must have shown the phase before.
class RunRecorder : public QObject {
    Q_OBJECT
public:
    RunRecorder(ProgrammingSequence& sequence, ConfigurationAccess& configuration, HistoryDatabase& database,
                QObject* parent = nullptr);
    // A run still under way is recorded as interrupted: the program ends.
    ~RunRecorder() override;

    // The unit of the next run (a serial number or label, may be empty). It
    // is cleared when a run that reached the unit ends, so that the next
    // unit is not recorded under its name.
    QString unit() const { return unit_; }
    void setUnit(const QString& unit);
    // The operator of the runs from now on; the login name when empty.
    QString operatorName() const { return operator_; }
    void setOperatorName(const QString& name);

    // The settings file the configuration came from (empty: none) and the
    // device behind a port name ("sim" for the simulated meter); both are
    // asked when a run starts.
    void setSettingsFile(std::function<QString()> file) { settingsFile_ = std::move(file); }
    void setPortDevice(std::function<QString(const QString& port)> device) { portDevice_ = std::move(device); }

    // Opens the record of the run about to start (before its first read).
    // False with a German reason naming the database in `error`: the run must
    // not start.
    bool beginRun(QString* error);
    // The record of the run under way, if any.
    std::optional<qint64> recordId() const { return record_.id(); }

signals:
    void unitChanged(const QString& unit);
    // The history could not take part of a run under way: a German message
    // for the user (the run was stopped before its write when its words
    // before could not be noted).
    void failed(const QString& message);
    // A record was completed (the history window shows it).
    void recorded(qint64 id);

private:
    void onPhase(RunPhase from, RunPhase to);
    void onReading();
    void onFinished(const RunReport& report);
    void complete(const RunEnding& ending, const QDateTime& ended);

    ProgrammingSequence& sequence_;
    ConfigurationAccess& configuration_;
    HistoryDatabase& database_;
    std::function<QString()> settingsFile_;
    std::function<QString(const QString&)> portDevice_;
    QString unit_;
    QString operator_;
    UnitRecord record_;
    // The database the record was opened in; its notes and its end go there.
    QString runUrl_;
    // The run's first read passed: the unit was reached.
    bool reached_ = false;
    // The phase the run left last, to tell a write cut off by a cancel.
    RunPhase endedFrom_ = RunPhase::Closed;
    // The run was stopped here because its words could not be noted: the
    // store's reason.
    std::optional<QString> stoppedFor_;
};
