/*
 * The main window, which holds the MeterConfiguration model_ and keeps its widgets in step with
 * it. Edits write field text straight into the model, and field exits, buttons and menus run rules
 * through runRule, which changes model_ in place, shows it with showModel and plays the rule's
 * Feedback (memo lines, beeps). SwitchControl and the two checkboxes mirror each other through
 * signals, while SettingsSession handles loading, saving and the chosen port. Other windows come
 * from factory callbacks and are shown application-modal. Field exits are caught by an event
 * filter on focus-out, ignoring focus lost to other windows or popups.
 */
#include "gui/tform1.h"
#include "ui_tform1.h"

#include "config/number_syntax.h"
#include "gui/context_help.h"
#include "gui/keyboard_activation.h"
#include "gui/logging.h"
#include "gui/masked_field.h"
#include "gui/pictures.h"
#include "gui/plain_text.h"
#include "gui/settings_dialogs.h"
#include "gui/tcompreselect.h"
#include "gui/tprogramform.h"
#include "gui/tqmz1about.h"
#include "gui/tqmz1help.h"
#include "gui/user_notice.h"
#include "gui/window_fonts.h"
#include "link/line_control.h"
#include "link/switch_control.h"
#include "presentation/port_failure_text.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace {

// The client area size; the window's height adds the menu bar's height on top.
constexpr int ClientWidth = 593;
constexpr int ClientHeight = 434;

} // namespace

TForm1::TForm1(LineControl& lines, Clock& clock, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TForm1>()), lines_(lines),
      switches_(new SwitchControl(lines, clock, this)),
      session_(new SettingsSession(*this, lines, *switches_, clock, this))
{
    // setUpWindow creates the widgets that every later step uses, and the session starts only
    // after all widgets and connections are in place.
    setUpWindow();
    setUpPictures();
    bindFields();
    bindSwitches();
    bindCommands();
    setUpContextHelp();

    session_->start();
}

TForm1::~TForm1() = default;

// ---------------------------------------------------------------------------
// Layout and bindings

void TForm1::setUpWindow()
{
    substituteFonts();
    ui_->setupUi(this);
    showLabelsAsPlainText(*this);
    activateButtonsOnEnter(this);
    // A normal resizable frame: the controls have fixed positions in the
    // client area, so resizing uncovers or hides green background only.
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    move(1, 2); // the layout's screen position (the form's own geometry sets only its size)
    setWindowIcon(programIcon());

    // Gives the first separator of each of these three menus an object name; a menu without a
    // separator is left alone.
    const std::pair<QMenu*, const char*> separators[] = {{ui_->Datei1, "N1"},
                                                         {ui_->Kommunikation1, "xxx1"},
                                                         {ui_->Hilfe1, "N2"}};
    for (const auto& [menu, name] : separators) {
        const auto actions = menu->actions();
        const auto it = std::find_if(actions.cbegin(), actions.cend(), [](QAction* a) { return a->isSeparator(); });
        if (it != actions.cend())
            (*it)->setObjectName(QString::fromLatin1(name));
    }
    // Makes the COM1 and COM2 menu entries exclusive, so that checking one unchecks the other.
    auto* comGroup = new QActionGroup(this);
    comGroup->addAction(ui_->COM11);
    comGroup->addAction(ui_->COM21);
    comGroup->setExclusive(true);

    // The window starts with no range selected.
    ui_->SelectRange->setCurrentIndex(-1);
    ui_->Mem->setPlainText(QCoreApplication::translate("TForm1", "Informationsfenster\n"));
}

void TForm1::setUpPictures()
{
    // Drawn for the screen's pixel ratio, and anew when it changes.
    drawPicturesAtRatio(this, [this](qreal ratio) {
        // Stored so that showPictures, which showModel also calls, draws at the screen's current
        // ratio.
        picturesRatio_ = ratio;
        ui_->Image2->setPixmap(picture(QStringLiteral("digits.svg"), {121, 33}, ratio));
        ui_->Image1->setPixmap(picture(QStringLiteral("logo.svg"), {145, 81}, ratio));
        showPictures();
    });
}

void TForm1::showPictures()
{
    // In the order of the enumerations; each is drawn when first shown.
    static const char* const limitPictures[] = {"gwnorm.svg", "gwinv.svg", "gwno.svg"};
    static const char* const contactPictures[] = {"kontaktoffbild.svg", "kontaktonbild.svg", "kontaktnobild.svg"};
    // The model's picture values index these three-entry arrays directly, so the enumerations must
    // stay in this order.
    ui_->Grenzwertart->setIcon(
        QIcon(picture(QString::fromLatin1(limitPictures[size_t(model_.limitPicture)]), {30, 20}, picturesRatio_)));
    ui_->kontaktbild->setIcon(
        QIcon(picture(QString::fromLatin1(contactPictures[size_t(model_.contactPicture)]), {36, 20}, picturesRatio_)));
}

void TForm1::bindFields()
{
    // One row per editable field: the model string it edits, the rule run when the field is left,
    // and its input mask.
    struct Field {
        MaskedField* field;
        QString MeterConfiguration::*text;
        void (*exitRule)(MeterConfiguration&, Feedback&);
        MaskedField::MaskKind mask;
    };
    const Field fields[] = {
        {ui_->Skalin1, &MeterConfiguration::skalin1, &Skalin1Exit, MaskedField::MaskKind::AnyCharacter},
        {ui_->Skalin2, &MeterConfiguration::skalin2, &Skalin2Exit, MaskedField::MaskKind::AnyCharacter},
        {ui_->Testin1, &MeterConfiguration::testin1, &Testin1Exit, MaskedField::MaskKind::AnyCharacter},
        {ui_->Skalout1, &MeterConfiguration::skalout1, &Skalout1Exit, MaskedField::MaskKind::DigitOrSignLastDigit},
        {ui_->Skalout2, &MeterConfiguration::skalout2, &Skalout2Exit, MaskedField::MaskKind::DigitOrSignLastDigit},
        {ui_->RelaisOn, &MeterConfiguration::relaisOn, &RelaisOnExit, MaskedField::MaskKind::DigitOrSignLastDigit},
        {ui_->RelaisOff, &MeterConfiguration::relaisOff, &RelaisOffExit, MaskedField::MaskKind::DigitOrSignLastDigit},
    };
    for (const Field& f : fields) {
        f.field->setFieldMask(f.mask, FieldPositions);
        // What the user types goes into the model as the field shows it.
        connect(f.field, &QLineEdit::textEdited, this,
                [this, field = f.field, text = f.text] { model_.*text = field->fieldText(); });
        // eventFilter looks a focus-out's field up in this map to find the rule to run.
        exitRules_.insert(f.field, f.exitRule);
        f.field->installEventFilter(this);
    }
    // Testout1 gets only a mask; no edit or exit binds it to the model, and showModel fills it.
    ui_->Testout1->setFieldMask(MaskedField::MaskKind::DigitOrSign, OutputFieldPositions);

    // activated comes only from the user, and it passes true so that the unit labels and the port
    // line are shown anew.
    connect(ui_->SelectRange, &QComboBox::activated, this, [this](int index) {
        runRule([index](MeterConfiguration& c, Feedback& fb) { SelectRangeChange(c, index, fb); }, true);
    });
    const std::array<QRadioButton*, 5> dps{ui_->DP0, ui_->DP1, ui_->DP2, ui_->DP3, ui_->DP4};
    // n is the position in dps (DP0 is 0, DP1 is 1), which differs from the codes that
    // showDecimalButtons compares (DP1 is 3, DP0 is 4).
    for (int n = 0; n < 5; ++n) {
        connect(dps[n], &QRadioButton::clicked, this, [this, n](bool checked) {
            runRule([n, checked](MeterConfiguration& c, Feedback& fb) { DPClick(c, n, checked, fb); }, false);
        });
    }
    connect(ui_->Grenzwertart, &QToolButton::clicked, this, [this] { runRule(&GrenzwertartClick, false); });
    connect(ui_->polaritaet, &QToolButton::clicked, this, [this] { runRule(&polaritaetClick, false); });
}

void TForm1::bindSwitches()
{
    // Each line describing a failed port open goes to the memo.
    connect(&lines_, &LineControl::openFailed, this, [this](const QString& port, const PortFailure& cause) {
        for (const QString& line : openFailureLines(port, cause))
            appendMemo(line);
    });
    connect(&lines_, &LineControl::connectionLost, this,
            [this](const QString& device) { appendMemo(connectionLostLine(device)); });
    connect(switches_, &SwitchControl::message, this, &TForm1::appendMemo);

    // The initial states are set before the connections below, so this first setChecked does not
    // call back into the control.
    ui_->switchpower->setChecked(switches_->supplyChecked());
    ui_->switchsignal->setChecked(switches_->signalChecked());
    // A change of a box, by the user or the program, runs the switch's rule;
    // the control's own changes come back as a change to the state it has.
    connect(ui_->switchpower, &QCheckBox::toggled, switches_, &SwitchControl::setSupplyChecked);
    connect(ui_->switchsignal, &QCheckBox::toggled, switches_, &SwitchControl::setSignalChecked);
    // toggled fires only on an actual change, so a state coming back from the control stops there
    // and does not loop.
    connect(switches_, &SwitchControl::supplyCheckedChanged, ui_->switchpower, &QCheckBox::setChecked);
    connect(switches_, &SwitchControl::signalCheckedChanged, ui_->switchsignal, &QCheckBox::setChecked);
    // The control also decides whether each box can be used.
    connect(switches_, &SwitchControl::supplyEnabledChanged, ui_->switchpower, &QWidget::setEnabled);
    connect(switches_, &SwitchControl::signalEnabledChanged, ui_->switchsignal, &QWidget::setEnabled);
}

void TForm1::bindCommands()
{
    connect(ui_->COM11, &QAction::triggered, this, [this] { selectPort(QStringLiteral("COM1")); });
    connect(ui_->COM21, &QAction::triggered, this, [this] { selectPort(QStringLiteral("COM2")); });

    // The three launchers, as button and menu entry: read only, parametrize, and calibrate with
    // parametrize.
    for (auto [button, action, calibrate, parametrize] :
         {std::tuple{ui_->Readbutt, ui_->MenueAuslesen, false, false},
          std::tuple{ui_->Skalbutt, ui_->MenueParametrieren, false, true},
          std::tuple{ui_->KalParButt, ui_->MenueKalPar, true, true}}) {
        const auto launch = [this, calibrate, parametrize] { startWizard(calibrate, parametrize); };
        connect(button, &QPushButton::clicked, this, launch);
        connect(action, &QAction::triggered, this, launch);
    }
    // With no factory set, or a factory that returns null, the menu entry does nothing.
    connect(ui_->Hilfe2, &QAction::triggered, this, [this] {
        if (TQMZ1Help* w = helpWindow_ ? helpWindow_() : nullptr)
            showModal(w);
    });
    connect(ui_->About1, &QAction::triggered, this, [this] {
        if (TQMZ1about* w = aboutWindow_ ? aboutWindow_() : nullptr)
            showModal(w);
    });
    connect(ui_->Laden1, &QAction::triggered, session_, &SettingsSession::load);
    connect(ui_->Speichern1, &QAction::triggered, session_, &SettingsSession::save);
    connect(ui_->Quit1, &QAction::triggered, this, [this] {
        session_->saveOnClose();
        close();
    });
}

void TForm1::setUpContextHelp()
{
    // The help panel shows texts for widgets in the central area.
    help_ = new ContextHelp(ui_->centralwidget, ui_->HelpPanel, this);
    // The help key follows the current model, so the help shown for these two buttons changes with
    // their state.
    help_->setStateKey(ui_->polaritaet, [this] {
        return model_.polarity == Polarity::Positive ? QStringLiteral("positive") : QStringLiteral("bipolar");
    });
    help_->setStateKey(ui_->Grenzwertart, [this] { return limitModeText(model_.limitMode); });
    showAccessibleNames();
}

// Drops the connection to the window that was connected before, so the next portSelectionWindow()
// connects whatever the new source returns.
void TForm1::setPortSelection(WindowSource<TComPreSelect> source)
{
    if (connectedSelection_)
        disconnect(connectedSelection_, nullptr, session_, nullptr);
    connectedSelection_ = nullptr;
    portSelection_ = std::move(source);
}

void TForm1::setPortSelection(TComPreSelect* w)
{
    setPortSelection(WindowSource<TComPreSelect>([w] { return w; }));
}

// Connects portChosen once for each distinct window: a window returned again is not connected
// twice, and a new one replaces the old connection.
TComPreSelect* TForm1::portSelectionWindow()
{
    TComPreSelect* w = portSelection_ ? portSelection_() : nullptr;
    if (w && w != connectedSelection_) {
        if (connectedSelection_)
            disconnect(connectedSelection_, nullptr, session_, nullptr);
        connect(w, &TComPreSelect::portChosen, session_, &SettingsSession::portChosen);
        connectedSelection_ = w;
    }
    return w;
}

void TForm1::openSettingsFile(const QString& file)
{
    session_->loadAfterStart(file);
}

void TForm1::setSettingsDialogs(std::unique_ptr<SettingsDialogs> dialogs)
{
    session_->setDialogs(std::move(dialogs));
}

// ---------------------------------------------------------------------------
// Showing the model

void TForm1::showModel(bool deviceTypeApplied)
{
    const std::pair<MaskedField*, const QString&> fields[] = {
        {ui_->Skalin1, model_.skalin1},     {ui_->Skalout1, model_.skalout1}, {ui_->Skalin2, model_.skalin2},
        {ui_->Skalout2, model_.skalout2},   {ui_->Testin1, model_.testin1},   {ui_->RelaisOn, model_.relaisOn},
        {ui_->RelaisOff, model_.relaisOff}, {ui_->Testout1, model_.testout1},
    };
    for (const auto& [field, text] : fields) {
        // Rewrites only the fields whose text differs from the model's.
        if (field->text() != text)
            field->setRawText(text);
    }
    {
        // An index outside the list shows no selection; for example, 7 with five entries becomes
        // -1.
        const QSignalBlocker block(ui_->SelectRange);
        const int index = model_.selectRangeIndex;
        ui_->SelectRange->setCurrentIndex(index >= 0 && index < ui_->SelectRange->count() ? index : -1);
    }
    // The unit labels and the port line change only when a rule has applied a device type.
    if (deviceTypeApplied) {
        for (QLabel* unit : {ui_->Einheit1, ui_->Einheit2, ui_->Einheit3})
            unit->setText(model_.unitText);
        ui_->ComInfo->setText(lines_.portName);
    }
    showPictures();
    ui_->polaritaet->setText(polarityText(model_.polarity));
    showDecimalButtons();
    showAccessibleNames();
    // The curve window repaints on this signal.
    emit modelShown();
}

void TForm1::showAccessibleNames()
{
    // Screen readers get what the pictures and the state-dependent captions
    // show, and the labels whose text changes say what they are.
    static const std::array<const char*, 3> limitNames{
        QT_TRANSLATE_NOOP("TForm1", "Grenzwertart: Kontakt geschlossen oberhalb der Grenze"),
        QT_TRANSLATE_NOOP("TForm1", "Grenzwertart: Kontakt geschlossen unterhalb der Grenze"),
        QT_TRANSLATE_NOOP("TForm1", "Grenzwertart: Grenzwertkontakt deaktiviert")};
    static const std::array<const char*, 3> contactNames{QT_TRANSLATE_NOOP("TForm1", "Kontakt offen"),
                                                         QT_TRANSLATE_NOOP("TForm1", "Kontakt geschlossen"),
                                                         QT_TRANSLATE_NOOP("TForm1", "Kontakt deaktiviert")};
    // Indexed by the same picture values as the icons, so the spoken name matches the picture.
    ui_->Grenzwertart->setAccessibleName(
        QCoreApplication::translate("TForm1", limitNames[size_t(model_.limitPicture)]));
    ui_->kontaktbild->setAccessibleName(
        QCoreApplication::translate("TForm1", contactNames[size_t(model_.contactPicture)]));
    ui_->polaritaet->setAccessibleName(
        model_.polarity == Polarity::Positive
            ? QCoreApplication::translate("TForm1", "Anzeigebereich: nur positive Werte")
            : QCoreApplication::translate("TForm1", "Anzeigebereich: positive und negative Werte"));
    // Their help texts follow the state as the context help line does.
    for (QWidget* w : {static_cast<QWidget*>(ui_->Grenzwertart), static_cast<QWidget*>(ui_->polaritaet)})
        w->setAccessibleDescription(help_ ? help_->mouseHelpOf(w) : QString());

    // Prefix plus the label's current text, so this must run again after a label changes, as
    // showModel and showFileName do.
    const std::pair<QLabel*, const char*> labels[] = {{ui_->FileInfo, QT_TRANSLATE_NOOP("TForm1", "Parameterdatei: ")},
                                                      {ui_->ComInfo, QT_TRANSLATE_NOOP("TForm1", "Schnittstelle: ")},
                                                      {ui_->Einheit1, QT_TRANSLATE_NOOP("TForm1", "Einheit Punkt 1: ")},
                                                      {ui_->Einheit2, QT_TRANSLATE_NOOP("TForm1", "Einheit Punkt 2: ")},
                                                      {ui_->Einheit3,
                                                       QT_TRANSLATE_NOOP("TForm1", "Einheit Testeingang: ")}};
    for (const auto& [label, prefix] : labels)
        label->setAccessibleName(QCoreApplication::translate("TForm1", prefix) + label->text().trimmed());
}

void TForm1::showDecimalButtons()
{
    // checkedDecimalButton holds the code of the checked button (-1: none).
    const std::array<std::pair<QRadioButton*, int>, 5> buttons{
        {{ui_->DP1, 3}, {ui_->DP2, 2}, {ui_->DP3, 1}, {ui_->DP4, 0}, {ui_->DP0, 4}}};
    for (const auto& [button, code] : buttons) {
        const bool checked = model_.checkedDecimalButton == code;
        if (button->isChecked() != checked) {
            button->setAutoExclusive(false); // lets the program uncheck all five
            button->setChecked(checked);
            button->setAutoExclusive(true);
        }
        // Only the checked button is a tab stop.
        button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void TForm1::showModel(const Feedback& fb, bool deviceTypeApplied)
{
    showModel(deviceTypeApplied);
    play(fb);
}

void TForm1::play(const Feedback& fb)
{
    // A cleared memo then receives only this feedback's lines.
    if (fb.memoCleared)
        ui_->Mem->clear();
    for (const QString& line : fb.memoLines)
        appendMemo(line);
    for (int i = 0; i < fb.beeps; ++i)
        Beep();
}

void TForm1::appendMemo(const QString& line)
{
    if (ui_->Mem->document()->isEmpty())
        ui_->Mem->setPlainText(line); // an empty memo has no line to append after
    else
        ui_->Mem->appendPlainText(line);
    // Scrolls to the end so the newest line is visible.
    ui_->Mem->verticalScrollBar()->setValue(ui_->Mem->verticalScrollBar()->maximum());
}

// The rule works on model_ itself. On a ConversionError, whatever it changed up to that point and
// its feedback are still shown before the error box.
void TForm1::runRule(const Rule& rule, bool deviceTypeApplied)
{
    Feedback fb;
    try {
        rule(model_, fb);
    } catch (const ConversionError& e) {
        showModel(fb, deviceTypeApplied);
        ShowErrorBox(this, e.message());
        return;
    }
    showModel(fb, deviceTypeApplied);
}

void TForm1::configurationDecoded(const MeterConfiguration& decoded, const Feedback& fb)
{
    // The decoded configuration replaces the whole model; false leaves the unit labels and the
    // port line as they were.
    model_ = decoded;
    showModel(fb, false);
}

void TForm1::checkSwitches()
{
    switches_->setSignalChecked(true);
    switches_->setSupplyChecked(true);
}

void TForm1::showComMenu()
{
    // Any port name other than "COM1" checks the COM2 entry.
    const bool com1 = lines_.portName == QStringLiteral("COM1");
    ui_->COM11->setChecked(com1);
    ui_->COM21->setChecked(!com1);
}

void TForm1::showFileName(const QString& name)
{
    ui_->FileInfo->setText(name);
    showAccessibleNames();
}

void TForm1::focusConfigurationPanel()
{
    ui_->Panel1->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Commands and other windows

void TForm1::selectPort(const QString& portName)
{
    qCDebug(lcGui) << "port menu:" << portName << "chosen";
    switches_->selectPort(portName);
    showComMenu();
    // Passing true makes showModel write the new port into the port line along with the device
    // type's units.
    runRule([](MeterConfiguration& c, Feedback&) { ApplyDeviceType(c); }, true);
}

void TForm1::showModal(QWidget* w)
{
    // show() returns at once; modality only blocks input to the other windows.
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    w->activateWindow();
    logWindowOpened(*w);
}

void TForm1::showPortSelection()
{
    if (TComPreSelect* w = portSelectionWindow())
        showModal(w);
}

void TForm1::startWizard(bool calibrate, bool parametrize)
{
    TProgramForm* w = programForm_ ? programForm_() : nullptr;
    if (!w)
        return;
    // The flags are set before the wizard is shown, so it sees them when it opens.
    w->CalibrateRequested = calibrate;
    w->ParametrizeRequested = parametrize;
    showModal(w);
}

void TForm1::closeEvent(QCloseEvent* e)
{
    session_->saveOnClose();
    e->accept();
    emit formClosed();
}

// ---------------------------------------------------------------------------
// Field exits, Enter in Testin1, first focus

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    // Focus lost to another window or a popup is not treated as leaving the field, so the exit
    // rule does not run.
    if (e->type() == QEvent::FocusOut) {
        // Leaving the window (another window, a menu) is no exit from the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        const auto it = exitRules_.constFind(watched);
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && it != exitRules_.cend())
            runRule(it.value(), false);
    } else if (e->type() == QEvent::KeyPress && watched == ui_->Testin1) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter runs Testin1's exit rule without leaving the field.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            runRule(&Testin1Exit, false); // the key goes on to the field
    }
    return QMainWindow::eventFilter(watched, e);
}

void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Only shows the program asks for are logged, not those coming from the window system.
    if (!e->spontaneous())
        logWindowOpened(*this);
    // The first control of the tab order takes the focus when the window
    // becomes active (its focus help is the first help text shown).
    if (!focusWidget())
        ui_->RelaisOn->setFocus(Qt::ActiveWindowFocusReason);
}

bool TForm1::event(QEvent* e)
{
    // Covers activation after the first show, when no widget has focus yet.
    if (e->type() == QEvent::WindowActivate && !focusWidget())
        ui_->RelaisOn->setFocus(Qt::ActiveWindowFocusReason);
    return QMainWindow::event(e);
}
