/*
 * Builds the result of the ports command and chooses the adapter for "--port auto". portsResult
 * turns each adapter into a JSON object and finds which program port names lead to it by resolving
 * each name through `route` and comparing canonical paths; listPortsResult feeds it this
 * computer's adapters and resolvePortDevice. chooseAutoPort keeps only USB serial adapters, lists
 * each one, and succeeds only when exactly one of them may be opened, otherwise it sets a German
 * problem text. adapterText gives the one-line description used by both the listing and
 * autoPortLine.
 */
#include "cli/cli_ports.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

QJsonValue hexId(const std::optional<quint16>& id)
{
    // Four lowercase hex digits, zero-padded, so an id of 0x403 becomes "0403"; an absent id
    // becomes JSON null.
    return id ? QJsonValue(QStringLiteral("%1").arg(*id, 4, 16, QLatin1Char('0'))) : QJsonValue(QJsonValue::Null);
}

QString canonical(const QString& path)
{
    // canonicalFilePath is empty for a path that does not exist, so the path as given is kept and
    // can still be compared; for an existing path, links such as a by-id name resolve to the
    // device they point at.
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
        // Both names are tried for every adapter, so a name is listed under each adapter whose
        // device has the same canonical path as that name's route.
        for (const QString& name : {QStringLiteral("COM1"), QStringLiteral("COM2")}) {
            // With no route, a default PortDevice is compared instead.
            const PortDevice d = route ? route(name) : PortDevice{};
            // Only routes of kind Device are matched; names routed to any other kind are never
            // listed.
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
    // The count covers every adapter passed in, USB or not.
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

bool isUsbSerialAdapter(const SerialAdapter& adapter)
{
    // The last path segment, e.g. "/dev/ttyUSB0" gives "ttyUSB0"; a name without '/' stays whole.
    const QString name = adapter.device.section(QLatin1Char('/'), -1);
#ifdef Q_OS_LINUX
    return name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM"));
#else
    // Off Linux, having a vendor id counts as USB, except for names starting with "ttyS".
    return adapter.vendorId.has_value() && !name.startsWith(QLatin1String("ttyS"));
#endif
}

namespace {

QString adapterText(const SerialAdapter& a)
{
    // The device comes first, then each non-empty text in this order, joined by ", ".
    QStringList parts{a.device};
    for (const QString& text : {a.vendorProductText(), a.description, a.serialNumber, a.byIdPath})
        if (!text.isEmpty())
            parts << text;
    if (!a.accessible)
        parts << QCoreApplication::translate("CliPorts", "kein Zugriff (Gruppe dialout?)");
    return parts.join(QStringLiteral(", "));
}

} // namespace

AutoPortChoice chooseAutoPort(const QList<SerialAdapter>& adapters)
{
    AutoPortChoice choice;
    QList<SerialAdapter> usable;
    // usb counts every USB adapter and usable only the openable ones; the two together pick which
    // problem is reported.
    int usb = 0;
    for (const SerialAdapter& a : adapters) {
        if (!isUsbSerialAdapter(a))
            continue;
        ++usb;
        choice.listing << QStringLiteral("  ") + adapterText(a);
        if (a.accessible)
            usable << a;
    }
    // One openable adapter wins even when other USB adapters are listed that cannot be opened; the
    // listing is filled either way.
    if (usable.size() == 1) {
        choice.adapter = usable.first();
        return choice;
    }
    // adapter stays nullopt here; with two openable adapters, for example, the text reads "2
    // USB-Seriell-Adapter gefunden".
    if (usb == 0)
        choice.problem = QCoreApplication::translate("CliPorts", "--port auto: kein USB-Seriell-Adapter gefunden");
    else if (usable.isEmpty())
        choice.problem = QCoreApplication::translate(
            "CliPorts", "--port auto: kein USB-Seriell-Adapter, den dieser Benutzer öffnen darf");
    else
        choice.problem = QCoreApplication::translate(
                             "CliPorts", "--port auto: %1 USB-Seriell-Adapter gefunden; bitte einen mit --port wählen")
                             .arg(usable.size());
    return choice;
}

QString autoPortLine(const SerialAdapter& adapter)
{
    return QCoreApplication::translate("CliPorts", "--port auto: %1").arg(adapterText(adapter));
}
