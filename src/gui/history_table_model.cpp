#include "gui/history_table_model.h"

#include <QFont>
#include <QJsonDocument>
#include <QStringList>

QString resultLabel(const QString& result)
{
    static const std::pair<const char*, const char*> labels[] = {
        {"ok", "OK"},
        {"differences", "Abweichungen"},
        {"usage_error", "Aufruffehler"},
        {"reading_missing", "Anzeigewert fehlt"},
        {"port_unavailable", "Port nicht verfügbar"},
        {"no_interface", "kein Interface"},
        {"meter_silent", "Gerät antwortet nicht"},
        {"transfer_failed", "Übertragung fehlerhaft"},
        {"file_error", "Dateifehler"},
        {"record_failed", "Verlauf nicht beschreibbar"},
        {"interrupted", "unterbrochen"},
        {"cancelled", "abgebrochen"},
    };
    for (const auto& [name, label] : labels)
        if (result == QLatin1String(name))
            return QString::fromUtf8(label);
    return result;
}

QString stateLabel(RecordState state)
{
    switch (state) {
    case RecordState::Incomplete:
        return QString::fromUtf8("unvollständig");
    case RecordState::Complete:
        return QStringLiteral("abgeschlossen");
    case RecordState::Interrupted:
        return QStringLiteral("unterbrochen");
    }
    return QString();
}

QString localTimeText(const QDateTime& time)
{
    if (!time.isValid())
        return QString::fromUtf8("–");
    return time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

namespace {

QString orDash(const QString& s)
{
    return s.isEmpty() ? QString::fromUtf8("–") : s;
}

} // namespace

QString recordDetailsText(const RunRecord& r)
{
    const RunIdentity& i = r.identity;
    QStringList lines;
    const auto add = [&lines](const char* name, const QString& value) {
        lines << QString::fromUtf8(name) + QStringLiteral(": ") + value;
    };
    add("Nr.", QString::number(r.id));
    add("Beginn", localTimeText(r.started));
    add("Ende", localTimeText(r.ended));
    add("Zustand", stateLabel(r.state));
    add("Ergebnis",
        r.result.isEmpty() ? QString::fromUtf8("–") : QStringLiteral("%1 (%2)").arg(resultLabel(r.result), r.result));
    add("Meldung", orDash(r.message));
    if (r.writeBroken)
        add("Schreiben", QString::fromUtf8("nicht vollständig – das Gerät hält möglicherweise unvollständige "
                                           "Parameter"));
    if (r.offsetReading || r.gainReading)
        add("Anzeigewerte", QStringLiteral("Offset %1, Verstärkung %2")
                                .arg(r.offsetReading ? QString::number(*r.offsetReading) : QString::fromUtf8("–"),
                                     r.gainReading ? QString::number(*r.gainReading) : QString::fromUtf8("–")));
    add("Gerätekennung", orDash(i.unit));
    add("Befehl", i.command);
    add("Bearbeiter", i.operatorName);
    add("Station", QStringLiteral("%1 (Prozess %2)").arg(i.station).arg(i.processId));
    add("Programmversion", i.toolVersion);
    add("Port", i.port);
    add("Gerät", orDash(i.devicePath));
    if (!i.deviceById.isEmpty())
        add("Adapter", i.deviceById);
    if (!i.adapterSerial.isEmpty())
        add("Adapter-Seriennummer", i.adapterSerial);
    add("Einstellungsdatei", orDash(i.settingsFile));
    add("Prüfsumme (SHA-256)", orDash(i.settingsSha256));
    if (i.configuration)
        add("Konfiguration", QString::fromUtf8(QJsonDocument(*i.configuration).toJson(QJsonDocument::Compact)));
    return lines.join(QLatin1Char('\n'));
}

// --- the records ---------------------------------------------------------------

void HistoryTableModel::setRecords(const QList<RunRecord>& records)
{
    beginResetModel();
    records_ = records;
    endResetModel();
}

const RunRecord* HistoryTableModel::recordAt(int row) const
{
    return row >= 0 && row < records_.size() ? &records_[row] : nullptr;
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(records_.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const
{
    const RunRecord* r = recordAt(index.row());
    if (!r)
        return {};
    if (role == Qt::TextAlignmentRole && index.column() == Number)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == Result)
        return r->message;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Number:
        return QString::number(r->id);
    case Started:
        return localTimeText(r->started);
    case Unit:
        return r->identity.unit;
    case Command:
        return r->identity.command;
    case Result:
        return resultLabel(r->result);
    case State:
        return stateLabel(r->state);
    case Station:
        return r->identity.station;
    case Operator:
        return r->identity.operatorName;
    default:
        return {};
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const names[ColumnCount] = {"Nr.",      "Beginn",  "Gerätekennung", "Befehl",
                                                   "Ergebnis", "Zustand", "Station",       "Bearbeiter"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(names[section]) : QVariant();
}

// --- the words of one record -----------------------------------------------------

void RecordWordsModel::setRecord(const RunRecord* record)
{
    beginResetModel();
    words_[Before] = record ? record->wordsBefore : std::nullopt;
    words_[Written] = record ? record->wordsWritten : std::nullopt;
    words_[ReadBack] = record ? record->wordsReadBack : std::nullopt;
    words_[After] = record ? record->wordsAfter() : std::nullopt;
    endResetModel();
}

int RecordWordsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount;
}

int RecordWordsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(ParameterWords().size());
}

QVariant RecordWordsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= RowCount)
        return {};
    const std::optional<ParameterWords>& words = words_[index.row()];
    if (!words)
        return {};
    const quint16 word = (*words)[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(word);
    case Qt::ToolTipRole:
        return QStringLiteral("Wort %1: 0x%2").arg(index.column()).arg(word, 4, 16, QLatin1Char('0'));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole: {
        const std::optional<ParameterWords>& before = words_[Before];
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
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return QString::number(section);
    static const char* const names[RowCount] = {"Vorher", "Geschrieben", "Zurückgelesen", "Nachher"};
    return section >= 0 && section < RowCount ? QString::fromUtf8(names[section]) : QVariant();
}
