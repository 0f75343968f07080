/*
 * Defines the transfer window's constructor, destructor and startCycle, each with an empty body.
 */
#include "tqmzcom.h"

TQMZCom::TQMZCom(SerialPort&, LineControl&, Clock&, TransferState&, QWidget* parent) : QWidget(parent) {}
TQMZCom::~TQMZCom() = default;
void TQMZCom::startCycle() {}
