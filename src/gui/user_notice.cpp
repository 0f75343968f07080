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
        makeErrorBox(parent, message)->exec();
}

std::unique_ptr<QMessageBox> makeErrorBox(QWidget* parent, const QString& message)
{
    // As QMessageBox::critical builds it, but the message is shown as it is:
    // it may carry a port name or file name from a settings file.
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QApplication::applicationName(), message,
                                             QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    return box;
}

void setBeepHandler(BeepHandler handler)
{
    beepHandler() = std::move(handler);
}
void setErrorBoxHandler(ErrorBoxHandler handler)
{
    errorBoxHandler() = std::move(handler);
}
