#pragma once

#include "gui/file_filters.h"

#include <QString>

class QWidget;

// The settings files' entry of a file dialog's type list (*.dig).
FileFilter settingsFileFilter();

// The file dialogs and the overwrite question of the Load and Save commands,
// replaceable so that tests can answer them.
class SettingsDialogs {
public:
    enum class Answer { Yes, No, Cancel };
    virtual ~SettingsDialogs() = default;
    // The chosen file's name, empty when the user cancels. `proposal` is the
    // name the dialog proposes (the last one chosen in it, first "default").
    virtual QString openFileName(QWidget* parent, const QString& proposal) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& proposal) = 0;
    virtual Answer confirmOverwrite(QWidget* parent, const QString& question) = 0;
};

// The real dialogs: file dialogs with the default suffix "dig" and the
// settings filters, and a Yes/No/Cancel message box.
class FileSettingsDialogs : public SettingsDialogs {
public:
    QString openFileName(QWidget* parent, const QString& proposal) override;
    QString saveFileName(QWidget* parent, const QString& proposal) override;
    Answer confirmOverwrite(QWidget* parent, const QString& question) override;
};
