/*
 * Connects unit labels to the user's printing choices. A label is built from a record and its
 * verdict. Its size in millimetres comes from QSettings, with a default when unset. Printing goes
 * through a print dialog on a borderless page of that size, and saving goes through a file dialog
 * to writeUnitLabelPdf. Both show an error box on failure and return false on cancel or error.
 */
#include "gui/label_printing.h"

#include "gui/user_notice.h"
#include "presentation/record_verdict.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>

namespace {

const QString SizeKey = QStringLiteral("Label/size");

QString sizeText(QSizeF size)
{
    // Width and height are written with a plain "x" between them, so 50 by 25 mm is stored as
    // "50x25".
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

UnitLabel unitLabelOfRecord(const RunRecord& record, const MeterConfiguration& base)
{
    UnitLabel label;
    label.version = QStringLiteral(QMZ4824_VERSION);
    label.serial = record.identity.unit;
    // A run without a valid end time, for example an interrupted one, is dated by its start
    // instead.
    label.date = record.ended.isValid() ? record.ended : record.started;
    // Only the file name is kept; the directory part of the stored path is dropped.
    label.settingsFile = QFileInfo(record.identity.settingsFile).fileName();
    label.verdict = recordVerdict(record, base);
    label.record = record.id;
    return label;
}

QSizeF labelSizeSetting()
{
    const std::optional<QSizeF> size = parseLabelSize(QSettings().value(SizeKey).toString());
    // Falls back to the default when the key is missing or its text does not parse.
    return size ? *size : defaultLabelSizeMm();
}

void storeLabelSizeSetting(QSizeF sizeMm)
{
    QSettings().setValue(SizeKey, sizeText(sizeMm));
}

bool printUnitLabel(QWidget* parent, const UnitLabel& label)
{
    const QSizeF size = labelSizeSetting();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QCoreApplication::translate("LabelPrinting", "Geräteetikett QMZ 48x24"));
    // The page takes the label's exact size with zero margins, so the label fills the whole page.
    printer.setPageLayout(
        QPageLayout(QPageSize(size, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QCoreApplication::translate("LabelPrinting", "Etikett drucken"));
    // Cancelling the dialog returns false without showing any message.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!paintUnitLabel(printer, label, size)) {
        ShowErrorBox(parent, QCoreApplication::translate("LabelPrinting", "Das Etikett kann nicht gedruckt werden."));
        return false;
    }
    return true;
}

bool saveUnitLabelPdf(QWidget* parent, const UnitLabel& label)
{
    // The suggested name carries the record number when it is positive, so record 42 gives
    // "etikett-42.pdf". It is proposed in the current working directory.
    const QString name = label.record > 0 ? QStringLiteral("etikett-%1.pdf").arg(label.record)
                                          : QStringLiteral("etikett.pdf");
    const QString path = QFileDialog::getSaveFileName(
        parent, QCoreApplication::translate("LabelPrinting", "Etikett als PDF speichern"),
        QDir::current().filePath(name), QCoreApplication::translate("LabelPrinting", "PDF-Dateien (*.pdf)"));
    // An empty path means the user cancelled the file dialog.
    if (path.isEmpty())
        return false;
    QString error;
    // The size is read from the settings again here, so a size changed meanwhile applies; the
    // reason text comes from writeUnitLabelPdf.
    if (!writeUnitLabelPdf(path, label, labelSizeSetting(), &error)) {
        ShowErrorBox(parent, error);
        return false;
    }
    return true;
}
