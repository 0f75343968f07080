#include "cli/cli_session.h"
#include "cli/command_line.h"
#include "config/program_language.h"
#include "gui/application.h"
#include "gui/qt_translations.h"
#include "gui/simulated_meter_view.h"
#include "gui/tform1.h"
#include "link/clock.h"
#include "link/port_devices.h"
#include "link/real_serial_port.h"
#include "link/routed_serial_port.h"
#include "link/simulated_interface.h"
#include "link/tracing_serial_port.h"
#include "platform/signals.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// For the start-up benchmark (bench/bench_startup): with
// QMZ4824_BENCH_EXIT_AFTER_PAINT set, the process ends right after the main
// window's first paint has been flushed to the screen, without shutdown.
class ExitAfterFirstPaint final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && !armed_ && widget->windowHandle()
            && widget->windowHandle()->isExposed()) {
            armed_ = true;
            // Queued: runs once this paint and the flush of the window are done.
            QTimer::singleShot(0, this, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool armed_ = false;
};

// Started from the desktop's menu or file manager ("--desktop"): the
// program works in the user's data folder, created when missing, so that its
// initdig.txt lands there and not wherever the desktop happened to start it.
// Runs before anything else; a file named with a relative path is taken from
// where the program was started.
void enterDataFolder(WindowStart& start)
{
    if (!start.desktop)
        return;
    if (!start.file.isEmpty())
        start.file = QFileInfo(start.file).absoluteFilePath();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder) || !QDir::setCurrent(folder))
        QTextStream(stderr) << QCoreApplication::translate("main", "qmz4824: der Datenordner %1 ist nicht nutzbar; das "
                                                                   "Programm arbeitet im Ordner %2")
                                   .arg(folder, QDir::currentPath())
                            << '\n';
}

// A report runs where scripts run, often without a login session: Qt's
// note that it picks a runtime folder of its own is no news there.
QtMessageHandler defaultHandler = nullptr;
void quietRuntimeFolder(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    defaultHandler(type, context, message);
}

// The main window with its companions; runs until the main window closes.
int runWindow(int argc, char** argv, WindowStart start)
{
    QApplication app(argc, argv);
    // Names of the user's settings (the port assignment), in the user's
    // configuration folder.
    QApplication::setOrganizationName(QStringLiteral("QMZ4824"));
    QApplication::setApplicationName(QStringLiteral("QMZ4824"));
    QGuiApplication::setDesktopFileName(QStringLiteral("de.qmz.qmz4824"));
    enterDataFolder(start);
    // The program's texts in English for an English user, in German for
    // everybody else; the standard dialogs (files, message box buttons) in
    // the same language.
    const ProgramLanguage language = systemProgramLanguage();
    installProgramLanguage(app, language);
    installQtTranslation(app, QLocale(language == ProgramLanguage::English ? QLocale::English : QLocale::German),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));

    RealClock clock;
    RealSerialPort realPort;
    // The one port of the program: the real device or, for a port name mapped
    // to "sim", the simulated programming interface with its meter.
    SimulatedInterface simulated(clock);
    RoutedSerialPort routed(realPort, simulated);
    // With QMZ4824_TRACE=FILE every byte and line call on the port goes to
    // FILE, as the command line's --trace writes it.
    QString traceError;
    const std::unique_ptr<QIODevice> traceFile = openTraceFileFromEnvironment(&traceError);
    if (!traceError.isEmpty())
        QTextStream(stderr) << traceError << '\n';
    std::unique_ptr<TracingSerialPort> tracer;
    if (traceFile)
        tracer = std::make_unique<TracingSerialPort>(routed, clock, *traceFile);
    SerialPort& port = tracer ? static_cast<SerialPort&>(*tracer) : routed;

    Application application(clock, port);
    TForm1& mainWindow = application.mainWindow();
    application.setDeviceHold([&realPort](bool hold) { return realPort.holdExclusive(hold); });

    // Without hardware the user reads the simulated meter's display here,
    // for example to type the readings of a calibration. Its title names the
    // port that leads to it; it appears at start when a port leads there, and
    // whenever a port is opened on it later.
    SimulatedMeterView meterView(simulated);
    QStringList simulatedPorts;
    for (const QString& name : {QStringLiteral("COM1"), QStringLiteral("COM2")})
        if (resolvePortDevice(name).kind == PortKind::Simulated)
            simulatedPorts << name;
    const bool simulatedPort = !simulatedPorts.isEmpty();
    meterView.setPortName(simulatedPorts.join(QLatin1Char('/')));
    QObject::connect(&routed, &RoutedSerialPort::routed, &meterView, [&](PortKind kind, const QString& name) {
        if (kind != PortKind::Simulated)
            return;
        meterView.setPortName(name);
        if (!meterView.isVisible())
            meterView.showBeside(mainWindow);
    });

    QObject::connect(&mainWindow, &TForm1::formClosed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // Logging out or a service manager's stop (SIGHUP, SIGTERM) closes the
    // program as its close box does: the settings file is saved.
    SignalWatcher signalWatcher({TerminationSignal, HangUpSignal});
    QObject::connect(&signalWatcher, &SignalWatcher::signalled, &mainWindow, [&mainWindow] { mainWindow.close(); });
    ExitAfterFirstPaint exitAfterPaint;
    if (qEnvironmentVariableIsSet("QMZ4824_BENCH_EXIT_AFTER_PAINT"))
        mainWindow.installEventFilter(&exitAfterPaint);
    mainWindow.show();
    if (!start.file.isEmpty())
        mainWindow.openSettingsFile(start.file);
    if (simulatedPort)
        meterView.showBeside(mainWindow);
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Options and commands answer on the terminal and need no display: they
    // run under a core application, without a platform plugin.
    const QStringList args = commandLineArguments(argc, argv);
    // Read; a password in a --db URL no longer shows in ps from here on.
    hideDatabasePasswords(argc, argv);
    const std::optional<WindowStart> start = windowStart(args);
    if (!start) {
        const auto answer = [&args](QCoreApplication& app) {
            // The same names as the window's, so both find the user's settings.
            QCoreApplication::setOrganizationName(QStringLiteral("QMZ4824"));
            QCoreApplication::setApplicationName(QStringLiteral("QMZ4824"));
            installProgramLanguage(app, systemProgramLanguage());
            // A reader that goes away (qmz4824 read ... | head -0) makes a
            // failed write, reported at the end; it does not kill the run.
            ignoreBrokenPipe();
            QTextStream out(stdout);
            QTextStream err(stderr);
            const std::optional<int> exitCode = runCommandLine(args, out, err, &runCliCommand);
            return exitCode ? std::optional<int>(finishOutput(out, err, *exitCode)) : exitCode;
        };
        std::optional<int> exitCode;
        if (paintsPages(args)) {
            // A report draws its page with fonts, which needs a GUI
            // application; the offscreen platform needs no display.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            defaultHandler = qInstallMessageHandler(quietRuntimeFolder);
            QGuiApplication app(argc, argv);
            exitCode = answer(app);
        } else {
            QCoreApplication app(argc, argv);
            exitCode = answer(app);
        }
        if (exitCode)
            return *exitCode;
    }
    return runWindow(argc, argv, start.value_or(WindowStart{}));
}
