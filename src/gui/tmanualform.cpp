/*
 * Shows the program manual, read as Markdown from a Qt resource chosen by language, in the
 * Handbuch view; the Close button closes the window.
 */
#include "gui/tmanualform.h"

#include "gui/pictures.h"
#include "ui_tmanualform.h"

#include <QFile>
#include <QPushButton>

TManualForm::TManualForm(ProgramLanguage language, QWidget* parent)
    : QDialog(parent, Qt::Window), ui_(std::make_unique<Ui::ManualForm>())
{
    ui_->setupUi(this);
    setWindowIcon(programIcon());
    setWindowTitle(tr("QMZ4824 Programmierung - Handbuch"));
    if (QPushButton* close = ui_->Buttons->button(QDialogButtonBox::Close))
        close->setText(tr("Schließen"));
    connect(ui_->Buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    ui_->Handbuch->setMarkdown(manualText(language));
}

TManualForm::~TManualForm() = default;

QString TManualForm::manualResource(ProgramLanguage language)
{
    // Only English picks the English file; every other language gets the German manual.
    return language == ProgramLanguage::English ? QStringLiteral(":/manual/manual.en.md")
                                                : QStringLiteral(":/manual/manual.de.md");
}

QString TManualForm::manualText(ProgramLanguage language)
{
    // Registers the manual resource so that the ":/manual" paths below can be opened.
    Q_INIT_RESOURCE(manual);
    QFile file(manualResource(language));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
