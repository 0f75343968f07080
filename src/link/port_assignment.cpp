/*
 * Reads and writes the COM1 and COM2 adapter assignments in QSettings and builds the line that
 * says where a port name leads. The functions taking a QSettings work on any settings object; the
 * user variants build the default QSettings only when an organisation name is set. portRouteText
 * resolves the name with resolvePortDevice and shows the assigned name beside the path when an
 * assigned link led elsewhere.
 */
#include "link/port_assignment.h"

#include "link/port_devices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace {

QString key(int number)
{
    return QStringLiteral("Ports/COM%1").arg(number);
}

bool validNumber(int number)
{
    // Only these two numbers have a key; every other number reads empty and stores nothing.
    return number == 1 || number == 2;
}

bool userSettingsAvailable()
{
    // A default-constructed QSettings takes its location from the organisation name, so without
    // one there is no user file to use.
    return !QCoreApplication::organizationName().isEmpty();
}

} // namespace

QString storedPortAssignment(const QSettings& settings, int number)
{
    if (!validNumber(number))
        return {};
    // Trimmed, so a value of blanks counts as no assignment.
    return settings.value(key(number)).toString().trimmed();
}

void storePortAssignment(QSettings& settings, int number, const QString& value)
{
    if (!validNumber(number))
        return;
    // A blank value removes the key instead of storing an empty string.
    if (value.trimmed().isEmpty())
        settings.remove(key(number));
    else
        settings.setValue(key(number), value.trimmed());
    settings.sync();
}

QString userPortAssignment(int number)
{
    if (!userSettingsAvailable())
        return {};
    const QSettings settings;
    return storedPortAssignment(settings, number);
}

QString setUserPortAssignment(int number, const QString& value)
{
    if (!userSettingsAvailable())
        return {};
    QSettings settings;
    storePortAssignment(settings, number, value);
    // Written now, so that a folder that cannot take it (HOME unset, a
    // read-only configuration folder) is known while the user still looks.
    settings.sync();
    // The status is read after the sync, so a folder that refused the write shows up here.
    if (settings.status() == QSettings::NoError)
        return {};
    return QCoreApplication::translate("PortAssignment",
                                       "Die Zuordnung kann nicht gespeichert werden: %1 ist nicht beschreibbar.")
        .arg(settings.fileName());
}

QString portRouteText(const QString& name)
{
    const PortDevice device = resolvePortDevice(name);
    switch (device.kind) {
    case PortKind::Simulated:
        return QCoreApplication::translate("PortAssignment", "%1: Simulation (kein Gerät)").arg(name);
    case PortKind::Device: {
        const int number = portNumber(name);
        // The environment variable takes precedence in resolvePortDevice, so when it is set the
        // stored assignment did not produce the path and is not shown.
        const bool fromEnvironment =
            !systemEnvironment(QStringLiteral("QMZ4824_COM%1").arg(number)).trimmed().isEmpty();
        const QString assigned = fromEnvironment ? QString() : userPortAssignment(number);
        // Assigned "/dev/serial/by-id/usb-X" resolving to "/dev/ttyUSB0" gives "COM1: /dev/ttyUSB0
        // (usb-X)"; an assignment equal to the path adds nothing.
        if (!assigned.isEmpty() && assigned != device.path)
            return QStringLiteral("%1: %2 (%3)").arg(name, device.path, QFileInfo(assigned).fileName());
        return QStringLiteral("%1: %2").arg(name, device.path);
    }
    case PortKind::None:
        break;
    }
    // Reached for names such as "COM3" and for an empty name, which is shown as a dash.
    return QCoreApplication::translate("PortAssignment", "%1: keine Schnittstelle")
        .arg(name.isEmpty() ? QStringLiteral("–") : name);
}
