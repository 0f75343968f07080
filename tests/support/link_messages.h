#pragma once

// The link reports failures as facts; the tests that check what the user
// reads make the lines of them as the windows do (presentation/port_failure_text.h).
#include "link/line_control.h"
#include "link/transfer_cycle.h"
#include "presentation/port_failure_text.h"

#include <QObject>

// Every memo line the main window would append for `lines`, passed to sink.
template <typename Sink>
void onLineMessages(LineControl& lines, QObject* context, Sink sink)
{
    QObject::connect(&lines, &LineControl::openFailed, context, [sink](const QString& port, const PortFailure& cause) {
        for (const QString& line : openFailureLines(port, cause))
            sink(line);
    });
    QObject::connect(&lines, &LineControl::connectionLost, context,
                     [sink](const QString& device) { sink(connectionLostLine(device)); });
}

// The general error box's message of every reset failure of `cycle`.
template <typename Sink>
void onResetFailures(TransferCycle& cycle, QObject* context, Sink sink)
{
    QObject::connect(&cycle, &TransferCycle::resetFailed, context,
                     [sink](const ResetFailure& failure) { sink(resetFailureMessage(failure)); });
}
