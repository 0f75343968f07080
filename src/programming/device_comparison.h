#pragma once

#include "config/setting_rows.h"
#include "programming/programming_sequence.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ConfigurationAccess;

// Where a comparison stands, as a fact; presentation/comparison_status.h says
// it in words for the window.
enum class ComparisonState {
    Idle,       // nothing read yet
    Reading,    // the read runs
    ReadFailed, // the last read did not pass: failedRun() says why
    Compared,   // the unit was read and compared: differingSettings() of rows()
};

// "Gerät vergleichen": reads the unit on the programming sequence's port
// without writing anything back (the read-only task, as the command line's
// read), decodes its words onto a copy of the window's configuration and
// compares both setting by setting. adopt() then takes the unit's values
// into the window as a device read does. The sequence is the wizard's, so a
// run that starts here is recorded like the wizard's runs (the start gate).
class DeviceComparison : public QObject {
    Q_OBJECT
public:
    DeviceComparison(ProgrammingSequence& sequence, ConfigurationAccess& window, QObject* parent = nullptr);

    // Asked before the read starts (the history's record is opened there);
    // false with a German reason keeps the unit untouched.
    void setStartGate(std::function<bool(QString* error)> gate) { gate_ = std::move(gate); }

    // Starts the read. False with a German reason in `error` when another
    // run is under way or the gate refuses.
    bool start(QString* error);
    bool reading() const { return active_; }

    // The comparison of the last read that passed (empty before).
    const QList<SettingComparison>& rows() const { return rows_; }
    bool haveUnit() const { return unit_.has_value(); }
    ComparisonState state() const { return state_; }
    // The port of the read that runs or ran last.
    QString portName() const { return portName_; }
    // The report of the last read that did not pass (ReadFailed).
    const RunReport& failedRun() const { return failedRun_; }
    // How many settings differ (Compared).
    int differing() const { return differingSettings(rows_); }

    // Takes the unit's configuration into the window (with the decoding's
    // memo lines), then compares again. Only after a read that passed.
    void adopt();
    // Compares the unit read with the window's configuration as it now is.
    void refresh();

signals:
    void changed();

private:
    void onFinished(const RunReport& report);

    ProgrammingSequence& sequence_;
    ConfigurationAccess& window_;
    std::function<bool(QString*)> gate_;
    bool active_ = false;
    std::optional<ParameterWords> words_;
    std::optional<MeterConfiguration> unit_;
    Feedback decodeFeedback_;
    QList<SettingComparison> rows_;
    ComparisonState state_ = ComparisonState::Idle;
    QString portName_;
    RunReport failedRun_;
};
