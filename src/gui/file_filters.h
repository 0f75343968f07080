#pragma once

#include <QList>
#include <QString>

class QFileDialog;

// One entry of a file dialog's type list: the text the user reads and the
// file name patterns it selects (blank-separated).
struct FileFilter {
    QString description;
    QString patterns;
};

// Gives the dialog its filters. Qt would show each as "description (patterns)"
// with runs of blanks squeezed to one; Qt's own dialog shows the descriptions
// exactly as given instead. A native dialog of the desktop shows them its way.
void setFileFilters(QFileDialog& dialog, const QList<FileFilter>& filters);
