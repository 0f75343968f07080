#pragma once

#include "presentation/unit_verdict.h"

#include <QByteArray>
#include <QDateTime>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPagedPaintDevice;

// The facts of a unit's label: the unit's identity (its serial), the run's
// date, the settings file's name, the verdict and the record's number, which
// its DataMatrix code carries with the serial.
struct UnitLabel {
    QString version;      // "0.4"
    QString serial;       // the unit's identity; may be empty
    QDateTime date;       // of the run
    QString settingsFile; // the file's name without its folder; may be empty
    std::optional<UnitVerdict> verdict;
    qint64 record = 0; // the record's number in the history; 0: none
};

// The label's size when none is chosen: 50 × 25 mm.
QSizeF defaultLabelSizeMm();
// The smallest and largest side a label may have, in millimetres.
inline constexpr double MinimumLabelSideMm = 15;
inline constexpr double MaximumLabelSideMm = 300;
// "50x25" (also "50X25", "50×25", decimals with a point or comma) in mm;
// nullopt for anything else or a side outside the limits above.
std::optional<QSizeF> parseLabelSize(const QString& text);

// What the DataMatrix code encodes: "SN:<serial>;REC:<record>" in UTF-8.
QByteArray unitLabelCode(const UnitLabel& label);

// A DataMatrix symbol as modules, row by row (true: dark), without its
// quiet zone. Empty (size 0) with libzint's reason in `error` when the data
// cannot be encoded.
struct DataMatrixSymbol {
    int columns = 0;
    int rows = 0;
    std::vector<bool> dark;
    bool at(int column, int row) const { return dark[size_t(row * columns + column)]; }
};
DataMatrixSymbol encodeDataMatrix(const QByteArray& data, QString* error);

// Paints the label as one page of `sizeMm` without margins (the device is set
// to it): the code on the left with a quiet zone, the serial, date, file,
// record and verdict on the right. False when the painter cannot start or the
// code cannot be made.
bool paintUnitLabel(QPagedPaintDevice& device, const UnitLabel& label, QSizeF sizeMm);

// Writes the label as a PDF as writeUnitReportPdf writes the report: whole or
// not at all, only over a regular file or none. False with a German reason.
bool writeUnitLabelPdf(const QString& path, const UnitLabel& label, QSizeF sizeMm, QString* error);
// The same PDF as bytes (for standard output); empty with a reason.
QByteArray unitLabelPdf(const UnitLabel& label, QSizeF sizeMm, QString* error);
