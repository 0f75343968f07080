/*
 * Builds the About dialog from its form as a fixed-size window at a fixed position, with the
 * program icon and with Enter activating buttons. Its back button closes it.
 */
#include "gui/tqmz1about.h"

#include "gui/keyboard_activation.h"
#include "gui/pictures.h"
#include "ui_tqmz1about.h"

TQMZ1about::TQMZ1about(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui_(new Ui::QMZ1about)
{
    ui_->setupUi(this);
    setWindowIcon(programIcon());
    activateButtonsOnEnter(this);
    setFixedSize(536, 279);
    move(31, 56);
    connect(ui_->back, &QPushButton::clicked, this, &TQMZ1about::backClick);
}

TQMZ1about::~TQMZ1about()
{
    // ui_ is a plain pointer, so the form object is freed here.
    delete ui_;
}

void TQMZ1about::backClick()
{
    close();
}
