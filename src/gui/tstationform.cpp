/*
 * Runs the station window. It edits the port list, settings file, work order and station name,
 * keeps them in QSettings, and drives a StationRunner it owns. The runner's StationEvents rebuild
 * the tile grid when the set of ports changes, refresh one tile per port change and feed the
 * status line. The runner's started, failed and finished signals switch the controls through
 * showRunning. Settings are restored in the constructor and stored on each start and on closing.
 * The record number of the last finished unit is kept so its label can be printed from the record
 * store.
 */
#include "gui/tstationform.h"

#include "gui/file_filters.h"
#include "gui/keyboard_activation.h"
#include "gui/label_printing.h"
#include "gui/logging.h"
#include "gui/settings_dialogs.h"
#include "gui/station_runner.h"
#include "gui/tstationtile.h"
#include "gui/user_notice.h"
#include "records/record_store.h"
#include "ui_tstationform.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QShowEvent>
#include <QStyle>

namespace {

// The window's settings in the program's QSettings.
const QString PortsKey = QStringLiteral("station/ports");
const QString FileKey = QStringLiteral("station/settingsFile");
const QString RequireSerialKey = QStringLiteral("station/requireSerial");
const QString WorkOrderKey = QStringLiteral("station/workOrder");
const QString StationNameKey = QStringLiteral("station/stationName");

// Blank or whitespace-only text removes the key, so restoreSettings finds no value rather than an
// empty one; for the file this lets a default be proposed again. Other text is stored trimmed,
// e.g. " COM1 " as "COM1".
void storeText(QSettings& settings, const QString& key, const QString& text)
{
    if (text.trimmed().isEmpty())
        settings.remove(key);
    else
        settings.setValue(key, text.trimmed());
}

// Asks for an existing file, filtered to settings files or all files, and preselects the proposal
// when there is one. Returns an empty string when the dialog is cancelled or nothing is selected.
QString chooseSettingsFile(QWidget* parent, const QString& proposal)
{
    QFileDialog dialog(parent, QCoreApplication::translate("TStationForm", "Einstellungsdatei für die Station"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    setFileFilters(dialog, {settingsFileFilter(),
                            {QCoreApplication::translate("TStationForm", "Alle Dateien  *.*"), QStringLiteral("*")}});
    if (!proposal.isEmpty())
        dialog.selectFile(proposal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

// runner_ is created with this form as its parent but is deleted explicitly in the destructor.
// chooseFile_ starts as the file dialog above.
TStationForm::TStationForm(Clock& clock, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::StationForm>()), runner_(new StationRunner(clock, this)),
      chooseFile_(&chooseSettingsFile)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    activateButtonsOnEnter(this);

    StationEvents& events = runner_->events();
    connect(&events, &StationEvents::tilesChanged, this, &TStationForm::rebuildTiles);
    connect(&events, &StationEvents::portChanged, this, &TStationForm::showTile);
    connect(&events, &StationEvents::summaryArrived, this,
            [this] { showStatus(summaryText(*runner_->events().summary())); });
    connect(runner_, &StationRunner::started, this, [this] {
        showRunning();
        showStatus(
            QCoreApplication::translate("TStationForm", "Station läuft: Geräte aufstecken. „Stopp“ hält sie an."));
    });
    // A failure is shown as an error. The error property this sets is what the finished handler
    // checks below.
    connect(runner_, &StationRunner::failed, this, [this](const QString& message) { showStatus(message, true); });
    connect(runner_, &StationRunner::finished, this, [this] {
        showRunning();
        // "Station angehalten." appears only when there is no summary and the status line holds no
        // error, so a summary or a failure message stays visible.
        if (!runner_->events().summary() && !ui_->StatusLabel->property("error").toBool())
            showStatus(QCoreApplication::translate("TStationForm", "Station angehalten."));
    });

    connect(runner_, &StationRunner::serialsChanged, this, &TStationForm::showSerialQueue);
    connect(&events, &StationEvents::historyChanged, this, [this] {
        // The history lost (or back with records still waiting) is the
        // station's news until it is well again.
        if (const QString& text = runner_->events().history(); !text.isEmpty())
            showStatus(text);
    });

    // One row of serials, oldest first, scrolled sideways when they are many.
    const int row = ui_->SerialQueueList->fontMetrics().height() + 2 * ui_->SerialQueueList->spacing() + 6;
    // The list is fixed to one row of text plus the height of a horizontal scroll bar and its
    // frame. With wrapping off, the items stay on that row.
    ui_->SerialQueueList->setFixedHeight(row + style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                                         + 2 * ui_->SerialQueueList->frameWidth());
    ui_->SerialQueueList->setWrapping(false);
    // Empty: the station's name from the environment, else the host name.
    const QString namedStation = qEnvironmentVariable("QMZ4824_STATION").trimmed();
    // When QMZ4824_STATION is unset or blank, the form's own placeholder stays.
    if (!namedStation.isEmpty())
        ui_->StationNameEdit->setPlaceholderText(namedStation);
    // The toggled connection is made only further down, so restoring the checkbox does not signal
    // the runner; the next line tells it the restored state.
    restoreSettings();
    runner_->setRequireSerial(ui_->RequireSerialCheck->isChecked());
    // Fills the queue list and its accessible name before any serial has arrived.
    showSerialQueue();

    connect(ui_->SerialEdit, &QLineEdit::returnPressed, this, &TStationForm::queueSerial);
    connect(ui_->RequireSerialCheck, &QCheckBox::toggled, runner_, &StationRunner::setRequireSerial);
    connect(ui_->BrowseButton, &QPushButton::clicked, this, &TStationForm::chooseFile);
    // Typing in the file field counts as a choice, like Browse, so showEvent no longer replaces
    // it. textEdited comes only from user edits, not from setText.
    connect(ui_->FileEdit, &QLineEdit::textEdited, this, [this] { fileChosen_ = true; });
    connect(ui_->PortsEdit, &QLineEdit::textChanged, this, &TStationForm::portsEdited);
    connect(ui_->StartButton, &QPushButton::clicked, this, &TStationForm::startStation);
    connect(ui_->StopButton, &QPushButton::clicked, this, &TStationForm::stopStation);
    connect(ui_->CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->LabelButton, &QPushButton::clicked, this, &TStationForm::printLastLabel);
    // A finished unit whose tile has no record number above zero keeps the previous one. The label
    // button is enabled once any record is known.
    connect(&events, &StationEvents::unitDone, this, [this](int index) {
        const qint64 record = runner_->events().tiles().value(index).lastRecord;
        if (record > 0)
            lastRecord_ = record;
        ui_->LabelButton->setEnabled(lastRecord_ > 0);
    });
    // Builds the first tiles from the restored port list, because the textChanged connection came
    // after restoreSettings.
    portsEdited();
}

TStationForm::~TStationForm()
{
    // First, while the window is whole: a station still running is stopped
    // and waited for.
    runner_->disconnect(this);
    runner_->events().disconnect(this);
    delete runner_;
}

int TStationForm::tileColumns(int ports)
{
    // Up to three ports share one row; more are split over two rows, rounding the column count up.
    // For example, 0 ports give 1 column, 3 give 3, 4 give 2, 5 give 3 and 8 give 4.
    return ports <= 3 ? std::max(ports, 1) : (ports + 1) / 2;
}

void TStationForm::showEvent(QShowEvent* event)
{
    // On a programmatic show, the file that defaultFile_ proposes fills the field. This is skipped
    // when the user has chosen a file, when no proposer is set, or while a station runs.
    if (!event->spontaneous() && !fileChosen_ && defaultFile_ && !runner_->isRunning())
        ui_->FileEdit->setText(defaultFile_());
    QDialog::showEvent(event);
}

void TStationForm::reject()
{
    // Escape, the title-bar close and Schließen all end here. A running station is stopped
    // (nothing happens when idle) and the fields are saved before the dialog closes.
    stopStation();
    rememberSettings();
    QDialog::reject();
}

void TStationForm::restoreSettings()
{
    // A missing ports key keeps the form's own text. A missing work order or station name empties
    // its field.
    const QSettings settings;
    if (settings.contains(PortsKey))
        ui_->PortsEdit->setText(settings.value(PortsKey).toString());
    // A file remembered is the user's choice: the main window's file is
    // proposed only when none is.
    if (settings.contains(FileKey)) {
        ui_->FileEdit->setText(settings.value(FileKey).toString());
        fileChosen_ = true;
    }
    // Require-serial is off when it has never been stored.
    ui_->RequireSerialCheck->setChecked(settings.value(RequireSerialKey, false).toBool());
    ui_->OrderEdit->setText(settings.value(WorkOrderKey).toString());
    ui_->StationNameEdit->setText(settings.value(StationNameKey).toString());
}

void TStationForm::rememberSettings() const
{
    QSettings settings;
    storeText(settings, PortsKey, ui_->PortsEdit->text());
    storeText(settings, FileKey, ui_->FileEdit->text());
    // The checkbox is stored every time, unlike the texts, which storeText removes when blank.
    settings.setValue(RequireSerialKey, ui_->RequireSerialCheck->isChecked());
    storeText(settings, WorkOrderKey, ui_->OrderEdit->text());
    storeText(settings, StationNameKey, ui_->StationNameEdit->text());
}

void TStationForm::queueSerial()
{
    // The field is ready for the next scan at once, whatever this one was.
    const QString typed = ui_->SerialEdit->text();
    ui_->SerialEdit->clear();
    // The text goes to the runner untrimmed. The list is refreshed through serialsChanged, not
    // here.
    runner_->queueSerial(typed);
}

void TStationForm::showSerialQueue()
{
    const QStringList serials = runner_->serialQueue();
    QListWidget* list = ui_->SerialQueueList;
    list->clear();
    list->addItems(serials);
    const QString name = QCoreApplication::translate("TStationForm", "Wartende Seriennummern");
    // The accessible name reads out the whole queue, e.g. "Wartende Seriennummern: A1, B2", or "…:
    // keine" when the queue is empty.
    list->setAccessibleName(serials.isEmpty() ? QCoreApplication::translate("TStationForm", "%1: keine").arg(name)
                                              : QStringLiteral("%1: %2").arg(name, serials.join(QStringLiteral(", "))));
}

void TStationForm::chooseFile()
{
    // A cancelled dialog returns an empty path and leaves both the field and fileChosen_ as they
    // were.
    const QString file = chooseFile_(this, ui_->FileEdit->text());
    if (file.isEmpty())
        return;
    ui_->FileEdit->setText(file);
    fileChosen_ = true;
}

void TStationForm::portsEdited()
{
    // While a station runs, the tiles belong to the running ports and edits leave them alone.
    if (runner_->isRunning())
        return;
    // Tiles are cut to the first MostPorts entries, while startStation refuses a longer list
    // outright.
    runner_->events().reset(splitPortList(ui_->PortsEdit->text()).mid(0, MostPorts));
}

void TStationForm::startStation()
{
    if (runner_->isRunning())
        return;
    // Checks run in order: a file, at least one port, no more than MostPorts ports, then the
    // runner's own check of the file. The first failure is shown as an error and nothing starts.
    const QString file = ui_->FileEdit->text().trimmed();
    const QStringList ports = splitPortList(ui_->PortsEdit->text());
    QString problem;
    if (file.isEmpty())
        problem = QCoreApplication::translate("TStationForm",
                                              "Bitte die Einstellungsdatei wählen, die programmiert werden soll.");
    else if (ports.isEmpty())
        problem = QCoreApplication::translate("TStationForm",
                                              "Bitte mindestens eine Schnittstelle angeben, z. B. COM1.");
    else if (ports.size() > MostPorts)
        problem = QCoreApplication::translate("TStationForm",
                                              "Höchstens %1 Schnittstellen auf einmal, angegeben sind %2.")
                      .arg(MostPorts)
                      .arg(ports.size());
    else
        problem = StationRunner::fileProblem(file);
    if (!problem.isEmpty()) {
        showStatus(problem, true);
        return;
    }
    // The fields are saved on each start as well as on closing.
    rememberSettings();
    // The runner gets an absolute path, so a relative entry resolves against the current working
    // directory at the moment of starting. Work order and station name are passed trimmed.
    runner_->start(QFileInfo(file).absoluteFilePath(), ports,
                   {ui_->OrderEdit->text().trimmed(), ui_->StationNameEdit->text().trimmed()});
}

void TStationForm::stopStation()
{
    // Stop when idle, or again while already stopping, does nothing, so the stopping message is
    // not repeated.
    if (!runner_->isRunning() || runner_->isStopping())
        return;
    runner_->stop();
    // showRunning is called at once, so Stop is disabled as soon as the runner reports that it is
    // stopping.
    showRunning();
    showStatus(QCoreApplication::translate(
        "TStationForm", "Station wird angehalten: ein Gerät, das gerade programmiert wird, wird noch "
                        "fertig …"));
}

void TStationForm::showRunning()
{
    const bool running = runner_->isRunning();
    const bool stoppable = running && !runner_->isStopping();
    // The focus goes where the next key is wanted, not to the next control
    // that happens to be enabled.
    // (While the station stops, it waits on "Schließen", and goes on to
    // Start when the station has stopped.)
    const QWidget* focused = focusWidget();
    // Focus is moved only when it sits on a control this method changes, or on Schließen where an
    // earlier stopping state parked it. Focus elsewhere, such as in the serial field, is left
    // alone.
    const bool focusGoes = focused == ui_->StartButton || focused == ui_->StopButton || focused == ui_->FileEdit
                           || focused == ui_->BrowseButton || focused == ui_->PortsEdit || focused == ui_->OrderEdit
                           || focused == ui_->StationNameEdit || (focusParked_ && focused == ui_->CloseButton);
    ui_->FileEdit->setEnabled(!running);
    ui_->BrowseButton->setEnabled(!running);
    ui_->PortsEdit->setEnabled(!running);
    // What the records carry is fixed while the station runs.
    ui_->OrderEdit->setEnabled(!running);
    ui_->StationNameEdit->setEnabled(!running);
    ui_->StartButton->setEnabled(!running);
    ui_->StopButton->setEnabled(stoppable);
    // Remembers that Schließen got the focus only because the station was stopping, so the next
    // call may move it on to Start.
    focusParked_ = focusGoes && running && !stoppable;
    // The target is Stop while the station can be stopped, Schließen while it is stopping, and
    // Start once it is idle.
    if (focusGoes && (!focused->isEnabled() || focused == ui_->CloseButton))
        (stoppable ? ui_->StopButton : running ? ui_->CloseButton : ui_->StartButton)->setFocus();
}

void TStationForm::showStatus(const QString& text, bool error)
{
    ui_->StatusLabel->setText(text);
    // The finished handler reads this property to keep an error message in place.
    ui_->StatusLabel->setProperty("error", error);
    QPalette p = ui_->StatusLabel->palette();
    // Errors are drawn in dark red. Other text takes the window's own text colour, which undoes an
    // earlier error colour.
    p.setColor(QPalette::WindowText, error ? QColor(0xa0, 0x00, 0x00) : palette().color(QPalette::WindowText));
    ui_->StatusLabel->setPalette(p);
    ui_->StatusLabel->setAccessibleName(QCoreApplication::translate("TStationForm", "Stationsmeldung: ") + text);
    if (error)
        qCDebug(lcGui) << "station window:" << text;
}

void TStationForm::rebuildTiles()
{
    // The cast relies on the form giving TileArea a grid layout.
    auto* grid = static_cast<QGridLayout*>(ui_->TileArea->layout());
    // Every old tile is deleted and a fresh one is made for each port; deleting a widget also
    // takes it out of the grid.
    for (TStationTile* tile : std::as_const(tiles_))
        delete tile;
    tiles_.clear();
    const int count = int(runner_->events().tiles().size());
    const int columns = tileColumns(count);
    for (int i = 0; i < count; ++i) {
        auto* tile = new TStationTile(ui_->TileArea);
        tile->setObjectName(QStringLiteral("Tile%1").arg(i + 1));
        // Tiles fill the grid row by row. With 5 ports and 3 columns, index 3 goes to row 1,
        // column 0.
        grid->addWidget(tile, i / columns, i % columns);
        tiles_ << tile;
        showTile(i);
    }
    // Every row and column an equal share of the window.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnStretch(c, c < columns ? 1 : 0);
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->setRowStretch(r, 1);
}

void TStationForm::showTile(int index)
{
    // Indexes outside the current tiles are ignored.
    if (index >= 0 && index < tiles_.size())
        tiles_[index]->showTile(runner_->events().tiles().at(index));
}

// The label of the unit that ended last, from its record in the history.
void TStationForm::printLastLabel()
{
    // Nothing is printed until a unit has ended with a record number above zero.
    if (lastRecord_ <= 0)
        return;
    QString error;
    std::optional<RunRecord> record;
    // Parsing the configured address, opening the store and reading the record are each given
    // error to fill. Any failing step leaves record empty, and the message below shows the reason.
    if (const std::optional<DatabaseTarget> target = parseDatabaseUrl(configuredDatabaseUrl(), &error)) {
        // A store is opened afresh for each print.
        RecordStore store;
        if (store.open(*target, &error))
            record = store.record(lastRecord_, &error);
    }
    if (!record) {
        ShowErrorBox(this, tr("Der Eintrag %1 kann nicht gelesen werden: %2").arg(lastRecord_).arg(error));
        return;
    }
    printUnitLabel(this, unitLabelOfRecord(*record, MeterConfiguration{}));
}
