/*
 * Renders run records from the history database, and records still waiting in this station's
 * outbox, as a table, CSV or JSON, writing each record as the store hands it over.
 * runHistoryCommand builds the store's filter from the options and writes the matching waiting
 * records first through HistoryOutput::addWaiting. It shrinks the limit by how many of those it
 * showed, then passes each stored record to HistoryOutput::add until the store is done or the
 * output stops holding. HistoryOutput writes its heading lazily in begin, on the first add or on
 * finish, and keeps one cached local offset per quarter hour for the record times. historyTime
 * turns --since and --until text into an instant; a Through edge is pushed past the precision
 * given.
 */
#include "cli/cli_history.h"

#include "cli/cli_options.h"
#include "cli/cli_result.h"
#include "presentation/record_texts.h"
#include "presentation/shown_text.h"
#include "production/record_outbox.h"
#include "records/record_store.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>

namespace {

// Words as decimal numbers joined by blanks, e.g. {1, 513} gives "1 513"; absent words give an
// empty cell, which stays distinct from a cell of zeros.
QString wordsText(const std::optional<ParameterWords>& words)
{
    if (!words)
        return QString();
    QStringList parts;
    for (quint16 w : *words)
        parts << QString::number(w);
    return parts.join(QLatin1Char(' '));
}

// A text cell: never a formula in a spreadsheet, quoted when it must be.
QString csvText(QString text)
{
    // The apostrophe goes in before the quoting, so "=SUM(A1)" ends up as the cell "'=SUM(A1)"
    // inside quotes.
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(QLatin1Char('\''));
    // Every text cell is quoted and each inner quote doubled: a"b becomes "a""b", so commas and
    // line breaks stay inside the cell.
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// An absent reading gives an empty cell rather than 0, so a missing value and a zero reading stay
// apart.
QString csvNumber(const std::optional<qint64>& n)
{
    return n ? QString::number(*n) : QString();
}

// Cuts a cell for the table at `width` characters, its control characters
// shown as escapes.
QString cell(const QString& text, int width)
{
    // leftJustified pads a shorter text up to `width`, so every column starts at the same place on
    // each line.
    return shownText(text, width).leftJustified(width);
}

// The offset of a local time: "+01:00".
QString offsetText(int seconds)
{
    // Works on the absolute value so that negative offsets format as well: -19800 s gives 330
    // minutes, so "-05:30". Seconds left over beyond whole minutes are dropped.
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The offset of this computer's zone at a time.
int localOffset(const QDateTime& t)
{
    // toLocalTime applies the zone's rule at that instant, so a summer record and a winter record
    // get different offsets.
    return t.toLocalTime().offsetFromUtc();
}

QString tableTime(const QDateTime& t, int offset)
{
    // The time is shifted to the same fixed offset that is appended, so the clock time shown and
    // its offset always belong together.
    return t.toOffsetFromUtc(offset).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + offsetText(offset);
}

QString isoTime(const QDateTime& t, int offset)
{
    // The same instant as tableTime gives, but with "T", milliseconds and no blank before the
    // offset.
    return t.toOffsetFromUtc(offset).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + offsetText(offset);
}

// heading is the untranslated source text; begin translates it in the "CliHistory" context. width
// counts characters.
struct Column {
    const char* heading;
    int width;
};

// The order must match the nine values that add and addWaiting pass to tableLine, because a
// value's index picks its width here.
constexpr Column TableColumns[] = {
    {QT_TRANSLATE_NOOP("CliHistory", "Nr."), 6},           {QT_TRANSLATE_NOOP("CliHistory", "Beginn"), 26},
    {QT_TRANSLATE_NOOP("CliHistory", "Zustand"), 11},      {QT_TRANSLATE_NOOP("CliHistory", "Ergebnis"), 16},
    {QT_TRANSLATE_NOOP("CliHistory", "Befehl"), 9},        {QT_TRANSLATE_NOOP("CliHistory", "Gerät"), 16},
    {QT_TRANSLATE_NOOP("CliHistory", "Station"), 14},      {QT_TRANSLATE_NOOP("CliHistory", "Bearbeiter"), 12},
    {QT_TRANSLATE_NOOP("CliHistory", "Schnittstelle"), 14}};

// A caller passing more values than there are columns would index past TableColumns; both callers
// pass exactly nine.
QString tableLine(const QStringList& values)
{
    QStringList line;
    for (int i = 0; i < values.size(); ++i)
        line << cell(values.at(i), TableColumns[i].width);
    // trimmed drops the padding after the last column, so no line ends in blanks.
    return line.join(QLatin1Char(' ')).trimmed();
}

// `started` and `ended` as isoTime gives them.
QString csvLine(const RunRecord& r, const QString& started, const QString& ended)
{
    // The cells must match the 24 names of the CSV heading in begin, in order. Times, the state
    // name and numbers are written bare; only free texts go through csvText.
    const RunIdentity& i = r.identity;
    const QStringList cells{QString::number(r.id),
                            started,
                            ended,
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
                            csvText(i.settingsSha256),
                            wordsText(r.wordsBefore),
                            wordsText(r.wordsWritten),
                            wordsText(r.wordsReadBack),
                            wordsText(r.wordsAfter()),
                            r.writeBroken ? QStringLiteral("1") : QStringLiteral("0"),
                            csvNumber(r.offsetReading),
                            csvNumber(r.gainReading)};
    return cells.join(QLatin1Char(','));
}

// The record as an element of the indented array: its lines four blanks in.
QString jsonElement(const RunRecord& r)
{
    // The message in the reader's language; the export's shape stays.
    RunRecord shown = r;
    shown.message = recordMessage(r);
    // The indented document ends in a newline; it is chopped so that add's ",\n" separator and
    // finish's "\n]" decide where the line ends.
    QString text = QString::fromUtf8(QJsonDocument(recordJson(shown)).toJson(QJsonDocument::Indented));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // The prefix indents the first line and the replacement indents every later one, so the whole
    // object sits four blanks inside the array.
    return QLatin1String("    ") + text.replace(QLatin1Char('\n'), QLatin1String("\n    "));
}

// Whether what was written so far reached the output (or its buffer).
bool outputHolds(QTextStream& out)
{
    // The stream's status catches write failures the stream itself has noticed.
    if (out.status() != QTextStream::Ok)
        return false;
    // Standard output is a file device, where a closed pipe shows as a device error; for a device
    // of any other kind only the stream's status counts.
    const auto* file = qobject_cast<const QFileDevice*>(out.device());
    return !file || file->error() == QFileDevice::NoError;
}

} // namespace

QDateTime historyTime(const QString& given, HistoryTimeEdge edge)
{
    QString text = given.trimmed();
    // Qt's ISO date parsing is only trusted as a bare day when the text is exactly ten characters,
    // so a date followed by a time goes on to the full form below.
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid() && text.size() == 10)
        return edge == HistoryTimeEdge::From ? day.startOfDay() : day.addDays(1).startOfDay();
    // The table's form: a blank before the offset.
    static const QRegularExpression blankBeforeZone(QStringLiteral(" (?=(Z|[+-]\\d\\d(:?\\d\\d)?)$)"));
    // The lookahead removes only a blank directly before a trailing zone: "2026-12-01 14:30:00
    // +01:00" becomes "2026-12-01 14:30:00+01:00".
    text.remove(blankBeforeZone);
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d[T "
                       "]\\d\\d:\\d\\d(?<seconds>:\\d\\d(?<fraction>\\.\\d{1,3})?)?(Z|[+-]\\d\\d(:?\\d\\d)?)?$"));
    // The pattern rejects everything else up front, and its named groups record how precise the
    // given time was.
    const QRegularExpressionMatch parts = form.match(text);
    if (!parts.hasMatch())
        return QDateTime();
    // A text can match the pattern and still be no real time, e.g. month 13; that comes back
    // invalid.
    const QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid() || edge == HistoryTimeEdge::From)
        return t;
    // Through moves just past the precision given: "14:30:15.5" gives 15.501, "14:30:15" gives
    // 14:30:16 and "14:30" gives 14:31.
    if (parts.hasCaptured(QStringLiteral("fraction")))
        return t.addMSecs(1);
    return t.addSecs(parts.hasCaptured(QStringLiteral("seconds")) ? 1 : 60);
}

QString historyTableTime(const QDateTime& t)
{
    return t.isValid() ? tableTime(t, localOffset(t)) : QString();
}

QString historyIsoTime(const QDateTime& t)
{
    return t.isValid() ? isoTime(t, localOffset(t)) : QString();
}

HistoryOutput::HistoryOutput(Form form, QTextStream& out) : form_(form), out_(out) {}

// Unlike historyTableTime, this goes through the cached offset, which matters when many records
// are written.
QString HistoryOutput::tableTimeOf(const QDateTime& t)
{
    return t.isValid() ? tableTime(t, offsetAt(t)) : QString();
}

QString HistoryOutput::isoTimeOf(const QDateTime& t)
{
    return t.isValid() ? isoTime(t, offsetAt(t)) : QString();
}

int HistoryOutput::offsetAt(const QDateTime& t)
{
    // Asking the system looks at its zone file every time. The records come
    // in time order, and zones change their offset at a full quarter hour:
    // the offset of the last quarter hour asked for is kept.
    constexpr qint64 QuarterMs = 15 * 60 * 1000;
    const qint64 ms = t.toMSecsSinceEpoch();
    // C++ division truncates toward zero, so one is subtracted for a negative remainder to get
    // floor division: ms = -1 falls into quarter -1, not quarter 0.
    const qint64 quarter = ms / QuarterMs - (ms % QuarterMs < 0 ? 1 : 0);
    // The offset is asked again whenever the quarter changes, so a zone change between two records
    // in different quarters is still seen.
    if (!offsetKnown_ || quarter != offsetQuarter_) {
        offset_ = localOffset(t);
        offsetQuarter_ = quarter;
        offsetKnown_ = true;
    }
    return offset_;
}

void HistoryOutput::begin()
{
    // begin runs once; started() exposes started_, which runHistoryCommand uses to decide whether
    // a JSON failure object may still go on the output.
    if (started_)
        return;
    started_ = true;
    switch (form_) {
    case Form::Table: {
        QStringList head;
        for (const Column& c : TableColumns)
            head << QCoreApplication::translate("CliHistory", c.heading);
        out_ << tableLine(head) << '\n';
        break;
    }
    case Form::Csv:
        // These 24 names must stay in step with the cells of csvLine.
        out_ << "id,started,ended,state,result,message,command,unit,station,operator,tool_version,port,device,"
                "device_by_id,adapter_serial,file,file_sha256,words_before,words_written,words_read_back,"
                "words_after,write_broken,offset_reading,gain_reading\r\n";
        break;
    case Form::Json:
        // The array opened here gets its elements separated in add and is closed by finish.
        out_ << "[\n";
        break;
    }
}

void HistoryOutput::add(const RunRecord& r)
{
    // begin comes first so the heading always precedes the first record.
    begin();
    switch (form_) {
    case Form::Table: {
        const RunIdentity& i = r.identity;
        out_ << tableLine({QString::number(r.id), tableTimeOf(r.started), recordStateName(r.state), r.result, i.command,
                           i.unit, i.station, i.operatorName, i.port})
             << '\n';
        break;
    }
    case Form::Csv:
        out_ << csvLine(r, isoTimeOf(r.started), isoTimeOf(r.ended)) << "\r\n";
        break;
    case Form::Json:
        // A separator comes before every element except the first; in JSON count_ only counts
        // records from add, because addWaiting writes nothing in that form.
        if (count_ > 0)
            out_ << ",\n";
        out_ << jsonElement(r);
        break;
    }
    // count_ feeds the table's final count, which includes the waiting rows.
    ++count_;
}

void HistoryOutput::addWaiting(const RunRecord& r)
{
    // Waiting records appear only in the table; CSV and JSON carry stored records only, and
    // runHistoryCommand says so on the error stream.
    if (form_ != Form::Table)
        return;
    begin();
    const RunIdentity& i = r.identity;
    // The number column holds the translated "waiting" word instead of an id, since the record has
    // none yet.
    out_ << tableLine({QCoreApplication::translate("CliHistory", "wartet"), tableTimeOf(r.started),
                       recordStateName(r.state), r.result, i.command, i.unit, i.station, i.operatorName, i.port})
         << '\n';
    ++count_;
}

namespace {

// Whether a record waiting in the spool is one the filter takes (as the
// history's query takes them: a name with "*" or "?" is a pattern, any
// letter case).
bool takesWaiting(const RecordStore::Filter& f, const RunRecord& r)
{
    // An empty wanted value takes everything. A name without * or ? must equal the value exactly,
    // letter case included. Otherwise the name is escaped, the escaped \* and \? are turned into
    // .* and ., and the whole value must match case-insensitively: "st-*" takes "ST-07".
    const auto matches = [](const QString& wanted, const QString& value) {
        if (wanted.isEmpty())
            return true;
        if (!wanted.contains(QLatin1Char('*')) && !wanted.contains(QLatin1Char('?')))
            return wanted == value;
        QString expression = QRegularExpression::escape(wanted);
        expression.replace(QLatin1String("\\*"), QLatin1String(".*")).replace(QLatin1String("\\?"), QLatin1String("."));
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(expression),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
        return pattern.match(value).hasMatch();
    };
    // A filter for one record number takes no waiting record, since those have no number yet.
    // --since is inclusive and --until exclusive, as historyTime's Through edge expects.
    return f.id == 0 && matches(f.unit, r.identity.unit) && matches(f.station, r.identity.station)
           && (f.result.isEmpty() || f.result == r.result) && (!f.since.isValid() || r.started >= f.since)
           && (!f.until.isValid() || r.started < f.until);
}

} // namespace

void HistoryOutput::finish()
{
    // Calling begin here makes empty output still well formed: a table heading with "0 Einträge",
    // a CSV heading alone, or "[\n]\n".
    begin();
    switch (form_) {
    case Form::Table:
        out_ << (count_ == 1 ? QCoreApplication::translate("CliHistory", "1 Eintrag\n")
                             : QCoreApplication::translate("CliHistory", "%1 Einträge\n").arg(count_));
        break;
    case Form::Csv:
        break;
    case Form::Json:
        // After elements the last one lacks its newline (jsonElement chopped it), hence the extra
        // "\n" before the bracket.
        out_ << (count_ > 0 ? "\n]\n" : "]\n");
        break;
    }
}

int runHistoryCommand(const CliOptions& options, QTextStream& out, QTextStream& err)
{
    // The failure result is prepared up front; its message is filled in only when reading fails,
    // and its outcome sets the exit code.
    CliResult failure;
    failure.command = commandName(CliCommand::History);
    failure.outcome = CliOutcome::RecordFailed;
    failure.hint = QCoreApplication::translate("CliHistory",
                                               "Bitte Verbindung und Zugang zur Datenbank prüfen (--db, QMZ4824_DB).");

    // An explicit --db wins over the configured database URL.
    const QString url = options.db.isEmpty() ? configuredDatabaseUrl() : options.db;
    QString error;
    const std::optional<DatabaseTarget> target = parseDatabaseUrl(url, &error);
    RecordStore store;
    HistoryOutput output(options.json  ? HistoryOutput::Form::Json
                         : options.csv ? HistoryOutput::Form::Csv
                                       : HistoryOutput::Form::Table,
                         out);
    bool read = false;
    // A URL that does not parse leaves target empty with error set, and a failing open also sets
    // error; both end in the failure path below.
    if (target && store.open(*target, &error)) {
        RecordStore::Filter filter;
        filter.unit = options.unit;
        filter.since = options.since;
        filter.until = options.until;
        filter.station = options.station;
        filter.result = options.result;
        filter.limit = options.limit;
        // The table shows no words and no configuration.
        filter.brief = !options.json && !options.csv;
        bool writing = true;
        // A shared history: this user's records still waiting for it go
        // first (it is forwarded to first), marked as waiting.
        std::shared_ptr<RecordOutbox> outbox;
        // Only a Postgres history has an outbox here; for any other target, or when no shared
        // outbox comes back, the waiting list stays empty.
        if (target->kind == DatabaseTarget::Kind::Postgres) {
            QString spoolError;
            outbox = RecordOutbox::shared(*target, OutboxSettings{}, &spoolError);
        }
        QList<RunRecord> waiting = outbox ? outbox->waitingRecords() : QList<RunRecord>();
        // The list is reversed before filtering, so the limit below keeps the records at the front
        // of the reversed list.
        std::reverse(waiting.begin(), waiting.end());
        qint64 waitingShown = 0;
        for (const RunRecord& r : waiting)
            if (takesWaiting(filter, r) && (filter.limit <= 0 || waitingShown < filter.limit)) {
                output.addWaiting(r);
                ++waitingShown;
            }
        // The count printed is every waiting record of this computer, not only those the filter
        // took.
        if (!waiting.isEmpty() && !options.json && !options.csv)
            err << QCoreApplication::translate("CliHistory", "%1 Datensätze dieses Rechners warten noch auf die "
                                                             "Verlaufsdatenbank.\n")
                       .arg(waiting.size());
        else if (!waiting.isEmpty())
            err << QCoreApplication::translate("CliHistory", "%1 Datensätze dieses Rechners warten noch auf die "
                                                             "Verlaufsdatenbank und sind hier nicht enthalten.\n")
                       .arg(waiting.size());
        // --limit 10 with 3 waiting rows shown leaves 7 for the store; with 10 shown it leaves 0.
        if (filter.limit > 0)
            filter.limit = std::max<int>(0, filter.limit - int(waitingShown));
        // A limit used up by waiting rows skips the store and counts as read. Without --limit,
        // options.limit is not positive, so the store is always queried.
        read = filter.limit == 0 && options.limit > 0 ? true
                                                      : store.forEachRecord(
                                                          filter,
                                                          [&](const RunRecord& r) {
                                                              output.add(r);
                                                              // A reader that has gone (a closed pipe) ends the
                                                              // reading; finishOutput reports it.
                                                              writing = outputHolds(out);
                                                              return writing;
                                                          },
                                                          &error);
        // finish runs only after a complete read into output that still holds, so a closed pipe
        // leaves the output unterminated.
        if (read && writing)
            output.finish();
    }
    if (!read) {
        failure.message = error;
        // Records already written stay as they are: the output ends short.
        if (options.json && !output.started())
            out << QString::fromUtf8(QJsonDocument(resultJson(failure)).toJson(QJsonDocument::Indented));
        out.flush();
        err << errorText(failure);
        err.flush();
        return exitCode(failure);
    }
    out.flush();
    // A failed write still returns 0 here; the caller's check of the output reports it.
    return 0;
}
