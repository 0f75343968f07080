#pragma once

#include <QDialog>

#include <memory>

class HistoryDatabase;
class HistoryTableModel;
class RecordWordsModel;

namespace Ui {
class HistoryForm;
}

// "Verlauf": the records of the history database, newest first, filtered by
// a part of the unit as it is typed, and the facts and the sixteen words
// (before, written, read back, after) of the selected one. It names the
// database it shows and holds the program's setting of that database (empty:
// the user's own file). It never changes a record. Every showing, "Aktualisieren"
// and every completed wizard run read the records again.
class THistoryForm : public QDialog {
    Q_OBJECT
public:
    // At most this many records are listed (the newest).
    static constexpr int ShownAtMost = 1000;

    explicit THistoryForm(HistoryDatabase& database, QWidget* parent = nullptr);
    ~THistoryForm() override;

public slots:
    // Reads the records again; the selected record stays selected when it
    // is still listed.
    void reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyDatabase();
    void showDatabase();
    void showSelected();
    void showInfo(const QString& text);

    std::unique_ptr<Ui::HistoryForm> ui_;
    HistoryDatabase& database_;
    HistoryTableModel* records_;
    RecordWordsModel* words_;
};
