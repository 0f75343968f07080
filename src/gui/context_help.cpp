/*
 * Fills a one-line help label by filtering mouse-move and focus-in events of an area and every
 * widget inside it. Each event copies a dynamic property of the control into the label. For mouse
 * moves the property is "mouseHelp", extended with a state key registered by setStateKey; for
 * focus it is "focusHelp". A scroll area's viewport counts as the area itself, and keys are
 * evaluated at event time, so the text follows the control's current state.
 */
#include "gui/context_help.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVariant>
#include <QWidget>

namespace {

const char MouseHelp[] = "mouseHelp";
const char FocusHelp[] = "focusHelp";

} // namespace

ContextHelp::ContextHelp(QWidget* area, QLabel* helpLine, QObject* parent) : QObject(parent), helpLine_(helpLine)
{
    // Every control gets the filter: a move over a control without a text
    // must not reach the control's parent and its text.
    QList<QWidget*> controls = area->findChildren<QWidget*>();
    controls.prepend(area);
    for (QWidget* w : controls) {
        w->installEventFilter(this);
        // Tracking is switched on for controls with any property starting with "mouseHelp", keyed
        // variants included, because without tracking moves arrive only while a button is held.
        // The viewport of a scroll area needs tracking too, since it is the widget that receives
        // the moves.
        const bool hasMouseHelp = std::any_of(w->dynamicPropertyNames().cbegin(), w->dynamicPropertyNames().cend(),
                                              [](const QByteArray& name) { return name.startsWith(MouseHelp); });
        if (hasMouseHelp) {
            w->setMouseTracking(true);
            if (auto* scrollArea = qobject_cast<QAbstractScrollArea*>(w))
                scrollArea->viewport()->setMouseTracking(true);
        }
    }
}

void ContextHelp::setStateKey(QWidget* control, std::function<QString()> key)
{
    stateKeys_.insert(control, std::move(key));
}

QString ContextHelp::mouseHelpOf(QWidget* control) const
{
    QByteArray name = MouseHelp;
    const auto key = stateKeys_.constFind(control);
    // A key returning "on" selects the property "mouseHelp_on".
    if (key != stateKeys_.cend())
        name += '_' + key.value()().toLatin1();
    return control->property(name.constData()).toString();
}

void ContextHelp::showHelp(const QString& text)
{
    helpLine_->setText(text);
    // What the line shows now, for screen readers (its name says what it is).
    helpLine_->setAccessibleDescription(text);
}

QWidget* ContextHelp::controlOf(QObject* watched) const
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return nullptr;
    if (auto* scrollArea = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        scrollArea && scrollArea->viewport() == w)
        return scrollArea;
    return w;
}

bool ContextHelp::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseMove) {
        QWidget* control = controlOf(watched);
        if (control) {
            QByteArray name = MouseHelp;
            const auto key = stateKeys_.constFind(control);
            if (key != stateKeys_.cend())
                name += '_' + key.value()().toLatin1();
            const QVariant text = control->property(name.constData());
            // A missing property leaves the line unchanged, while an empty string clears it.
            if (text.isValid())
                showHelp(text.toString());
        }
        // A plain move stays with the control under the pointer.
        if (static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton)
            return true;
    } else if (e->type() == QEvent::FocusIn) {
        if (QWidget* control = controlOf(watched)) {
            const QVariant text = control->property(FocusHelp);
            if (text.isValid())
                showHelp(text.toString());
        }
    }
    // Focus events and all others always continue to the base filter.
    return QObject::eventFilter(watched, e);
}
