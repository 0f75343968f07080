/*
 * Makes labels and tooltips show outside text literally rather than as guessed rich text.
 */
#include "gui/plain_text.h"

#include <QLabel>
#include <QTextDocument>

void showLabelsAsPlainText(QWidget& window)
{
    if (auto* label = qobject_cast<QLabel*>(&window))
        label->setTextFormat(Qt::PlainText);
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    for (QLabel* label : labels)
        label->setTextFormat(Qt::PlainText);
}

QString plainToolTip(const QString& text)
{
    // Text with no '<' or '&' that Qt would not take as rich text is returned unchanged.
    if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('&')) && !Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
