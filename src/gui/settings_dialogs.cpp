/*
 * Implements the real file dialogs and overwrite question of the Load and Save commands, with the
 * *.dig filter and the default suffix "dig". Each dialog runs modally and returns an empty name
 * when it is cancelled.
 */
#include "gui/settings_dialogs.h"

#include "gui/file_filters.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

FileFilter settingsFileFilter()
{
    // The translated label is what is shown; "*.dig" is the pattern matched.
    return {QCoreApplication::translate("SettingsDialogs", "Einstellung dig. Messgerät  *.dig"),
            QStringLiteral("*.dig")};
}

QString FileSettingsDialogs::openFileName(QWidget* parent, const QString& proposal)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile); // the chosen file need not exist
    dialog.setDefaultSuffix(QStringLiteral("dig"));
    // Opening also offers "*" so that files with other suffixes can be picked.
    setFileFilters(dialog,
                   {settingsFileFilter(),
                    {QCoreApplication::translate("SettingsDialogs", "Alle Dateien  *.*"), QStringLiteral("*")}});
    dialog.selectFile(proposal);
    // Empty both when the dialog is cancelled and when nothing is selected.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString FileSettingsDialogs::saveFileName(QWidget* parent, const QString& proposal)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // the command asks itself
    dialog.setDefaultSuffix(QStringLiteral("dig"));
    // Saving offers only the settings filter, and the default suffix adds ".dig" to a bare name.
    setFileFilters(dialog, {settingsFileFilter()});
    dialog.selectFile(proposal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

SettingsDialogs::Answer FileSettingsDialogs::confirmOverwrite(QWidget* parent, const QString& question)
{
    // The question names the file: shown as it is, whatever its name holds.
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("SettingsDialogs", "Bestätigung"), question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Plain text keeps a file name with '<' or '&' from being read as markup.
    box.setTextFormat(Qt::PlainText);
    const auto button = QMessageBox::StandardButton(box.exec());
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    if (button == QMessageBox::No)
        return Answer::No;
    // Any other result, including Escape or closing the box, counts as Cancel.
    return Answer::Cancel;
}
