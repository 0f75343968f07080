#include "gui/tqmzcom.h"

#include "gui/logging.h"
#include "gui/plain_text.h"
#include "gui/user_notice.h"
#include "gui/window_fonts.h"
#include "link/transfer_cycle.h"
#include "presentation/port_failure_text.h"
#include "ui_tqmzcom.h"

#include <QApplication>
#include <QCloseEvent>

namespace {
// Where the window's frame opens on the screen.
constexpr QPoint FramePosition(68, 83);

// An ordinary frame (title, minimise, maximise, close) on a dialog-type
// window: only such a window is marked transient for its starter on X11, and
// the window manager keeps only a transient window above the window it
// belongs to when that one is clicked.
constexpr Qt::WindowFlags WindowKind = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                       | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                                       | Qt::WindowCloseButtonHint;
} // namespace

TQMZCom::TQMZCom(TransferCycle& cycle, QWidget* parent)
    : QWidget(parent, WindowKind), ui(std::make_unique<Ui::QMZCom>()), cycle_(cycle)
{
    ui->setupUi(this);
    showLabelsAsPlainText(*this);
    move(FramePosition); // a top-level form takes only its size from the .ui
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

    connect(&cycle_, &TransferCycle::started, this, &TQMZCom::cycleStarted);
    connect(&cycle_, &TransferCycle::memoChanged, ui->TransferMemo, &QPlainTextEdit::setPlainText);
    connect(&cycle_, &TransferCycle::gaugeChanged, this, &TQMZCom::showGauge);
    connect(&cycle_, &TransferCycle::resetFailed, this,
            [this](const ResetFailure& failure) { ShowErrorBox(this, resetFailureMessage(failure)); });
    connect(&cycle_, &TransferCycle::finished, this, [this] { hide(); });
}

TQMZCom::~TQMZCom() = default;

void TQMZCom::setStarter(QWidget* starter)
{
    // As a window child of the starter it is not blocked while the starter is
    // modal, and the window system keeps it above the starter.
    setParent(starter, WindowKind);
    move(FramePosition);
}

void TQMZCom::cycleStarted()
{
    const bool hidden = !isVisible();
    show();
    raise();
    activateWindow();
    if (hidden)
        logWindowOpened(*this);
    // FormPaint: the memo takes the standard text-box background again.
    QPalette memoPal = ui->TransferMemo->palette();
    memoPal.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    ui->TransferMemo->setPalette(memoPal);
}

void TQMZCom::showGauge(int value)
{
    // At most one repaint of the bar per turn of the event loop, however many
    // receive events come in that turn; the exchange never waits for it.
    gauge_ = value;
    if (gaugeUpdatePending_)
        return;
    gaugeUpdatePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            gaugeUpdatePending_ = false;
            ui->Gauge1->setValue(gauge_);
        },
        Qt::QueuedConnection);
}

void TQMZCom::closeEvent(QCloseEvent* event)
{
    // Closed by hand: the transfer is judged now, its remaining steps go on
    // with the window hidden. A cycle that has already ended hands nothing back.
    event->accept();
    cycle_.handBack();
}

void TQMZCom::changeEvent(QEvent* event)
{
    // A re-parent must not turn this window into a child control.
    if (event->type() == QEvent::ParentChange && !isWindow())
        setWindowFlags(WindowKind);
    QWidget::changeEvent(event);
}
