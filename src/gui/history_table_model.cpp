/*
 * Turns history RunRecords into texts and Qt table models. Free functions map result names, states
 * and times to translated labels, and build the multi-line details text of one record.
 * HistoryTableModel shows one row per record from a list replaced as a whole by setRecords. Its
 * cells and tooltips are cut to fixed lengths so that long texts stay cheap to show.
 * RecordWordsModel copies the four optional word sets of one record and compares each word with
 * the one held before the run.
 */
#include "gui/history_table_model.h"

#include "config/program_locale.h"
#include "gui/plain_text.h"
#include "presentation/record_texts.h"
#include "presentation/record_verdict.h"
#include "presentation/shown_text.h"

#include <QCoreApplication>
#include <QFont>
#include <QJsonDocument>
#include <QStringList>

QString resultLabel(const QString& result)
{
    // QT_TRANSLATE_NOOP only marks the German texts for extraction; the translation happens when
    // the label is returned, so the table follows the program's language at call time.
    static const std::pair<const char*, const char*> labels[] = {
        {"ok", QT_TRANSLATE_NOOP("HistoryTableModel", "OK")},
        {"differences", QT_TRANSLATE_NOOP("HistoryTableModel", "Abweichungen")},
        {"usage_error", QT_TRANSLATE_NOOP("HistoryTableModel", "Aufruffehler")},
        {"reading_missing", QT_TRANSLATE_NOOP("HistoryTableModel", "Anzeigewert fehlt")},
        {"reading_refused", QT_TRANSLATE_NOOP("HistoryTableModel", "Anzeigewert abgelehnt")},
        {"port_unavailable", QT_TRANSLATE_NOOP("HistoryTableModel", "Port nicht verfügbar")},
        {"no_interface", QT_TRANSLATE_NOOP("HistoryTableModel", "kein Interface")},
        {"meter_silent", QT_TRANSLATE_NOOP("HistoryTableModel", "Gerät antwortet nicht")},
        {"transfer_failed", QT_TRANSLATE_NOOP("HistoryTableModel", "Übertragung fehlerhaft")},
        {"file_error", QT_TRANSLATE_NOOP("HistoryTableModel", "Dateifehler")},
        {"record_failed", QT_TRANSLATE_NOOP("HistoryTableModel", "Verlauf nicht beschreibbar")},
        {"interrupted", QT_TRANSLATE_NOOP("HistoryTableModel", "unterbrochen")},
        {"cancelled", QT_TRANSLATE_NOOP("HistoryTableModel", "abgebrochen")},
    };
    // Linear search over the thirteen known names; for example "meter_silent" yields its
    // translated label, while an unknown "foo" falls through and comes back as "foo".
    for (const auto& [name, label] : labels)
        if (result == QLatin1String(name))
            return QCoreApplication::translate("HistoryTableModel", label);
    return result;
}

QString stateLabel(RecordState state)
{
    switch (state) {
    case RecordState::Incomplete:
        return QCoreApplication::translate("HistoryTableModel", "unvollständig");
    case RecordState::Complete:
        return QCoreApplication::translate("HistoryTableModel", "abgeschlossen");
    case RecordState::Interrupted:
        return QCoreApplication::translate("HistoryTableModel", "unterbrochen");
    }
    // Reached only for a value outside the three enumerators; the caller then gets an empty label.
    return QString();
}

QString localTimeText(const QDateTime& time)
{
    return localDateTimeText(time, true);
}

namespace {

QString orDash(const QString& s)
{
    // An en dash stands in for an empty value, so a details line never ends bare after its colon.
    return s.isEmpty() ? QString::fromUtf8("–") : s;
}

} // namespace

QString recordDetailsText(const RunRecord& r)
{
    const RunIdentity& i = r.identity;
    QStringList lines;
    // Each line is the translated name, a colon and the value cut to DetailLength, so a single
    // oversized field cannot blow up the details text.
    const auto add = [&lines](const char* name, const QString& value) {
        lines << QCoreApplication::translate("HistoryTableModel", name) + QStringLiteral(": ")
                     + elidedText(value, HistoryTableModel::DetailLength);
    };
    add(QT_TRANSLATE_NOOP("HistoryTableModel", "Nr."), QString::number(r.id));
    add(QT_TRANSLATE_NOOP("HistoryTableModel", "Beginn"), localTimeText(r.started));
    add(QT_TRANSLATE_NOOP("HistoryTableModel", "Ende"), localTimeText(r.ended));
    add(QT_TRANSLATE_NOOP("HistoryTableModel", "Zustand"), stateLabel(r.state));
    add(QT_TRANSLATE_NOOP("HistoryTableModel", "Ergebnis"),
        r.result.isEmpty() ? QString::fromUtf8("–") : QStringLiteral("%1 (%2)").arg(resultLabel(r.result), r.result));
    add(QT_TRANSLATE_NOOP("HistoryTableModel", "Meldung"), orDash(recordMessage(r)));
    // This line appears only for records whose write was broken off; otherwise it is omitted
    // rather than shown with a dash.
    if (r.writeBroken)
        add(QT_TRANSLATE_NOOP("HistoryTableModel", "Schreiben"),
            QCoreApplication::translate("HistoryTableModel",
                                        "nicht vollständig – das Gerät hält möglicherweise unvollständige "
                                        "Parameter"));
    // Shown when at least one reading exists, and the missing one becomes a dash; offset 12
    // without gain gives "Offset 12, Verstärkung –".
    if (r.offsetReading || r.gainReading)
        add(QT_TRANSLATE_NOOP("HistoryTableModel", "Anzeigewerte"),
            QCoreApplication::translate("HistoryTableModel", "Offset %1, Verstärkung %2")
                .arg(r.offsetReading ? QString::number(*r.offsetReading) : QString::fromUtf8("–"),
                     r.gainReading ? QString::number(*r.gainReading) : QString::fromUtf8("–")));
    add(QT_TRANSLATE_NOOP("HistoryTableModel", "Gerätekennung"), orDash(i.unit));
    add(QT_TRANSLATE_NOOP("HistoryTableModel", "Befehl"), i.command);
    add(QT_TRANSLATE_NOOP("HistoryTableModel", "Bearbeiter"), i.operatorName);
    add(QT_TRANSLATE_NOOP("HistoryTableModel", "Station"),
        QCoreApplication::translate("HistoryTableModel", "%1 (Prozess %2)").arg(i.station).arg(i.processId));
    add(QT_TRANSLATE_NOOP("HistoryTableModel", "Programmversion"), i.toolVersion);
    add(QT_TRANSLATE_NOOP("HistoryTableModel", "Schnittstelle"), i.port);
    add(QT_TRANSLATE_NOOP("HistoryTableModel", "Gerät"), orDash(i.devicePath));
    // Unlike the lines filled through orDash, the adapter lines are left out entirely when their
    // value is empty.
    if (!i.deviceById.isEmpty())
        add(QT_TRANSLATE_NOOP("HistoryTableModel", "Adapter"), i.deviceById);
    if (!i.adapterSerial.isEmpty())
        add(QT_TRANSLATE_NOOP("HistoryTableModel", "Adapter-Seriennummer"), i.adapterSerial);
    add(QT_TRANSLATE_NOOP("HistoryTableModel", "Einstellungsdatei"), orDash(i.settingsFile));
    add(QT_TRANSLATE_NOOP("HistoryTableModel", "Prüfsumme (SHA-256)"), orDash(i.settingsSha256));
    // The configuration in words, a setting a line; as the record keeps it
    // when it holds no setting's fields (a record of another program).
    const QList<SettingRow> settings = recordSettingRows(r);
    // The setting rows are appended directly rather than through add, so they are indented under a
    // heading and are not cut to DetailLength.
    if (!settings.isEmpty()) {
        lines << QCoreApplication::translate("HistoryTableModel", "Konfiguration") + QLatin1Char(':');
        for (const SettingRow& setting : settings)
            lines << QStringLiteral("  ") + setting.name + QStringLiteral(": ") + setting.text;
    } else if (i.configuration) {
        // Used only when no setting rows came out but the record holds a configuration object; it
        // is serialised as one compact JSON line and cut like any other value.
        add(QT_TRANSLATE_NOOP("HistoryTableModel", "Konfiguration"),
            QString::fromUtf8(QJsonDocument(*i.configuration).toJson(QJsonDocument::Compact)));
    }
    // Lines are joined by single newlines, with no trailing newline.
    return lines.join(QLatin1Char('\n'));
}

// --- the records ---------------------------------------------------------------

void HistoryTableModel::setRecords(const QList<RunRecord>& records)
{
    // A full reset, so attached views drop their selection and current index; callers must
    // re-select a row after new records arrive.
    beginResetModel();
    records_ = records;
    endResetModel();
}

const RunRecord* HistoryTableModel::recordAt(int row) const
{
    // Returns a pointer into records_, valid only until the next setRecords.
    return row >= 0 && row < records_.size() ? &records_[row] : nullptr;
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : int(records_.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, so recordAt rejects it here and every role returns empty.
    const RunRecord* r = recordAt(index.row());
    if (!r)
        return {};
    // Only the number column is right-aligned; the other columns keep the view's default
    // alignment.
    if (role == Qt::TextAlignmentRole && index.column() == Number)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // The Result column's tooltip always shows the record's message instead of the cell's label.
    // Other columns give a tooltip only when their text is longer than CellLength, for example 81
    // characters. It is cut to ToolTipLength and passed through plainToolTip.
    if (role == Qt::ToolTipRole) {
        // The whole text, as far as a tooltip can show it, where the cell
        // had to cut it.
        const QString text = index.column() == Result ? recordMessage(*r) : cellText(*r, index.column());
        if (index.column() != Result && text.size() <= CellLength)
            return {};
        return plainToolTip(elidedText(text, ToolTipLength));
    }
    if (role != Qt::DisplayRole)
        return {};
    // The column sizes itself to its texts: each is cut, a record's texts
    // can be of any length.
    return shownText(cellText(*r, index.column()), CellLength);
}

QString HistoryTableModel::cellText(const RunRecord& r, int column)
{
    // The cases follow the Column enum; ColumnCount and any other number give an empty text.
    switch (column) {
    case Number:
        return QString::number(r.id);
    case Started:
        return localTimeText(r.started);
    case Unit:
        return r.identity.unit;
    case Command:
        return r.identity.command;
    case Result:
        return resultLabel(r.result);
    case State:
        return stateLabel(r.state);
    case Station:
        return r.identity.station;
    case Port:
        return r.identity.port;
    case Operator:
        return r.identity.operatorName;
    default:
        return {};
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and roles other than display are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The array is indexed by the Column enum, so its order must stay in step with the enum and
    // with cellText.
    static const char* const names[ColumnCount] = {QT_TRANSLATE_NOOP("HistoryTableModel", "Nr."),
                                                   QT_TRANSLATE_NOOP("HistoryTableModel", "Beginn"),
                                                   QT_TRANSLATE_NOOP("HistoryTableModel", "Gerätekennung"),
                                                   QT_TRANSLATE_NOOP("HistoryTableModel", "Befehl"),
                                                   QT_TRANSLATE_NOOP("HistoryTableModel", "Ergebnis"),
                                                   QT_TRANSLATE_NOOP("HistoryTableModel", "Zustand"),
                                                   QT_TRANSLATE_NOOP("HistoryTableModel", "Station"),
                                                   QT_TRANSLATE_NOOP("HistoryTableModel", "Schnittstelle"),
                                                   QT_TRANSLATE_NOOP("HistoryTableModel", "Bearbeiter")};
    // A section outside the columns gives an empty QVariant instead of reading past the array.
    return section >= 0 && section < ColumnCount ? QCoreApplication::translate("HistoryTableModel", names[section])
                                                 : QVariant();
}

// --- the words of one record -----------------------------------------------------

void RecordWordsModel::setRecord(const RunRecord* record)
{
    // A null record clears all four rows, so the view shows empty cells rather than the previous
    // record's words.
    beginResetModel();
    words_[Before] = record ? record->wordsBefore : std::nullopt;
    words_[Written] = record ? record->wordsWritten : std::nullopt;
    words_[ReadBack] = record ? record->wordsReadBack : std::nullopt;
    // The after row is computed by the record's wordsAfter() rather than stored, and may be absent
    // like the others.
    words_[After] = record ? record->wordsAfter() : std::nullopt;
    endResetModel();
}

int RecordWordsModel::rowCount(const QModelIndex& parent) const
{
    // Always RowCount rows, even for rows without words, so the row headers stay in place.
    return parent.isValid() ? 0 : RowCount;
}

int RecordWordsModel::columnCount(const QModelIndex& parent) const
{
    // The column count is the size of a default ParameterWords, which also bounds the index used
    // in data().
    return parent.isValid() ? 0 : int(ParameterWords().size());
}

QVariant RecordWordsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= RowCount)
        return {};
    const std::optional<ParameterWords>& words = words_[index.row()];
    // A row the record lacks gives nothing for any role, so its cells also get neither alignment
    // nor bold.
    if (!words)
        return {};
    // The column is in range because columnCount is the size of ParameterWords.
    const quint16 word = (*words)[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(word);
    case Qt::ToolTipRole:
        // The word is printed as four zero-padded hex digits; word 255 in column 3 reads "Wort 3:
        // 0x00ff".
        return QCoreApplication::translate("HistoryTableModel", "Wort %1: 0x%2")
            .arg(index.column())
            .arg(word, 4, 16, QLatin1Char('0'));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole: {
        const std::optional<ParameterWords>& before = words_[Before];
        // Bold marks a change against the before row. It is never applied to the before row
        // itself, or at all when the record has no before words. For example, before 10 and
        // written 12 makes the written cell bold.
        if (index.row() == Before || !before || (*before)[size_t(index.column())] == word)
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    default:
        return {};
    }
}

QVariant RecordWordsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only display texts are provided here; other roles go to the base class.
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Column headers are the word indices themselves, starting at 0.
    if (orientation == Qt::Horizontal)
        return QString::number(section);
    // Indexed by the Row enum, so this order must match Before, Written, ReadBack, After.
    static const char* const names[RowCount] = {QT_TRANSLATE_NOOP("HistoryTableModel", "Vorher"),
                                                QT_TRANSLATE_NOOP("HistoryTableModel", "Geschrieben"),
                                                QT_TRANSLATE_NOOP("HistoryTableModel", "Zurückgelesen"),
                                                QT_TRANSLATE_NOOP("HistoryTableModel", "Nachher")};
    return section >= 0 && section < RowCount ? QCoreApplication::translate("HistoryTableModel", names[section])
                                              : QVariant();
}
