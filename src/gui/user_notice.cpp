#include "gui/user_notice.h"

#include "gui/logging.h"

#include <QApplication>
#include <QMessageBox>

namespace {
BeepHandler& beepHandler()
{
    static BeepHandler h;
    return h;
}
ErrorBoxHandler& errorBoxHandler()
{
    static ErrorBoxHandler h;
    return h;
}
} // namespace

void Beep()
{
    if (beepHandler())
        beepHandler()();
    else
        QApplication::beep();
}

void ShowErrorBox(QWidget* parent, const QString& message)
{
    qCDebug(lcGui) << "error box:" << message;
    if (errorBoxHandler())
        errorBoxHandler()(parent, message);
    else
        QMessageBox::critical(parent, QApplication::applicationName(), message);
}

void setBeepHandler(BeepHandler handler)
{
    beepHandler() = std::move(handler);
}
void setErrorBoxHandler(ErrorBoxHandler handler)
{
    errorBoxHandler() = std::move(handler);
}
