#pragma once

class QWidget;

// Enter (or Return) on a focused push button of `window` clicks it, as Space
// does. Qt's push buttons react to Enter only as auto-default buttons of a
// dialog, which draws them as default buttons; the windows here keep their
// look and get this instead. Covers the push buttons that exist when called;
// call it once per window.
void activateButtonsOnEnter(QWidget* window);
