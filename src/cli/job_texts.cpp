#include "cli/job_texts.h"

#include "presentation/job_texts.h"
#include "presentation/port_failure_text.h"
#include "presentation/wizard_presenter.h"
#include "production/words_backup.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(CliSession)
};

ProgrammingTask taskOf(const QString& name)
{
    if (name == QLatin1String("calibrate"))
        return ProgrammingTask::Calibrate;
    if (name == QLatin1String("parametrize"))
        return ProgrammingTask::Parametrize;
    if (name == QLatin1String("restore"))
        return ProgrammingTask::Restore;
    return ProgrammingTask::ReadOnly;
}

// What to do about a failed transfer in the run's report.
QString transferHint(const RecordFact& cause, const QString& port)
{
    const QJsonArray& a = cause.args;
    if (cause.code == QLatin1String(RecordFacts::NoInterface))
        return Texts::tr("Bitte prüfen, ob das Programmierinterface an %1 angeschlossen ist und Strom hat "
                         "(richtige Schnittstelle?); dann den Befehl wiederholen.")
            .arg(port);
    if (cause.code == QLatin1String(RecordFacts::MeterSilent))
        return Texts::tr("Das Interface antwortet, das Messgerät nicht: bitte das Messgerät richtig in das "
                         "Interface stecken und den Befehl wiederholen.");
    const bool broken = a.at(4).toBool();
    const bool flooded = a.at(5).toBool();
    QString hint = Texts::tr("Bitte Kabel und Stecker prüfen und den Befehl wiederholen.");
    if (flooded)
        hint = Texts::tr("Bitte prüfen, ob an %1 wirklich das Programmierinterface angeschlossen ist und "
                         "nicht ein anderes Gerät, das von sich aus sendet, und ob Kabel und Adapter "
                         "unbeschädigt sind; dann den Befehl wiederholen.")
                   .arg(port);
    if (broken) {
        const QString brokenHint = Texts::tr("Das Gerät hält möglicherweise unvollständige Parameter. Die Wörter "
                                             "vor dem Schreiben stehen in der Ausgabe (words) und im Protokoll "
                                             "(--log); bitte Verbindung prüfen und den Befehl wiederholen.");
        // A flooded write keeps the cause's advice after it.
        hint = flooded ? brokenHint + QLatin1Char(' ') + hint : brokenHint;
    }
    return hint;
}

// What to do about the cause, before an undone calibration adds to it.
QString causeHint(const JobVerdict& v, const CliOptions& o)
{
    const RecordFact& c = v.cause;
    const QString code = c.code;
    const auto text = [&c](int i) { return c.args.at(i).toString(); };
    const auto is = [&code](const char* name) { return code == QLatin1String(name); };
    if (is(JobFacts::HistoryUnreachable))
        return Texts::tr("Das Gerät wurde nicht angefasst. Bitte Verbindung und Zugang zur Datenbank prüfen "
                         "(--db, QMZ4824_DB) oder ausdrücklich ohne Eintrag laufen lassen (--no-record).");
    if (is(JobFacts::SpoolTooOld))
        return Texts::tr("Das Gerät wurde nicht angefasst. Sobald die Datenbank erreichbar ist, werden die "
                         "wartenden Datensätze nachgetragen und es geht weiter (--spool-max, --offline).");
    if (is(JobFacts::RecordNotOpened))
        return Texts::tr("Das Gerät wurde nicht angefasst. Bitte Datenbank prüfen oder ausdrücklich ohne "
                         "Eintrag laufen lassen (--no-record).");
    if (is(RecordFacts::WordsNotNoted))
        return Texts::tr("Das Gerät wurde nicht verändert: die Wörter vorher konnten nicht "
                         "eingetragen werden. Bitte Datenbank prüfen oder ausdrücklich ohne Eintrag "
                         "laufen lassen (--no-record).");
    if (is(JobFacts::RecordNotCompleted))
        return Texts::tr("Der Eintrag %1 im Verlauf bleibt unvollständig; die Wörter vorher und "
                         "nachher stehen in dieser Ausgabe (--json): bitte aufbewahren.")
            .arg(c.args.at(1).toInteger());
    if (is(JobFacts::TraceNotOpened))
        return Texts::tr("Bitte einen beschreibbaren Pfad für --trace angeben.");
    if (is(JobFacts::RestoreRecordUnreadable) || is(JobFacts::RestoreRecordWithoutWords))
        return Texts::tr("„qmz4824 history“ zeigt die Einträge mit ihren Nummern; das Gerät wurde nicht "
                         "verändert.");
    if (is(JobFacts::RestoreOtherUnit))
        return Texts::tr("Das Gerät wurde nicht verändert. Ist es wirklich %1, schreibt „qmz4824 restore --port %2 "
                         "--record %3 --unit %1 --force“ die Wörter trotzdem, mit den Kalibrierwörtern des Eintrags.")
            .arg(c.args.at(2).toString(), o.port)
            .arg(c.args.at(0).toInteger());
    if (is(JobFacts::RestoreWordsUnreadable))
        return Texts::tr("Bitte eine Sicherung von „qmz4824 read --words-out“ oder ein Protokoll von --log "
                         "angeben; das Gerät wurde nicht verändert.");
    if (is(JobFacts::SettingsUnreadable))
        return Texts::tr("Bitte Pfad und Leserecht der Einstellungsdatei prüfen.");
    if (is(JobFacts::SettingsNotProgrammable) || is(RecordFacts::ConversionFailed))
        return fileHint();
    if (is(JobFacts::PortLeadsNowhere))
        return Texts::tr("Bitte COM1, COM2, einen Gerätepfad oder sim angeben.");
    if (is(RecordFacts::PortUnavailable)) {
        // The port could not be used: the cause with its remedy, when the
        // port knows it.
        QString hint = v.portFailure ? portFailureLine(*v.portFailure) : QString();
        if (hint.isEmpty())
            hint = Texts::tr("Bitte prüfen, ob %1 vorhanden ist, nicht von einem anderen Programm belegt "
                             "wird und Lese- und Schreibrecht besteht; dann den Befehl wiederholen.")
                       .arg(text(0));
        return hint;
    }
    if (is(RecordFacts::NoInterface) || is(RecordFacts::MeterSilent) || is(RecordFacts::TransferFailed))
        return transferHint(c, v.portName);
    if (is(JobFacts::VerifyDiffers))
        return Texts::tr("„qmz4824 write %1 --port %2“ programmiert die Datei.").arg(o.file, o.port);
    if (is(JobFacts::WordsBackupFailed))
        return Texts::tr("Bitte einen beschreibbaren Pfad für --words-out angeben.");
    if (is(JobFacts::SimulatedWordsNotKept))
        return Texts::tr("Unter dem Namen darf nur die Datei des Messgeräts stehen (keine Verknüpfung, kein FIFO, "
                         "kein Gerät), und ihr Ordner muss beschreibbar sein; dann den Befehl wiederholen.");
    if (is(JobFacts::SettingsNotWritten))
        return Texts::tr("Bitte einen beschreibbaren Pfad für --out angeben.");
    if (is(RecordFacts::ReadBackDiffers))
        return Texts::tr("Das Gerät hat die Parameter nicht übernommen: bitte %1 wiederholen; bleibt der "
                         "Unterschied, ist das Gerät auszusortieren.")
            .arg(commandName(o.command));
    if (is(RecordFacts::Interrupted) || is(JobFacts::InterruptedAtOnce))
        return c.args.at(2).toBool() ? restoreHint(o) : Texts::tr("Den Befehl wiederholen.");
    if (is(JobFacts::CalibrationInterrupted))
        return Texts::tr("Bitte calibrate wiederholen.");
    if (is(JobFacts::ReadingRefused))
        return Texts::tr("Bitte calibrate wiederholen und den Anzeigewert so angeben, wie das Messgerät ihn zeigt.");
    // The command line's own causes (calibration readings, the report)
    // carry their sentences.
    if (is(RecordFacts::Text) && c.args.size() > 1)
        return text(1);
    return {};
}

// The cause alone, before an undone calibration adds to it: the sentences
// the window says too (presentation/job_texts.h), and the command line's own.
JobTexts causeTexts(const JobVerdict& v, const CliOptions& o)
{
    const RecordFact& c = v.cause;
    const auto is = [&c](const char* name) { return c.code == QLatin1String(name); };
    JobTexts t{jobCauseText(c, v.differences.size()), causeHint(v, o)};
    if (is(JobFacts::VerifyDiffers))
        t.message = Texts::tr("Gerät und %1 unterscheiden sich in %2 von 16 Wörtern")
                        .arg(c.args.at(0).toString())
                        .arg(c.args.at(1).toInt());
    else if (is(JobFacts::VerifyMatches))
        t.message = Texts::tr("Gerät und %1 stimmen überein").arg(c.args.at(0).toString());
    else if (is(RecordFacts::RunSucceeded))
        t.message = WizardPresenter::successLine(taskOf(c.args.at(0).toString()));
    return t;
}

} // namespace

QString fileHint()
{
    return Texts::tr("Bitte die Datei im Programmfenster laden, die genannte Angabe korrigieren und speichern; "
                     "das Gerät wurde nicht verändert.");
}

QString restoreHint(const CliOptions& o)
{
    const QString log = o.log.isEmpty() ? Texts::tr("PROTOKOLL") : o.log;
    return Texts::tr("Die Wörter von vorher stehen in der Ausgabe (words)%1; „qmz4824 restore --port %2 "
                     "--from-log %3“ schreibt sie zurück.")
        .arg(o.log.isEmpty() ? QString() : Texts::tr(" und im Protokoll %1").arg(o.log), o.port, log);
}

QString forcedRestoreLine(const RecordFact& note)
{
    return Texts::tr("Warnung: %1; sie werden trotzdem geschrieben (--force)").arg(restoreOtherUnitText(note));
}

QStringList jobNoteLines(const RecordFact& n)
{
    const QString code = n.code;
    const auto text = [&n](int i) { return n.args.at(i).toString(); };
    const auto is = [&code](const char* name) { return code == QLatin1String(name); };
    if (is(JobFacts::Reply)) {
        QStringList lines;
        for (const QJsonValue& line : n.args)
            lines << line.toString();
        return lines;
    }
    if (is(JobFacts::RecordOpened))
        return {Texts::tr("Eintrag %1 im Verlauf %2").arg(n.args.at(0).toInteger()).arg(text(1))};
    if (is(JobFacts::RecordSpooled))
        return {Texts::tr("Eintrag vorgemerkt (Verlaufsdatenbank %1): %2")
                    .arg(text(0),
                         historyStatusText(
                             {.spooled = true, .reachable = false, .waiting = n.args.at(1).toInt(), .oldest = {}}))};
    if (is(JobFacts::PortIs))
        return {Texts::tr("%1 ist %2").arg(text(0), text(1))};
    if (is(JobFacts::PseudoTerminal))
        return {Texts::tr("%1 ist ein Pseudo-Terminal: DTR und RTS werden nicht geschaltet").arg(text(0))};
    if (is(JobFacts::Reading))
        return {WizardPresenter::readLine(text(0))};
    if (is(JobFacts::Writing))
        return {WizardPresenter::writeLine(text(0))};
    if (is(JobFacts::RestoreFromRecord))
        return {Texts::tr("Wörter vorher aus Eintrag %1 (%2, %3, Gerät %4)")
                    .arg(n.args.at(0).toInteger())
                    .arg(text(1), text(2), text(3).isEmpty() ? QStringLiteral("–") : text(3))};
    if (is(JobFacts::RestoreOtherUnitForced))
        return {forcedRestoreLine(n)};
    if (is(JobFacts::SettingsDiffer)) {
        const int count = n.args.at(0).toInt();
        return {count == 1 ? Texts::tr("1 Einstellung unterschiedlich")
                           : Texts::tr("%1 Einstellungen unterschiedlich").arg(count)};
    }
    if (is(JobFacts::WordsToStdout))
        return {Texts::tr("Wörter auf die Standardausgabe geschrieben")};
    if (is(JobFacts::WordsSaved))
        return {Texts::tr("Wörter gesichert in %1").arg(text(0))};
    if (is(JobFacts::SettingsToStdout))
        return {Texts::tr("Einstellung auf die Standardausgabe geschrieben")};
    if (is(JobFacts::SettingsSaved))
        return {Texts::tr("Einstellung gespeichert in %1").arg(text(0))};
    if (is(RecordFacts::RunSucceeded))
        return {WizardPresenter::successLine(taskOf(text(0)))};
    if (is(JobFacts::ReadBackSame))
        return {Texts::tr("Zurückgelesen: alle 16 Wörter wie geschrieben")};
    if (is(JobFacts::Stopping))
        return {Texts::tr("%1: der Lauf wird an der nächsten sicheren Stelle angehalten")
                    .arg(signalName(n.args.at(0).toInt()))};
    if (is(JobFacts::Undoing))
        return {Texts::tr("Kalibrierung abgebrochen: die Wörter von vorher werden zurückgeschrieben")};
    if (is(JobFacts::Undone))
        return {Texts::tr("Wörter von vorher zurückgeschrieben und zurückgelesen: alle 16 Wörter "
                          "wie vorher")};
    return {};
}

JobTexts jobVerdictTexts(const JobVerdict& v, const CliOptions& o)
{
    JobTexts t = causeTexts(v, o);
    switch (v.undo) {
    case JobVerdict::Undo::None:
        break;
    case JobVerdict::Undo::Restored:
        t.hint += Texts::tr(" Das Gerät hält wieder seine Wörter von vorher (zurückgeschrieben "
                            "und geprüft).");
        break;
    case JobVerdict::Undo::Failed:
        t.message += Texts::tr("; das Zurückschreiben der Wörter von vorher ist fehlgeschlagen");
        t.hint = Texts::tr("Das Gerät hält möglicherweise die Initialisierungswerte der Kalibrierung. ")
                 + restoreHint(o);
        break;
    }
    return t;
}
