#include "gui/tmanualform.h"

#include "gui/pictures.h"
#include "ui_tmanualform.h"

#include <QFile>
#include <QPushButton>

TManualForm::TManualForm(const QLocale& locale, QWidget* parent)
    : QDialog(parent, Qt::Window), ui_(std::make_unique<Ui::ManualForm>())
{
    ui_->setupUi(this);
    setWindowIcon(programIcon());
    setWindowTitle(tr("QMZ4824 Programmierung - Handbuch"));
    if (QPushButton* close = ui_->Buttons->button(QDialogButtonBox::Close))
        close->setText(tr("Schließen"));
    connect(ui_->Buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    ui_->Handbuch->setMarkdown(manualText(locale));
}

TManualForm::~TManualForm() = default;

QString TManualForm::manualResource(const QLocale& locale)
{
    const QStringList languages = locale.uiLanguages();
    const QString first = languages.isEmpty() ? locale.name() : languages.first();
    const bool english = first.startsWith(QLatin1String("en"), Qt::CaseInsensitive);
    return english ? QStringLiteral(":/manual/manual.en.md") : QStringLiteral(":/manual/manual.de.md");
}

QString TManualForm::manualText(const QLocale& locale)
{
    Q_INIT_RESOURCE(manual);
    QFile file(manualResource(locale));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
