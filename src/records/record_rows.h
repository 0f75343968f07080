#pragma once

// The stored form of a run's row, shared by the store's files
// (record_store.cpp writes it, record_query.cpp reads it).

#include "records/run_record.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class QSqlQuery;

// A time as the database keeps it: UTC text with milliseconds, so that text
// order is time order in either database.
QString storedTimeText(const QDateTime& time);
// The columns of a run's row, in the order runRecordOfRow reads them.
QString runColumns();
// The record of the current row of a query that selected runColumns().
// `brief`: without the configuration and the words (not parsed).
RunRecord runRecordOfRow(const QSqlQuery& query, bool brief = false);

// Values as a row stores them: a text (empty: NULL), a text that is never
// NULL, the words, the configuration and a reading (absent: NULL).
QVariant storedText(const QString& text);
QVariant storedRequiredText(const QString& text);
QVariant storedWords(const std::optional<ParameterWords>& words);
QVariant storedConfiguration(const std::optional<QJsonObject>& configuration);
QVariant storedReading(const std::optional<qint64>& reading);
