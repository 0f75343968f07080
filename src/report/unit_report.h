#pragma once

#include "config/meter_configuration.h"
#include "link/transfer_frame.h"
#include "presentation/unit_verdict.h"

#include <QDateTime>
#include <QRectF>
#include <QString>

#include <optional>

class QPagedPaintDevice;
class QPainter;

// The facts of one unit report: who made it, where, for which unit, the
// configuration, the 16 words and, after a calibration, its readings.
struct UnitReport {
    QString version;      // "0.4"
    QDateTime created;    // local time
    QString station;      // the computer's name
    QString operatorName; // may be empty
    QString unit;         // the unit's identity, may be empty
    QString source;       // where the configuration comes from, in words
    MeterConfiguration configuration;
    ParameterWords words{};
    QString wordsSource; // "aus dem Gerät gelesen", ...
    struct Calibration {
        QDateTime date;
        std::optional<qint64> offsetReading;
        std::optional<qint64> gainReading;
    };
    std::optional<Calibration> calibration;
    // The verdict on the run the report follows, stated at the top of the
    // page; none for a report of a settings file or of a plain read. A unit
    // the run never reached has no configuration, words or curve on the page.
    std::optional<UnitVerdict> verdict;
};

// The verdict in one word, as the report and the label state it:
// "BESTANDEN" or "NICHT BESTANDEN" (a failed and an incomplete run alike).
QString verdictWord(const UnitVerdict& verdict);
// The cause and the differing settings in one line ("" for a pass).
QString verdictLine(const UnitVerdict& verdict);

// The words a write of c would send to a unit that holds the initial values
// of a calibration (its own calibration words stay on the unit). Throws
// ConversionError when a threshold is no integer.
ParameterWords wordsOfConfiguration(const MeterConfiguration& c);

// The German names of the 16 words as the report lists them.
QString reportWordName(int word);

// Where the curve lies on the page, in millimetres from the page's top left
// corner (A4 portrait).
QRectF reportCurveAreaMm();

// Paints the report as one A4 portrait page on the device (a PDF writer, a
// printer), which it sets to A4 portrait without margins first. False when
// the painter cannot start on the device.
bool paintUnitReport(QPagedPaintDevice& device, const UnitReport& report);

// Writes the report as a PDF to `path`: into a temporary file beside it,
// renamed only when complete, so a failure leaves no half file; only a
// regular file or none is replaced (not a link, a FIFO or a device). False
// with a German reason in `error`.
bool writeUnitReportPdf(const QString& path, const UnitReport& report, QString* error);
// The same PDF as bytes (for standard output); empty with a German reason in
// `error` when the page cannot be drawn.
QByteArray unitReportPdf(const UnitReport& report, QString* error);
