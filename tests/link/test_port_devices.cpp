/*
 * Tests how a port name such as COM1 becomes a device. resolvePortDevice combines an environment
 * lookup, an optional stored assignment and a platform. store/storedPortAssignment keep
 * assignments in a QSettings file. RoutedSerialPort with LineControl reports why a bad assignment
 * cannot be opened. listSerialAdapters builds the adapter list from a sysfs-like tree. Most
 * lookups are lambdas over QHash maps, so each case sets its own environment and stored values
 * without touching the process or the user's settings. Only processEnvironmentIsRead and the end
 * of assignmentRoundTrip use real process state.
 */
#include "link/line_control.h"
#include "link/port_assignment.h"
#include "link/port_devices.h"
#include "link/port_inventory.h"
#include "link/real_serial_port.h"
#include "link/routed_serial_port.h"
#include "recording_serial_port.h"

#include "link_messages.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates the parent directories first, so callers can write deep paths in one call. A failed
// QVERIFY here returns from this helper only; the calling test keeps running.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

// These registrations let the enums be QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(PortKind)
Q_DECLARE_METATYPE(PortPlatform)

class TestPortDevices : public QObject {
    Q_OBJECT
private slots:
    void mapping_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("com1Env"); // value of QMZ4824_COM1, empty: unset
        QTest::addColumn<QString>("com2Env");
        QTest::addColumn<PortPlatform>("platform");
        QTest::addColumn<PortKind>("kind");
        QTest::addColumn<QString>("path");

        const auto L = PortPlatform::Linux;
        const auto W = PortPlatform::Windows;
        const auto dev = PortKind::Device;

        // On Linux an unset variable gives the defaults: COM1 maps to /dev/ttyUSB0 and COM2 to
        // /dev/ttyUSB1.
        QTest::newRow("COM1 unset") << "COM1"
                                    << ""
                                    << "" << L << dev << "/dev/ttyUSB0";
        QTest::newRow("COM2 unset") << "COM2"
                                    << ""
                                    << "" << L << dev << "/dev/ttyUSB1";
        // The name is matched without regard to letter case, so "com2" resolves like "COM2".
        QTest::newRow("letter case") << "com2"
                                     << ""
                                     << "" << L << dev << "/dev/ttyUSB1";
        QTest::newRow("COM1 set") << "COM1"
                                  << "/dev/ttyACM0"
                                  << "" << L << dev << "/dev/ttyACM0";
        // The variable's value is trimmed: " /dev/ttyACM0\n" becomes /dev/ttyACM0.
        QTest::newRow("COM1 set, blanks around") << "COM1"
                                                 << " /dev/ttyACM0\n"
                                                 << "" << L << dev << "/dev/ttyACM0";
        // Each name reads only its own variable, so COM1's value leaves COM2 at its default.
        QTest::newRow("COM2 not redirected by COM1's variable") << "COM2"
                                                                << "/dev/ttyACM0"
                                                                << "" << L << dev << "/dev/ttyUSB1";
        QTest::newRow("COM2 set") << "COM2"
                                  << "/dev/ttyACM3"
                                  << "/dev/ttyUSB7" << L << dev << "/dev/ttyUSB7";
        // "sim" gives a Simulated device with an empty path, in any letter case, as the next row
        // shows.
        QTest::newRow("COM1 sim") << "COM1"
                                  << "sim"
                                  << "" << L << PortKind::Simulated << "";
        QTest::newRow("COM2 SIM") << "COM2"
                                  << ""
                                  << "SIM" << L << PortKind::Simulated << "";
        // This value is not empty, so mapping() does put it into the lookup. The resolver itself
        // has to treat whitespace as unset.
        QTest::newRow("blank variable counts as unset") << "COM1"
                                                        << "   "
                                                        << "" << L << dev << "/dev/ttyUSB0";
        // An empty name leads nowhere, even though both variables say sim.
        QTest::newRow("empty name") << ""
                                    << "sim"
                                    << "sim" << L << PortKind::None << "";
        QTest::newRow("other name on Linux") << "COM3"
                                             << ""
                                             << "" << L << PortKind::None << "";
        // An arbitrary path given as the name is not taken as a device.
        QTest::newRow("a path as name on Linux") << "/etc/passwd"
                                                 << ""
                                                 << "" << L << PortKind::None << "";
        // On Windows the default device is the upper-cased COM name itself.
        QTest::newRow("Windows COM1") << "COM1"
                                      << ""
                                      << "" << W << dev << "COM1";
        QTest::newRow("Windows lower case") << "com2"
                                            << ""
                                            << "" << W << dev << "COM2";
        QTest::newRow("Windows COM3 leads nowhere") << "COM3"
                                                    << ""
                                                    << "" << W << PortKind::None << "";
        // A raw device path as the name leads nowhere on Windows either.
        QTest::newRow("Windows device path leads nowhere") << "\\\\.\\PhysicalDrive0"
                                                           << ""
                                                           << "" << W << PortKind::None << "";
        QTest::newRow("Windows sim") << "COM1"
                                     << "sim"
                                     << "" << W << PortKind::Simulated << "";
        QTest::newRow("Windows empty name") << ""
                                            << ""
                                            << "" << W << PortKind::None << "";
    }

    void mapping()
    {
        QFETCH(QString, name);
        QFETCH(QString, com1Env);
        QFETCH(QString, com2Env);
        QFETCH(PortPlatform, platform);
        QFETCH(PortKind, kind);
        QFETCH(QString, path);

        // Only non-empty values are inserted. QHash::value returns an empty QString for absent
        // keys, so an empty column means unset.
        QHash<QString, QString> env;
        if (!com1Env.isEmpty())
            env["QMZ4824_COM1"] = com1Env;
        if (!com2Env.isEmpty())
            env["QMZ4824_COM2"] = com2Env;
        const auto lookup = [&](const QString& var) { return env.value(var); };

        // This overload has no stored-assignment lookup, so only the environment and the platform
        // decide.
        const PortDevice device = resolvePortDevice(name, lookup, platform);
        QCOMPARE(device.kind, kind);
        QCOMPARE(device.path, path);
    }

    // The one-argument overload reads the real process environment. The variable is removed again
    // afterwards so later slots see the default.
    void processEnvironmentIsRead()
    {
        qputenv("QMZ4824_COM2", "sim");
        QCOMPARE(resolvePortDevice("COM2").kind, PortKind::Simulated);
        qunsetenv("QMZ4824_COM2");
        QCOMPARE(resolvePortDevice("COM2").kind, PortKind::Device);
    }

    // The assignment lives in a QSettings file: what is stored is read back,
    // an empty value removes it, and only COM1/COM2 have keys.
    void assignmentRoundTrip()
    {
        // Each QSettings lives in its own block. Its destructor writes the file before the next
        // instance reads it back.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("QMZ4824.conf");
        {
            QSettings settings(file, QSettings::IniFormat);
            // Nothing has been stored yet, so the read gives an empty string.
            QCOMPARE(storedPortAssignment(settings, 1), QString());
            storePortAssignment(settings, 1, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2-if00-port0");
            storePortAssignment(settings, 2, kSimulatedAssignment);
            // Port 3 has no key; this call must leave the file unchanged, as the key list below
            // shows.
            storePortAssignment(settings, 3, "/dev/ttyUSB5");
        }
        {
            QSettings settings(file, QSettings::IniFormat);
            QCOMPARE(storedPortAssignment(settings, 1),
                     QString("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2-if00-port0"));
            // kSimulatedAssignment reads back as "sim", the same value the resolver recognises.
            QCOMPARE(storedPortAssignment(settings, 2), QString("sim"));
            QCOMPARE(storedPortAssignment(settings, 3), QString());
            // The keys sit in the Ports group under COM1 and COM2.
            QCOMPARE(settings.allKeys(), (QStringList{"Ports/COM1", "Ports/COM2"}));
            // A value of only blanks counts as empty and removes COM1's key.
            storePortAssignment(settings, 1, "  ");
        }
        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(settings.allKeys(), QStringList{"Ports/COM2"});

        // Test programs have no organisation name: the user's settings stay untouched.
        QVERIFY(QCoreApplication::organizationName().isEmpty());
        // An empty return means no error is reported. The empty read-back shows nothing was
        // stored.
        QCOMPARE(setUserPortAssignment(1, "sim"), QString());
        QCOMPARE(userPortAssignment(1), QString());

        // A configuration folder that cannot be made (a file stands where it
        // would go, as for a read-only home): storing says so.
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // User-scope native settings are pointed at a plain file. The folder for the settings can
        // then not be created, so storing must fail and report why.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker.fileName());
        QCoreApplication::setOrganizationName("QMZ4824");
        QCoreApplication::setApplicationName("QMZ4824");
        const QString error = setUserPortAssignment(1, "sim");
        // The organisation name is cleared again so nothing after this point reaches user
        // settings.
        QCoreApplication::setOrganizationName(QString());
        // QVERIFY2 prints the actual error text if the prefix does not match.
        QVERIFY2(error.startsWith(QString::fromUtf8("Die Zuordnung kann nicht gespeichert werden")), qPrintable(error));
    }

    // Environment first, then the assignment, then the default; a by-id link
    // leads to the device it points at, a dangling one stays as it is.
    void resolutionWithAssignment()
    {
        // Builds a plain file ttyUSB3, a relative by-id link to it, and a second relative link to
        // ttyUSB7, which does not exist.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString device = dir.filePath("ttyUSB3");
        writeFile(device, "");
        QDir().mkpath(dir.filePath("by-id"));
        const QString link = dir.filePath("by-id/usb-FTDI_FT232R_A1-if00-port0");
        const QString dangling = dir.filePath("by-id/usb-Prolific_PL2303-if00-port0");
        QVERIFY(QFile::link("../ttyUSB3", link));
        QVERIFY(QFile::link("../ttyUSB7", dangling));

        QHash<QString, QString> env;
        QHash<int, QString> stored;
        // Wraps the four-argument overload: env for variables, stored for assignments by port
        // number, and Linux unless a platform is given.
        const auto resolve = [&](const QString& name, PortPlatform platform = PortPlatform::Linux) {
            return resolvePortDevice(
                name, [&](const QString& v) { return env.value(v); }, [&](int n) { return stored.value(n); }, platform);
        };
        const PortDevice sim{PortKind::Simulated, QString()};
        const auto dev = [](const QString& path) { return PortDevice{PortKind::Device, path}; };

        // With nothing stored, COM1 falls back to its default path.
        QCOMPARE(resolve("COM1"), dev("/dev/ttyUSB0"));
        stored[1] = link;
        // A stored link is followed: the result is the canonical path of the file it points at.
        QCOMPARE(resolve("COM1"), dev(QFileInfo(device).canonicalFilePath()));
        QCOMPARE(resolve("com1"), dev(QFileInfo(device).canonicalFilePath()));
        QCOMPARE(resolve("COM2"), dev("/dev/ttyUSB1"));
        // A stored "SIM" selects the simulated port, in any letter case.
        stored[2] = "SIM";
        QCOMPARE(resolve("COM2"), sim);
        // The environment wins over the stored assignment.
        env["QMZ4824_COM2"] = "/dev/ttyACM0";
        QCOMPARE(resolve("COM2"), dev("/dev/ttyACM0"));
        env["QMZ4824_COM1"] = "sim";
        QCOMPARE(resolve("COM1"), sim);
        env.clear();
        // A dangling link is kept as written, so a later open can name that very path as not
        // present.
        stored[1] = dangling;
        QCOMPARE(resolve("COM1"), dev(dangling));
        // A stored plain path is used unchanged.
        stored[1] = "/dev/ttyUSB4";
        QCOMPARE(resolve("COM1"), dev("/dev/ttyUSB4"));
        // Only COM1 and COM2 ever lead anywhere.
        QCOMPARE(resolve("COM3"), PortDevice{});
        QCOMPARE(resolve(""), PortDevice{});
        // On Windows the assignment is a COM name.
        stored[1] = "COM7";
        // On Windows the stored COM name is used as the device, even though it differs from the
        // port's own name.
        QCOMPARE(resolve("COM1", PortPlatform::Windows), dev("COM7"));
    }

    // What a bad assignment says when the port opens.
    void badAssignmentsGiveTheirCause_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("dangling by-id link") << "dangling";
        QTest::newRow("regular file") << "file";
        QTest::newRow("directory") << "directory";
    }

    void badAssignmentsGiveTheirCause()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The link points at a file that does not exist, which makes it dangling.
        const QString dangling = dir.filePath("usb-FTDI_FT232R_A1-if00-port0");
        QVERIFY(QFile::link(dir.filePath("ttyUSB7"), dangling));
        const QString file = dir.filePath("initdig.txt");
        // Five bytes ("COM1\n"). The size check at the end shows the open attempt neither wrote
        // nor truncated the file.
        writeFile(file, "COM1\n");

        QString value;
        QString cause;
        if (what == "dangling") {
            value = dangling;
            cause = QString::fromUtf8("Ursache: %1 ist nicht vorhanden – Adapter anstecken oder unter „COM-Port "
                                      "Setup“ einen anderen Adapter zuordnen")
                        .arg(dangling);
        } else {
            // The directory case uses the temporary directory itself.
            value = what == "file" ? file : dir.path();
            cause = QString::fromUtf8("Ursache: %1 ist keine serielle Schnittstelle – unter „COM-Port Setup“ einen "
                                      "Adapter zuordnen")
                        .arg(value);
        }

        RealSerialPort real;
        RecordingSerialPort sim;
        // The resolver ignores the environment (an empty lookup) and returns the same stored value
        // for any port number. RoutedSerialPort then opens the real port on that path.
        RoutedSerialPort port(real, sim, [&](const QString& name) {
            return resolvePortDevice(name, {}, [&](int) { return value; });
        });
        LineControl lines(port);
        QStringList memo;
        onLineMessages(lines, this, [&](const QString& m) { memo << m; });
        // The call fails, and the memo gets the two generic lines followed by the cause built
        // above.
        QVERIFY(!lines.SetPortAndLines("COM1", true, true, true));
        QCOMPARE(memo, (QStringList{QString::fromUtf8("COM1 kann nicht geöffnet werden"), "(eventuell bereits belegt)",
                                    cause}));
        // A failed open leaves the routed port closed.
        QVERIFY(!port.isOpen());
        QCOMPARE(QFileInfo(file).size(), 5); // never opened for writing
    }

    // The inventory reads a sysfs tree (here one of the test's making): USB
    // adapters with texts, ids and by-id name; built-in UARTs only when their
    // type says a UART is there; virtual terminals not at all.
    void inventoryFromSysfs()
    {
        // Builds the tree. The first USB device has product, manufacturer, serial and both ids, a
        // by-id link and a /dev node. The second USB device has only idVendor, no /dev node and no
        // by-id link. There are two platform UARTs and two devices under devices/virtual, and
        // class/tty links to all six tty entries.
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString sys = root.filePath("sys");
        const QString usb = sys + "/devices/pci0000:00/0000:00:14.0/usb1/1-2";
        writeFile(usb + "/product", "FT232R USB UART\n");
        writeFile(usb + "/manufacturer", "FTDI\n");
        writeFile(usb + "/serial", "A1B2C3\n");
        writeFile(usb + "/idVendor", "0403\n");
        writeFile(usb + "/idProduct", "6001\n");
        const QString usbPort = usb + "/1-2:1.0/ttyUSB0";
        writeFile(usbPort + "/uevent", "DRIVER=ftdi_sio\n");
        writeFile(usbPort + "/tty/ttyUSB0/uevent", "MAJOR=188\nMINOR=0\nDEVNAME=ttyUSB0\n");
        // Each tty's device link points back at its interface directory. The driver and the USB
        // texts are found from there.
        QVERIFY(QFile::link(usbPort, usbPort + "/tty/ttyUSB0/device"));

        const QString acm = sys + "/devices/pci0000:00/0000:00:14.0/usb1/1-3";
        writeFile(acm + "/idVendor", "2341\n");
        writeFile(acm + "/1-3:1.0/uevent", "DRIVER=cdc_acm\n");
        writeFile(acm + "/1-3:1.0/tty/ttyACM0/uevent", "DEVNAME=ttyACM0\n");
        QVERIFY(QFile::link(acm + "/1-3:1.0", acm + "/1-3:1.0/tty/ttyACM0/device"));

        const QString uart = sys + "/devices/platform/serial8250";
        writeFile(uart + "/uevent", "DRIVER=serial8250\n");
        // ttyS0 has type 4 and is listed; ttyS1 has type 0 and is not.
        for (const auto& [name, type] : {std::pair{"ttyS0", "4"}, std::pair{"ttyS1", "0"}}) {
            writeFile(uart + "/tty/" + name + "/uevent", QByteArray("DEVNAME=") + name + "\n");
            writeFile(uart + "/tty/" + name + "/type", QByteArray(type) + "\n");
            QVERIFY(QFile::link(uart, uart + "/tty/" + name + "/device"));
        }
        // Of these two, only rfcomm0 appears in the result; tty1 is left out.
        writeFile(sys + "/devices/virtual/tty/tty1/uevent", "DEVNAME=tty1\n");
        writeFile(sys + "/devices/virtual/tty/rfcomm0/uevent", "DEVNAME=rfcomm0\n");

        QDir().mkpath(sys + "/class/tty");
        for (const QString& target :
             {usbPort + "/tty/ttyUSB0", acm + "/1-3:1.0/tty/ttyACM0", uart + "/tty/ttyS0", uart + "/tty/ttyS1",
              sys + "/devices/virtual/tty/tty1", sys + "/devices/virtual/tty/rfcomm0"})
            QVERIFY(QFile::link(target, sys + "/class/tty/" + QFileInfo(target).fileName()));

        const QString dev = root.filePath("dev");
        writeFile(dev + "/ttyUSB0", "");
        QDir().mkpath(dev + "/serial/by-id");
        const QString byId = dev + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0";
        // The by-id link is relative ("../../ttyUSB0"), so it resolves only relative to its own
        // directory.
        QVERIFY(QFile::link("../../ttyUSB0", byId));

        // The three roots are the tty class folder, the device folder, and the by-id folder.
        const QList<SerialAdapter> list = listSerialAdapters({sys + "/class/tty", dev, dev + "/serial/by-id"});
        QStringList devices;
        for (const SerialAdapter& a : list)
            devices << a.device;
        // The list is sorted by device path. Each device path is the dev root plus the tty name,
        // whether or not a node exists there.
        QCOMPARE(devices, (QStringList{dev + "/rfcomm0", dev + "/ttyACM0", dev + "/ttyS0", dev + "/ttyUSB0"}));

        // Index 3 is ttyUSB0, by the sort order checked above.
        const SerialAdapter& ftdi = list[3];
        QCOMPARE(ftdi.byIdPath, byId);
        // With a by-id link present, that link is what gets stored as the assignment.
        QCOMPARE(ftdi.assignmentName(), byId);
        QCOMPARE(ftdi.description, QString("FT232R USB UART"));
        QCOMPARE(ftdi.manufacturer, QString("FTDI"));
        QCOMPARE(ftdi.serialNumber, QString("A1B2C3"));
        // Vendor and product ids are joined with a colon.
        QCOMPARE(ftdi.vendorProductText(), QString("0403:6001"));
        QVERIFY(ftdi.accessible);

        const SerialAdapter& arduino = list[1];
        // Without idProduct the colon stays, giving "2341:". With neither id, as for the UART
        // below, the text is empty.
        QCOMPARE(arduino.vendorProductText(), QString("2341:"));
        QCOMPARE(arduino.byIdPath, QString());
        // With no by-id link, the assignment falls back to the device path.
        QCOMPARE(arduino.assignmentName(), dev + "/ttyACM0");
        QVERIFY(!arduino.accessible); // no node in the test's /dev
        QCOMPARE(list[2].vendorProductText(), QString());
    }
};

QTEST_GUILESS_MAIN(TestPortDevices)
#include "test_port_devices.moc"
