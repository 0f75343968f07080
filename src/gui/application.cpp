#include "gui/application.h"

#include "link/clock.h"
#include "link/serial_port.h"
#include "gui/tcompreselect.h"
#include "gui/tform1.h"
#include "gui/tprogramform.h"
#include "gui/tqmz1about.h"
#include "gui/tqmz1help.h"
#include "gui/tportassignment.h"
#include "gui/tqmzcom.h"
#include "link/port_assignment.h"

#include <QAction>
#include <QEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>

namespace {

// ComInfo's tooltip: where the port it shows leads now ("COM1: Simulation
// (kein Gerät)", "COM2: /dev/ttyUSB1"), worked out when the tooltip is asked
// for, so it follows the port choice and the assignment.
class PortRouteToolTip final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        auto* widget = static_cast<QWidget*>(watched);
        const QString text = portRouteText(widget->property("text").toString().trimmed());
        widget->setToolTip(text);
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, widget);
        return true;
    }
};

} // namespace

Application::Application(Clock& clock, SerialPort& port) : lines_(port)
{
    mainWindow_ = new TForm1(lines_, clock);
    transferWindow_ = new TQMZCom(port, lines_, clock, transferState_, mainWindow_);
    helpWindow_ = new TQMZ1Help(mainWindow_);
    aboutWindow_ = new TQMZ1about(mainWindow_);
    portSelection_ = new TComPreSelect(mainWindow_);
    programForm_ = new TProgramForm(*mainWindow_, lines_, *transferWindow_, transferState_, clock, mainWindow_);

    mainWindow_->setHelpWindow(helpWindow_);
    mainWindow_->setAboutWindow(aboutWindow_);
    mainWindow_->setPortSelection(portSelection_);
    mainWindow_->setProgramForm(programForm_);

    portAssignment_ = new TPortAssignment(mainWindow_);
    QObject::connect(portAssignment_, &QDialog::accepted, mainWindow_, [this] {
        if (!reopenAfterAssignment_)
            return;
        // The port menu's own item for the current port: closes, reopens on
        // the assigned adapter and reports as a menu choice does.
        const QString item = lines_.portName == QLatin1String("COM2") ? QStringLiteral("COM21")
                             : lines_.portName == QLatin1String("COM1") ? QStringLiteral("COM11")
                                                                        : QString();
        if (auto* action = item.isEmpty() ? nullptr : mainWindow_->findChild<QAction*>(item))
            action->trigger();
    });
    QObject::connect(portSelection_, &TComPreSelect::adapterAssignmentRequested, portAssignment_,
                     [this] { showPortAssignment(false); });
    if (auto* menu = mainWindow_->findChild<QMenu*>(QStringLiteral("CommPortSetup1"))) {
        menu->addSeparator();
        QAction* assign = menu->addAction(QString::fromUtf8("&Adapter zuordnen..."));
        assign->setObjectName(QStringLiteral("AdapterZuordnen1"));
        QObject::connect(assign, &QAction::triggered, portAssignment_, [this] { showPortAssignment(true); });
    }
    if (auto* comInfo = mainWindow_->findChild<QWidget*>(QStringLiteral("ComInfo")))
        comInfo->installEventFilter(new PortRouteToolTip(comInfo));
}

void Application::showPortAssignment(bool reopen)
{
    reopenAfterAssignment_ = reopen;
    portAssignment_->setWindowModality(Qt::ApplicationModal);
    portAssignment_->show();
    portAssignment_->raise();
    portAssignment_->activateWindow();
}

Application::~Application()
{
    delete portAssignment_.data();
    delete programForm_.data();
    delete portSelection_.data();
    delete aboutWindow_.data();
    delete helpWindow_.data();
    delete transferWindow_.data();
    delete mainWindow_.data();
}

TForm1& Application::mainWindow() const { return *mainWindow_; }
TQMZCom& Application::transferWindow() const { return *transferWindow_; }
TQMZ1Help& Application::helpWindow() const { return *helpWindow_; }
TQMZ1about& Application::aboutWindow() const { return *aboutWindow_; }
TComPreSelect& Application::portSelection() const { return *portSelection_; }
TProgramForm& Application::programForm() const { return *programForm_; }
TPortAssignment& Application::portAssignment() const { return *portAssignment_; }
