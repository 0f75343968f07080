#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

// The one-line context help of a window. The texts are data of the window's
// layout, as dynamic properties of its controls:
//   mouseHelp        shown while the mouse moves over the control ("" clears);
//   focusHelp        shown when the control receives the keyboard focus;
//   mouseHelp_<key>  shown on a mouse move while the control's state is <key>
//                    (see setStateKey).
// A control without a text for the event leaves the help line unchanged.
class ContextHelp : public QObject {
    Q_OBJECT
public:
    // Watches `area` and every control inside it.
    ContextHelp(QWidget* area, QLabel* helpLine, QObject* parent = nullptr);

    // The control's mouse text follows its state: the key names the property
    // "mouseHelp_<key>" whose text is shown.
    void setStateKey(QWidget* control, std::function<QString()> key);

    // The text a mouse move over the control shows now (empty when none).
    QString mouseHelpOf(QWidget* control) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The control whose help a watched object shows (a scroll area's
    // viewport shows its area's).
    QWidget* controlOf(QObject* watched) const;
    void showHelp(const QString& text);

    QLabel* helpLine_;
    QHash<const QWidget*, std::function<QString()>> stateKeys_;
};
