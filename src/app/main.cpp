#include "application.h"
#include "clock.h"
#include "real_serial_port.h"
#include "tform1.h"

#include <QApplication>

#if __has_include("simulated_interface.h")
#include "routed_serial_port.h"
#include "simulated_interface.h"
#define QMZ_HAVE_SIMULATED_INTERFACE 1
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QMZ4824"));

    RealClock clock;
    RealSerialPort realPort;
#ifdef QMZ_HAVE_SIMULATED_INTERFACE
    // The one port of the program: the real device or, for a port name
    // mapped to "sim", the simulated programming interface.
    SimulatedInterface simulated(clock);
    RoutedSerialPort port(realPort, simulated);
#else
    // TODO: route through RoutedSerialPort once the simulated interface exists.
    RealSerialPort& port = realPort;
#endif

    Application application(clock, port);
    TForm1& mainWindow = application.mainWindow();

    // TODO: show the simulated meter's display window (SimulatedMeterView)
    // when COM1 or COM2 maps to the simulated interface, once it exists.

    QObject::connect(&mainWindow, &TForm1::formClosed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    mainWindow.show();
    return app.exec();
}
