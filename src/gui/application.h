#pragma once

#include "gui/history_database.h"
#include "link/line_control.h"
#include "link/transfer_cycle.h"
#include "presentation/wizard_presenter.h"
#include "programming/programming_sequence.h"
#include "report/unit_label.h"
#include "report/unit_report.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class QMenu;
class QWidget;
class SerialPort;
class DeviceComparison;
class TComPreSelect;
class TCompareForm;
class TCurveForm;
class RunRecorder;
class TForm1;
class THistoryForm;
class TManualForm;
class TPortAssignment;
class TProgramForm;
class TQMZ1Help;
class TQMZ1about;
class TQMZCom;
class TStationForm;
class TUnitDialog;

// The program's windows and shared state. Creates the main window (which
// restores the settings while it is created) at once and every other window
// hidden on its first use: the help and About windows, the port selection
// and the programming wizard when the main window first shows them (or an
// accessor first asks), the transfer window with the wizard that drives it,
// the adapter assignment ("Adapter zuordnen", reached from the port menu and
// from the port selection), the unit dialog ("Gerätekennung und
// Bearbeiter", the last entry of "Kommunikation") and the history window
// ("Verlauf", a menu appended at the end) and the station window ("Station",
// the menu after it) when it is first shown. A window, once created,
// lives until the application ends and is only shown and hidden. Owns the line
// control, the transfer cycle and the programming run (both created at once,
// without windows), and wires them to the windows; gives ComInfo the
// tooltip that says where the port leads. Keeps the history of the wizard's
// runs (RunRecorder on the history database): a run whose record cannot be
// opened does not start, and the user is told. The serial port and the clock
// are the caller's and must outlive the application.
//
// Creating the transfer window with the wizard leaves nothing out: the cycle
// it shows exists from the start, and the receive rule runs without it.
class Application {
public:
    Application(Clock& clock, SerialPort& port);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    TForm1& mainWindow() const;
    // These create their window when it does not exist yet.
    TQMZCom& transferWindow();
    TQMZ1Help& helpWindow();
    TQMZ1about& aboutWindow();
    TComPreSelect& portSelection();
    TProgramForm& programForm();
    TPortAssignment& portAssignment();
    TUnitDialog& unitDialog();
    THistoryForm& historyWindow();
    TStationForm& stationWindow();
    // The manual ("Hilfe › Handbuch...", appended to the help menu).
    TManualForm& manualWindow();
    TCurveForm& curveWindow();
    TCompareForm& compareWindow();

    // Shows the adapter assignment modally. From the main window's menu
    // (reopen true) an accepted choice re-runs the current port's menu item,
    // so the port reopens on the new adapter; from the first-start port
    // selection it takes effect when the port opens.
    void showPortAssignment(bool reopen);
    // How a wizard's run keeps its device from its first transfer to its
    // last (hold true) and lets it go at its end (false), so that no other
    // instance gets in between the transfers; the program passes the real
    // port's holdExclusive. A refusal is not acted on here: the transfer's
    // own open then fails and names the holder.
    void setDeviceHold(std::function<bool(bool)> hold) { deviceHold_ = std::move(hold); }
    LineControl& lines() { return lines_; }
    TransferCycle& transferCycle() { return cycle_; }
    ProgrammingSequence& programmingSequence() { return *sequence_; }
    WizardPresenter& wizardPresenter() { return *presenter_; }
    RunRecorder& runRecorder() { return *recorder_; }
    HistoryDatabase& historyDatabase() { return history_; }
    DeviceComparison& deviceComparison() { return *comparison_; }

    // The unit report of the main window's configuration: this station, the
    // operator and unit of the unit dialog, the words "Parameter neu
    // programmieren" would send, and the readings of a calibration the last
    // run made.
    UnitReport windowReport() const;
    // "Bericht drucken...": the platform's print dialog, then the report.
    void printReport();
    // "Bericht als PDF speichern...": a file dialog, then the PDF (a failure
    // is told in an error box).
    void saveReportPdf();
    // Writes the window's report as a PDF; false with a German reason.
    bool saveReportPdf(const QString& path, QString* error) const;
    // The label of the last wizard run that was recorded (none before one
    // was): "Etikett des Laufs drucken..." and "... als PDF speichern...".
    std::optional<qint64> lastRecordedRun() const { return lastRecordedRun_; }
    void printRunLabel();
    void saveRunLabelPdf();

private:
    void recordRuns();
    void appendHistoryMenus();
    void appendStationMenu();
    void appendManualEntry();
    void appendReportMenus();
    void appendLabelEntries(QMenu& menu);
    std::optional<UnitLabel> runLabel();
    void showModal(QWidget& window);
    template <class Window>
    Window& created(QPointer<Window>& window, Window* made);

    Clock& clock_;
    SerialPort& port_;
    std::function<bool(bool)> deviceHold_;
    LineControl lines_;
    TransferCycle cycle_;
    std::unique_ptr<ProgrammingSequence> sequence_;
    std::unique_ptr<WizardPresenter> presenter_;
    HistoryDatabase history_;
    // After the presenter: it may stop a run the presenter has shown.
    std::unique_ptr<RunRecorder> recorder_;
    std::optional<qint64> lastRecordedRun_;
    std::unique_ptr<DeviceComparison> comparison_;
    // The main window owns the others (Qt parent); the destructor deletes
    // them in the reverse order of their creation, the main window last.
    QList<QPointer<QWidget>> creationOrder_;
    QPointer<TForm1> mainWindow_;
    QPointer<TQMZCom> transferWindow_;
    QPointer<TQMZ1Help> helpWindow_;
    QPointer<TQMZ1about> aboutWindow_;
    QPointer<TComPreSelect> portSelection_;
    QPointer<TProgramForm> programForm_;
    QPointer<TPortAssignment> portAssignment_;
    QPointer<TUnitDialog> unitDialog_;
    QPointer<THistoryForm> historyWindow_;
    QPointer<TStationForm> stationWindow_;
    QPointer<TManualForm> manualWindow_;
    QPointer<TCurveForm> curveWindow_;
    QPointer<TCompareForm> compareWindow_;
    bool reopenAfterAssignment_ = false;
};
