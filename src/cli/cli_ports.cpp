#include "cli/cli_ports.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

QJsonValue hexId(const std::optional<quint16>& id)
{
    return id ? QJsonValue(QStringLiteral("%1").arg(*id, 4, 16, QLatin1Char('0'))) : QJsonValue(QJsonValue::Null);
}

QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

} // namespace

CliResult portsResult(const QList<SerialAdapter>& adapters, const std::function<PortDevice(const QString& name)>& route)
{
    CliResult r;
    r.command = QStringLiteral("ports");
    QJsonArray list;
    for (const SerialAdapter& a : adapters) {
        QJsonArray names;
        for (const QString& name : {QStringLiteral("COM1"), QStringLiteral("COM2")}) {
            const PortDevice d = route ? route(name) : PortDevice{};
            if (d.kind == PortKind::Device && canonical(d.path) == canonical(a.device))
                names.append(name);
        }
        list.append(QJsonObject{
            {QStringLiteral("device"), a.device},
            {QStringLiteral("byId"), a.byIdPath},
            {QStringLiteral("description"), a.description},
            {QStringLiteral("manufacturer"), a.manufacturer},
            {QStringLiteral("serialNumber"), a.serialNumber},
            {QStringLiteral("vendorId"), hexId(a.vendorId)},
            {QStringLiteral("productId"), hexId(a.productId)},
            {QStringLiteral("vendorProduct"), a.vendorProductText()},
            {QStringLiteral("accessible"), a.accessible},
            {QStringLiteral("portNames"), names},
        });
    }
    r.ports = list;
    r.message =
        adapters.isEmpty()
            ? QCoreApplication::translate("CliPorts", "keine serielle Schnittstelle gefunden")
            : QCoreApplication::translate("CliPorts", "%1 serielle Schnittstelle(n) gefunden").arg(adapters.size());
    return r;
}

CliResult listPortsResult()
{
    return portsResult(listSerialAdapters(), [](const QString& name) { return resolvePortDevice(name); });
}
