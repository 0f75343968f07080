#include "gui/file_filters.h"

#include <QComboBox>
#include <QFileDialog>

void setFileFilters(QFileDialog& dialog, const QList<FileFilter>& filters)
{
    QStringList nameFilters;
    for (const FileFilter& filter : filters)
        nameFilters << filter.description + QStringLiteral(" (") + filter.patterns + QLatin1Char(')');
    dialog.setNameFilters(nameFilters);

    // The dialog filters by its own list; the combo box only shows the texts.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (types == nullptr || types->count() != filters.size())
        return;
    for (int i = 0; i < types->count(); ++i)
        types->setItemText(i, filters.at(i).description);
}
