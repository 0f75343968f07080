#include "link/port_assignment.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

QString key(int number) { return QStringLiteral("Ports/COM%1").arg(number); }

bool validNumber(int number) { return number == 1 || number == 2; }

bool userSettingsAvailable() { return !QCoreApplication::organizationName().isEmpty(); }

} // namespace

QString storedPortAssignment(const QSettings& settings, int number)
{
    if (!validNumber(number))
        return {};
    return settings.value(key(number)).toString().trimmed();
}

void storePortAssignment(QSettings& settings, int number, const QString& value)
{
    if (!validNumber(number))
        return;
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

void setUserPortAssignment(int number, const QString& value)
{
    if (!userSettingsAvailable())
        return;
    QSettings settings;
    storePortAssignment(settings, number, value);
}
