/*
 * Wires the programming wizard window to a WizardPresenter. Button clicks, and Enter or leaving
 * the reading field, are passed to the presenter; the presenter's signals fill the info text, the
 * two labels and the reading field. Each non-spontaneous show starts a run whose task comes from
 * the two request flags, and each non-spontaneous hide closes the run unless the window is being
 * destroyed. applyControls decides, from the presenter's RunControls, which buttons and panels are
 * shown and where the focus goes. The constructor hides the panels that only some steps need.
 */
#include "gui/tprogramform.h"

#include "gui/plain_text.h"
#include "gui/user_notice.h"
#include "gui/window_fonts.h"
#include "link/transfer_cycle.h"
#include "presentation/wizard_presenter.h"
#include "ui_tprogramform.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// Maps the presenter's info colour to a background for the info text. White, and any value the
// switch does not name, fall through to white.
QColor infoColour(InfoColour colour)
{
    switch (colour) {
    case InfoColour::Lime:
        return QColor(0, 255, 0);
    case InfoColour::Red:
        return QColor(255, 0, 0);
    case InfoColour::White:
        break;
    }
    return QColor(255, 255, 255);
}

} // namespace

TProgramForm::TProgramForm(WizardPresenter& run, TransferCycle& cycle, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::ProgramForm>()), run_(run)
{
    ui->setupUi(this);
    showLabelsAsPlainText(*this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);

    // The calibration prompt has the window (text field) colour.
    QPalette kal = ui->KalPan->palette();
    kal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
    ui->KalPan->setPalette(kal);

    // The mask is set before the start text. The filter installed below routes the field's key and
    // focus events to eventFilter.
    ui->Anzeige->setFieldMask(MaskedField::MaskKind::DigitOrSignLastDigit, FieldPositions);
    ui->Anzeige->setFieldText(QStringLiteral(" 0000"));
    ui->Anzeige->setFont(courierFont(19));
    ui->Anzeige->installEventFilter(this);

    // Weiter and OK go straight to the presenter. Abbruch and Fertig only close the window, and
    // the run is then closed through hideEvent.
    connect(ui->weiterbutton, &QPushButton::clicked, &run_, &WizardPresenter::weiter);
    connect(ui->Abbruchbutton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->Fertigbutton, &QPushButton::clicked, this, &QWidget::close);
    // nochmal starts a new run with the current flags without hiding the window.
    connect(ui->nochmalbutton, &QPushButton::clicked, this, &TProgramForm::initform);
    connect(ui->OKButton, &QPushButton::clicked, &run_, &WizardPresenter::confirmReading);

    connect(&run_, &WizardPresenter::infoCleared, ui->Info, &QPlainTextEdit::clear);
    connect(&run_, &WizardPresenter::infoAppended, ui->Info, &QPlainTextEdit::appendPlainText);
    connect(&run_, &WizardPresenter::infoColourChanged, this, [this](InfoColour c) { setInfoColour(infoColour(c)); });
    // A screen reader hears the label's role and its changing text together.
    const auto showWithName = [](QLabel* label, const QString& role) {
        // Returns a slot that sets the text and an accessible name of role plus text. For example,
        // role "Status" and text "läuft" give "Status läuft"; an empty text leaves just the role.
        return [label, role](const QString& text) {
            label->setText(text);
            label->setAccessibleName(text.isEmpty() ? role : role + QLatin1Char(' ') + text);
        };
    };
    // The role is the accessible name the label has from its form, read once here before any text
    // replaces it.
    connect(&run_, &WizardPresenter::activityChanged, ui->Label1,
            showWithName(ui->Label1, ui->Label1->accessibleName()));
    connect(&run_, &WizardPresenter::taskTextChanged, ui->tasklabel,
            showWithName(ui->tasklabel, ui->tasklabel->accessibleName()));
    connect(&run_, &WizardPresenter::controlsChanged, this, &TProgramForm::applyControls);
    connect(&run_, &WizardPresenter::readingShown, ui->Anzeige, &MaskedField::setFieldText);
    connect(&run_, &WizardPresenter::beep, this, [] { Beep(); });
    connect(&run_, &WizardPresenter::errorRaised, this, [this](const QString& m) { ShowErrorBox(this, m); });
    // The transfer window has gone: this window is the active one again.
    connect(&cycle, &TransferCycle::finished, this, [this] {
        // Only a visible window is activated, so a finished transfer does not bring back a wizard
        // that has been closed.
        if (isVisible())
            activateWindow();
    });

    // Panels used only in some steps start hidden; applyControls shows them when the presenter
    // asks.
    ui->KalPan->hide();
    ui->Anzeige->hide();
    ui->OKButton->hide();
    ui->nochmalbutton->hide();
    setInfoColour(infoColour(InfoColour::White));
}

TProgramForm::~TProgramForm()
{
    // Set first, so that a hide reaching hideEvent while the window is being destroyed does not
    // close the run.
    destroying_ = true;
}

// --- window events -------------------------------------------------------

void TProgramForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow; a window restored from the task bar is not a new start.
    if (!event->spontaneous())
        initform();
}

void TProgramForm::hideEvent(QHideEvent* event)
{
    // A spontaneous hide, such as minimising, leaves the run open.
    QDialog::hideEvent(event);
    // FormClose (also after Escape).
    if (!event->spontaneous() && !destroying_)
        run_.close();
}

bool TProgramForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only the reading field is watched. Every event, unless consumed below, still goes on to
    // QDialog's filter.
    if (watched == ui->Anzeige) {
        if (event->type() == QEvent::KeyPress) {
            // AnzeigeKeyPress: Enter takes the reading.
            const auto* key = static_cast<QKeyEvent*>(event);
            // Both Return and the keypad Enter take the reading. Returning true keeps the key from
            // going any further.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                AnzeigeExit();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the field takes the reading; switching to another window
            // does not leave it.
            const auto* focus = static_cast<QFocusEvent*>(event);
            // Focus lost to another window or to a popup keeps the field as it is. A focus loss
            // while the window or the field is not visible takes no reading.
            if (focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason && isVisible()
                && ui->Anzeige->isVisible())
                AnzeigeExit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TProgramForm::initform()
{
    // Calibrate alone, or no flag, gives Read. Parametrize alone gives Parametrize. Both flags
    // together give Calibrate.
    ProgrammingTask task = ProgrammingTask::Read;
    if (CalibrateRequested && ParametrizeRequested)
        task = ProgrammingTask::Calibrate;
    else if (ParametrizeRequested)
        task = ProgrammingTask::Parametrize;
    run_.start(task);
}

void TProgramForm::AnzeigeExit()
{
    // Focusing the OK button after the reading leaves the field once more.
    if (takingReading_)
        return;
    // The flag is set only while takeReading runs, so the nested call returns at once and a later
    // Enter is taken again.
    takingReading_ = true;
    run_.takeReading(ui->Anzeige->text());
    takingReading_ = false;
}

void TProgramForm::applyControls(const RunControls& c)
{
    // Each entry pairs a widget with the presenter's wish to show it.
    const std::pair<QWidget*, bool> shown[] = {
        {ui->weiterbutton, c.weiter},   {ui->Abbruchbutton, c.abbruch}, {ui->Fertigbutton, c.fertig},
        {ui->nochmalbutton, c.nochmal}, {ui->KalPan, c.kalPan},         {ui->Anzeige, c.anzeige},
        {ui->OKButton, c.ok},
    };
    for (const auto& [widget, visible] : shown) {
        // A widget that is shown is also enabled; a hidden one keeps whatever enabled state it
        // had.
        widget->setVisible(visible);
        if (visible)
            widget->setEnabled(true);
    }
    // Focus is set after the visibility loop, so its target is already shown. None leaves the
    // focus where it is.
    switch (c.focus) {
    case RunControls::Focus::Weiter:
        ui->weiterbutton->setFocus();
        break;
    case RunControls::Focus::Fertig:
        ui->Fertigbutton->setFocus();
        break;
    case RunControls::Focus::Nochmal:
        ui->nochmalbutton->setFocus();
        break;
    case RunControls::Focus::Anzeige:
        ui->Anzeige->setFocus();
        break;
    case RunControls::Focus::Ok:
        ui->OKButton->setFocus();
        break;
    case RunControls::Focus::None:
        break;
    }
}

void TProgramForm::setInfoColour(const QColor& colour)
{
    // Base is the background of the info text area.
    QPalette pal = ui->Info->palette();
    pal.setColor(QPalette::Base, colour);
    ui->Info->setPalette(pal);
}
