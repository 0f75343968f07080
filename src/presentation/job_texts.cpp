/*
 * Turns a unit job's coded facts (a code plus a JSON array of arguments) into German sentences,
 * and words the state of the shared history's outbox. jobCauseText dispatches on the code. Some
 * causes already carry their sentence as the first argument and pass it through. Others fill a
 * translated pattern from positional arguments, and transfer failures and restores from another
 * unit go through helpers. Refused readings are worded by the wizard presenter. Every translation
 * goes through the CliSession context, by way of a local tag type.
 */
#include "presentation/job_texts.h"

#include "platform/files.h"
#include "presentation/wizard_presenter.h"
#include "production/unit_job.h"
#include "production/words_backup.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QLocale>

namespace {

// The command line said these first: its context keeps their translations.
struct Texts {
    // Gives Texts a static tr bound to the CliSession context, so these strings find that
    // context's translations.
    Q_DECLARE_TR_FUNCTIONS(CliSession)
};

// Any other value, including a missing one, reads as "beim Lesen".
QString transferContext(const QString& transfer)
{
    if (transfer == QLatin1String("write"))
        return Texts::tr("beim Schreiben");
    if (transfer == QLatin1String("read_back"))
        return Texts::tr("beim Zurücklesen nach dem Schreiben");
    return Texts::tr("beim Lesen");
}

// Words the state the device was left in; an unknown or empty code falls back to "not changed".
QString holdsText(const QString& holds)
{
    if (holds == QLatin1String("write_cut"))
        return Texts::tr("das Schreiben wurde unterbrochen, das Gerät hält möglicherweise unvollständige Parameter");
    if (holds == QLatin1String("undo_cut"))
        return Texts::tr("das Zurückschreiben der Wörter von vorher wurde unterbrochen");
    if (holds == QLatin1String("written"))
        return Texts::tr("das Gerät hält die geschriebenen Wörter (written)");
    if (holds == QLatin1String("write_disturbed"))
        return Texts::tr("das Schreiben war gestört, das Gerät hält möglicherweise unvollständige Parameter");
    if (holds == QLatin1String("written_read_back"))
        return Texts::tr("das Gerät hält die geschriebenen Wörter (zurückgelesen)");
    if (holds == QLatin1String("written_unread"))
        return Texts::tr("das Gerät hält die geschriebenen Wörter (written), nicht zurückgelesen");
    return Texts::tr("das Gerät wurde nicht verändert");
}

// A failed transfer in the run's report.
QString transferText(const RecordFact& cause)
{
    // Arguments: [0] the line, [1] the transfer kind, [2] bytes received, [3] bytes expected, [4]
    // broke off while writing, [5] flooded. A missing entry reads as undefined, so as empty, 0 or
    // false.
    const QJsonArray& a = cause.args;
    const QString line = a.at(0).toString();
    const QString context = transferContext(a.at(1).toString());
    // These two causes carry no byte counts, only the line and its context.
    if (cause.code == QLatin1String(RecordFacts::NoInterface) || cause.code == QLatin1String(RecordFacts::MeterSilent))
        return QStringLiteral("%1 (%2)").arg(line, context);
    const qint64 received = a.at(2).toInteger();
    const qint64 expected = a.at(3).toInteger();
    // A flooded transfer was ended before the line fell silent (TransferCycle's bounds).
    QString message =
        a.at(5).toBool()
            ? Texts::tr("%1 (%2: %3 Bytes empfangen, %4 erwartet)").arg(line, context).arg(received).arg(expected)
            : Texts::tr("%1 (%2: %3 von %4 Bytes empfangen)").arg(line, context).arg(received).arg(expected);
    // The prefix is added to whichever of the two forms was chosen.
    if (a.at(4).toBool())
        message = Texts::tr("Übertragung beim Schreiben abgebrochen: ") + message;
    return message;
}

} // namespace

QString restoreOtherUnitText(const RecordFact& c)
{
    // Arguments: [record number, the record's unit, the unit here].
    const qint64 record = c.args.at(0).toInteger();
    const QString recordUnit = c.args.at(1).toString();
    const QString unit = c.args.at(2).toString();
    // An empty record unit means the record names no device, so the sentence warns that the words
    // may belong to some other device.
    if (recordUnit.isEmpty())
        return Texts::tr("Eintrag %1 nennt kein Gerät, das Gerät hier ist %2: seine Wörter vorher können mit ihren "
                         "Kalibrierwörtern (0, 2, 8) einem anderen Gerät gehören")
            .arg(record)
            .arg(unit);
    return Texts::tr("Eintrag %1 gehört zu Gerät %2, das Gerät hier ist %3: seine Wörter vorher tragen die "
                     "Kalibrierwörter (0, 2, 8) von %2")
        .arg(record)
        .arg(recordUnit, unit);
}

QString jobCauseText(const RecordFact& c, qsizetype differences)
{
    const QString code = c.code;
    // text(i) reads argument i as a string; a missing one gives an empty string.
    const auto text = [&c](int i) { return c.args.at(i).toString(); };
    const auto is = [&code](const char* name) { return code == QLatin1String(name); };
    // Each of these codes carries its finished sentence in its first argument.
    if (is(JobFacts::HistoryUnreachable) || is(JobFacts::RecordNotOpened) || is(RecordFacts::WordsNotNoted)
        || is(JobFacts::RecordNotCompleted) || is(JobFacts::TraceNotOpened) || is(JobFacts::RestoreRecordUnreadable)
        || is(JobFacts::RestoreWordsUnreadable) || is(JobFacts::SettingsUnreadable) || is(RecordFacts::ConversionFailed)
        || is(JobFacts::ReadSucceeded) || is(JobFacts::WordsBackupFailed) || is(JobFacts::SettingsNotWritten)
        || is(RecordFacts::Text))
        return text(0);
    if (is(JobFacts::SpoolTooOld))
        return Texts::tr("Verlaufsdatenbank %1 länger als %2 h nicht erreichbar – %3 Datensätze warten; kein "
                         "weiteres Gerät wird programmiert")
            .arg(text(0), QLocale().toString(c.args.at(2).toDouble(), 'g', 4))
            .arg(c.args.at(1).toInt());
    if (is(JobFacts::RestoreRecordWithoutWords))
        return Texts::tr("Eintrag %1 des Verlaufs enthält keine Wörter vorher (der Lauf endete vor dem "
                         "Lesen)")
            .arg(c.args.at(0).toInteger());
    if (is(JobFacts::RestoreOtherUnit))
        return restoreOtherUnitText(c);
    if (is(JobFacts::SimulatedWordsNotKept))
        return Texts::tr("Das simulierte Messgerät kann seine Wörter nicht behalten (%1: %2); es gilt als nicht "
                         "programmiert")
            .arg(displayFileName(text(0)), text(1));
    if (is(JobFacts::SettingsNotProgrammable))
        return Texts::tr("%1 ist nicht programmierbar: %2").arg(text(0), text(1));
    if (is(JobFacts::UnitHeld))
        return Texts::tr("Das Gerät wartet auf seine Seriennummer");
    if (is(JobFacts::UnitPassedBefore))
        return Texts::tr("%1 hat bereits bestanden (%2 Versuche); es wird nicht erneut programmiert")
            .arg(text(0))
            .arg(c.args.at(1).toInt());
    if (is(JobFacts::SerialNotGiven))
        return Texts::tr("Keine Seriennummer für das Gerät: %1").arg(text(0));
    if (is(JobFacts::PortLeadsNowhere))
        return Texts::tr("%1 führt zu keinem Gerät").arg(text(0));
    if (is(RecordFacts::PortUnavailable)) {
        // Held by another instance: say by whom.
        const QJsonObject failure = c.args.at(1).toObject();
        const qint64 holder = failure.value(QLatin1String("holder_pid")).toInteger();
        if (failure.value(QLatin1String("kind")).toInt() == int(PortFailure::Kind::Busy) && holder > 0)
            return Texts::tr("%1 belegt von %2 (PID %3)")
                .arg(text(0), failure.value(QLatin1String("holder_name")).toString())
                .arg(holder);
        return Texts::tr("%1 kann nicht geöffnet werden (eventuell bereits belegt)").arg(text(0));
    }
    if (is(RecordFacts::NoInterface) || is(RecordFacts::MeterSilent) || is(RecordFacts::TransferFailed))
        return transferText(c);
    if (is(RecordFacts::ReadBackDiffers)) {
        // Counts the listed word numbers: "1, 3, 5" gives 3. Empty parts are skipped, so an empty
        // list gives 0.
        if (differences < 0) // the words' numbers: "1, 3, 5"
            differences = text(0).split(QLatin1Char(','), Qt::SkipEmptyParts).size();
        return Texts::tr("Das Zurücklesen zeigt %1 von 16 Wörtern anders als geschrieben").arg(differences);
    }
    // Arguments: [signal number, the holds code], the latter worded by holdsText.
    if (is(RecordFacts::Interrupted))
        return Texts::tr("Abgebrochen durch %1; %2").arg(signalName(c.args.at(0).toInt()), holdsText(text(1)));
    if (is(JobFacts::InterruptedAtOnce))
        return Texts::tr("Sofort abgebrochen durch ein zweites Signal (%1); %2")
            .arg(signalName(c.args.at(0).toInt()), holdsText(text(1)));
    if (is(JobFacts::CalibrationInterrupted))
        return Texts::tr("Kalibrierung durch %1 abgebrochen").arg(signalName(c.args.at(0).toInt()));
    // The last resort; anything it does not recognise yields empty, which is how the causes the
    // client words itself come out.
    if (const std::optional<ReadingRefusal> refusal = readingRefusalOf(c))
        return WizardPresenter::refusedReadingLine(*refusal);
    return QString();
}

QString historyStatusText(const OutboxStatus& status)
{
    // Nothing to say when nothing is spooled, or when the history is reached and nothing waits.
    if (!status.spooled || (status.reachable && status.waiting == 0))
        return QString();
    // Example: unreachable with 12 waiting gives "nicht erreichbar – 12 Datensätze warten";
    // exactly 1 takes the singular sentence.
    if (!status.reachable)
        return status.waiting == 1
                   ? Texts::tr("Verlaufsdatenbank nicht erreichbar – 1 Datensatz wartet")
                   : Texts::tr("Verlaufsdatenbank nicht erreichbar – %1 Datensätze warten").arg(status.waiting);
    return status.waiting == 1
               ? Texts::tr("Verlaufsdatenbank erreichbar – 1 Datensatz wird nachgetragen")
               : Texts::tr("Verlaufsdatenbank erreichbar – %1 Datensätze werden nachgetragen").arg(status.waiting);
}
