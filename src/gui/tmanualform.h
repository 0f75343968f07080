#pragma once

#include <QDialog>
#include <QLocale>
#include <QString>

#include <memory>

namespace Ui {
class ManualForm;
}

// The manual ("Hilfe › Handbuch..."): the program's manual, kept as Markdown
// in the program's resources, in the user's language (English for an English
// interface language, German otherwise). A window of its own beside the main
// window, not modal.
class TManualForm : public QDialog {
    Q_OBJECT
public:
    explicit TManualForm(const QLocale& locale = QLocale(), QWidget* parent = nullptr);
    ~TManualForm() override;

    Ui::ManualForm* ui() const { return ui_.get(); }

    // The resource of the manual in the language for `locale`.
    static QString manualResource(const QLocale& locale);
    // Its Markdown text; empty when the resource is missing.
    static QString manualText(const QLocale& locale);

private:
    std::unique_ptr<Ui::ManualForm> ui_;
};
