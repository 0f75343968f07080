/*
 * Edits the recorder's unit and operator. Each programmatic showing reloads both from the
 * recorder, and only accept writes them back, so Cancel leaves the recorder unchanged.
 */
#include "gui/tunitdialog.h"

#include "gui/keyboard_activation.h"
#include "gui/plain_text.h"
#include "gui/run_recorder.h"
#include "records/run_record.h"
#include "ui_tunitdialog.h"

#include <QPushButton>
#include <QShowEvent>

TUnitDialog::TUnitDialog(RunRecorder& recorder, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::UnitDialog>()), recorder_(recorder)
{
    ui_->setupUi(this);
    showLabelsAsPlainText(*this);
    activateButtonsOnEnter(this);
    ui_->OperatorEdit->setPlaceholderText(processIdentity().operatorName);
    connect(ui_->OkButton, &QPushButton::clicked, this, &TUnitDialog::accept);
    connect(ui_->CancelButton, &QPushButton::clicked, this, &TUnitDialog::reject);
}

TUnitDialog::~TUnitDialog() = default;

void TUnitDialog::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised dialog is
    // restored; skipping them keeps the user's unsaved edits.
    if (!event->spontaneous()) {
        ui_->UnitEdit->setText(recorder_.unit());
        ui_->OperatorEdit->setText(recorder_.operatorName());
        ui_->UnitEdit->selectAll();
        ui_->UnitEdit->setFocus();
    }
    QDialog::showEvent(event);
}

void TUnitDialog::accept()
{
    recorder_.setUnit(ui_->UnitEdit->text());
    recorder_.setOperatorName(ui_->OperatorEdit->text());
    QDialog::accept();
}
