#pragma once

#include <QDialog>

#include <memory>

class HistoryDatabase;
class HistoryTableModel;
class RecordWordsModel;
class YieldLoader;

namespace Ui {
class HistoryForm;
}

// "Verlauf": the records of the history database, newest first, filtered by
// a part of the unit as it is typed, and the facts and the sixteen words
// (before, written, read back, after) of the selected one. It names the
// database it shows and holds the program's setting of that database (empty:
// the user's own file). It never changes a record. Every showing, "Aktualisieren"
// and every completed wizard run read the records again.
//
// Beside the records, "Auswertung" shows the yield of the runs of a range
// up to now (the last hours or days) and of one station or all: the first-pass
// yield and the totals, the passed and failed runs per hour and station, and
// the Pareto of the causes. It is read (in a thread of its own) when it is
// shown and whenever the records are read again while it is shown.
class THistoryForm : public QDialog {
    Q_OBJECT
public:
    // At most this many records are listed (the newest).
    static constexpr int ShownAtMost = 1000;
    // The hours of each range of "Zeitraum", in the order of its entries.
    static constexpr int RangeHours[] = {8, 24, 7 * 24, 30 * 24};

    explicit THistoryForm(HistoryDatabase& database, QWidget* parent = nullptr);
    ~THistoryForm() override;

public slots:
    // Reads the records again (the selected record stays selected when it
    // is still listed), and the yield when "Auswertung" is shown.
    void reload();
    // Reads the yield of the range and station chosen again.
    void reloadYield();

signals:
    // The yield read last is shown (or why it could not be read).
    void yieldShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyDatabase();
    void reloadRecords();
    void showDatabase();
    void showSelected();
    void showInfo(const QString& text);
    bool yieldShowing() const;
    void showStations(const QStringList& stations);
    void showYieldFigures(const QString& firstPass, const QString& totals);

    std::unique_ptr<Ui::HistoryForm> ui_;
    HistoryDatabase& database_;
    HistoryTableModel* records_;
    RecordWordsModel* words_;
    YieldLoader* yield_;
};
