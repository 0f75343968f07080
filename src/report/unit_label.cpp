/*
 * Turns a unit's label facts into a one-page PDF. unitLabelCode packs the serial and record into
 * bytes, encodeDataMatrix turns them through libzint into a grid of dark modules, and
 * paintUnitLabel sets the page to the chosen millimetre size and draws that grid beside five text
 * lines. paintPdf wraps a 600 dpi QPdfWriter around an in-memory buffer, so unitLabelPdf can
 * return the bytes and writeUnitLabelPdf can pass them to replaceRegularFile. parseLabelSize and
 * defaultLabelSizeMm supply the size, and fitted shrinks each line's font until it fits beside the
 * code.
 */
#include "report/unit_label.h"

#include "config/program_locale.h"
#include "platform/files.h"
#include "report/report_fonts.h"
#include "report/unit_report.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <zint.h>

#include <array>
#include <memory>

namespace {

// The modules of the quiet zone around the code (the symbology asks for one).
constexpr int QuietModules = 2;

// The largest font of `points` or smaller (down to a readable minimum) in
// which `text` fits `width` device units.
QFont fitted(QFont font, const QString& text, qreal width, const QPaintDevice& device)
{
    // Steps down a quarter point at a time from the font's own size and stops at the first size
    // that fits; from 9 points it tries 9, 8.75 … 4.25, twenty sizes in all.
    for (qreal points = font.pointSizeF(); points > 4; points -= 0.25) {
        font.setPointSizeF(points);
        // Measured with the target device's metrics, so the advance is in the same device units as
        // width and not the screen's.
        if (QFontMetricsF(font, &device).horizontalAdvance(text) <= width)
            return font;
    }
    // When even 4.25 points is too wide the font is left at 4 points; the plain lines are then
    // elided when drawn.
    font.setPointSizeF(4);
    return font;
}

} // namespace

QSizeF defaultLabelSizeMm()
{
    return {50, 25};
}

std::optional<QSizeF> parseLabelSize(const QString& text)
{
    // Static so the pattern is compiled once; it is anchored at both ends, so trailing text such
    // as "mm" makes the whole input fail, while blanks around each number are allowed.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d+(?:[.,]\\d+)?)\\s*[xX×]\\s*(\\d+(?:[.,]\\d+)?)\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const auto side = [&m](int i) {
        QString t = m.captured(i);
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        return t.toDouble();
    };
    const QSizeF size(side(1), side(2));
    // Both bounds are inclusive, so 15x300 is accepted and 14.9x25 is rejected; "0x25" matches the
    // pattern but fails here.
    const auto within = [](double v) { return v >= MinimumLabelSideMm && v <= MaximumLabelSideMm; };
    if (!within(size.width()) || !within(size.height()))
        return std::nullopt;
    return size;
}

QByteArray unitLabelCode(const UnitLabel& label)
{
    // Serial "A17" and record 42 give "SN:A17;REC:42"; an empty serial and no record give
    // "SN:;REC:0".
    return QStringLiteral("SN:%1;REC:%2").arg(label.serial).arg(label.record).toUtf8();
}

DataMatrixSymbol encodeDataMatrix(const QByteArray& data, QString* error)
{
    // ZBarcode_Delete as the deleter frees the symbol on every return path, the error returns
    // included.
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    // A null symbol means libzint could not allocate; the returned empty symbol (0 columns) is
    // what callers test for.
    if (!symbol) {
        if (error)
            *error = QCoreApplication::translate("UnitLabel", "libzint hat keinen Speicher");
        return {};
    }
    symbol->symbology = BARCODE_DATAMATRIX;
    // DATA_MODE encodes the bytes as given, without converting them from UTF-8; DM_SQUARE keeps
    // the choice to square symbol sizes.
    symbol->input_mode = DATA_MODE;
    symbol->option_3 = DM_SQUARE;
    // No whitespace or border from libzint: the quiet zone is added when painting, so the vector
    // covers only the modules.
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    // Renders to zint's vector form, whose rectangles are read below instead of a bitmap; the
    // final 0 is the rotation angle.
    const int status = ZBarcode_Encode_and_Buffer_Vector(symbol.get(),
                                                         reinterpret_cast<const unsigned char*>(data.constData()),
                                                         int(data.size()), 0);
    // Warnings below ZINT_ERROR are accepted; an error status, a missing vector or a zero-sized
    // grid all give the empty symbol, with zint's errtxt as the reason.
    if (status >= ZINT_ERROR || !symbol->vector || symbol->width <= 0 || symbol->rows <= 0) {
        if (error)
            *error = QString::fromLatin1(symbol->errtxt);
        return {};
    }
    // The vector's rectangles cover the dark modules in units of its own
    // size; a module's cell is found from the rectangle's corners.
    DataMatrixSymbol out;
    out.columns = symbol->width;
    out.rows = symbol->rows;
    out.dark.assign(size_t(out.columns * out.rows), false);
    // Vector units per module; a 12-module-wide symbol whose vector is 24 wide gives 2 units per
    // module.
    const double unitX = double(symbol->vector->width) / out.columns;
    const double unitY = double(symbol->vector->height) / out.rows;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        // Corners are rounded to module indices so small floating errors cannot shift a cell; a
        // rectangle from x 4 to 10 at 2 units per module marks columns 2, 3 and 4.
        const int left = qRound(r->x / unitX);
        const int top = qRound(r->y / unitY);
        const int right = qRound((r->x + r->width) / unitX);
        const int bottom = qRound((r->y + r->height) / unitY);
        // A rectangle may span several modules; clamping to the grid keeps every index inside
        // dark.
        for (int row = qMax(0, top); row < qMin(out.rows, bottom); ++row)
            for (int column = qMax(0, left); column < qMin(out.columns, right); ++column)
                out.dark[size_t(row * out.columns + column)] = true;
    }
    return out;
}

bool paintUnitLabel(QPagedPaintDevice& device, const UnitLabel& label, QSizeF sizeMm)
{
    // The code is made first, so when it fails the function returns before the page layout is
    // changed or a painter starts.
    const DataMatrixSymbol code = encodeDataMatrix(unitLabelCode(label), nullptr);
    if (code.columns == 0)
        return false;
    // Set before the painter begins, so the first page already has the label's size and no
    // margins.
    device.setPageLayout(
        QPageLayout(QPageSize(sizeMm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Device units per millimetre; at the PDF writer's 600 dpi this is about 23.6, so the 1.5 mm
    // margin is about 35 units.
    const qreal perMm = device.logicalDpiX() / 25.4;
    const qreal margin = 1.5 * perMm;
    const qreal width = sizeMm.width() * perMm;
    const qreal height = sizeMm.height() * perMm;

    // The code: as large as the label's height allows (at most half its
    // width), each module a whole number of device units, so its edges are
    // sharp; the quiet zone is white.
    const int modules = qMax(code.columns, code.rows) + 2 * QuietModules;
    // For the default 50 × 25 mm at 600 dpi: the height of 590.6 units minus two margins is 519.7,
    // which is below half the width (590.6), so side is 519.7.
    const qreal side = qMin(height - 2 * margin, width / 2);
    // Whole device units per module, at least 1; a 12×12 symbol plus 4 quiet modules is 16 across,
    // so 519.7/16 gives 32 units per module and a code 512 units wide.
    const int module = qMax(1, int(side / modules));
    const int codeLeft = qRound(margin);
    // Centred on the code's actual size, which truncation can leave a little below side; rounded
    // so the module edges fall on whole units.
    const int codeTop = qRound((height - module * modules) / 2);
    // Without antialiasing, adjacent dark squares meet without grey seams.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Paints the quiet zone explicitly instead of relying on the page's background.
    painter.drawRect(QRect(codeLeft, codeTop, module * modules, module * modules));
    painter.setBrush(Qt::black);
    // The symbol's first module sits QuietModules modules in from the white square's corner.
    const int originX = codeLeft + module * QuietModules;
    const int originY = codeTop + module * QuietModules;
    for (int row = 0; row < code.rows; ++row)
        for (int column = 0; column < code.columns; ++column)
            if (code.at(column, row))
                painter.drawRect(QRect(originX + column * module, originY + row * module, module, module));

    // The lines beside it.
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Text starts one margin right of the code and keeps a margin from the right edge; with the
    // numbers above that is about 582 units from the left, leaving about 563 units of width.
    const qreal textLeft = codeLeft + module * modules + margin;
    const qreal textWidth = width - textLeft - margin;
    // A serial of only blanks counts as none and gets a placeholder; any other serial is shown as
    // typed, surrounding blanks included.
    const QString serial = label.serial.trimmed().isEmpty() ? QCoreApplication::translate("UnitLabel", "ohne Kennung")
                                                            : label.serial;
    const QString date = localDateTimeText(label.date);
    const QString file = label.settingsFile.isEmpty() ? QStringLiteral("–") : label.settingsFile;
    // Record 0 or below means no history entry and shows a dash.
    const QString record = label.record > 0 ? QCoreApplication::translate("UnitLabel", "Eintrag %1").arg(label.record)
                                            : QStringLiteral("–");
    const QString verdict = label.verdict ? verdictWord(*label.verdict)
                                          : QCoreApplication::translate("UnitLabel", "nicht geprüft");

    QFont bold = reportFont(9);
    bold.setBold(true);
    const QFont small = reportFont(6.5);
    struct Line {
        QString text;
        QFont font;
        bool inverted = false;
    };
    // Only a present verdict that did not pass is inverted; a missing verdict shows as not checked
    // in plain text.
    const bool failed = label.verdict && !label.verdict->passed();
    // Each font is shrunk to its own text; the verdict's width leaves 0.6 mm on each side as
    // padding inside its black box.
    const std::array<Line, 5> lines{{
        {serial, fitted(bold, serial, textWidth, device)},
        {date, fitted(small, date, textWidth, device)},
        {file, fitted(small, file, textWidth, device)},
        {record, fitted(small, record, textWidth, device)},
        {verdict, fitted(bold, verdict, textWidth - 2 * perMm * 0.6, device), failed},
    }};
    // Summed with 15 % leading per line to centre the block vertically; qMax keeps it at least one
    // margin from the top when the block is taller than the label.
    qreal total = 0;
    for (const Line& l : lines)
        total += QFontMetricsF(l.font, &device).height() * 1.15;
    qreal y = qMax(margin, (height - total) / 2);
    for (const Line& l : lines) {
        const qreal lineHeight = QFontMetricsF(l.font, &device).height() * 1.15;
        const QRectF box(textLeft, y, textWidth, lineHeight);
        painter.setFont(l.font);
        if (l.inverted) {
            // A unit that did not pass carries its verdict in white on black,
            // seen at a glance on a monochrome label printer.
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawRect(box);
            painter.setPen(Qt::white);
            // Shifted right by the 0.6 mm kept free for padding, so the white text does not touch
            // the box's left edge.
            painter.drawText(box.adjusted(perMm * 0.6, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter), l.text);
        } else {
            painter.setPen(Qt::black);
            // Middle elision keeps the start and the end of a long value, such as a file name,
            // when even the smallest font is too wide.
            const QString shown = QFontMetricsF(l.font, &device).elidedText(l.text, Qt::ElideMiddle, textWidth);
            painter.drawText(box, int(Qt::AlignLeft | Qt::AlignVCenter), shown);
        }
        y += lineHeight;
    }
    // end() finishes the page, and its result is returned, so a PDF that cannot be finished
    // reports false.
    return painter.end();
}

namespace {

// The buffer is declared before the writer, so it outlives the writer that fills it; the whole PDF
// exists in memory before anything reaches a file.
bool paintPdf(const UnitLabel& label, QSizeF sizeMm, QByteArray& bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setTitle(QCoreApplication::translate("UnitLabel", "Geräteetikett QMZ 48x24"));
    writer.setCreator(QStringLiteral("qmz4824 %1").arg(label.version));
    return paintUnitLabel(writer, label, sizeMm);
}

} // namespace

// Returns empty bytes with a fixed reason, since paintUnitLabel reports only true or false.
QByteArray unitLabelPdf(const UnitLabel& label, QSizeF sizeMm, QString* error)
{
    QByteArray bytes;
    if (!paintPdf(label, sizeMm, bytes)) {
        if (error)
            *error = QCoreApplication::translate("UnitLabel", "Das Etikett kann nicht geschrieben werden: %1")
                         .arg(QCoreApplication::translate("UnitLabel", "es kann nicht gezeichnet werden"));
        return {};
    }
    return bytes;
}

// The label is drawn fully in memory first, so a painting failure leaves any existing file at path
// as it was.
bool writeUnitLabelPdf(const QString& path, const UnitLabel& label, QSizeF sizeMm, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QCoreApplication::translate("UnitLabel", "Das Etikett %1 kann nicht geschrieben werden: %2")
                         .arg(displayFileName(path), why);
        return false;
    };
    QByteArray bytes;
    if (!paintPdf(label, sizeMm, bytes))
        return fail(QCoreApplication::translate("UnitLabel", "es kann nicht gezeichnet werden"));
    // A non-empty string from replaceRegularFile is its reason for failing, and it is wrapped with
    // the file's displayed name.
    const QString failure = replaceRegularFile(path, bytes);
    if (!failure.isEmpty())
        return fail(failure);
    return true;
}
