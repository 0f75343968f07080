#include "cli/job_texts.h"

#include "presentation/port_failure_text.h"
#include "presentation/wizard_presenter.h"
#include "production/words_backup.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace {

QString tr(const char* source)
{
    return QCoreApplication::translate("CliSession", source);
}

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

QString transferContext(const QString& transfer)
{
    if (transfer == QLatin1String("write"))
        return tr("beim Schreiben");
    if (transfer == QLatin1String("read_back"))
        return tr("beim Zurücklesen nach dem Schreiben");
    return tr("beim Lesen");
}

QString holdsText(const QString& holds)
{
    if (holds == QLatin1String("write_cut"))
        return tr("das Schreiben wurde unterbrochen, das Gerät hält möglicherweise unvollständige Parameter");
    if (holds == QLatin1String("undo_cut"))
        return tr("das Zurückschreiben der Wörter von vorher wurde unterbrochen");
    if (holds == QLatin1String("written"))
        return tr("das Gerät hält die geschriebenen Wörter (written)");
    if (holds == QLatin1String("write_disturbed"))
        return tr("das Schreiben war gestört, das Gerät hält möglicherweise unvollständige Parameter");
    if (holds == QLatin1String("written_read_back"))
        return tr("das Gerät hält die geschriebenen Wörter (zurückgelesen)");
    if (holds == QLatin1String("written_unread"))
        return tr("das Gerät hält die geschriebenen Wörter (written), nicht zurückgelesen");
    return tr("das Gerät wurde nicht verändert");
}

// A failed transfer in the run's report.
JobTexts transferTexts(const RecordFact& cause, const QString& port)
{
    const QJsonArray& a = cause.args;
    const QString line = a.at(0).toString();
    const QString context = transferContext(a.at(1).toString());
    if (cause.code == QLatin1String(RecordFacts::NoInterface))
        return {QStringLiteral("%1 (%2)").arg(line, context),
                tr("Bitte prüfen, ob das Programmierinterface an %1 angeschlossen ist und Strom hat "
                   "(richtige Schnittstelle?); dann den Befehl wiederholen.")
                    .arg(port)};
    if (cause.code == QLatin1String(RecordFacts::MeterSilent))
        return {QStringLiteral("%1 (%2)").arg(line, context),
                tr("Das Interface antwortet, das Messgerät nicht: bitte das Messgerät richtig in das "
                   "Interface stecken und den Befehl wiederholen.")};
    const qint64 received = a.at(2).toInteger();
    const qint64 expected = a.at(3).toInteger();
    const bool broken = a.at(4).toBool();
    const bool flooded = a.at(5).toBool();
    JobTexts t{tr("%1 (%2: %3 von %4 Bytes empfangen)").arg(line, context).arg(received).arg(expected),
               tr("Bitte Kabel und Stecker prüfen und den Befehl wiederholen.")};
    if (flooded) {
        // The transfer was ended before the line fell silent (TransferCycle's bounds).
        t.message = tr("%1 (%2: %3 Bytes empfangen, %4 erwartet)").arg(line, context).arg(received).arg(expected);
        t.hint = tr("Bitte prüfen, ob an %1 wirklich das Programmierinterface angeschlossen ist und "
                    "nicht ein anderes Gerät, das von sich aus sendet, und ob Kabel und Adapter "
                    "unbeschädigt sind; dann den Befehl wiederholen.")
                     .arg(port);
    }
    if (broken) {
        t.message = tr("Übertragung beim Schreiben abgebrochen: ") + t.message;
        const QString brokenHint = tr("Das Gerät hält möglicherweise unvollständige Parameter. Die Wörter "
                                      "vor dem Schreiben stehen in der Ausgabe (words) und im Protokoll "
                                      "(--log); bitte Verbindung prüfen und den Befehl wiederholen.");
        // A flooded write keeps the cause's advice after it.
        t.hint = flooded ? brokenHint + QLatin1Char(' ') + t.hint : brokenHint;
    }
    return t;
}

// The cause alone, before an undone calibration adds to it.
JobTexts causeTexts(const JobVerdict& v, const CliOptions& o)
{
    const RecordFact& c = v.cause;
    const QString code = c.code;
    const auto text = [&c](int i) { return c.args.at(i).toString(); };
    const auto is = [&code](const char* name) { return code == QLatin1String(name); };
    const QString port = v.portName;
    if (is(JobFacts::HistoryUnreachable))
        return {text(0), tr("Das Gerät wurde nicht angefasst. Bitte Verbindung und Zugang zur Datenbank prüfen "
                            "(--db, QMZ4824_DB) oder ausdrücklich ohne Eintrag laufen lassen (--no-record).")};
    if (is(JobFacts::RecordNotOpened))
        return {text(0), tr("Das Gerät wurde nicht angefasst. Bitte Datenbank prüfen oder ausdrücklich ohne "
                            "Eintrag laufen lassen (--no-record).")};
    if (is(RecordFacts::WordsNotNoted))
        return {text(0), tr("Das Gerät wurde nicht verändert: die Wörter vorher konnten nicht "
                            "eingetragen werden. Bitte Datenbank prüfen oder ausdrücklich ohne Eintrag "
                            "laufen lassen (--no-record).")};
    if (is(JobFacts::RecordNotCompleted))
        return {text(0), tr("Der Eintrag %1 im Verlauf bleibt unvollständig; die Wörter vorher und "
                            "nachher stehen in dieser Ausgabe (--json): bitte aufbewahren.")
                             .arg(c.args.at(1).toInteger())};
    if (is(JobFacts::TraceNotOpened))
        return {text(0), tr("Bitte einen beschreibbaren Pfad für --trace angeben.")};
    if (is(JobFacts::RestoreRecordUnreadable) || is(JobFacts::RestoreRecordWithoutWords)) {
        const QString message = is(JobFacts::RestoreRecordUnreadable)
                                    ? text(0)
                                    : tr("Eintrag %1 des Verlaufs enthält keine Wörter vorher (der Lauf endete vor dem "
                                         "Lesen)")
                                          .arg(c.args.at(0).toInteger());
        return {message, tr("„qmz4824 history“ zeigt die Einträge mit ihren Nummern; das Gerät wurde nicht "
                            "verändert.")};
    }
    if (is(JobFacts::RestoreWordsUnreadable))
        return {text(0), tr("Bitte eine Sicherung von „qmz4824 read --words-out“ oder ein Protokoll von --log "
                            "angeben; das Gerät wurde nicht verändert.")};
    if (is(JobFacts::SettingsUnreadable))
        return {text(0), tr("Bitte Pfad und Leserecht der Einstellungsdatei prüfen.")};
    if (is(JobFacts::SettingsNotProgrammable))
        return {tr("%1 ist nicht programmierbar: %2").arg(text(0), text(1)), fileHint()};
    if (is(RecordFacts::ConversionFailed))
        return {text(0), fileHint()};
    if (is(JobFacts::PortLeadsNowhere))
        return {tr("%1 führt zu keinem Gerät").arg(text(0)),
                tr("Bitte COM1, COM2, einen Gerätepfad oder sim angeben.")};
    if (is(RecordFacts::PortUnavailable)) {
        // The port could not be used: the cause with its remedy, when the
        // port knows it.
        QString hint = v.portFailure ? portFailureLine(*v.portFailure) : QString();
        if (hint.isEmpty())
            hint = tr("Bitte prüfen, ob %1 vorhanden ist, nicht von einem anderen Programm belegt "
                      "wird und Lese- und Schreibrecht besteht; dann den Befehl wiederholen.")
                       .arg(text(0));
        return {tr("%1 kann nicht geöffnet werden (eventuell bereits belegt)").arg(text(0)), hint};
    }
    if (is(RecordFacts::NoInterface) || is(RecordFacts::MeterSilent) || is(RecordFacts::TransferFailed))
        return transferTexts(c, port);
    if (is(JobFacts::ReadSucceeded))
        return {text(0), {}};
    if (is(JobFacts::VerifyDiffers))
        return {tr("Gerät und %1 unterscheiden sich in %2 von 16 Wörtern").arg(text(0)).arg(c.args.at(1).toInt()),
                tr("„qmz4824 write %1 --port %2“ programmiert die Datei.").arg(o.file, o.port)};
    if (is(JobFacts::VerifyMatches))
        return {tr("Gerät und %1 stimmen überein").arg(text(0)), {}};
    if (is(JobFacts::WordsBackupFailed))
        return {text(0), tr("Bitte einen beschreibbaren Pfad für --words-out angeben.")};
    if (is(JobFacts::SettingsNotWritten))
        return {text(0), tr("Bitte einen beschreibbaren Pfad für --out angeben.")};
    if (is(RecordFacts::RunSucceeded))
        return {WizardPresenter::successLine(taskOf(text(0))), {}};
    if (is(RecordFacts::ReadBackDiffers))
        return {tr("Das Zurücklesen zeigt %1 von 16 Wörtern anders als geschrieben").arg(v.differences.size()),
                tr("Das Gerät hat die Parameter nicht übernommen: bitte %1 wiederholen; bleibt der "
                   "Unterschied, ist das Gerät auszusortieren.")
                    .arg(commandName(o.command))};
    const bool wrote = c.args.at(2).toBool();
    const QString interruptedHint = wrote ? restoreHint(o) : tr("Den Befehl wiederholen.");
    if (is(RecordFacts::Interrupted)) {
        return {tr("Abgebrochen durch %1; %2").arg(signalName(c.args.at(0).toInt()), holdsText(text(1))),
                interruptedHint};
    }
    if (is(JobFacts::InterruptedAtOnce))
        return {tr("Sofort abgebrochen durch ein zweites Signal (%1); %2")
                    .arg(signalName(c.args.at(0).toInt()), holdsText(text(1))),
                interruptedHint};
    if (is(JobFacts::CalibrationInterrupted))
        return {tr("Kalibrierung durch %1 abgebrochen").arg(signalName(c.args.at(0).toInt())),
                tr("Bitte calibrate wiederholen.")};
    // The command line's own causes (calibration readings, the report)
    // carry their sentences.
    if (is(RecordFacts::Text))
        return {text(0), c.args.size() > 1 ? text(1) : QString()};
    return {};
}

} // namespace

QString fileHint()
{
    return tr("Bitte die Datei im Programmfenster laden, die genannte Angabe korrigieren und speichern; "
              "das Gerät wurde nicht verändert.");
}

QString restoreHint(const CliOptions& o)
{
    const QString log = o.log.isEmpty() ? tr("PROTOKOLL") : o.log;
    return tr("Die Wörter von vorher stehen in der Ausgabe (words)%1; „qmz4824 restore --port %2 "
              "--from-log %3“ schreibt sie zurück.")
        .arg(o.log.isEmpty() ? QString() : tr(" und im Protokoll %1").arg(o.log), o.port, log);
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
        return {tr("Eintrag %1 im Verlauf %2").arg(n.args.at(0).toInteger()).arg(text(1))};
    if (is(JobFacts::PortIs))
        return {tr("%1 ist %2").arg(text(0), text(1))};
    if (is(JobFacts::PseudoTerminal))
        return {tr("%1 ist ein Pseudo-Terminal: DTR und RTS werden nicht geschaltet").arg(text(0))};
    if (is(JobFacts::Reading))
        return {WizardPresenter::readLine(text(0))};
    if (is(JobFacts::Writing))
        return {WizardPresenter::writeLine(text(0))};
    if (is(JobFacts::RestoreFromRecord))
        return {tr("Wörter vorher aus Eintrag %1 (%2, %3, Gerät %4)")
                    .arg(n.args.at(0).toInteger())
                    .arg(text(1), text(2), text(3).isEmpty() ? QStringLiteral("–") : text(3))};
    if (is(JobFacts::SettingsDiffer)) {
        const int count = n.args.at(0).toInt();
        return {count == 1 ? tr("1 Einstellung unterschiedlich") : tr("%1 Einstellungen unterschiedlich").arg(count)};
    }
    if (is(JobFacts::WordsToStdout))
        return {tr("Wörter auf die Standardausgabe geschrieben")};
    if (is(JobFacts::WordsSaved))
        return {tr("Wörter gesichert in %1").arg(text(0))};
    if (is(JobFacts::SettingsToStdout))
        return {tr("Einstellung auf die Standardausgabe geschrieben")};
    if (is(JobFacts::SettingsSaved))
        return {tr("Einstellung gespeichert in %1").arg(text(0))};
    if (is(RecordFacts::RunSucceeded))
        return {WizardPresenter::successLine(taskOf(text(0)))};
    if (is(JobFacts::ReadBackSame))
        return {tr("Zurückgelesen: alle 16 Wörter wie geschrieben")};
    if (is(JobFacts::Stopping))
        return {
            tr("%1: der Lauf wird an der nächsten sicheren Stelle angehalten").arg(signalName(n.args.at(0).toInt()))};
    if (is(JobFacts::Undoing))
        return {tr("Kalibrierung abgebrochen: die Wörter von vorher werden zurückgeschrieben")};
    if (is(JobFacts::Undone))
        return {tr("Wörter von vorher zurückgeschrieben und zurückgelesen: alle 16 Wörter "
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
        t.hint += tr(" Das Gerät hält wieder seine Wörter von vorher (zurückgeschrieben "
                     "und geprüft).");
        break;
    case JobVerdict::Undo::Failed:
        t.message += tr("; das Zurückschreiben der Wörter von vorher ist fehlgeschlagen");
        t.hint = tr("Das Gerät hält möglicherweise die Initialisierungswerte der Kalibrierung. ") + restoreHint(o);
        break;
    }
    return t;
}
