#include "gui/application.h"

#include "link/clock.h"
#include "link/serial_port.h"
#include "gui/tcompreselect.h"
#include "gui/tform1.h"
#include "gui/tprogramform.h"
#include "gui/tqmz1about.h"
#include "gui/tqmz1help.h"
#include "gui/tqmzcom.h"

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
}

Application::~Application()
{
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
