#pragma once

#include "records/run_record.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// German labels of the history's names: the result ("ok" -> "OK",
// "meter_silent" -> "Gerät antwortet nicht", an unknown name as it is) and
// the state of a record.
QString resultLabel(const QString& result);
QString stateLabel(RecordState state);
// A time of the history in local time to the second in the program's locale
// ("13.12.2026 21:52:07" in German, "12/13/2026 9:52:07 PM" in US English);
// "–" when unset.
QString localTimeText(const QDateTime& time);
// The facts of a record, one "Name: Wert" line each (the words are shown
// beside them, in RecordWordsModel); the configuration the run was given
// under "Konfiguration:", a setting in words a line (recordSettingRows).
QString recordDetailsText(const RunRecord& record);

// The records of the history as the history window lists them, one row
// each, in the order given (newest first).
class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Started, Unit, Command, Result, State, Station, Port, Operator, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRecords(const QList<RunRecord>& records);
    const QList<RunRecord>& records() const { return records_; }
    // The record of a row; nullptr outside the rows.
    const RunRecord* recordAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The longest text of a cell, of its tooltip and of a value of the
    // details (recordDetailsText): longer ones are cut with "…", so a record
    // with a text of megabytes neither freezes the table nor its tooltip.
    static constexpr qsizetype CellLength = 80;
    static constexpr qsizetype ToolTipLength = 1000;
    static constexpr qsizetype DetailLength = 2000;

private:
    static QString cellText(const RunRecord& record, int column);

    QList<RunRecord> records_;
};

// The sixteen words of one record: a column per word (0 to 15), the rows
// before, written, read back and after (what the unit holds after the run as
// far as the record knows, RunRecord::wordsAfter). A word that differs from
// the one before is shown bold; a row the record lacks stays empty.
class RecordWordsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Row { Before, Written, ReadBack, After, RowCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRecord(const RunRecord* record);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::optional<ParameterWords> words_[RowCount];
};
