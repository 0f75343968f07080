/*
 * Fills a UnitReport or a UnitLabel from one of three sources. reportFrame comes first and sets
 * the version, creation time, station and operator from the process identity; then one of
 * reportFromFile, reportFromUnit or reportFromRecord sets the configuration, the source text, the
 * words and where they came from. reportFromRecord can also replace the station, unit and operator
 * with the record's and adds calibration readings. labelFromRecord builds a label directly from
 * one record.
 */
#include "cli/cli_report.h"

#include "config/number_syntax.h"
#include "config/program_locale.h"
#include "presentation/record_verdict.h"
#include "programming/device_parameter_block.h"
#include "records/run_record.h"

#include <QCoreApplication>
#include <QFileInfo>

UnitReport reportFrame(const QString& operatorName, const QString& unit)
{
    UnitReport report;
    const RunIdentity self = processIdentity();
    report.version = QStringLiteral(QMZ4824_VERSION);
    report.created = QDateTime::currentDateTime();
    report.station = self.station;
    // A given operator name wins over the process identity's.
    report.operatorName = operatorName.isEmpty() ? self.operatorName : operatorName;
    report.unit = unit;
    return report;
}

void reportFromFile(UnitReport& report, const QString& file, const MeterConfiguration& configuration)
{
    report.configuration = configuration;
    report.source =
        QCoreApplication::translate("CliReport", "Einstellungsdatei %1").arg(QFileInfo(file).absoluteFilePath());
    // The words are computed from the settings, not read; the text notes that the device holds
    // words 0 and 2.
    report.words = wordsOfConfiguration(configuration);
    report.wordsSource = QCoreApplication::translate("CliReport",
                                                     "aus der Einstellung berechnet; Wörter 0 und 2 hält das Gerät");
}

void reportFromUnit(UnitReport& report, const QString& port, const ParameterWords& words,
                    const MeterConfiguration& decoded)
{
    report.configuration = decoded;
    report.source = QCoreApplication::translate("CliReport", "Gerät an %1 gelesen").arg(port);
    report.words = words;
    report.wordsSource = QCoreApplication::translate("CliReport", "aus dem Gerät gelesen");
}

bool reportFromRecord(UnitReport& report, const RunRecord& record, const MeterConfiguration& base, bool operatorGiven,
                      QString* error)
{
    report.verdict = recordVerdict(record, base);
    const std::optional<ParameterWords> words = record.wordsAfter();
    // Without a verdict the unit counts as reached, so a record with no words after the run fails
    // unless its verdict says the unit was not reached.
    const bool reached = !report.verdict || report.verdict->reachedUnit;
    // error may be null; then only the false return tells the caller.
    if (!words && reached) {
        if (error)
            *error = QCoreApplication::translate(
                         "CliReport", "Eintrag %1 des Verlaufs sagt nicht, welche Wörter das Gerät nach dem Lauf hält")
                         .arg(record.id);
        return false;
    }
    // Decoding starts from base, so fields the words do not set keep base's values; with no words
    // the configuration is base itself and report.words is left as it was.
    MeterConfiguration decoded = base;
    if (words) {
        Feedback fb;
        try {
            DecodeParameterBlock(*words, decoded, fb);
        } catch (const ConversionError&) {
            // The test input of the base is a number; what was decoded stays.
        }
        report.words = *words;
        report.wordsSource = QCoreApplication::translate("CliReport", "wie der Lauf das Gerät hinterließ");
    }
    // An invalid start time leaves the time part of the source text empty.
    const QString when = record.started.isValid() ? localDateTimeText(record.started) : QString();
    report.configuration = decoded;
    report.source = QCoreApplication::translate("CliReport", "Eintrag %1 des Verlaufs (%2, %3)")
                        .arg(record.id)
                        .arg(record.identity.command, when);
    // The record's station and operator replace the frame's only when non-empty; the unit is taken
    // from the record only when none was given.
    if (!record.identity.station.isEmpty())
        report.station = record.identity.station;
    if (report.unit.isEmpty())
        report.unit = record.identity.unit;
    // operatorGiven keeps an operator named on the command line ahead of the record's.
    if (!operatorGiven && !record.identity.operatorName.isEmpty())
        report.operatorName = record.identity.operatorName;
    // Only a calibrate run with at least one reading gets calibration; its time is the run's end,
    // or its start when the end is invalid.
    if (record.identity.command == QLatin1String("calibrate") && (record.offsetReading || record.gainReading))
        report.calibration = UnitReport::Calibration{record.ended.isValid() ? record.ended : record.started,
                                                     record.offsetReading, record.gainReading};
    return true;
}

// A given unit overrides the record's; the settings file is kept as its name without directories,
// and the date is the end, else the start.
UnitLabel labelFromRecord(const RunRecord& record, const MeterConfiguration& base, const QString& unit)
{
    UnitLabel label;
    label.version = QStringLiteral(QMZ4824_VERSION);
    label.serial = unit.isEmpty() ? record.identity.unit : unit;
    label.date = record.ended.isValid() ? record.ended : record.started;
    label.settingsFile = QFileInfo(record.identity.settingsFile).fileName();
    label.verdict = recordVerdict(record, base);
    label.record = record.id;
    return label;
}
