#pragma once

#include "link/port_failure.h"

#include <QString>
#include <QStringList>

struct ResetFailure;

// One German line "Ursache: ... – <remedy>"; empty for Kind::None.
QString portFailureLine(const PortFailure& failure);

// `message`, and the cause line below it when there is one.
QString withFailureLine(const QString& message, const PortFailure& failure);

// The main window's memo lines for a port that SetPortAndLines could not
// open or drive (LineControl::openFailed): "<port> kann nicht geöffnet
// werden", "(eventuell bereits belegt)" and the cause line when there is one.
QStringList openFailureLines(const QString& port, const PortFailure& cause);

// The memo line for a port whose line was lost (LineControl::connectionLost):
// "Verbindung zu <device> unterbrochen".
QString connectionLostLine(const QString& device);

// The general error box's message for a transfer whose meter reset could not
// reach the port (TransferCycle::resetFailed), with the cause line below.
QString resetFailureMessage(const ResetFailure& failure);
