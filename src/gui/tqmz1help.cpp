/*
 * Builds the help dialog from its form as a fixed-size window at a fixed position, with the
 * program icon and with Enter activating buttons. Ende closes it.
 */
#include "gui/tqmz1help.h"

#include "gui/keyboard_activation.h"
#include "gui/pictures.h"
#include "ui_tqmz1help.h"

TQMZ1Help::TQMZ1Help(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui_(new Ui::QMZ1Help)
{
    ui_->setupUi(this);
    setWindowIcon(programIcon());
    activateButtonsOnEnter(this);
    setFixedSize(462, 335);
    move(77, 71);
    connect(ui_->Ende, &QPushButton::clicked, this, &TQMZ1Help::EndeClick);
}

TQMZ1Help::~TQMZ1Help()
{
    // ui_ is a plain pointer, so the form object is freed here.
    delete ui_;
}

void TQMZ1Help::EndeClick()
{
    close();
}
