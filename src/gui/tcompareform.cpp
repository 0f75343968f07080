/*
 * Shows a DeviceComparison in a table, one row per setting, and rebuilds the table each time the
 * comparison reports a change. The buttons adopt the unit's values, start a new read of the unit,
 * or close the window. The enabled states of the first two follow whether a read is under way.
 */
#include "gui/tcompareform.h"

#include "presentation/comparison_status.h"
#include "programming/device_comparison.h"
#include "ui_tcompareform.h"

#include <QHeaderView>
#include <QPushButton>

TCompareForm::TCompareForm(DeviceComparison& comparison, QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::CompareForm>()), comparison_(comparison)
{
    ui_->setupUi(this);
    ui_->Vergleich->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui_->Vergleich->horizontalHeader()->setStretchLastSection(true);
    connect(&comparison_, &DeviceComparison::changed, this, &TCompareForm::showComparison);
    connect(ui_->UebernehmenButton, &QPushButton::clicked, this, [this] { comparison_.adopt(); });
    connect(ui_->NochmalButton, &QPushButton::clicked, this, &TCompareForm::readUnit);
    connect(ui_->SchliessenButton, &QPushButton::clicked, this, &QWidget::close);
    // Fills the table once at construction, before any change arrives.
    showComparison();
}

TCompareForm::~TCompareForm() = default;

void TCompareForm::readUnit()
{
    QString error;
    // A read that cannot start leaves its reason in the status line; a read that starts reports
    // through changed().
    if (!comparison_.start(&error))
        ui_->Status->setText(error);
}

void TCompareForm::showComparison()
{
    ui_->Status->setText(comparisonStatus(comparison_));
    const QList<SettingComparison>& rows = comparison_.rows();
    // The table is resized and every cell is replaced on each call, so rows from an earlier
    // comparison do not remain.
    ui_->Vergleich->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const SettingComparison& row = rows[i];
        const QStringList cells{row.name, row.window, row.unit, row.differs ? tr("unterschiedlich") : QString()};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (row.differs) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setBackground(QColor(255, 225, 200));
            }
            ui_->Vergleich->setItem(i, column, item);
        }
    }
    const bool reading = comparison_.reading();
    // Adopting needs a finished read, the unit's values and at least one differing setting.
    ui_->UebernehmenButton->setEnabled(!reading && comparison_.haveUnit() && differingSettings(rows) > 0);
    ui_->NochmalButton->setEnabled(!reading);
}
