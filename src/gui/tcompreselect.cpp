/*
 * A fixed-size dialog in which one of two radio buttons picks a port name. OK emits portChosen and
 * accepts the dialog; with neither button checked it only beeps. The adapter button is passed
 * straight on as a signal, and Escape is swallowed.
 */
#include "gui/tcompreselect.h"

#include "gui/keyboard_activation.h"
#include "gui/pictures.h"
#include "gui/plain_text.h"
#include "gui/user_notice.h"
#include "ui_tcompreselect.h"

#include <QKeyEvent>

TComPreSelect::TComPreSelect(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui_(new Ui::ComPreSelect)
{
    ui_->setupUi(this);
    showLabelsAsPlainText(*this);
    setWindowIcon(programIcon());
    activateButtonsOnEnter(this);
    // Fixed size at a fixed screen position.
    setFixedSize(596, 255);
    move(4, 39);
    connect(ui_->okbutton, &QPushButton::clicked, this, &TComPreSelect::okbuttonClick);
    connect(ui_->adapterbutton, &QPushButton::clicked, this, &TComPreSelect::adapterAssignmentRequested);
}

TComPreSelect::~TComPreSelect()
{
    delete ui_;
}

void TComPreSelect::okbuttonClick()
{
    QString portName;
    if (ui_->pre1->isChecked())
        portName = QStringLiteral("COM1");
    // Checked after pre1, so if both were checked COM2 would win.
    if (ui_->pre2->isChecked())
        portName = QStringLiteral("COM2");
    if (portName.isEmpty()) {
        Beep();
        return;
    }
    emit portChosen(portName);
    accept();
}

void TComPreSelect::keyPressEvent(QKeyEvent* event)
{
    // The port must be chosen: Escape does not close the window without a
    // choice (the close box still does, deliberately).
    if (event->matches(QKeySequence::Cancel)) {
        // Accepting the event keeps QDialog from treating Escape as reject.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
