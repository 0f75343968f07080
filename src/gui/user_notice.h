#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

// The system beep and the general error box. Both go through replaceable
// handlers so that tests can count beeps and collect error messages instead
// of sounding or blocking on a modal box.
void Beep();
void ShowErrorBox(QWidget* parent, const QString& message);
// The general error box itself (critical, OK), its message in plain text.
std::unique_ptr<QMessageBox> makeErrorBox(QWidget* parent, const QString& message);

using BeepHandler = std::function<void()>;
using ErrorBoxHandler = std::function<void(QWidget* parent, const QString& message)>;
// Pass an empty function to return to the default (system beep / message box).
void setBeepHandler(BeepHandler handler);
void setErrorBoxHandler(ErrorBoxHandler handler);
