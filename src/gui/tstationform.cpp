#include "gui/tstationform.h"

#include "gui/file_filters.h"
#include "gui/keyboard_activation.h"
#include "gui/logging.h"
#include "gui/settings_dialogs.h"
#include "gui/station_runner.h"
#include "gui/tstationtile.h"
#include "ui_tstationform.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>
#include <QShowEvent>

namespace {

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
    connect(runner_, &StationRunner::failed, this, [this](const QString& message) { showStatus(message, true); });
    connect(runner_, &StationRunner::finished, this, [this] {
        showRunning();
        if (!runner_->events().summary() && !ui_->StatusLabel->property("error").toBool())
            showStatus(QCoreApplication::translate("TStationForm", "Station angehalten."));
    });

    connect(ui_->BrowseButton, &QPushButton::clicked, this, &TStationForm::chooseFile);
    connect(ui_->FileEdit, &QLineEdit::textEdited, this, [this] { fileChosen_ = true; });
    connect(ui_->PortsEdit, &QLineEdit::textChanged, this, &TStationForm::portsEdited);
    connect(ui_->StartButton, &QPushButton::clicked, this, &TStationForm::startStation);
    connect(ui_->StopButton, &QPushButton::clicked, this, &TStationForm::stopStation);
    connect(ui_->CloseButton, &QPushButton::clicked, this, &QWidget::close);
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
    return ports <= 3 ? std::max(ports, 1) : (ports + 1) / 2;
}

void TStationForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous() && !fileChosen_ && defaultFile_ && !runner_->isRunning())
        ui_->FileEdit->setText(defaultFile_());
    QDialog::showEvent(event);
}

void TStationForm::reject()
{
    stopStation();
    QDialog::reject();
}

void TStationForm::chooseFile()
{
    const QString file = chooseFile_(this, ui_->FileEdit->text());
    if (file.isEmpty())
        return;
    ui_->FileEdit->setText(file);
    fileChosen_ = true;
}

void TStationForm::portsEdited()
{
    if (runner_->isRunning())
        return;
    runner_->events().reset(splitPortList(ui_->PortsEdit->text()).mid(0, MostPorts));
}

void TStationForm::startStation()
{
    if (runner_->isRunning())
        return;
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
    runner_->start(QFileInfo(file).absoluteFilePath(), ports);
}

void TStationForm::stopStation()
{
    if (!runner_->isRunning() || runner_->isStopping())
        return;
    runner_->stop();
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
    const bool focusGoes = focused == ui_->StartButton || focused == ui_->StopButton || focused == ui_->FileEdit
                           || focused == ui_->BrowseButton || focused == ui_->PortsEdit
                           || (focusParked_ && focused == ui_->CloseButton);
    ui_->FileEdit->setEnabled(!running);
    ui_->BrowseButton->setEnabled(!running);
    ui_->PortsEdit->setEnabled(!running);
    ui_->StartButton->setEnabled(!running);
    ui_->StopButton->setEnabled(stoppable);
    focusParked_ = focusGoes && running && !stoppable;
    if (focusGoes && (!focused->isEnabled() || focused == ui_->CloseButton))
        (stoppable ? ui_->StopButton : running ? ui_->CloseButton : ui_->StartButton)->setFocus();
}

void TStationForm::showStatus(const QString& text, bool error)
{
    ui_->StatusLabel->setText(text);
    ui_->StatusLabel->setProperty("error", error);
    QPalette p = ui_->StatusLabel->palette();
    p.setColor(QPalette::WindowText, error ? QColor(0xa0, 0x00, 0x00) : palette().color(QPalette::WindowText));
    ui_->StatusLabel->setPalette(p);
    ui_->StatusLabel->setAccessibleName(QCoreApplication::translate("TStationForm", "Stationsmeldung: ") + text);
    if (error)
        qCDebug(lcGui) << "station window:" << text;
}

void TStationForm::rebuildTiles()
{
    auto* grid = static_cast<QGridLayout*>(ui_->TileArea->layout());
    for (TStationTile* tile : std::as_const(tiles_))
        delete tile;
    tiles_.clear();
    const int count = int(runner_->events().tiles().size());
    const int columns = tileColumns(count);
    for (int i = 0; i < count; ++i) {
        auto* tile = new TStationTile(ui_->TileArea);
        tile->setObjectName(QStringLiteral("Tile%1").arg(i + 1));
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
    if (index >= 0 && index < tiles_.size())
        tiles_[index]->showTile(runner_->events().tiles().at(index));
}
