#pragma once

// The stored form of a run's row, shared by the store's files
// (record_store.cpp writes it, record_query.cpp reads it).

#include "records/run_record.h"

#include <QDateTime>
#include <QString>

class QSqlQuery;

// A time as the database keeps it: UTC text with milliseconds, so that text
// order is time order in either database.
QString storedTimeText(const QDateTime& time);
// The columns of a run's row, in the order runRecordOfRow reads them.
QString runColumns();
// The record of the current row of a query that selected runColumns().
RunRecord runRecordOfRow(const QSqlQuery& query);
