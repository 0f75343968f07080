/*
 * Builds a device comparison's German status line from its state: empty when idle, the port while
 * reading, the number of differing settings once compared, and a reason when the read failed. For
 * a failed read, a helper prefers the port failure (the port's name plus its cause line);
 * otherwise it takes the last line of the reply check's verdict.
 */
#include "presentation/comparison_status.h"

#include "presentation/port_failure_text.h"
#include "programming/device_comparison.h"

#include <QCoreApplication>

namespace {

QString whyNotRead(const RunReport& report)
{
    // A port failure takes precedence over any verdict lines, since no reply came to check.
    if (report.portFailure) {
        QString why = QCoreApplication::translate("DeviceComparison",
                                                  "%1 kann nicht geöffnet werden (eventuell bereits belegt)")
                          .arg(report.portName);
        const QString line = portFailureLine(*report.portFailure);
        if (!line.isEmpty())
            why += QLatin1Char(' ') + line;
        return why;
    }
    // With no verdict lines the reason is empty, and the message ends after its colon.
    return report.lastVerdict.lines.isEmpty() ? QString() : report.lastVerdict.lines.last();
}

} // namespace

QString comparisonStatus(const DeviceComparison& comparison)
{
    switch (comparison.state()) {
    case ComparisonState::Idle:
        return {};
    case ComparisonState::Reading:
        return QCoreApplication::translate("DeviceComparison", "Gerät an %1 wird gelesen …").arg(comparison.portName());
    case ComparisonState::ReadFailed:
        return QCoreApplication::translate("DeviceComparison", "Das Gerät konnte nicht gelesen werden: %1")
            .arg(whyNotRead(comparison.failedRun()));
    case ComparisonState::Compared:
        // Compared leaves the switch to count the differences; every other state returns inside
        // it.
        break;
    }
    // Example: 0 gives the "all settings agree" line, 1 the singular line, and 3 fills %1 with 3
    // in the plural line.
    const int n = comparison.differing();
    return n == 0   ? QCoreApplication::translate("DeviceComparison",
                                                  "Gerät und Fenster stimmen in allen Einstellungen überein.")
           : n == 1 ? QCoreApplication::translate("DeviceComparison",
                                                  "Gerät und Fenster unterscheiden sich in 1 Einstellung.")
                    : QCoreApplication::translate("DeviceComparison",
                                                  "Gerät und Fenster unterscheiden sich in %1 Einstellungen.")
                          .arg(n);
}
