/*
 * Turns the message code and positional JSON arguments kept in a run record into a sentence in the
 * reader's language, and turns a code alone into a short cause label. recordMessageText picks the
 * sentence by comparing the code string and takes its arguments from the array by index.
 * recordMessage uses that sentence, or falls back to the record's stored text when the code is
 * empty or gives no sentence. Small helpers render the transfer direction, the per-task success
 * line and a port failure rebuilt from a JSON object. recordCauseText looks codes up in a static
 * table and translates the matched entry at lookup time.
 */
#include "presentation/record_texts.h"

#include "link/port_failure.h"
#include "presentation/port_failure_text.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace {

// The texts keep the contexts they had when the wizard's recorder made
// them, so their translations stay.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RunRecorder)
};

// Only "write" and "read_back" have phrases of their own; any other value, including an empty or
// missing argument, reads as "beim Lesen".
QString transferContext(const QString& transfer)
{
    if (transfer == QLatin1String("write"))
        return Texts::tr("beim Schreiben");
    if (transfer == QLatin1String("read_back"))
        return Texts::tr("beim Zurücklesen nach dem Schreiben");
    return Texts::tr("beim Lesen");
}

// Uses the "WizardPresenter" context with the same source strings as WizardPresenter::successLine,
// so both share one translation. Any other task, such as "read_only", gives an empty string, and
// recordMessage then shows the record's stored message.
QString successLine(const QString& task)
{
    if (task == QLatin1String("calibrate"))
        return QCoreApplication::translate("WizardPresenter", "Gerät erfolgreich kalibriert und parametriert");
    if (task == QLatin1String("parametrize"))
        return QCoreApplication::translate("WizardPresenter",
                                           "Das Gerät wurde mit den Vorgabewerten erfolgreich parametriert!");
    if (task == QLatin1String("read"))
        return QCoreApplication::translate("WizardPresenter",
                                           "ausgelesene Daten wurden als Vorgabeparameter übernommen");
    if (task == QLatin1String("restore"))
        return QCoreApplication::translate("WizardPresenter",
                                           "Das Gerät wurde mit den gesicherten Wörtern beschrieben");
    return QString();
}

// Missing keys leave empty strings and a zero pid, because an undefined QJsonValue converts to ""
// and 0.
PortFailure portFailureOf(const QJsonObject& o)
{
    PortFailure f;
    const int kind = o.value(QLatin1String("kind")).toInt();
    // Only integers from Kind::None through Kind::Other are taken; any other number, such as 99,
    // leaves kind as a default-constructed PortFailure holds it.
    if (kind >= int(PortFailure::Kind::None) && kind <= int(PortFailure::Kind::Other))
        f.kind = PortFailure::Kind(kind);
    f.device = o.value(QLatin1String("device")).toString();
    f.group = o.value(QLatin1String("group")).toString();
    f.holderPid = o.value(QLatin1String("holder_pid")).toInteger();
    f.holderName = o.value(QLatin1String("holder_name")).toString();
    f.detail = o.value(QLatin1String("detail")).toString();
    return f;
}

} // namespace

// Arguments are read by position. QJsonArray::at returns an undefined value past the end, so a
// missing argument renders as an empty string, 0 or false rather than failing.
QString recordMessageText(const QString& code, const QJsonArray& a)
{
    const auto text = [&a](int i) { return a.at(i).toString(); };
    if (code == QLatin1String("run_succeeded"))
        return successLine(text(0));
    if (code == QLatin1String("read_back_differs"))
        return Texts::tr("Zurückgelesen weicht vom Geschriebenen ab in Wort %1").arg(text(0));
    // a[0] is the port name, and a[1] is the failure object, whose details withFailureLine adds to
    // the sentence.
    if (code == QLatin1String("port_unavailable"))
        return withFailureLine(Texts::tr("%1 kann nicht geöffnet werden (eventuell bereits belegt)").arg(text(0)),
                               portFailureOf(a.at(1).toObject()));
    // a[0] is a sentence already rendered when the record was made, and a[1] is the transfer
    // direction.
    if (code == QLatin1String("no_interface") || code == QLatin1String("meter_silent"))
        return QStringLiteral("%1 (%2)").arg(text(0), transferContext(text(1)));
    // Arguments: a[0] sentence, a[1] direction, a[2] bytes received, a[3] bytes expected, a[4]
    // whether the run was writing, a[5] whether the line never fell silent. For example, 12 and 40
    // with a[5] false on a read give "… (beim Lesen: 12 von 40 Bytes empfangen)". The two-string
    // arg fills %1 and %2, and each later arg fills the lowest placeholder left.
    if (code == QLatin1String("transfer_failed")) {
        const qint64 received = a.at(2).toInteger();
        const qint64 expected = a.at(3).toInteger();
        // A line that never fell silent was cut short: how much came against
        // what was expected; otherwise how much of it came.
        QString message = a.at(5).toBool() ? Texts::tr("%1 (%2: %3 Bytes empfangen, %4 erwartet)")
                                                 .arg(text(0), transferContext(text(1)))
                                                 .arg(received)
                                                 .arg(expected)
                                           : Texts::tr("%1 (%2: %3 von %4 Bytes empfangen)")
                                                 .arg(text(0), transferContext(text(1)))
                                                 .arg(received)
                                                 .arg(expected);
        // The prefix goes in front of whichever of the two forms was chosen.
        if (a.at(4).toBool())
            message = Texts::tr("Übertragung beim Schreiben abgebrochen: ") + message;
        return message;
    }
    // These codes carry their finished sentence as a[0] and show it unchanged.
    if (code == QLatin1String("conversion_failed") || code == QLatin1String("text"))
        return text(0);
    if (code == QLatin1String("wizard_closed_in_write"))
        return Texts::tr("Assistent während des Schreibens geschlossen: das Gerät hält möglicherweise "
                         "unvollständige Parameter");
    if (code == QLatin1String("wizard_closed"))
        return Texts::tr("Assistent vor dem Ende des Laufs geschlossen");
    if (code == QLatin1String("interrupted"))
        return Texts::tr("Lauf unterbrochen");
    if (code == QLatin1String("program_ended"))
        return Texts::tr("Das Programm wurde während des Laufs beendet");
    if (code == QLatin1String("words_not_noted"))
        return Texts::tr(
                   "Vor dem Schreiben abgebrochen, da die gelesenen Wörter nicht in den Verlauf eingetragen werden "
                   "konnten (%1)")
            .arg(text(0));
    // Uses the "RecordStore" context, so it shares the translation of the sentence under that
    // context.
    if (code == QLatin1String("process_gone"))
        return QCoreApplication::translate("RecordStore",
                                           "Der Lauf endete ohne Abschluss: sein Prozess besteht nicht mehr "
                                           "(abgestürzt, hart beendet oder Stromausfall)");
    return QString();
}

QString recordMessage(const RunRecord& record)
{
    // A record without a code shows its stored message unchanged.
    if (record.messageCode.isEmpty())
        return record.message;
    const QString text = recordMessageText(record.messageCode, record.messageArgs);
    // A code this program gives no sentence for also falls back to the stored message.
    return text.isEmpty() ? record.message : text;
}

QString recordCauseText(const QString& code)
{
    struct Cause {
        const char* code;
        const char* text;
    };
    // QT_TRANSLATE_NOOP only marks each text for the translation tools; the translation happens at
    // lookup time.
    static constexpr Cause causes[] = {
        {"run_succeeded", QT_TRANSLATE_NOOP("RecordCause", "erfolgreich")},
        {"read_back_differs", QT_TRANSLATE_NOOP("RecordCause", "Zurückgelesen weicht vom Geschriebenen ab")},
        {"port_unavailable", QT_TRANSLATE_NOOP("RecordCause", "Schnittstelle nicht verfügbar")},
        {"no_interface", QT_TRANSLATE_NOOP("RecordCause", "kein Interface")},
        {"meter_silent", QT_TRANSLATE_NOOP("RecordCause", "Messgerät antwortet nicht")},
        {"transfer_failed", QT_TRANSLATE_NOOP("RecordCause", "Übertragung gestört")},
        {"conversion_failed", QT_TRANSLATE_NOOP("RecordCause", "Einstellung nicht programmierbar")},
        {"wizard_closed", QT_TRANSLATE_NOOP("RecordCause", "Assistent vor dem Ende geschlossen")},
        {"wizard_closed_in_write", QT_TRANSLATE_NOOP("RecordCause", "Assistent beim Schreiben geschlossen")},
        {"interrupted", QT_TRANSLATE_NOOP("RecordCause", "Lauf unterbrochen")},
        {"program_ended", QT_TRANSLATE_NOOP("RecordCause", "Programm während des Laufs beendet")},
        {"words_not_noted", QT_TRANSLATE_NOOP("RecordCause", "Wörter vorher nicht eingetragen")},
        {"process_gone", QT_TRANSLATE_NOOP("RecordCause", "Prozess besteht nicht mehr")},
        {"text", QT_TRANSLATE_NOOP("RecordCause", "Meldung des Befehls")},
    };
    // Records without a code count under a label of their own, not as unknown.
    if (code.isEmpty())
        return QCoreApplication::translate("RecordCause", "ohne Ursache im Verlauf");
    for (const Cause& c : causes)
        if (code == QLatin1String(c.code))
            return QCoreApplication::translate("RecordCause", c.text);
    // A code missing from the table keeps its raw form, for example "foo" becomes "unbekannt
    // (foo)".
    return QCoreApplication::translate("RecordCause", "unbekannt (%1)").arg(code);
}
