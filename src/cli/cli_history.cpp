#include "cli/cli_history.h"

#include "cli/cli_options.h"
#include "cli/cli_result.h"
#include "presentation/record_texts.h"
#include "records/record_store.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {

QString wordsText(const std::optional<ParameterWords>& words)
{
    if (!words)
        return QString();
    QStringList parts;
    for (quint16 w : *words)
        parts << QString::number(w);
    return parts.join(QLatin1Char(' '));
}

QString localTime(const QDateTime& t)
{
    return t.isValid() ? t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// A text cell: never a formula in a spreadsheet, quoted when it must be.
QString csvText(QString text)
{
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(QLatin1Char('\''));
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString csvNumber(const std::optional<qint64>& n)
{
    return n ? QString::number(*n) : QString();
}

// Cuts a cell for the table at `width` characters.
QString cell(const QString& text, int width)
{
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (t.size() > width)
        t = t.left(width - 1) + QString::fromUtf8("…");
    return t.leftJustified(width);
}

} // namespace

QString historyTable(const QList<RunRecord>& records)
{
    struct Column {
        const char* heading;
        int width;
    };
    const Column columns[] = {
        {QT_TRANSLATE_NOOP("CliHistory", "Nr."), 6},           {QT_TRANSLATE_NOOP("CliHistory", "Beginn"), 19},
        {QT_TRANSLATE_NOOP("CliHistory", "Zustand"), 11},      {QT_TRANSLATE_NOOP("CliHistory", "Ergebnis"), 16},
        {QT_TRANSLATE_NOOP("CliHistory", "Befehl"), 9},        {QT_TRANSLATE_NOOP("CliHistory", "Gerät"), 16},
        {QT_TRANSLATE_NOOP("CliHistory", "Station"), 14},      {QT_TRANSLATE_NOOP("CliHistory", "Bearbeiter"), 12},
        {QT_TRANSLATE_NOOP("CliHistory", "Schnittstelle"), 14}};
    QString out;
    QTextStream s(&out);
    QStringList head;
    for (const Column& c : columns)
        head << cell(QCoreApplication::translate("CliHistory", c.heading), c.width);
    s << head.join(QLatin1Char(' ')).trimmed() << '\n';
    for (const RunRecord& r : records) {
        const QStringList values{
            QString::number(r.id), localTime(r.started), recordStateName(r.state), r.result,       r.identity.command,
            r.identity.unit,       r.identity.station,   r.identity.operatorName,  r.identity.port};
        QStringList line;
        for (int i = 0; i < values.size(); ++i)
            line << cell(values.at(i), columns[i].width);
        s << line.join(QLatin1Char(' ')).trimmed() << '\n';
    }
    s << (records.size() == 1 ? QCoreApplication::translate("CliHistory", "1 Eintrag\n")
                              : QCoreApplication::translate("CliHistory", "%1 Einträge\n").arg(records.size()));
    return out;
}

QString historyCsv(const QList<RunRecord>& records)
{
    QString out;
    QTextStream s(&out);
    s << "id,started,ended,state,result,message,command,unit,station,operator,tool_version,port,device,"
         "device_by_id,adapter_serial,file,file_sha256,words_before,words_written,words_read_back,words_after,"
         "write_broken,offset_reading,gain_reading\r\n";
    for (const RunRecord& r : records) {
        const RunIdentity& i = r.identity;
        const QStringList cells{QString::number(r.id),
                                r.started.isValid() ? r.started.toString(Qt::ISODateWithMs) : QString(),
                                r.ended.isValid() ? r.ended.toString(Qt::ISODateWithMs) : QString(),
                                recordStateName(r.state),
                                csvText(r.result),
                                csvText(recordMessage(r)),
                                csvText(i.command),
                                csvText(i.unit),
                                csvText(i.station),
                                csvText(i.operatorName),
                                csvText(i.toolVersion),
                                csvText(i.port),
                                csvText(i.devicePath),
                                csvText(i.deviceById),
                                csvText(i.adapterSerial),
                                csvText(i.settingsFile),
                                i.settingsSha256,
                                wordsText(r.wordsBefore),
                                wordsText(r.wordsWritten),
                                wordsText(r.wordsReadBack),
                                wordsText(r.wordsAfter()),
                                r.writeBroken ? QStringLiteral("1") : QStringLiteral("0"),
                                csvNumber(r.offsetReading),
                                csvNumber(r.gainReading)};
        s << cells.join(QLatin1Char(',')) << "\r\n";
    }
    return out;
}

int runHistoryCommand(const CliOptions& options, QTextStream& out, QTextStream& err)
{
    CliResult failure;
    failure.command = commandName(CliCommand::History);
    failure.outcome = CliOutcome::RecordFailed;
    failure.hint = QCoreApplication::translate("CliHistory",
                                               "Bitte Verbindung und Zugang zur Datenbank prüfen (--db, QMZ4824_DB).");

    const QString url = options.db.isEmpty() ? configuredDatabaseUrl() : options.db;
    QString error;
    const std::optional<DatabaseTarget> target = parseDatabaseUrl(url, &error);
    RecordStore store;
    std::optional<QList<RunRecord>> records;
    if (target && store.open(*target, &error)) {
        RecordStore::Filter filter;
        filter.unit = options.unit;
        filter.since = options.since;
        filter.station = options.station;
        filter.result = options.result;
        filter.limit = options.limit;
        records = store.records(filter, &error);
    }
    if (!records) {
        failure.message = error;
        if (options.json)
            out << QString::fromUtf8(QJsonDocument(resultJson(failure)).toJson(QJsonDocument::Indented));
        out.flush();
        err << errorText(failure);
        err.flush();
        return exitCode(failure);
    }
    if (options.json) {
        QJsonArray a;
        for (const RunRecord& r : *records) {
            // The message in the reader's language; the export's shape stays.
            RunRecord shown = r;
            shown.message = recordMessage(r);
            a.append(recordJson(shown));
        }
        out << QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Indented));
    } else if (options.csv) {
        out << historyCsv(*records);
    } else {
        out << historyTable(*records);
    }
    out.flush();
    return 0;
}
