#include "gui/application.h"
#include "link/clock.h"
#include "link/port_devices.h"
#include "link/real_serial_port.h"
#include "link/routed_serial_port.h"
#include "link/simulated_interface.h"
#include "gui/simulated_meter_view.h"
#include "gui/tform1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QMZ4824"));

    RealClock clock;
    RealSerialPort realPort;
    // The one port of the program: the real device or, for a port name mapped
    // to "sim", the simulated programming interface with its meter.
    SimulatedInterface simulated(clock);
    RoutedSerialPort port(realPort, simulated);

    Application application(clock, port);
    TForm1& mainWindow = application.mainWindow();

    // Without hardware the user reads the simulated meter's display here,
    // for example to type the readings of a calibration.
    SimulatedMeterView meterView(simulated);
    const bool simulatedPort = resolvePortDevice(QStringLiteral("COM1")).kind == PortKind::Simulated
                               || resolvePortDevice(QStringLiteral("COM2")).kind == PortKind::Simulated;

    QObject::connect(&mainWindow, &TForm1::formClosed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    mainWindow.show();
    if (simulatedPort) {
        meterView.move(mainWindow.frameGeometry().right() + 8, mainWindow.y());
        meterView.show();
    }
    return app.exec();
}
