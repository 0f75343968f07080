/*
 * Builds the program's window set around one main window. The constructor creates the line
 * control, transfer cycle, programming sequence, wizard presenter and run recorder in that order,
 * then adds menus and actions to the main window, finding its existing menus by object name. Every
 * other window is built lazily by its accessor through created(), which records it in
 * creationOrder_ so the destructor can delete windows newest first and the main window last. The
 * recorder gates wizard and comparison starts through beginRun, and its recorded signal stores the
 * run id that the label actions later read back from the history store. Reports and labels are
 * built on demand from the main window's model and the sequence's block and last report.
 */
#include "gui/application.h"

#include "config/program_language.h"

#include "config/number_syntax.h"
#include "gui/label_printing.h"
#include "gui/logging.h"
#include "gui/plain_text.h"
#include "gui/run_recorder.h"
#include "gui/tcompareform.h"
#include "gui/tcompreselect.h"
#include "gui/tcurveform.h"
#include "gui/tform1.h"
#include "gui/thistoryform.h"
#include "gui/tmanualform.h"
#include "gui/tportassignment.h"
#include "gui/tprogramform.h"
#include "gui/tqmz1about.h"
#include "gui/tqmz1help.h"
#include "gui/tqmzcom.h"
#include "gui/tstationform.h"
#include "gui/tunitdialog.h"
#include "gui/user_notice.h"
#include "gui/window_fonts.h"
#include "link/clock.h"
#include "link/port_assignment.h"
#include "link/serial_port.h"
#include "programming/device_comparison.h"
#include "records/run_record.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolTip>

namespace {

// ComInfo's tooltip: where the port it shows leads now ("COM1: Simulation
// (kein Gerät)", "COM2: /dev/ttyUSB1"), worked out when the tooltip is asked
// for, so it follows the port choice and the assignment.
class PortRouteToolTip final : public QObject {
public:
    using QObject::QObject;
    // Only ToolTip events are handled here; every other event goes to the base filter. The text is
    // rebuilt from the widget's current "text" property each time. It is also stored with
    // setToolTip so the widget's own tooltip matches. Returning true stops Qt's default handling,
    // which would otherwise show the stored text a second time.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        // The static_cast holds because the filter is installed only on the ComInfo widget, which
        // is found as a QWidget.
        auto* widget = static_cast<QWidget*>(watched);
        const QString text = plainToolTip(portRouteText(widget->property("text").toString().trimmed()));
        widget->setToolTip(text);
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, widget);
        return true;
    }
};

} // namespace

// lines_ is declared before cycle_ in the class, so it is fully built before the cycle receives
// it.
Application::Application(Clock& clock, SerialPort& port)
    : clock_(clock), port_(port), lines_(port), cycle_(port, lines_, clock)
{
    // The font is set before any window exists, so every widget created afterwards picks it up.
    QApplication::setFont(windowFont());
    // The main window is the first entry in creationOrder_, so the destructor's reverse walk
    // deletes it last, after the windows it parents.
    mainWindow_ = new TForm1(lines_, clock_);
    creationOrder_.append(mainWindow_.data());
    // The order is fixed: the sequence needs the main window, and the presenter needs the
    // sequence.
    sequence_ = std::make_unique<ProgrammingSequence>(*mainWindow_, lines_, cycle_, clock_);
    presenter_ = std::make_unique<WizardPresenter>(*sequence_);
    // When the wizard closes, the main window checks its switches again.
    QObject::connect(presenter_.get(), &WizardPresenter::closed, mainWindow_, &TForm1::checkSwitches);
    QObject::connect(sequence_.get(), &ProgrammingSequence::phaseChanged, mainWindow_,
                     [this](RunPhase from, RunPhase to) {
                         // The hold is taken only on the step from Ready to Reading, which is the
                         // run's first transfer, and released on finished. Without a hold function
                         // set, both handlers do nothing. The main window is the context, so both
                         // connections end when it is deleted.
                         if (deviceHold_ && from == RunPhase::Ready && to == RunPhase::Reading)
                             deviceHold_(true);
                     });
    QObject::connect(sequence_.get(), &ProgrammingSequence::finished, mainWindow_, [this] {
        if (deviceHold_)
            deviceHold_(false);
    });
    // This must come before appendHistoryMenus and appendReportMenus, whose handlers and
    // connections dereference recorder_.
    recordRuns();
    // The main window receives factories rather than windows. The help window, the About window,
    // the port selection and the wizard are therefore built only when the main window first asks
    // for them.
    mainWindow_->setHelpWindow([this] { return &helpWindow(); });
    mainWindow_->setAboutWindow([this] { return &aboutWindow(); });
    mainWindow_->setPortSelection([this] { return &portSelection(); });
    mainWindow_->setProgramForm([this] { return &programForm(); });

    // A menu is looked up by object name; when it is not found, the entry is skipped and nothing
    // else changes.
    if (auto* menu = mainWindow_->findChild<QMenu*>(QStringLiteral("CommPortSetup1"))) {
        menu->addSeparator();
        QAction* assign = menu->addAction(QCoreApplication::translate("Application", "&Adapter zuordnen..."));
        assign->setObjectName(QStringLiteral("AdapterZuordnen1"));
        // With reopen set to true, an accepted assignment triggers the current port's menu item
        // again.
        QObject::connect(assign, &QAction::triggered, mainWindow_, [this] { showPortAssignment(true); });
    }
    if (auto* comInfo = mainWindow_->findChild<QWidget*>(QStringLiteral("ComInfo")))
        comInfo->installEventFilter(new PortRouteToolTip(comInfo));
    // The call order sets the menu bar order (Verlauf, Station, Bericht) and puts the unit dialog
    // entry before "Gerät vergleichen" in Kommunikation.
    appendHistoryMenus();
    appendStationMenu();
    appendManualEntry();
    appendReportMenus();
}

void Application::recordRuns()
{
    // The recorder watches the sequence and the main window and writes into history_.
    recorder_ = std::make_unique<RunRecorder>(*sequence_, *mainWindow_, history_);
    // The file name is read through the lambda at each use, so the recorder always sees the
    // settings file currently loaded.
    recorder_->setSettingsFile([this] { return mainWindow_->settingsFile(); });
    // The error boxes belong to the wizard, which is in front during a run.
    const auto boxParent = [this]() -> QWidget* {
        // The parent is chosen when the box appears, not here. At this point the wizard may not
        // exist yet, and programForm_ stays null until programForm() creates it.
        return programForm_ && programForm_->isVisible() ? static_cast<QWidget*>(programForm_.data())
                                                         : mainWindow_.data();
    };
    // A wizard run starts only when beginRun succeeds. Otherwise the reason, with its whitespace
    // collapsed to single spaces by simplified(), is shown and false blocks the start.
    presenter_->setStartGate([this, boxParent] {
        QString error;
        if (recorder_->beginRun(&error))
            return true;
        ShowErrorBox(boxParent(),
                     QCoreApplication::translate("Application",
                                                 "Der Lauf wird nicht gestartet, denn er kann nicht in den Verlauf "
                                                 "eingetragen werden; das Gerät bleibt unberührt.\n\n%1\n\nBitte die "
                                                 "Verbindung zur Datenbank prüfen oder unter „Verlauf › Verlauf "
                                                 "anzeigen...“ eine andere Datenbank wählen.")
                         .arg(error.simplified()));
        return false;
    });
    QObject::connect(recorder_.get(), &RunRecorder::failed, mainWindow_,
                     [boxParent](const QString& message) { ShowErrorBox(boxParent(), message); });
    // The id of the newest recorded run is what runLabel reads later. Only a visible history
    // window is reloaded.
    QObject::connect(recorder_.get(), &RunRecorder::recorded, mainWindow_, [this](qint64 id) {
        lastRecordedRun_ = id;
        if (historyWindow_ && historyWindow_->isVisible())
            historyWindow_->reload();
    });
}

void Application::appendHistoryMenus()
{
    // Appended after the existing entries and menus, which stay as they are.
    if (auto* menu = mainWindow_->findChild<QMenu*>(QStringLiteral("Kommunikation1"))) {
        menu->addSeparator();
        QAction* unit = menu->addAction(QCoreApplication::translate("Application", "&Gerätekennung und Bearbeiter..."));
        unit->setObjectName(QStringLiteral("Geraetekennung1"));
        // The unit dialog opens application-modal through showModal.
        QObject::connect(unit, &QAction::triggered, mainWindow_, [this] { showModal(unitDialog()); });
    }
    QMenu* history = mainWindow_->menuBar()->addMenu(QCoreApplication::translate("Application", "&Verlauf"));
    history->setObjectName(QStringLiteral("Verlauf1"));
    QAction* show = history->addAction(QCoreApplication::translate("Application", "&Verlauf anzeigen..."));
    show->setObjectName(QStringLiteral("VerlaufAnzeigen1"));
    // The first trigger creates the window hidden. show, raise and activateWindow bring it to the
    // front even when it is already open behind other windows, and the opening is logged.
    QObject::connect(show, &QAction::triggered, mainWindow_, [this] {
        THistoryForm& window = historyWindow();
        window.show();
        window.raise();
        window.activateWindow();
        logWindowOpened(window);
    });
}

void Application::appendStationMenu()
{
    // A menu of its own after "Verlauf"; the others stay as they are.
    QMenu* station = mainWindow_->menuBar()->addMenu(QCoreApplication::translate("Application", "&Station"));
    station->setObjectName(QStringLiteral("Station1"));
    QAction* open = station->addAction(QCoreApplication::translate("Application", "Station &öffnen..."));
    open->setObjectName(QStringLiteral("StationOeffnen1"));
    QObject::connect(open, &QAction::triggered, mainWindow_, [this] {
        TStationForm& window = stationWindow();
        window.show();
        window.raise();
        window.activateWindow();
        logWindowOpened(window);
    });
}

void Application::appendManualEntry()
{
    // The last entry of "Hilfe"; the help window stays as it is.
    auto* menu = mainWindow_->findChild<QMenu*>(QStringLiteral("Hilfe1"));
    // Without a "Hilfe1" menu, the manual gets no entry.
    if (!menu)
        return;
    menu->addSeparator();
    QAction* manual = menu->addAction(QCoreApplication::translate("Application", "Hand&buch..."));
    manual->setObjectName(QStringLiteral("Handbuch1"));
    QObject::connect(manual, &QAction::triggered, mainWindow_, [this] {
        TManualForm& window = manualWindow();
        window.show();
        window.raise();
        window.activateWindow();
        logWindowOpened(window);
    });
}

TManualForm& Application::manualWindow()
{
    // The manual window is built with the installed program language.
    return manualWindow_ ? *manualWindow_
                         : created(manualWindow_, new TManualForm(installedProgramLanguage(), mainWindow_));
}

void Application::appendReportMenus()
{
    // After the unit dialog at the end of "Kommunikation", and a menu of its
    // own after "Station"; the others stay as they are.
    comparison_ = std::make_unique<DeviceComparison>(*sequence_, *mainWindow_);
    // Comparison runs pass through the same beginRun as wizard runs; the reason for a refusal goes
    // back through the comparison's own error string.
    comparison_->setStartGate([this](QString* error) { return recorder_->beginRun(error); });
    // The comparison follows what the main window shows.
    QObject::connect(mainWindow_, &TForm1::modelShown, comparison_.get(), &DeviceComparison::refresh);
    if (auto* menu = mainWindow_->findChild<QMenu*>(QStringLiteral("Kommunikation1"))) {
        QAction* compare = menu->addAction(QCoreApplication::translate("Application", "Gerät &vergleichen..."));
        compare->setObjectName(QStringLiteral("GeraetVergleichen1"));
        QObject::connect(compare, &QAction::triggered, mainWindow_, [this] {
            TCompareForm& window = compareWindow();
            window.show();
            window.raise();
            window.activateWindow();
            logWindowOpened(window);
            // The unit is read on every trigger, even when the window is already open.
            // compareWindow() has created the transfer window that shows the read's progress.
            window.readUnit();
        });
    }
    QMenu* report = mainWindow_->menuBar()->addMenu(QCoreApplication::translate("Application", "&Bericht"));
    report->setObjectName(QStringLiteral("Bericht1"));
    QAction* curve = report->addAction(QCoreApplication::translate("Application", "&Kennlinie..."));
    curve->setObjectName(QStringLiteral("Kennlinie1"));
    QObject::connect(curve, &QAction::triggered, mainWindow_, [this] {
        TCurveForm& window = curveWindow();
        window.show();
        window.raise();
        window.activateWindow();
        logWindowOpened(window);
    });
    report->addSeparator();
    QAction* print = report->addAction(QCoreApplication::translate("Application", "Bericht &drucken..."));
    print->setObjectName(QStringLiteral("BerichtDrucken1"));
    QObject::connect(print, &QAction::triggered, mainWindow_, [this] { printReport(); });
    QAction* pdf = report->addAction(QCoreApplication::translate("Application", "Bericht als &PDF speichern..."));
    pdf->setObjectName(QStringLiteral("BerichtPdf1"));
    QObject::connect(pdf, &QAction::triggered, mainWindow_, [this] { saveReportPdf(); });
    // The label entries go at the end of the Bericht menu.
    appendLabelEntries(*report);
}

void Application::appendLabelEntries(QMenu& menu)
{
    // After the report's entries: the label of the last wizard run, offered
    // once a run has been recorded, and the label's size.
    menu.addSeparator();
    QAction* print = menu.addAction(QCoreApplication::translate("Application", "&Etikett des Laufs drucken..."));
    print->setObjectName(QStringLiteral("EtikettDrucken1"));
    QObject::connect(print, &QAction::triggered, mainWindow_, [this] { printRunLabel(); });
    QAction* pdf = menu.addAction(
        QCoreApplication::translate("Application", "Etikett des Laufs als PDF &speichern..."));
    pdf->setObjectName(QStringLiteral("EtikettPdf1"));
    QObject::connect(pdf, &QAction::triggered, mainWindow_, [this] { saveRunLabelPdf(); });
    // Both label actions stay disabled until the first recorded run and are never disabled again
    // here. The connection uses print as its context, so it ends with that action.
    for (QAction* action : {print, pdf})
        action->setEnabled(false);
    QObject::connect(recorder_.get(), &RunRecorder::recorded, print, [print, pdf] {
        print->setEnabled(true);
        pdf->setEnabled(true);
    });
    QAction* size = menu.addAction(QCoreApplication::translate("Application", "Etiketten&größe..."));
    size->setObjectName(QStringLiteral("EtikettGroesse1"));
    QObject::connect(size, &QAction::triggered, mainWindow_, [this] {
        // The current size fills the field, for example 50 and 25 become "50x25".
        const QSizeF now = labelSizeSetting();
        bool ok = false;
        const QString text = QInputDialog::getText(
            mainWindow_, QCoreApplication::translate("Application", "Etikettengröße"),
            QCoreApplication::translate("Application", "Breite x Höhe in mm (zum Beispiel 50x25):"), QLineEdit::Normal,
            QStringLiteral("%1x%2").arg(now.width()).arg(now.height()), &ok);
        // Cancel leaves the stored size unchanged.
        if (!ok)
            return;
        // Text that parseLabelSize rejects produces a box naming the allowed range per side. Only
        // an accepted size is stored.
        const std::optional<QSizeF> chosen = parseLabelSize(text);
        if (!chosen) {
            ShowErrorBox(mainWindow_, QCoreApplication::translate("Application",
                                                                  "„%1“ ist keine Etikettengröße: Breite x Höhe in mm, "
                                                                  "je Seite %2 bis %3.")
                                          .arg(text)
                                          .arg(MinimumLabelSideMm)
                                          .arg(MaximumLabelSideMm));
            return;
        }
        storeLabelSizeSetting(*chosen);
    });
}

// Before any recorded run, this returns nothing and shows no message. Otherwise it opens the store
// and reads the record; either failure fills error and shows the run id with the reason. The label
// combines the record with the main window's current model.
std::optional<UnitLabel> Application::runLabel()
{
    if (!lastRecordedRun_)
        return std::nullopt;
    QString error;
    RecordStore* store = history_.store(&error);
    // When the store cannot be opened, the record stays empty and error holds the reason from
    // store().
    std::optional<RunRecord> record = store ? store->record(*lastRecordedRun_, &error) : std::nullopt;
    if (!record) {
        ShowErrorBox(mainWindow_, QCoreApplication::translate("Application",
                                                              "Der Eintrag %1 des Laufs kann nicht gelesen werden: %2")
                                      .arg(*lastRecordedRun_)
                                      .arg(error));
        return std::nullopt;
    }
    return unitLabelOfRecord(*record, mainWindow_->model());
}

void Application::printRunLabel()
{
    if (const std::optional<UnitLabel> label = runLabel())
        printUnitLabel(mainWindow_, *label);
}

void Application::saveRunLabelPdf()
{
    if (const std::optional<UnitLabel> label = runLabel())
        saveUnitLabelPdf(mainWindow_, *label);
}

// Builds a fresh report on every call; the timestamp is the moment of the call.
UnitReport Application::windowReport() const
{
    UnitReport report;
    const RunIdentity self = processIdentity();
    const MeterConfiguration& c = mainWindow_->model();
    report.version = QStringLiteral(QMZ4824_VERSION);
    report.created = QDateTime::currentDateTime();
    report.station = self.station;
    report.operatorName = recorder_->operatorName();
    report.unit = recorder_->unit();
    const QString file = mainWindow_->settingsFile();
    // Without a settings file, the source is just "Programmfenster". Otherwise the path is shown
    // with native separators, for example "C:/a/b.ini" becomes "C:\a\b.ini" on Windows.
    report.source = file.isEmpty() ? QCoreApplication::translate("Application", "Programmfenster")
                                   : QCoreApplication::translate("Application", "Programmfenster, Einstellung %1")
                                         .arg(QDir::toNativeSeparators(file));
    report.configuration = c;
    // What "Parameter neu programmieren" would send: the configuration
    // encoded onto the block as the last run left it (its calibration
    // words), or onto the initial values before any run.
    DeviceParameterBlock block = sequence_->block();
    if (block.words == ParameterWords{})
        block.InitializeParameterBlock();
    try {
        // On ConversionError the words source says the switch points cannot be programmed, and the
        // block's words are reported as they stand after the attempt.
        block.EncodeParameterBlock(c);
        report.wordsSource = QCoreApplication::translate("Application", "wie „Parameter neu programmieren“ sie sendet");
    } catch (const ConversionError&) {
        report.wordsSource = QCoreApplication::translate("Application", "Schaltpunkte nicht programmierbar");
    }
    report.words = block.words;
    const RunReport& last = sequence_->report();
    // Calibration data is included only when the last run was a calibration that succeeded;
    // otherwise report.calibration stays as constructed.
    if (last.task == ProgrammingTask::Calibrate && last.outcome == RunOutcome::Succeeded)
        report.calibration = UnitReport::Calibration{last.ended, last.offsetReading, last.gainReading};
    return report;
}

void Application::printReport()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QCoreApplication::translate("Application", "Gerätebericht QMZ 48x24"));
    QPrintDialog dialog(&printer, mainWindow_);
    dialog.setWindowTitle(QCoreApplication::translate("Application", "Bericht drucken"));
    // Cancelling the print dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A failed paint produces only the general message, without a reason.
    if (!paintUnitReport(printer, windowReport()))
        ShowErrorBox(mainWindow_,
                     QCoreApplication::translate("Application", "Der Bericht kann nicht gedruckt werden."));
}

// This overload shows no dialogs; the menu version and outside callers use it to write the file
// directly.
bool Application::saveReportPdf(const QString& path, QString* error) const
{
    return writeUnitReportPdf(path, windowReport(), error);
}

void Application::saveReportPdf()
{
    const QString settings = mainWindow_->settingsFile();
    // The proposed name follows the settings file: "/data/unit7.ini" gives "/data/unit7.pdf", and
    // completeBaseName keeps inner dots, so "a.b.ini" gives "a.b.pdf". Without a settings file,
    // the proposal is "bericht.pdf" in the current directory.
    const QString proposed = settings.isEmpty() ? QDir::current().filePath(QStringLiteral("bericht.pdf"))
                                                : QFileInfo(settings).absoluteDir().filePath(
                                                    QFileInfo(settings).completeBaseName() + QStringLiteral(".pdf"));
    const QString path = QFileDialog::getSaveFileName(
        mainWindow_, QCoreApplication::translate("Application", "Bericht als PDF speichern"), proposed,
        QCoreApplication::translate("Application", "PDF-Dateien (*.pdf)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    if (!saveReportPdf(path, &error))
        ShowErrorBox(mainWindow_, error);
}

void Application::showModal(QWidget& window)
{
    // Modality is set before show because Qt applies a change of modality only when a window is
    // shown.
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    window.raise();
    window.activateWindow();
    logWindowOpened(window);
}

void Application::showPortAssignment(bool reopen)
{
    TPortAssignment& dialog = portAssignment();
    // The flag is read later by the accepted handler, and each call overwrites it, so the most
    // recent opening decides.
    reopenAfterAssignment_ = reopen;
    showModal(dialog);
}

Application::~Application()
{
    // Children are deleted before the main window that parents them. data() is null for a window
    // already destroyed some other way, and deleting null does nothing.
    for (auto it = creationOrder_.crbegin(); it != creationOrder_.crend(); ++it)
        delete it->data();
}

// Stores a newly allocated window in its pointer and in creationOrder_, so the destructor will
// delete it.
template <class Window>
Window& Application::created(QPointer<Window>& window, Window* made)
{
    window = made;
    creationOrder_.append(made);
    return *made;
}

TForm1& Application::mainWindow() const
{
    return *mainWindow_;
}

TQMZCom& Application::transferWindow()
{
    if (transferWindow_)
        return *transferWindow_;
    // The transfer window shows the cycle, which already exists from the constructor.
    return created(transferWindow_, new TQMZCom(cycle_, mainWindow_));
}

TQMZ1Help& Application::helpWindow()
{
    return helpWindow_ ? *helpWindow_ : created(helpWindow_, new TQMZ1Help(mainWindow_));
}

TQMZ1about& Application::aboutWindow()
{
    return aboutWindow_ ? *aboutWindow_ : created(aboutWindow_, new TQMZ1about(mainWindow_));
}

TComPreSelect& Application::portSelection()
{
    if (portSelection_)
        return *portSelection_;
    // From the port selection, the assignment opens with reopen set to false, so an accepted
    // choice does not trigger a port menu item.
    TComPreSelect& selection = created(portSelection_, new TComPreSelect(mainWindow_));
    QObject::connect(&selection, &TComPreSelect::adapterAssignmentRequested, mainWindow_,
                     [this] { showPortAssignment(false); });
    return selection;
}

TProgramForm& Application::programForm()
{
    if (programForm_)
        return *programForm_;
    // The transfer window is created before the wizard, so it comes earlier in creationOrder_ and
    // is deleted after the wizard.
    TQMZCom& transfer = transferWindow();
    TProgramForm& wizard = created(programForm_, new TProgramForm(*presenter_, cycle_, mainWindow_));
    // The transfer window stays above the wizard that starts the transfers
    // (and belongs to it from now on).
    transfer.setStarter(&wizard);
    return wizard;
}

TPortAssignment& Application::portAssignment()
{
    if (portAssignment_)
        return *portAssignment_;
    TPortAssignment& dialog = created(portAssignment_, new TPortAssignment(mainWindow_));
    // Only acceptance acts; rejecting the dialog changes nothing. COM2 maps to the item COM21 and
    // COM1 to COM11. Any other port name finds no item, and nothing is triggered.
    QObject::connect(&dialog, &QDialog::accepted, mainWindow_, [this] {
        if (!reopenAfterAssignment_)
            return;
        // The port menu's own item for the current port: closes, reopens on
        // the assigned adapter and reports as a menu choice does.
        const QString item = lines_.portName == QLatin1String("COM2")   ? QStringLiteral("COM21")
                             : lines_.portName == QLatin1String("COM1") ? QStringLiteral("COM11")
                                                                        : QString();
        if (auto* action = item.isEmpty() ? nullptr : mainWindow_->findChild<QAction*>(item))
            action->trigger();
    });
    return dialog;
}

TUnitDialog& Application::unitDialog()
{
    // The unit dialog reads and writes the operator and unit through the recorder.
    return unitDialog_ ? *unitDialog_ : created(unitDialog_, new TUnitDialog(*recorder_, mainWindow_));
}

THistoryForm& Application::historyWindow()
{
    return historyWindow_ ? *historyWindow_ : created(historyWindow_, new THistoryForm(history_, mainWindow_));
}

TStationForm& Application::stationWindow()
{
    if (stationWindow_)
        return *stationWindow_;
    TStationForm& window = created(stationWindow_, new TStationForm(clock_, mainWindow_));
    // The default file is read at each use, so it follows the settings file currently loaded.
    window.setDefaultFile([this] { return mainWindow_->settingsFile(); });
    return window;
}

TCurveForm& Application::curveWindow()
{
    // The curve window receives the main window both as its data source and as its Qt parent.
    return curveWindow_ ? *curveWindow_ : created(curveWindow_, new TCurveForm(*mainWindow_, mainWindow_));
}

TCompareForm& Application::compareWindow()
{
    if (compareWindow_)
        return *compareWindow_;
    // Called only to create the transfer window; its result is not used.
    transferWindow(); // shows the read's progress
    return created(compareWindow_, new TCompareForm(*comparison_, mainWindow_));
}
