#include "port_devices.h"

QString systemEnvironment(const QString& variable)
{
    return qEnvironmentVariable(variable.toLocal8Bit().constData());
}

PortDevice resolvePortDevice(const QString& name, const EnvironmentLookup& environment,
                             PortPlatform platform)
{
    if (name.isEmpty())
        return {};

    int number = 0;
    if (name.compare(QLatin1String("COM1"), Qt::CaseInsensitive) == 0)
        number = 1;
    else if (name.compare(QLatin1String("COM2"), Qt::CaseInsensitive) == 0)
        number = 2;

    if (number != 0 && environment) {
        const QString value = environment(QStringLiteral("QMZ4824_COM%1").arg(number)).trimmed();
        if (value.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0)
            return {PortKind::Simulated, QString()};
        if (!value.isEmpty())
            return {PortKind::Device, value};
    }

    if (platform == PortPlatform::Windows)
        return {PortKind::Device, name};
    if (number != 0)
        return {PortKind::Device, QStringLiteral("/dev/ttyUSB%1").arg(number - 1)};
    return {};
}

PortDevice resolvePortDevice(const QString& name)
{
    return resolvePortDevice(name, &systemEnvironment);
}
