/*
 * Lists run records from the history database, shows the selected record's details and its words,
 * and on the "Auswertung" tab shows yield figures and two charts that YieldLoader reads in the
 * background. A non-spontaneous show reads the stored URL into the database field and calls
 * reload. reload reads the records and starts a yield read only while the yield page is current
 * and the dialog is visible. Filter edits reread only the list; tab, range and station changes
 * reread only the yield. Each yield outcome, figures or error, ends with yieldShown.
 */
#include "gui/thistoryform.h"

#include "gui/history_database.h"
#include "gui/history_table_model.h"
#include "gui/keyboard_activation.h"
#include "gui/plain_text.h"
#include "gui/yield_view.h"
#include "ui_thistoryform.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>
#include <iterator>

THistoryForm::THistoryForm(HistoryDatabase& database, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::HistoryForm>()), database_(database),
      records_(new HistoryTableModel(this)), words_(new RecordWordsModel(this)), yield_(new YieldLoader(this))
{
    ui_->setupUi(this);
    showLabelsAsPlainText(*this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    activateButtonsOnEnter(this);

    ui_->RecordTable->setModel(records_);
    ui_->RecordTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui_->RecordTable->horizontalHeader()->setStretchLastSection(true);
    ui_->WordsTable->setModel(words_);
    // All sixteen words side by side, each as wide as "65535".
    const int wordWidth = ui_->WordsTable->fontMetrics().horizontalAdvance(QStringLiteral("65535")) + 12;
    // Each word column is at least one five-digit word plus 12 pixels wide, and Stretch shares the
    // rest of the width among the columns.
    ui_->WordsTable->horizontalHeader()->setMinimumSectionSize(wordWidth);
    ui_->WordsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Its four rows without scrolling.
    QHeaderView* rows = ui_->WordsTable->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(ui_->WordsTable->fontMetrics().height() + 8);
    // The height is the header, RowCount rows and both frame edges; with a 24-pixel header,
    // 24-pixel rows and a 1-pixel frame that is 24 + 4 × 24 + 2 = 122 pixels.
    ui_->WordsTable->setFixedHeight(ui_->WordsTable->horizontalHeader()->sizeHint().height()
                                    + RecordWordsModel::RowCount * rows->defaultSectionSize()
                                    + 2 * ui_->WordsTable->frameWidth());

    // The placeholder shows defaultDatabasePath() while the field is empty.
    ui_->DatabaseEdit->setPlaceholderText(defaultDatabasePath());
    if (HistoryDatabase::environmentOverrides()) {
        // The environment names the database; the setting would not count.
        ui_->DatabaseEdit->setEnabled(false);
        ui_->ApplyButton->setEnabled(false);
    }

    connect(ui_->ApplyButton, &QPushButton::clicked, this, &THistoryForm::applyDatabase);
    connect(ui_->DatabaseEdit, &QLineEdit::returnPressed, this, &THistoryForm::applyDatabase);
    // The filter is the list's; the yield counts every unit.
    connect(ui_->FilterEdit, &QLineEdit::textChanged, this, &THistoryForm::reloadRecords);
    connect(ui_->FilterEdit, &QLineEdit::returnPressed, this, &THistoryForm::reloadRecords);
    connect(ui_->RefreshButton, &QPushButton::clicked, this, &THistoryForm::reload);
    connect(ui_->CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->RecordTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &THistoryForm::showSelected);

    // The tab bar's scroll buttons speak the window's language.
    for (QToolButton* scroll : ui_->HistoryTabs->findChildren<QToolButton*>()) {
        if (scroll->objectName() == QLatin1String("ScrollLeftButton"))
            scroll->setAccessibleName(QCoreApplication::translate("THistoryForm", "Ansichten nach links blättern"));
        else if (scroll->objectName() == QLatin1String("ScrollRightButton"))
            scroll->setAccessibleName(QCoreApplication::translate("THistoryForm", "Ansichten nach rechts blättern"));
    }
    ui_->HoursChart->setKind(YieldChartView::Kind::Hours);
    ui_->ParetoChart->setKind(YieldChartView::Kind::Pareto);
    // Before any yield read the box holds only "alle Stationen", whose empty data means every
    // station.
    showStations({});
    // Leaving the yield page starts no read; coming back to it while visible reads again.
    connect(ui_->HistoryTabs, &QTabWidget::currentChanged, this, [this] {
        if (yieldShowing())
            reloadYield();
    });
    connect(ui_->RangeBox, &QComboBox::currentIndexChanged, this, &THistoryForm::reloadYield);
    connect(ui_->StationBox, &QComboBox::currentIndexChanged, this, &THistoryForm::reloadYield);
    // Results arrive asynchronously. A result without load carries only an error: the error
    // replaces the totals and both charts are emptied.
    connect(yield_, &YieldLoader::loaded, this, [this](const YieldLoader::Result& result) {
        if (!result.load) {
            showYieldFigures(QString(), result.error.simplified());
            ui_->HoursChart->setChart({});
            ui_->ParetoChart->setChart({});
            emit yieldShown();
            return;
        }
        // Refreshes the station list from the loaded data; showStations keeps the current choice
        // even when it has no runs.
        showStations(result.load->stations);
        const YieldChart& chart = result.load->chart;
        showYieldFigures(firstPassYieldText(chart.firstPassYield), yieldTotalsText(chart));
        ui_->HoursChart->setChart(chart);
        ui_->ParetoChart->setChart(chart);
        emit yieldShown();
    });
}

THistoryForm::~THistoryForm() = default;

void THistoryForm::showEvent(QShowEvent* event)
{
    // Programmatic shows such as show() or exec() reread the records; spontaneous ones coming from
    // the window system keep the filter, the list and the selection as they are.
    if (!event->spontaneous()) {
        ui_->DatabaseEdit->setText(HistoryDatabase::storedUrl());
        reload();
        ui_->FilterEdit->setFocus();
    }
    QDialog::showEvent(event);
}

void THistoryForm::applyDatabase()
{
    const QString url = ui_->DatabaseEdit->text().trimmed();
    QString error;
    // An empty URL is stored without parsing. A non-empty one must parse, or only the parser's
    // error is shown and nothing is stored or reloaded.
    if (!url.isEmpty() && !parseDatabaseUrl(url, &error)) {
        showInfo(error);
        return;
    }
    HistoryDatabase::storeUrl(url);
    reload();
}

void THistoryForm::showInfo(const QString& text)
{
    // One paragraph (a server's message comes in indented lines); a screen
    // reader hears the field's role with its text.
    ui_->DatabaseInfo->setText(text.simplified());
    ui_->DatabaseInfo->setAccessibleName(QCoreApplication::translate("THistoryForm", "Angezeigte Datenbank: ")
                                         + text.simplified());
}

void THistoryForm::reload()
{
    reloadRecords();
    if (yieldShowing())
        reloadYield();
}

void THistoryForm::reloadRecords()
{
    // The selected record's id is taken before the model is replaced; 0 means nothing was
    // selected.
    const RunRecord* selected = records_->recordAt(ui_->RecordTable->currentIndex().row());
    const qint64 selectedId = selected ? selected->id : 0;

    QString error;
    std::optional<QList<RunRecord>> found;
    if (RecordStore* store = database_.store(&error)) {
        RecordStore::Filter filter;
        filter.unitPart = ui_->FilterEdit->text().trimmed();
        filter.limit = ShownAtMost;
        found = store->records(filter, &error);
        // After a failed query the database is told to forget its store before the error is shown.
        if (!found)
            database_.forget();
    }
    // On any failure the list is emptied, so an old list never stands beside an error message.
    records_->setRecords(found.value_or(QList<RunRecord>()));
    if (!found) {
        showInfo(error);
        ui_->CountLabel->setText(QString());
        showSelected();
        return;
    }
    QString info = QCoreApplication::translate("THistoryForm", "Angezeigt: ") + HistoryDatabase::configuredName();
    if (HistoryDatabase::environmentOverrides())
        info += QCoreApplication::translate("THistoryForm", " (von der Umgebungsvariablen QMZ4824_DB bestimmt)");
    showInfo(info);
    const int count = int(found->size());
    // With 1000 runs (the limit) the text is "die neuesten 1000 Läufe", with one run "1 Lauf", and
    // with 0 or 2 to 999 runs "%1 Läufe".
    const QString countText = count >= ShownAtMost
                                  ? QCoreApplication::translate("THistoryForm", "die neuesten %1 Läufe").arg(count)
                              : count == 1 ? QCoreApplication::translate("THistoryForm", "1 Lauf")
                                           : QCoreApplication::translate("THistoryForm", "%1 Läufe").arg(count);
    ui_->CountLabel->setText(countText);
    ui_->CountLabel->setAccessibleName(QCoreApplication::translate("THistoryForm", "Anzahl der Läufe: ") + countText);

    // Finds the row of the remembered id, or falls back to row 0 when that record is no longer
    // listed.
    int row = 0;
    for (int r = 0; r < count; ++r)
        if (found->at(r).id == selectedId)
            row = r;
    // An empty list leaves no current index, so showSelected clears the details and the words.
    if (count > 0)
        ui_->RecordTable->selectionModel()->setCurrentIndex(records_->index(row, 0), QItemSelectionModel::ClearAndSelect
                                                                                         | QItemSelectionModel::Rows);
    showSelected();
}

void THistoryForm::showSelected()
{
    const RunRecord* record = records_->recordAt(ui_->RecordTable->currentIndex().row());
    ui_->DetailsText->setPlainText(record ? recordDetailsText(*record) : QString());
    words_->setRecord(record);
}

bool THistoryForm::yieldShowing() const
{
    // Because visibility is required, a reload while the dialog is hidden skips the yield read.
    return isVisible() && ui_->HistoryTabs->currentWidget() == ui_->YieldPage;
}

void THistoryForm::showStations(const QStringList& stations)
{
    // The station chosen stays chosen, also when it has no run in the range.
    const QString chosen = ui_->StationBox->currentData().toString();
    // For example, chosen "S3" with loaded stations S1 and S2 gives the entries S1, S2, S3.
    QStringList names = stations;
    if (!chosen.isEmpty() && !names.contains(chosen))
        names.append(chosen);
    // Blocking the signals stops clear and addItem from firing currentIndexChanged, which would
    // start a yield read for every change.
    const QSignalBlocker blocker(ui_->StationBox);
    ui_->StationBox->clear();
    ui_->StationBox->addItem(QCoreApplication::translate("THistoryForm", "alle Stationen"), QString());
    for (const QString& name : names)
        ui_->StationBox->addItem(name, name);
    // If findData finds nothing it returns -1, and max turns that into entry 0, "alle Stationen".
    ui_->StationBox->setCurrentIndex(std::max(0, ui_->StationBox->findData(chosen)));
}

void THistoryForm::showYieldFigures(const QString& firstPass, const QString& totals)
{
    // A screen reader hears each label's role with its figures.
    ui_->FirstPassLabel->setText(firstPass);
    // An empty first-pass figure, as in the error case, falls back to the label's role as its
    // accessible name.
    ui_->FirstPassLabel->setAccessibleName(
        firstPass.isEmpty() ? QCoreApplication::translate("THistoryForm", "Erstdurchlauf-Ausbeute") : firstPass);
    ui_->TotalsLabel->setText(totals);
    ui_->TotalsLabel->setAccessibleName(QCoreApplication::translate("THistoryForm", "Läufe im Zeitraum: ") + totals);
}

void THistoryForm::reloadYield()
{
    QString error;
    RecordStore* store = database_.store(&error);
    // Without a store no read is started: the error replaces the totals and the charts keep what
    // they showed.
    if (!store) {
        showYieldFigures(QString(), error.simplified());
        emit yieldShown();
        return;
    }
    // The hours of the range, the one under way last.
    const int index = std::clamp(ui_->RangeBox->currentIndex(), 0, int(std::size(RangeHours)) - 1);
    QDateTime hour = QDateTime::currentDateTimeUtc();
    hour.setTime(QTime(hour.time().hour(), 0));
    YieldQuery query;
    // The range is whole UTC hours and includes the current hour: at 14:37 with 8 hours, hour is
    // 14:00, since is 07:00 and until is 15:00.
    query.since = hour.addSecs(-3600 * qint64(RangeHours[index] - 1));
    query.until = hour.addSecs(3600);
    query.station = ui_->StationBox->currentData().toString();
    yield_->start(store->target(), query);
}
