#include "application.h"
#include "clock.h"
#include "real_serial_port.h"
#include "routed_serial_port.h"
#include "simulated_interface.h"
#include "tform1.h"

#include <QApplication>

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

    // TODO: show the simulated meter's display window (SimulatedMeterView)
    // when COM1 or COM2 maps to the simulated interface, once it exists.

    QObject::connect(&mainWindow, &TForm1::formClosed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    mainWindow.show();
    return app.exec();
}
