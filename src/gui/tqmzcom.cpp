#include "gui/tqmzcom.h"

#include "link/transfer_cycle.h"
#include "ui_tqmzcom.h"
#include "gui/user_notice.h"
#include "gui/window_fonts.h"

#include <QApplication>
#include <QCloseEvent>

TQMZCom::TQMZCom(SerialPort& port, LineControl& lines, Clock& clock, TransferState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::QMZCom>())
{
    ui->setupUi(this);
    move(68, 83); // a top-level form takes only its size from the .ui
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 0)); // green (Qt::green would be lime)
    setPalette(pal);
    setAutoFillBackground(true);

    ui->TransferMemo->setFont(courierFont(13));
    ui->TransferMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    ui->Button11->setEnabled(false);

    QPalette bar = ui->Gauge1->palette();
    bar.setColor(QPalette::Highlight, QColor(0, 0, 128)); // navy
    bar.setColor(QPalette::Base, Qt::white);
    bar.setColor(QPalette::Window, Qt::white);
    ui->Gauge1->setPalette(bar);
    ui->Gauge1->setAutoFillBackground(true);

    cycle_ = new TransferCycle(port, lines, clock, state, this);
    connect(cycle_, &TransferCycle::memoChanged, ui->TransferMemo, &QPlainTextEdit::setPlainText);
    connect(cycle_, &TransferCycle::gaugeChanged, this, &TQMZCom::showGauge);
    connect(cycle_, &TransferCycle::closeRequested, this, [this] { close(); });
    connect(cycle_, &TransferCycle::uncaughtFailure, this,
            [this](const QString& message) { ShowErrorBox(this, message); });
}

TQMZCom::~TQMZCom() = default;

void TQMZCom::startCycle()
{
    show();
    raise();
    activateWindow();
    FormPaint();
}

void TQMZCom::FormPaint()
{
    // The memo takes the standard text-box background again.
    QPalette memoPal = ui->TransferMemo->palette();
    memoPal.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    ui->TransferMemo->setPalette(memoPal);
    cycle_->start();
}

void TQMZCom::showGauge(int value)
{
    // The bar repaints at once when its text changes; from the receive rule
    // that would hold up the pacing. The latest value is shown from the event
    // loop instead, once per turn however many bytes came in between.
    gauge_ = value;
    if (gaugeQueued_)
        return;
    gaugeQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            gaugeQueued_ = false;
            ui->Gauge1->setValue(gauge_);
        },
        Qt::QueuedConnection);
}

void TQMZCom::closeEvent(QCloseEvent* event)
{
    // The cycle's remaining steps go on with the window hidden. A window that
    // is already hidden has nothing to hand back.
    const bool wasShown = isVisible();
    event->accept();
    if (wasShown)
        emit closed();
}

void TQMZCom::changeEvent(QEvent* event)
{
    // Whoever re-parents this window (the wizard, to keep it usable while it is
    // modal) must not turn it into a child widget.
    if (event->type() == QEvent::ParentChange && !isWindow())
        setWindowFlags(windowFlags() | Qt::Window);
    QWidget::changeEvent(event);
}
