#include "link/port_devices.h"

#include <QHash>
#include <QTest>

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

        QTest::newRow("COM1 unset") << "COM1" << "" << "" << L << dev << "/dev/ttyUSB0";
        QTest::newRow("COM2 unset") << "COM2" << "" << "" << L << dev << "/dev/ttyUSB1";
        QTest::newRow("letter case") << "com2" << "" << "" << L << dev << "/dev/ttyUSB1";
        QTest::newRow("COM1 set") << "COM1" << "/dev/ttyACM0" << "" << L << dev << "/dev/ttyACM0";
        QTest::newRow("COM1 set, blanks around") << "COM1" << " /dev/ttyACM0\n" << "" << L << dev << "/dev/ttyACM0";
        QTest::newRow("COM2 not redirected by COM1's variable")
            << "COM2" << "/dev/ttyACM0" << "" << L << dev << "/dev/ttyUSB1";
        QTest::newRow("COM2 set") << "COM2" << "/dev/ttyACM3" << "/dev/ttyUSB7" << L << dev << "/dev/ttyUSB7";
        QTest::newRow("COM1 sim") << "COM1" << "sim" << "" << L << PortKind::Simulated << "";
        QTest::newRow("COM2 SIM") << "COM2" << "" << "SIM" << L << PortKind::Simulated << "";
        QTest::newRow("blank variable counts as unset") << "COM1" << "   " << "" << L << dev << "/dev/ttyUSB0";
        QTest::newRow("empty name") << "" << "sim" << "sim" << L << PortKind::None << "";
        QTest::newRow("other name on Linux") << "COM3" << "" << "" << L << PortKind::None << "";
        QTest::newRow("a path as name on Linux") << "/etc/passwd" << "" << "" << L << PortKind::None << "";
        QTest::newRow("Windows COM1") << "COM1" << "" << "" << W << dev << "COM1";
        QTest::newRow("Windows lower case") << "com2" << "" << "" << W << dev << "COM2";
        QTest::newRow("Windows COM3 leads nowhere") << "COM3" << "" << "" << W << PortKind::None << "";
        QTest::newRow("Windows device path leads nowhere")
            << "\\\\.\\PhysicalDrive0" << "" << "" << W << PortKind::None << "";
        QTest::newRow("Windows sim") << "COM1" << "sim" << "" << W << PortKind::Simulated << "";
        QTest::newRow("Windows empty name") << "" << "" << "" << W << PortKind::None << "";
    }

    void mapping()
    {
        QFETCH(QString, name);
        QFETCH(QString, com1Env);
        QFETCH(QString, com2Env);
        QFETCH(PortPlatform, platform);
        QFETCH(PortKind, kind);
        QFETCH(QString, path);

        QHash<QString, QString> env;
        if (!com1Env.isEmpty())
            env["QMZ4824_COM1"] = com1Env;
        if (!com2Env.isEmpty())
            env["QMZ4824_COM2"] = com2Env;
        const auto lookup = [&](const QString& var) { return env.value(var); };

        const PortDevice device = resolvePortDevice(name, lookup, platform);
        QCOMPARE(device.kind, kind);
        QCOMPARE(device.path, path);
    }

    void processEnvironmentIsRead()
    {
        qputenv("QMZ4824_COM2", "sim");
        QCOMPARE(resolvePortDevice("COM2").kind, PortKind::Simulated);
        qunsetenv("QMZ4824_COM2");
        QCOMPARE(resolvePortDevice("COM2").kind, PortKind::Device);
    }
};

QTEST_GUILESS_MAIN(TestPortDevices)
#include "test_port_devices.moc"
