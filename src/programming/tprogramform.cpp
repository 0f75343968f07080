/*
 * Builds a bare dialog on parent, keeping none of the arguments.
 */
#include "tprogramform.h"

TProgramForm::TProgramForm(MainWindowAccess&, LineControl&, TQMZCom&, TransferState&, Clock&, QWidget* parent)
    : QDialog(parent)
{
}
TProgramForm::~TProgramForm() = default;
