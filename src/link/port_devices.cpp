#include "link/port_devices.h"

#include "link/logging.h"
#include "link/port_assignment.h"

#include <QFileInfo>

QString systemEnvironment(const QString& variable)
{
    return qEnvironmentVariable(variable.toLocal8Bit().constData());
}

int portNumber(const QString& name)
{
    if (name.compare(QLatin1String("COM1"), Qt::CaseInsensitive) == 0)
        return 1;
    if (name.compare(QLatin1String("COM2"), Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

namespace {

bool isSimulation(const QString& value)
{
    return value.compare(QLatin1String(kSimulatedAssignment), Qt::CaseInsensitive) == 0;
}

PortDevice assignedDevice(const QString& value, PortPlatform platform)
{
    if (isSimulation(value))
        return {PortKind::Simulated, QString()};
    if (platform == PortPlatform::Windows)
        return {PortKind::Device, value};
    // A by-id name is a link to the device of the moment. Opening the device
    // itself keeps the lock file and the adapter checks under its real name.
    const QFileInfo info(value);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty()) {
            qCDebug(lcLink) << "assigned link" << value << "points at" << target;
            return {PortKind::Device, target};
        }
        qCDebug(lcLink) << "assigned link" << value << "points nowhere (adapter unplugged?)";
    }
    return {PortKind::Device, value};
}

} // namespace

PortDevice resolvePortDevice(const QString& name, const EnvironmentLookup& environment,
                             const AssignmentLookup& assignment, PortPlatform platform)
{
    const int number = portNumber(name);

    // Only the two ports of the programming interface lead anywhere: a
    // settings file must not be able to make the program open another device
    // or file (on Windows "\\.\PhysicalDrive0" would open as it stands).
    if (number == 0) {
        qCDebug(lcLink) << "port name" << name << "leads to no device";
        return {};
    }

    if (environment) {
        const QString variable = QStringLiteral("QMZ4824_COM%1").arg(number);
        const QString value = environment(variable).trimmed();
        if (!value.isEmpty()) {
            const PortDevice device = isSimulation(value) ? PortDevice{PortKind::Simulated, QString()}
                                                          : PortDevice{PortKind::Device, value};
            qCDebug(lcLink) << name << "->" << device << "from" << variable;
            return device;
        }
    }

    if (assignment) {
        const QString value = assignment(number).trimmed();
        if (!value.isEmpty()) {
            const PortDevice device = assignedDevice(value, platform);
            qCDebug(lcLink) << name << "->" << device << "from the adapter assignment" << value;
            return device;
        }
    }

    const PortDevice device = platform == PortPlatform::Windows
                                  ? PortDevice{PortKind::Device, QStringLiteral("COM%1").arg(number)}
                                  : PortDevice{PortKind::Device, QStringLiteral("/dev/ttyUSB%1").arg(number - 1)};
    qCDebug(lcLink) << name << "->" << device << "by default";
    return device;
}

PortDevice resolvePortDevice(const QString& name, const EnvironmentLookup& environment, PortPlatform platform)
{
    return resolvePortDevice(name, environment, AssignmentLookup(), platform);
}

PortDevice resolvePortDevice(const QString& name)
{
    return resolvePortDevice(name, &systemEnvironment, &userPortAssignment);
}
