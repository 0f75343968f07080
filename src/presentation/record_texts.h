#pragma once

#include "records/run_record.h"

#include <QJsonArray>
#include <QString>

// The sentence of a record's message fact (production/unit_record.h lists
// the codes and their parameters) in the reader's language; empty for a code
// this program does not know.
QString recordMessageText(const QString& code, const QJsonArray& args);

// What a record says happened, as shown: its fact rendered, or the text of a
// record stored before messages were facts (or of a fact this program does not
// know).
QString recordMessage(const RunRecord& record);

// A fact's code as a cause, in a few words ("Messgerät antwortet nicht"), for
// counting runs by what ended them; "" (records without a code) and a code
// this program does not know have words of their own.
QString recordCauseText(const QString& code);
