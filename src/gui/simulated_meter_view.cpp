/*
 * Builds a separate top-level window whose one label mirrors the simulated meter. The constructor
 * styles the label and connects the meter's displayChanged signal to refresh, which rewrites the
 * text and its accessible name on every change. showBeside places the window next to another one
 * and shows it without activating it.
 */
#include "gui/simulated_meter_view.h"

#include "gui/logging.h"
#include "link/simulated_interface.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

SimulatedMeterView::SimulatedMeterView(SimulatedInterface& meter, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowDoesNotAcceptFocus), meter_(meter)
{
    // Together with Qt::WindowDoesNotAcceptFocus in the constructor's flags, showing does not
    // activate this window, so the other window keeps the keyboard focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("SimulatedMeterView"));
    setWindowTitle(QCoreApplication::translate("SimulatedMeterView", "Simuliertes Messgerät"));
    resize(320, 110); // wide enough for the title with the port name
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(24, 24, 24));
    setPalette(pal);
    setAutoFillBackground(true);

    digits_ = new QLabel(this);
    digits_->setObjectName(QStringLiteral("Anzeige"));
    digits_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = digits_->font();
    f.setPixelSize(56);
    f.setBold(true);
    f.setStyleHint(QFont::TypeWriter);
    digits_->setFont(f);
    QPalette lp = digits_->palette();
    lp.setColor(QPalette::WindowText, QColor(255, 32, 32));
    digits_->setPalette(lp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(digits_);

    connect(&meter_, &SimulatedInterface::displayChanged, this, &SimulatedMeterView::refresh);
    // Fills the label once now; after this only displayChanged updates it.
    refresh();
}

QString SimulatedMeterView::shownText() const
{
    return digits_->text();
}

void SimulatedMeterView::setPortName(const QString& portName)
{
    const QString title = QCoreApplication::translate("SimulatedMeterView", "Simuliertes Messgerät");
    // An empty port name leaves the bare title.
    setWindowTitle(portName.isEmpty() ? title : title + QString::fromUtf8(" – ") + portName);
}

void SimulatedMeterView::refresh()
{
    // An unpowered meter shows "aus", whatever its display text holds.
    digits_->setText(meter_.powered() ? meter_.displayText() : QStringLiteral("aus"));
    // A screen reader reads the display too.
    digits_->setAccessibleName(QCoreApplication::translate("SimulatedMeterView", "Anzeige des simulierten Messgeräts: ")
                               + digits_->text().trimmed());
}

void SimulatedMeterView::showBeside(const QWidget& window)
{
    // Before the first showing the frame is not known yet: it is taken to be
    // as thick as the other window's.
    const QSize frame = isVisible() ? frameGeometry().size() : size() + (window.frameGeometry().size() - window.size());
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // Starts 8 pixels right of the other window's outer frame, level with its top.
    QPoint pos(window.frameGeometry().right() + 8, window.frameGeometry().top());
    // Clamps into the available area; right() is the last pixel column, hence the +1. Example:
    // area 0..1919, frame width 330, wanted x 1700 gives min(1700, 1590) = 1590. A window wider
    // than the area keeps its left edge at the area's left.
    pos.setX(std::max(area.left(), std::min(pos.x(), area.right() + 1 - frame.width())));
    pos.setY(std::max(area.top(), std::min(pos.y(), area.bottom() + 1 - frame.height())));
    move(pos);
    // Only the first showing logs; a later call just moves the window.
    if (!isVisible()) {
        show();
        logWindowOpened(*this);
    }
}
