#include "link/port_devices.h"

QString systemEnvironment(const QString& variable)
{
    return qEnvironmentVariable(variable.toLocal8Bit().constData());
}

PortDevice resolvePortDevice(const QString& name, const EnvironmentLookup& environment,
                             PortPlatform platform)
{
    int number = 0;
    if (name.compare(QLatin1String("COM1"), Qt::CaseInsensitive) == 0)
        number = 1;
    else if (name.compare(QLatin1String("COM2"), Qt::CaseInsensitive) == 0)
        number = 2;

    // Only the two ports of the programming interface lead anywhere: a
    // settings file must not be able to make the program open another device
    // or file (on Windows "\\.\PhysicalDrive0" would open as it stands).
    if (number == 0)
        return {};

    if (environment) {
        const QString value = environment(QStringLiteral("QMZ4824_COM%1").arg(number)).trimmed();
        if (value.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0)
            return {PortKind::Simulated, QString()};
        if (!value.isEmpty())
            return {PortKind::Device, value};
    }

    if (platform == PortPlatform::Windows)
        return {PortKind::Device, QStringLiteral("COM%1").arg(number)};
    return {PortKind::Device, QStringLiteral("/dev/ttyUSB%1").arg(number - 1)};
}

PortDevice resolvePortDevice(const QString& name)
{
    return resolvePortDevice(name, &systemEnvironment);
}
