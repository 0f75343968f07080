#pragma once

#include "config/program_language.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class ManualForm;
}

// The manual ("Hilfe › Handbuch..."): the program's manual, kept as Markdown
// in the program's resources, in the program's language. A window of its own beside the main
// window, not modal.
class TManualForm : public QDialog {
    Q_OBJECT
public:
    explicit TManualForm(ProgramLanguage language = installedProgramLanguage(), QWidget* parent = nullptr);
    ~TManualForm() override;

    Ui::ManualForm* ui() const { return ui_.get(); }

    // The resource of the manual in the language.
    static QString manualResource(ProgramLanguage language);
    // Its Markdown text; empty when the resource is missing.
    static QString manualText(ProgramLanguage language);

private:
    std::unique_ptr<Ui::ManualForm> ui_;
};
