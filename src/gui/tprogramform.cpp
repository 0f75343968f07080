#include "gui/tprogramform.h"

#include "link/clock.h"
#include "link/line_control.h"
#include "programming/main_window_access.h"
#include "config/number_syntax.h"
#include "link/serial_port.h"
#include "gui/tqmzcom.h"
#include "link/transfer_state.h"
#include "ui_tprogramform.h"
#include "gui/user_notice.h"
#include "gui/window_fonts.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

const QColor InfoWhite(255, 255, 255);
const QColor InfoLime(0, 255, 0);
const QColor InfoRed(255, 0, 0);

QString taskQuestion(int task)
{
    switch (task) {
    case 2:
        return QStringLiteral("Kalibrier- und Parametrierdaten neu programmieren?");
    case 1:
        return QStringLiteral("Parametrierdaten neu programmieren?");
    default:
        return QString::fromUtf8("Gerät auslesen?");
    }
}

} // namespace

TProgramForm::TProgramForm(MainWindowAccess& mainWindow, LineControl& lines, TQMZCom& transfer,
                           TransferState& state, Clock& clock, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ProgramForm>())
    , mainWindow_(mainWindow)
    , lines_(lines)
    , transfer_(&transfer)
    , state_(state)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);

    // The calibration prompt has the window (text field) colour.
    QPalette kal = ui->KalPan->palette();
    kal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
    ui->KalPan->setPalette(kal);

    ui->Anzeige->setFieldMask(MaskedField::MaskKind::DigitOrSignLastDigit, FieldPositions);
    ui->Anzeige->setFieldText(QStringLiteral(" 0000"));
    ui->Anzeige->setFont(courierFont(19));
    ui->Anzeige->installEventFilter(this);

    waittimer = clock.createTimer(1000, this);
    resettimer = clock.createTimer(500, this);
    offsettimer = clock.createTimer(2000, this);
    connect(waittimer, &OneShotTimer::timeout, this, &TProgramForm::waittimerTimer);
    connect(resettimer, &OneShotTimer::timeout, this, &TProgramForm::resettimerTimer);
    connect(offsettimer, &OneShotTimer::timeout, this, &TProgramForm::offsettimerTimer);

    connect(ui->weiterbutton, &QPushButton::clicked, this, &TProgramForm::weiterbuttonClick);
    connect(ui->Abbruchbutton, &QPushButton::clicked, this, &TProgramForm::FertigbuttonClick);
    connect(ui->Fertigbutton, &QPushButton::clicked, this, &TProgramForm::FertigbuttonClick);
    connect(ui->nochmalbutton, &QPushButton::clicked, this, &TProgramForm::initform);
    connect(ui->OKButton, &QPushButton::clicked, this, &TProgramForm::OKButtonClick);

    // The reply is judged when the transfer window closes, once per transfer.
    connect(&transfer, &TQMZCom::closed, this, &TProgramForm::transferClosed);

    ui->KalPan->hide();
    ui->Anzeige->hide();
    ui->OKButton->hide();
    ui->nochmalbutton->hide();
    setInfoColour(InfoWhite);
}

TProgramForm::~TProgramForm()
{
    destroying_ = true;
    // The transfer window is not ours to delete: hand it back.
    if (transfer_ && transferTaken_ && transfer_->parentWidget() == this) {
        const QRect geometry = transfer_->geometry();
        transfer_->hide();
        transfer_->setParent(transferParent_, Qt::Window);
        transfer_->setGeometry(geometry);
    }
}

QColor TProgramForm::infoColour() const
{
    return ui->Info->palette().color(QPalette::Base);
}

QStringList TProgramForm::infoLines() const
{
    const QString text = ui->Info->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// --- window events -------------------------------------------------------

void TProgramForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow; a window restored from the task bar is not a new start.
    if (!event->spontaneous())
        initform();
}

void TProgramForm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous() && !destroying_)
        FormClose();
}

bool TProgramForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->Anzeige) {
        if (event->type() == QEvent::KeyPress) {
            // AnzeigeKeyPress: Enter takes the reading.
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                AnzeigeExit();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the field takes the reading; switching to another window
            // does not leave it.
            const auto* focus = static_cast<QFocusEvent*>(event);
            if (focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason
                && isVisible() && ui->Anzeige->isVisible())
                AnzeigeExit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- start ---------------------------------------------------------------

void TProgramForm::initform()
{
    // No timer of an earlier run may act on this one: a waittimer still
    // running would otherwise start a write without a read.
    waittimer->stop();
    resettimer->stop();
    offsettimer->stop();
    state_.TransferRan = false;
    awaitingJudgement_ = false;
    ui->Label1->clear();
    clearInfo();
    setInfoColour(InfoWhite);

    if (CalibrateRequested && ParametrizeRequested)
        programmingTask_ = 2;
    else if (ParametrizeRequested)
        programmingTask_ = 1;
    else
        programmingTask_ = 0;
    ui->tasklabel->setText(taskQuestion(programmingTask_));

    ui->Fertigbutton->show();
    ui->Fertigbutton->setEnabled(true);
    calibrationDone_ = false;
    gainStepActive_ = false;

    ui->KalPan->hide();
    ui->Anzeige->hide();
    ui->OKButton->hide();
    ui->nochmalbutton->hide();
    ui->weiterbutton->show();
    ui->Abbruchbutton->show();
    ui->weiterbutton->setFocus();

    readPhasePending_ = true;
}

void TProgramForm::weiterbuttonClick()
{
    clearInfo();
    appendInfo(QStringLiteral("Lese Daten von ") + lines_.portName);
    ui->Label1->setText(QString::fromUtf8("Gerät auslesen"));
    QString task = taskQuestion(programmingTask_);
    task.chop(1); // without the question mark
    ui->tasklabel->setText(task);
    ui->weiterbutton->hide();
    ui->Abbruchbutton->hide();
    ui->Fertigbutton->hide();
    ui->nochmalbutton->hide();
    startTransfer(ReadExpectedCount);
}

void TProgramForm::startTransfer(int expectedCount)
{
    if (!transfer_)
        return;
    state_.ExpectedCount = expectedCount;
    BuildFrame(state_, block_.words);
    // The transfer window must stay usable while this window is modal.
    if (transfer_->parentWidget() != this) {
        if (!transferTaken_) {
            transferParent_ = transfer_->parentWidget();
            transferTaken_ = true;
        }
        const QRect geometry = transfer_->geometry();
        transfer_->setParent(this, Qt::Window);
        transfer_->setGeometry(geometry);
    }
    awaitingJudgement_ = true;
    transfer_->startCycle();
}

// --- evaluation ----------------------------------------------------------

void TProgramForm::transferClosed()
{
    if (!awaitingJudgement_ || !state_.TransferRan)
        return;
    awaitingJudgement_ = false;
    // A wizard closed meanwhile judges nothing and takes no next step.
    if (!isVisible())
        return;
    activateWindow();
    evaluate();
}

void TProgramForm::evaluate()
{
    waittimer->start();
    const QStringList verdict = CheckReply(state_, lines_.portName);
    for (const QString& line : verdict)
        appendInfo(line);
    const bool ok = state_.TransferOk;
    if (ok) {
        setInfoColour(InfoLime);
    } else {
        setInfoColour(InfoRed);
        Beep();
        waittimer->stop();
        showButton(ui->nochmalbutton, true);
    }

    if (readPhasePending_) {
        // The first read of the run: the block takes what came back.
        block_.words = DecodeReply(state_);
        return;
    }

    ui->Label1->clear();
    switch (programmingTask_) {
    case 0:
        if (ok) {
            Feedback fb;
            try {
                DecodeParameterBlock(state_.ReplyWords, mainWindow_.configuration(), fb);
            } catch (const ConversionError& e) {
                mainWindow_.configurationChanged(fb);
                ShowErrorBox(this, e.message());
                return;
            }
            mainWindow_.configurationChanged(fb);
            clearInfo();
            appendInfo(QString::fromUtf8("ausgelesene Daten wurden als Vorgabeparameter übernommen"));
            appendInfo(QString::fromUtf8("Rundungsfehler möglich!"));
        }
        showButton(ui->nochmalbutton, false);
        showButton(ui->Fertigbutton, true);
        break;
    case 1:
        if (ok) {
            clearInfo();
            appendInfo(QString::fromUtf8("Das Gerät wurde mit den Vorgabewerten erfolgreich parametriert!"));
        }
        showButton(ui->nochmalbutton, false);
        showButton(ui->Fertigbutton, true);
        break;
    default:
        if (!ok)
            break;
        if (gainStepActive_) {
            showCalibrationPrompt(QString::fromUtf8("Verstärkungs-Abgleich"));
            ui->Label1->setText(QStringLiteral("Skalier-Abgleich"));
        } else if (!calibrationDone_) {
            offsettimer->start();
            showCalibrationPrompt(QStringLiteral("Offset-Abgleich"));
            ui->Label1->setText(QStringLiteral("Offset-Abgleich"));
        } else {
            clearInfo();
            appendInfo(QString::fromUtf8("Gerät erfolgreich kalibriert und parametriert"));
            ui->Label1->clear();
            ui->KalPan->hide();
            ui->Anzeige->hide();
            showButton(ui->nochmalbutton, false);
            showButton(ui->Fertigbutton, true);
        }
        break;
    }
}

void TProgramForm::showCalibrationPrompt(const QString& title)
{
    clearInfo();
    appendInfo(title);
    appendInfo(QString::fromUtf8("Bitte auf einen stabilen Anzeigewert warten (dauert wenige Sekunden)!"));
    appendInfo(QString::fromUtf8("Danach mit Eingabetaste (ENTER) bestätigen!"));
    ui->KalPan->show();
    ui->Anzeige->show();
    ui->Anzeige->setFocus();
}

// --- timers --------------------------------------------------------------

void TProgramForm::waittimerTimer()
{
    waittimer->stop();
    // Supply off, calibration signal on; failures are reported by the line control.
    lines_.SetPortAndLines(lines_.portName, false, true, false);
    resettimer->start();
}

void TProgramForm::resettimerTimer()
{
    resettimer->stop();
    if (readPhasePending_ && isVisible()) {
        try {
            startWrite();
        } catch (const ConversionError& e) {
            // The write is abandoned; the run stays in its read phase.
            ShowErrorBox(this, e.message());
            return;
        }
    } else {
        // Also when the wizard was closed before its write began: no write
        // without the wizard, the meter just gets its supply back.
        lines_.port().setDtr(true);
    }
    readPhasePending_ = false;
}

void TProgramForm::offsettimerTimer()
{
    offsettimer->stop();
    lines_.port().setRts(false);
}

void TProgramForm::startWrite()
{
    setInfoColour(InfoWhite);
    clearInfo();
    switch (programmingTask_) {
    case 0:
        appendInfo(QString::fromUtf8("Gerät reprogrammieren..."));
        ui->Label1->setText(QString::fromUtf8("Gerät reprogrammieren"));
        break;
    case 2:
        appendInfo(QString::fromUtf8("Gerät initialisieren..."));
        ui->Label1->setText(QString::fromUtf8("Gerät initialisieren"));
        block_.InitializeParameterBlock();
        break;
    default:
        block_.EncodeParameterBlock(mainWindow_.configuration());
        appendInfo(QString::fromUtf8("Gerät parametrieren..."));
        ui->Label1->setText(QString::fromUtf8("Gerät parametrieren"));
        break;
    }
    appendInfo(QStringLiteral("Schreibe Daten auf ") + lines_.portName);
    startTransfer(WriteExpectedCount);
}

// --- calibration readings ------------------------------------------------

void TProgramForm::AnzeigeExit()
{
    // Focusing the OK button below leaves the field once more.
    if (takingReading_)
        return;
    takingReading_ = true;

    qint64 reading = 0;
    const std::optional<double> value = parseReal(ui->Anzeige->text());
    const std::optional<qint64> rounded = value ? roundHalfEven(*value) : std::nullopt;
    if (rounded)
        reading = *rounded;
    else
        appendInfo(QStringLiteral("Eingabefehler"));

    if (!gainStepActive_) {
        block_.ApplyOffsetReading(reading);
    } else {
        try {
            block_.ApplyGainReading(reading, mainWindow_.configuration());
        } catch (const ConversionError& e) {
            takingReading_ = false;
            ShowErrorBox(this, e.message());
            return;
        }
    }
    ui->Anzeige->setFieldText(canonicalInteger(reading));
    ui->Fertigbutton->hide();
    showButton(ui->OKButton, true);
    takingReading_ = false;
}

void TProgramForm::OKButtonClick()
{
    ui->OKButton->hide();
    ui->Anzeige->hide();
    if (!gainStepActive_) {
        appendInfo(QStringLiteral("Offset wird kalibriert..."));
        gainStepActive_ = true;
    } else {
        gainStepActive_ = false;
        calibrationDone_ = true;
        appendInfo(QString::fromUtf8("Verstärkung wird kalibriert..."));
        appendInfo(QString::fromUtf8("Vorgabeparameter werden übernommen"));
    }
    appendInfo(QStringLiteral("Schreibe Daten auf ") + lines_.portName);
    startTransfer(WriteExpectedCount);
}

// --- closing -------------------------------------------------------------

void TProgramForm::FertigbuttonClick()
{
    close();
}

void TProgramForm::FormClose()
{
    // A transfer still under way is no longer judged by this run.
    awaitingJudgement_ = false;
    mainWindow_.checkSwitches();
}

// --- helpers -------------------------------------------------------------

void TProgramForm::clearInfo()
{
    ui->Info->clear();
}

void TProgramForm::appendInfo(const QString& line)
{
    ui->Info->appendPlainText(line);
}

void TProgramForm::setInfoColour(const QColor& colour)
{
    QPalette pal = ui->Info->palette();
    pal.setColor(QPalette::Base, colour);
    ui->Info->setPalette(pal);
}

void TProgramForm::showButton(QWidget* button, bool focus)
{
    button->show();
    button->setEnabled(true);
    if (focus)
        button->setFocus();
}
