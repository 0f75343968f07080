#pragma once

#include <QString>

class QWidget;

// Text that comes from a file, a device, the system or the user is shown as it
// is, whatever it holds: a port name "<b>COM9</b>" shows its angle brackets
// and never loads a picture it names. Qt guesses rich text from the text
// itself (Qt::mightBeRichText), so every label that can show such text is
// switched to Qt::PlainText, and a tooltip is written as escaped rich text.

// Sets every label of `window` (the window itself and its children) to plain
// text. The forms hold no rich text, so their own texts look as before.
void showLabelsAsPlainText(QWidget& window);

// A tooltip that shows `text` literally: unchanged when Qt would take it as
// plain text anyway, else escaped into a paragraph of rich text.
QString plainToolTip(const QString& text);
