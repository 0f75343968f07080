#include "application.h"
#include "clock.h"
#include "port_devices.h"
#include "real_serial_port.h"
#include "routed_serial_port.h"
#include "simulated_interface.h"
#include "tform1.h"

#include <QApplication>

#include <memory>

#if __has_include("simulated_meter_view.h")
#include "simulated_meter_view.h"
#define QMZ_HAVE_METER_VIEW 1
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QMZ4824"));

    RealClock clock;
    RealSerialPort realPort;
    SimulatedInterface simulated(clock);
    RoutedSerialPort port(realPort, simulated);

    Application application(clock, port);
    TForm1& mainWindow = application.mainWindow();

#ifdef QMZ_HAVE_METER_VIEW
    // Without hardware (QMZ4824_COM1/COM2=sim) a small window shows what the
    // simulated meter displays.
    std::unique_ptr<SimulatedMeterView> meterView;
    if (resolvePortDevice(QStringLiteral("COM1")).kind == PortKind::Simulated
        || resolvePortDevice(QStringLiteral("COM2")).kind == PortKind::Simulated) {
        meterView = std::make_unique<SimulatedMeterView>(simulated);
        meterView->show();
    }
#endif

    QObject::connect(&mainWindow, &TForm1::formClosed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    mainWindow.show();
    return app.exec();
}
