/*
 * Lays out the one-page A4 unit report. paintUnitReport draws the title, the verdict band, the
 * identity rows, the configuration's settings, the calibration readings, the 16 parameter words
 * and the characteristic curve at fixed millimetre positions, which PageScale converts to device
 * units. The text, rule, heading and row lambdas share one painter and one scale, so each block is
 * placed by its top in millimetres. verdictWord and verdictLine turn a UnitVerdict into text for
 * the band, and the unit label uses them too. paintPdf, unitReportPdf and writeUnitReportPdf
 * render the page into an in-memory PDF and return the bytes or store them.
 */
#include "report/unit_report.h"

#include "platform/files.h"

#include "config/number_syntax.h"
#include "config/program_locale.h"
#include "config/setting_rows.h"
#include "programming/device_parameter_block.h"
#include "report/characteristic_curve.h"
#include "report/report_fonts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <array>

namespace {

// Local shorthand so the names table's QT_TRANSLATE_NOOP entries are translated in the same
// UnitReport context they were marked in.
QString tr(const char* text)
{
    return QCoreApplication::translate("UnitReport", text);
}

// Page geometry in millimetres: content runs from 20 to 190 mm, 20 mm in from each side of A4's
// 210 mm width; values start at 68 mm and the verdict band at 118 mm.
constexpr double PageLeft = 20;
constexpr double PageRight = 190;
constexpr double ValueColumn = 68;
constexpr double VerdictLeft = 118;

// Millimetres on the page to the painter's device units.
class PageScale {
public:
    // Based on the horizontal dpi; the same factor also serves vertical measures. At the PDF
    // writer's 300 dpi one millimetre is about 11.8 units.
    explicit PageScale(const QPaintDevice& device) : perMm_(device.logicalDpiX() / 25.4) {}
    qreal operator()(double mm) const { return mm * perMm_; }
    QRectF rect(double left, double top, double width, double height) const
    {
        return {(*this)(left), (*this)(top), (*this)(width), (*this)(height)};
    }

private:
    qreal perMm_;
};

QString orDash(const QString& text)
{
    // Blank or whitespace-only text becomes a placeholder; any other text is kept untrimmed.
    return text.trimmed().isEmpty() ? QCoreApplication::translate("UnitReport", "nicht angegeben") : text;
}

const UnitVerdict::State Passed = UnitVerdict::State::Passed;

// The verdict at the top right of the page, beside the title: the word in
// white on green (passed) or red (failed, incomplete), the cause below it.
void paintVerdictBand(QPainter& painter, const PageScale& mm, const UnitVerdict& verdict)
{
    // The band spans 118 to 190 mm across and 9.5 to 28.5 mm down, ending just above the rule at
    // 29.5 mm.
    const QRectF band = mm.rect(VerdictLeft, 9.5, PageRight - VerdictLeft, 19);
    painter.setPen(Qt::NoPen);
    painter.setBrush(verdict.passed() ? QColor(27, 122, 52) : QColor(190, 30, 30));
    painter.drawRect(band);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::white);
    // The failing word is longer, so it gets the smaller size in the same 68 mm width.
    QFont word = reportFont(verdict.passed() ? 20 : 16);
    word.setBold(true);
    painter.setFont(word);
    const QString line = verdictLine(verdict);
    // Without a cause the word is centred in the full 19 mm band; with one it takes the top 8.5
    // mm, and the cause gets the area from 18 mm down.
    const double wordHeight = line.isEmpty() ? 19 : 8.5;
    painter.drawText(mm.rect(VerdictLeft + 2, 9.5, PageRight - VerdictLeft - 4, wordHeight), int(Qt::AlignCenter),
                     verdictWord(verdict));
    if (line.isEmpty())
        return;
    painter.setFont(reportFont(7.5));
    const QRectF causeArea = mm.rect(VerdictLeft + 2, 18, PageRight - VerdictLeft - 4, 10);
    // The clip is saved and restored, so a long wrapped cause is cut at the band's foot and later
    // drawing keeps no clip.
    painter.save();
    painter.setClipRect(causeArea);
    painter.drawText(causeArea, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), line);
    painter.restore();
}

} // namespace

QString verdictWord(const UnitVerdict& verdict)
{
    // Only State::Passed gives the positive word; every other state reads as not passed.
    return verdict.state == Passed ? QCoreApplication::translate("UnitReport", "BESTANDEN")
                                   : QCoreApplication::translate("UnitReport", "NICHT BESTANDEN");
}

QString verdictLine(const UnitVerdict& verdict)
{
    if (verdict.state == Passed)
        return verdict.cause; // a remark at most ("nicht zurückgelesen")
    QString line = verdict.cause;
    // For a verdict that did not pass, the names of the differing settings are appended: cause C
    // with settings A and B gives "C – abweichend: A, B". With an empty cause the line begins with
    // the dash.
    if (!verdict.settings.isEmpty()) {
        QStringList names;
        for (const SettingComparison& s : verdict.settings)
            names << s.name;
        line = QCoreApplication::translate("UnitReport", "%1 – abweichend: %2")
                   .arg(line, names.join(QStringLiteral(", ")));
    }
    return line;
}

ParameterWords wordsOfConfiguration(const MeterConfiguration& c)
{
    // Initialised before encoding, so the words start from the block's initial state; only the
    // words are returned.
    DeviceParameterBlock block;
    block.InitializeParameterBlock();
    block.EncodeParameterBlock(c);
    return block.words;
}

QString reportWordName(int word)
{
    // Indexed by word number 0–15; QT_TRANSLATE_NOOP only marks the names for extraction, and tr
    // translates them at lookup.
    static const std::array<const char*, 16> names{
        QT_TRANSLATE_NOOP("UnitReport", "Offset (Abgleich)"),
        QT_TRANSLATE_NOOP("UnitReport", "Anzeige-Offset"),
        QT_TRANSLATE_NOOP("UnitReport", "Verstärkung (Abgleich)"),
        QT_TRANSLATE_NOOP("UnitReport", "Skalierung"),
        QT_TRANSLATE_NOOP("UnitReport", "Betriebsart"),
        QT_TRANSLATE_NOOP("UnitReport", "Dezimalpunkt"),
        QT_TRANSLATE_NOOP("UnitReport", "Schaltpunkt EIN intern"),
        QT_TRANSLATE_NOOP("UnitReport", "Schaltpunkt AUS intern"),
        QT_TRANSLATE_NOOP("UnitReport", "reserviert"),
        QT_TRANSLATE_NOOP("UnitReport", "Eingang Punkt 1"),
        QT_TRANSLATE_NOOP("UnitReport", "Eingang Punkt 2"),
        QT_TRANSLATE_NOOP("UnitReport", "Anzeige Punkt 1"),
        QT_TRANSLATE_NOOP("UnitReport", "Anzeige Punkt 2"),
        QT_TRANSLATE_NOOP("UnitReport", "Schaltpunkt EIN"),
        QT_TRANSLATE_NOOP("UnitReport", "Schaltpunkt AUS"),
        QT_TRANSLATE_NOOP("UnitReport", "parametriert"),
    };
    // Numbers outside 0–15 give an empty string instead of reading past the table.
    return word >= 0 && word < 16 ? tr(names[size_t(word)]) : QString();
}

QRectF reportCurveAreaMm()
{
    // The full text width, from 192 to 280 mm: below the curve heading's rule at 191.2 mm and
    // above the footer rule at 284 mm.
    return {PageLeft, 192, PageRight - PageLeft, 88};
}

bool paintUnitReport(QPagedPaintDevice& device, const UnitReport& report)
{
    // A4 without margins, so the millimetre positions below are measured from the paper's corner.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const PageScale mm(device);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QColor ink(25, 25, 25);
    const QColor grey(110, 110, 110);

    // The default colour repeats ink's value, because a lambda's default argument cannot name a
    // local variable.
    const auto text = [&](double left, double top, double width, double height, const QFont& font, const QString& line,
                          Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                          const QColor& colour = QColor(25, 25, 25)) {
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(mm.rect(left, top, width, height), int(align), line);
    };
    const auto rule = [&](double top) {
        // The pen width of 0.25 mm is scaled like every other measure, so the rule looks the same
        // at any resolution.
        painter.setPen(QPen(QColor(160, 160, 160), mm(0.25)));
        painter.drawLine(QPointF(mm(PageLeft), mm(top)), QPointF(mm(PageRight), mm(top)));
    };
    const auto heading = [&](double top, const QString& title) {
        text(
            PageLeft, top, PageRight - PageLeft, 6,
            [] {
                QFont f = reportFont(11.5);
                f.setBold(true);
                return f;
            }(),
            title);
        // The rule sits 0.2 mm below the 6 mm heading box.
        rule(top + 6.2);
    };
    const auto row = [&](double top, const QString& name, const QString& value) {
        // The name box ends 2 mm before the value column at 68 mm and is drawn in grey, so names
        // and values stay apart.
        text(PageLeft, top, ValueColumn - PageLeft - 2, 5, reportFont(9.5), name, Qt::AlignLeft | Qt::AlignVCenter,
             grey);
        text(ValueColumn, top, PageRight - ValueColumn, 5, reportFont(9.5), value);
    };

    // Title.
    QFont title = reportFont(17);
    title.setBold(true);
    text(PageLeft, 14, PageRight - PageLeft, 9, title,
         QCoreApplication::translate("UnitReport", "Gerätebericht QMZ 48x24"));
    text(PageLeft, 23, PageRight - PageLeft, 5, reportFont(9.5),
         QCoreApplication::translate("UnitReport", "QMZ4824 – Programmierung, Version %1").arg(report.version),
         Qt::AlignLeft | Qt::AlignVCenter, grey);
    // The rule under the title is at 29.5 mm; the verdict band, drawn after it, ends at 28.5 mm
    // and stays above it.
    rule(29.5);
    if (report.verdict)
        paintVerdictBand(painter, mm, *report.verdict);

    // Who, where, when.
    double y = 32;
    // Five rows 5 mm apart fill 32 to 57 mm, just above the configuration heading at 59 mm; the
    // source is not passed through orDash, so an empty source leaves its value blank.
    const std::array<std::pair<QString, QString>, 5> identity{{
        {QCoreApplication::translate("UnitReport", "Erstellt am"), localDateTimeText(report.created)},
        {QCoreApplication::translate("UnitReport", "Station"), orDash(report.station)},
        {QCoreApplication::translate("UnitReport", "Bearbeiter"), orDash(report.operatorName)},
        {QCoreApplication::translate("UnitReport", "Gerät"), orDash(report.unit)},
        {QCoreApplication::translate("UnitReport", "Quelle"), report.source},
    }};
    for (const auto& [name, value] : identity) {
        row(y, name, value);
        y += 5;
    }

    // The configuration in words.
    heading(59, QCoreApplication::translate("UnitReport", "Konfiguration"));
    y = 66.5;
    // Without a verdict the configuration counts as reached; with one, reachedUnit decides whether
    // the settings, the words and the curve are drawn at all.
    const bool reached = !report.verdict || report.verdict->reachedUnit;
    const QColor wrong(190, 30, 30);
    if (!reached)
        text(PageLeft, y, PageRight - PageLeft, 5, reportFont(9.5),
             QCoreApplication::translate("UnitReport", "keine: der Lauf hat das Gerät nicht erreicht"));
    for (const SettingRow& setting : reached ? settingRows(report.configuration) : QList<SettingRow>{}) {
        // A setting the unit holds otherwise than it should: in red, with
        // what it should hold.
        const SettingComparison* differs = nullptr;
        // When a key appears more than once in the comparison list, the last match wins.
        if (report.verdict)
            for (const SettingComparison& c : report.verdict->settings)
                if (c.key == setting.key)
                    differs = &c;
        if (differs) {
            // A differing setting shows both its name and its value in red, with the expected
            // window after the text it holds.
            text(PageLeft, y, ValueColumn - PageLeft - 2, 5, reportFont(9.5), setting.name,
                 Qt::AlignLeft | Qt::AlignVCenter, wrong);
            text(ValueColumn, y, PageRight - ValueColumn, 5, reportFont(9.5),
                 QCoreApplication::translate("UnitReport", "%1 (Soll: %2)").arg(setting.text, differs->window),
                 Qt::AlignLeft | Qt::AlignVCenter, wrong);
        } else {
            row(y, setting.name, setting.text);
        }
        // Rows advance 5 mm with no page break; the space down to the calibration heading at 113
        // mm holds nine such rows.
        y += 5;
    }

    // The calibration.
    heading(113, QCoreApplication::translate("UnitReport", "Abgleich"));
    y = 120.5;
    // A missing calibration prints one explanatory row, and a single missing reading prints a
    // dash.
    if (report.calibration) {
        const auto reading = [](const std::optional<qint64>& v) {
            return v ? QString::number(*v) : QStringLiteral("–");
        };
        row(y, QCoreApplication::translate("UnitReport", "Abgleich am"), localDateTimeText(report.calibration->date));
        row(y + 5, QCoreApplication::translate("UnitReport", "Anzeige Offset-Abgleich"),
            reading(report.calibration->offsetReading));
        row(y + 10, QCoreApplication::translate("UnitReport", "Anzeige Skalier-Abgleich"),
            reading(report.calibration->gainReading));
    } else {
        row(y, QCoreApplication::translate("UnitReport", "Abgleich"),
            QCoreApplication::translate("UnitReport",
                                        "kein Abgleich in diesem Bericht (der Bericht folgt keiner Kalibrierung)"));
    }

    // The 16 words.
    heading(137, QCoreApplication::translate("UnitReport", "Parameterwörter"));
    // The words' source is right-aligned on the heading's own line, starting 45 mm in so it leaves
    // room for the heading's text.
    text(PageLeft + 45, 137, PageRight - PageLeft - 45, 6, reportFont(8.5), report.wordsSource,
         Qt::AlignRight | Qt::AlignVCenter, grey);
    const QFont mono = reportMonoFont(8.5);
    const QFont names = reportFont(8.5);
    if (!reached)
        text(PageLeft, 144, PageRight - PageLeft, 5, reportFont(9.5),
             QCoreApplication::translate("UnitReport", "keine: der Lauf hat das Gerät nicht erreicht"));
    // Runs 16 times when the unit was reached and not at all otherwise: words 0–7 in the left
    // column at 20 mm and 8–15 in the right column at 108 mm, 4.8 mm apart from 144 mm, so word 11
    // lands at 108 mm across and 158.4 mm down.
    for (int w = 0; w < (reached ? 16 : 0); ++w) {
        const double left = w < 8 ? PageLeft : 108;
        const double top = 144 + (w % 8) * 4.8;
        const quint16 value = report.words[size_t(w)];
        text(left, top, 8, 5, mono, QString::number(w), Qt::AlignRight | Qt::AlignVCenter, grey);
        text(left + 10, top, 42, 5, names, reportWordName(w));
        // Each value appears as four upper-case hex digits and in decimal: 255 shows as 00FF and
        // 255.
        text(left + 52, top, 14, 5, mono, QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(),
             Qt::AlignLeft | Qt::AlignVCenter);
        text(left + 66, top, 14, 5, mono, QString::number(value), Qt::AlignRight | Qt::AlignVCenter);
    }

    // The characteristic.
    heading(185, QCoreApplication::translate("UnitReport", "Kennlinie"));
    const QRectF area = reportCurveAreaMm();
    // The millimetre area is scaled into device units before being passed to
    // paintCharacteristicCurve.
    if (reached)
        paintCharacteristicCurve(painter, mm.rect(area.left(), area.top(), area.width(), area.height()),
                                 report.configuration);

    // Footer rule at 284 mm and footer text from 285 to 289.5 mm.
    rule(284);
    text(PageLeft, 285, PageRight - PageLeft, 4.5, reportFont(7.5),
         QCoreApplication::translate("UnitReport", "qmz4824 %1 – Seite 1 von 1").arg(report.version),
         Qt::AlignRight | Qt::AlignVCenter, grey);
    // The result of end() is returned, so a PDF that cannot be finished reports false.
    return painter.end();
}

namespace {

// The report as the bytes of a PDF; false when the page cannot be drawn.
bool paintPdf(const UnitReport& report, QByteArray& bytes)
{
    // The buffer is declared before the writer, so it outlives the writer; the PDF bytes collect
    // in memory.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 300 dpi the page scale is 300/25.4, about 11.8 device units per millimetre.
    writer.setResolution(300);
    writer.setTitle(QCoreApplication::translate("UnitReport", "Gerätebericht QMZ 48x24"));
    writer.setCreator(QStringLiteral("qmz4824 %1").arg(report.version));
    return paintUnitReport(writer, report);
}

} // namespace

// Painting failure gives empty bytes and a fixed reason; nothing touches the file system.
QByteArray unitReportPdf(const UnitReport& report, QString* error)
{
    QByteArray bytes;
    if (!paintPdf(report, bytes)) {
        if (error)
            *error = QCoreApplication::translate("UnitReport", "Der Bericht kann nicht geschrieben werden: %1")
                         .arg(QCoreApplication::translate("UnitReport", "die Seite kann nicht gezeichnet werden"));
        return {};
    }
    return bytes;
}

bool writeUnitReportPdf(const QString& path, const UnitReport& report, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QCoreApplication::translate("UnitReport", "Der Bericht %1 kann nicht geschrieben werden: %2")
                         .arg(displayFileName(path), why);
        return false;
    };
    QByteArray bytes;
    // The page is painted in memory first, so a failed page never reaches replaceRegularFile and
    // leaves any existing file at path as it was.
    if (!paintPdf(report, bytes))
        return fail(QCoreApplication::translate("UnitReport", "die Seite kann nicht gezeichnet werden"));
    // As every whole file the program writes: a temporary file beside it,
    // renamed only when complete, and only over a regular file or none
    // (never a link, a FIFO or a device).
    const QString failure = replaceRegularFile(path, bytes);
    // replaceRegularFile's reason is wrapped with the path's displayed name.
    if (!failure.isEmpty())
        return fail(failure);
    return true;
}
