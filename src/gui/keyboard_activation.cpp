/*
 * Makes Return and Enter click the focused push button of a window. An event filter is attached to
 * each push button found at call time. It swallows unmodified Return or Enter presses and clicks
 * the button itself, while other keys and events pass on unchanged.
 */
#include "gui/keyboard_activation.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace {

class EnterClicksButton final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Masking out KeypadModifier lets the keypad's Enter count, while any other modifier such
        // as Shift leaves the key to the default handling.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || mods != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        // The static_cast holds because activateButtonsOnEnter installs this filter only on
        // QPushButtons.
        auto* button = static_cast<QPushButton*>(watched);
        // Auto-repeat is ignored, so holding the key down clicks once. A disabled or hidden button
        // still has the key swallowed, without a click.
        if (button->isEnabled() && button->isVisible() && !key->isAutoRepeat())
            button->click();
        return true; // the dialog's own Enter handling must not click a second button
    }
};

} // namespace

void activateButtonsOnEnter(QWidget* window)
{
    // The filter is parented to the window, so it is deleted with it; one instance serves all of
    // its buttons.
    auto* filter = new EnterClicksButton(window);
    for (QPushButton* button : window->findChildren<QPushButton*>())
        button->installEventFilter(filter);
}
