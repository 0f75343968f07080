#include "gui/tform1.h"
#include "ui_tform1.h"

#include "link/clock.h"
#include "link/line_control.h"
#include "gui/file_filters.h"
#include "gui/masked_field.h"
#include "config/number_syntax.h"
#include "gui/pictures.h"
#include "link/serial_port.h"
#include "config/settings_file.h"
#include "gui/tcompreselect.h"
#include "gui/tprogramform.h"
#include "gui/tqmz1about.h"
#include "gui/tqmz1help.h"
#include "gui/user_notice.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>

#include <algorithm>
#include <array>

namespace {

constexpr int ClientWidth = 593;
constexpr int ClientHeight = 434;

// The window's fonts name the families of the original layout; map them to
// the nearest families found on this system.
void substituteFonts()
{
    static const bool done = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("DejaVu Sans")});
        QFont::insertSubstitutions(QStringLiteral("Arial"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("DejaVu Sans")});
        QFont::insertSubstitutions(QStringLiteral("Courier New"),
                                   {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                                    QStringLiteral("DejaVu Sans Mono")});
        return true;
    }();
    (void)done;
}

QPixmap renderPicture(const QString& name, QSize size)
{
    initPictures();
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/pictures/") + name);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    return pixmap;
}

} // namespace

// ---------------------------------------------------------------------------
// Real dialogs

static FileFilter settingsFileFilter()
{
    return {QString::fromUtf8("Einstellung dig. Messgerät  *.dig"), QStringLiteral("*.dig")};
}

QString FileSettingsDialogs::openFileName(QWidget* parent, const QString& proposal)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile); // the chosen file need not exist
    dialog.setDefaultSuffix(QStringLiteral("dig"));
    setFileFilters(dialog, {settingsFileFilter(), {QStringLiteral("Alle Dateien  *.*"), QStringLiteral("*")}});
    dialog.selectFile(proposal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString FileSettingsDialogs::saveFileName(QWidget* parent, const QString& proposal)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // the command asks itself
    dialog.setDefaultSuffix(QStringLiteral("dig"));
    setFileFilters(dialog, {settingsFileFilter()});
    dialog.selectFile(proposal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

SettingsDialogs::Answer FileSettingsDialogs::confirmOverwrite(QWidget* parent, const QString& question)
{
    const auto button = QMessageBox::question(parent, QString::fromUtf8("Bestätigung"), question,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                              QMessageBox::Yes);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    if (button == QMessageBox::No)
        return Answer::No;
    return Answer::Cancel;
}

// ---------------------------------------------------------------------------
// Construction

TForm1::TForm1(LineControl& lines, Clock& clock, QWidget* parent)
    : QMainWindow(parent), lines_(lines), clock_(clock), dialogs_(std::make_unique<FileSettingsDialogs>())
{
    substituteFonts();
    ui_ = std::make_unique<Ui::TForm1>();
    ui_->setupUi(this);

    ui_->centralwidget->setFixedSize(ClientWidth, ClientHeight);
    setFixedSize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    move(1, 2); // the layout's screen position (the form's own geometry sets only its size)
    setWindowIcon(programIcon());
    nameMenuSeparators();

    for (MaskedField* f : {ui_->Skalin1, ui_->Skalin2, ui_->Testin1})
        f->setFieldMask(MaskedField::MaskKind::AnyCharacter, FieldPositions);
    for (MaskedField* f : {ui_->Skalout1, ui_->Skalout2, ui_->RelaisOn, ui_->RelaisOff})
        f->setFieldMask(MaskedField::MaskKind::DigitOrSignLastDigit, FieldPositions);
    ui_->Testout1->setFieldMask(MaskedField::MaskKind::DigitOrSign, OutputFieldPositions);
    for (MaskedField* f : {ui_->Skalin1, ui_->Skalin2, ui_->Testin1, ui_->Skalout1, ui_->Skalout2, ui_->RelaisOn,
                           ui_->RelaisOff, ui_->Testout1})
        shownTexts_.insert(f, f->text());

    ui_->SelectRange->setCurrentIndex(-1);
    auto* comGroup = new QActionGroup(this);
    comGroup->addAction(ui_->COM11);
    comGroup->addAction(ui_->COM21);
    comGroup->setExclusive(true);

    memoLines_ = {QStringLiteral("Informationsfenster"), QString()};
    ui_->Mem->setPlainText(memoLines_.join(QLatin1Char('\n')));

    setUpPictures();

    starttimer_ = clock_.createTimer(200, this);
    Timer1_ = clock_.createTimer(200, this);
    powerontimer_ = clock_.createTimer(500, this);
    Timer2_ = clock_.createTimer(400, this);
    Timer3_ = clock_.createTimer(600, this);
    connect(starttimer_, &OneShotTimer::timeout, this, &TForm1::starttimerTimer);
    connect(Timer1_, &OneShotTimer::timeout, this, &TForm1::Timer1Timer);
    connect(powerontimer_, &OneShotTimer::timeout, this, &TForm1::powerontimerTimer);
    connect(Timer2_, &OneShotTimer::timeout, this, &TForm1::Timer2Timer);
    connect(Timer3_, &OneShotTimer::timeout, this, &TForm1::Timer3Timer);

    connectControls();
    setUpContextHelp();

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::nameMenuSeparators()
{
    const std::pair<QMenu*, const char*> separators[] = {
        {ui_->Datei1, "N1"}, {ui_->Kommunikation1, "xxx1"}, {ui_->Hilfe1, "N2"}};
    for (const auto& [menu, name] : separators) {
        const auto actions = menu->actions();
        const auto it = std::find_if(actions.cbegin(), actions.cend(), [](QAction* a) { return a->isSeparator(); });
        if (it != actions.cend())
            (*it)->setObjectName(QString::fromLatin1(name));
    }
}

void TForm1::setUpPictures()
{
    ui_->Image2->setPixmap(renderPicture(QStringLiteral("digits.svg"), {121, 33}));
    ui_->Image1->setPixmap(renderPicture(QStringLiteral("logo.svg"), {145, 81}));
    // Drawn once here; showing the model only picks one.
    limitIcons_ = {QIcon(renderPicture(QStringLiteral("gwnorm.svg"), {30, 20})),
                   QIcon(renderPicture(QStringLiteral("gwinv.svg"), {30, 20})),
                   QIcon(renderPicture(QStringLiteral("gwno.svg"), {30, 20}))};
    contactIcons_ = {QIcon(renderPicture(QStringLiteral("kontaktoffbild.svg"), {36, 20})),
                     QIcon(renderPicture(QStringLiteral("kontaktonbild.svg"), {36, 20})),
                     QIcon(renderPicture(QStringLiteral("kontaktnobild.svg"), {36, 20}))};
    showPictures();
}

void TForm1::showPictures()
{
    // The arrays follow the order of the enumerations.
    ui_->Grenzwertart->setIcon(limitIcons_[size_t(model_.limitPicture)]);
    ui_->kontaktbild->setIcon(contactIcons_[size_t(model_.contactPicture)]);
}

void TForm1::connectControls()
{
    connect(&lines_, &LineControl::message, this, &TForm1::appendMemo);

    connect(ui_->SelectRange, &QComboBox::activated, this, [this](int index) {
        runRule([index](MeterConfiguration& c, Feedback& fb) { SelectRangeChange(c, index, fb); }, true);
    });
    const std::array<QRadioButton*, 5> dps{ui_->DP0, ui_->DP1, ui_->DP2, ui_->DP3, ui_->DP4};
    for (int n = 0; n < 5; ++n) {
        connect(dps[n], &QRadioButton::clicked, this, [this, n](bool checked) {
            runRule([n, checked](MeterConfiguration& c, Feedback& fb) { DPClick(c, n, checked, fb); });
        });
    }
    connect(ui_->Grenzwertart, &QToolButton::clicked, this, [this] { runRule(&GrenzwertartClick); });
    connect(ui_->polaritaet, &QToolButton::clicked, this, [this] { runRule(&polaritaetClick); });

    exitRules_.insert(ui_->Skalin1, &Skalin1Exit);
    exitRules_.insert(ui_->Skalin2, &Skalin2Exit);
    exitRules_.insert(ui_->Skalout1, &Skalout1Exit);
    exitRules_.insert(ui_->Skalout2, &Skalout2Exit);
    exitRules_.insert(ui_->Testin1, &Testin1Exit);
    exitRules_.insert(ui_->RelaisOn, &RelaisOnExit);
    exitRules_.insert(ui_->RelaisOff, &RelaisOffExit);
    for (auto it = exitRules_.cbegin(); it != exitRules_.cend(); ++it)
        it.key()->installEventFilter(this);

    connect(ui_->switchpower, &QCheckBox::toggled, this, &TForm1::switchpowerClick);
    connect(ui_->switchsignal, &QCheckBox::toggled, this, &TForm1::switchsignalClick);

    connect(ui_->COM11, &QAction::triggered, this, &TForm1::Com11Click);
    connect(ui_->COM21, &QAction::triggered, this, &TForm1::Com21Click);
    connect(ui_->Readbutt, &QPushButton::clicked, this, &TForm1::ReadbuttClick);
    connect(ui_->MenueAuslesen, &QAction::triggered, this, &TForm1::ReadbuttClick);
    connect(ui_->Skalbutt, &QPushButton::clicked, this, &TForm1::SkalbuttClick);
    connect(ui_->MenueParametrieren, &QAction::triggered, this, &TForm1::SkalbuttClick);
    connect(ui_->KalParButt, &QPushButton::clicked, this, &TForm1::KalParButtClick);
    connect(ui_->MenueKalPar, &QAction::triggered, this, &TForm1::KalParButtClick);
    connect(ui_->Hilfe2, &QAction::triggered, this, &TForm1::Hilfe2Click);
    connect(ui_->About1, &QAction::triggered, this, &TForm1::About1Click);
    connect(ui_->Laden1, &QAction::triggered, this, &TForm1::Laden1Click);
    connect(ui_->Speichern1, &QAction::triggered, this, &TForm1::Speichern1Click);
    connect(ui_->Quit1, &QAction::triggered, this, &TForm1::Quit1Click);
}

void TForm1::setUpContextHelp()
{
    using Help = std::function<std::optional<QString>()>;
    auto fixed = [](const QString& text) -> Help { return [text] { return std::optional<QString>(text); }; };
    const Help clear = fixed(QString());

    for (QWidget* w : std::initializer_list<QWidget*>{ui_->centralwidget, ui_->Panel2, ui_->Label7, ui_->Label9,
                                                      ui_->Label10, ui_->Image1, ui_->Skalierbox,
                                                      ui_->GrenzkontaktBox})
        mouseHelp_.insert(w, clear);
    const QString range = QString::fromUtf8(" Gerätetyp auswählen (maximaler analoger Eingangswert - siehe Typenschild)");
    mouseHelp_.insert(ui_->RangeBox, fixed(range));
    mouseHelp_.insert(ui_->Typ, fixed(range));
    const QString point = QStringLiteral("Position des Dezimalpunktes festsetzen");
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->PunktBox, ui_->Image2, ui_->DP1, ui_->DP2, ui_->DP3,
                                                      ui_->DP4, ui_->DP0})
        mouseHelp_.insert(w, fixed(point));

    auto both = [&](QWidget* w, const QString& text) {
        mouseHelp_.insert(w, fixed(text));
        focusHelp_.insert(w, text);
    };
    both(ui_->Skalin1, QStringLiteral(" hier einen analogen Eingangswert (1) eingeben"));
    both(ui_->Skalin2, QStringLiteral(" hier einen analogen Eingangswert (2) eingeben"));
    both(ui_->Skalout1, QStringLiteral("digitale Anzeige bei analogem Eingangswert (1)"));
    both(ui_->Skalout2, QStringLiteral("digitale Anzeige bei analogem Eingangswert (2)"));
    mouseHelp_.insert(ui_->RelaisOn,
                      fixed(QStringLiteral("digitale Anzeige(ohne Dezimalpunkt), ab welcher der Grenzkontakt einschaltet")));
    focusHelp_.insert(ui_->RelaisOn, QStringLiteral("digitale Anzeige, ab welcher der Grenzkontakt einschaltet"));
    mouseHelp_.insert(ui_->RelaisOff,
                      fixed(QStringLiteral("digitale Anzeige(ohne Dezimalpunkt), ab welcher der Grenzkontakt ausschaltet")));
    focusHelp_.insert(ui_->RelaisOff, QStringLiteral("digitale Anzeige, ab welcher der Grenzkontakt ausschaltet"));
    both(ui_->Testin1, QString::fromUtf8(
                           "beliebiger analoger Eingangswert zur Überprüfung der aktuellen Einstellungen (Parameter)"));
    mouseHelp_.insert(ui_->Testout1, fixed(QString::fromUtf8("parametrierte Anzeige für gewählten Eingangswert")));
    mouseHelp_.insert(ui_->kontaktbild,
                      fixed(QStringLiteral("Grenzwert-Kontaktzustand (und LED-Anzeige) bei angegebenem Wert")));
    mouseHelp_.insert(ui_->Mem->viewport(), fixed(QStringLiteral("Anzeige von Statusmeldungen")));
    mouseHelp_.insert(ui_->FileInfo, fixed(QStringLiteral("aktuelles Parameterfile")));
    mouseHelp_.insert(ui_->ComInfo, fixed(QStringLiteral("momentan ausgewählte serielle Schnittstelle")));
    mouseHelp_.insert(ui_->switchpower,
                      fixed(QString::fromUtf8("wenn diese Funtion ausgewählt ist, dann wird das Messgerät an die "
                                              "Betriebsspannung gelegt")));
    mouseHelp_.insert(ui_->switchsignal,
                      fixed(QString::fromUtf8("wenn diese Funktion ausgewählt ist, dann wird das externe "
                                              "Kalibriersignal zum Meßgerät durchgeschalten")));
    both(ui_->Readbutt, QString::fromUtf8("Meßgeräteparameter auslesen (und als Vorgabeparameter übernehmen)"));
    both(ui_->Skalbutt,
         QString::fromUtf8("Meßgerät parametrieren (angezeigte Konfiguration als Paramter übernehmen)"));
    both(ui_->KalParButt, QString::fromUtf8("Meßgerät kalibrieren und mit angezeigter Konfiguration paramtrieren"));

    mouseHelp_.insert(ui_->polaritaet, [this]() -> std::optional<QString> {
        const QString caption = ui_->polaritaet->text();
        if (caption == QStringLiteral("+ / -"))
            return QStringLiteral("Anzeigebereich  -  Momentan: positive und negative Werte");
        if (caption == QStringLiteral("+"))
            return QStringLiteral(
                "Anzeigebereich  -  Momentan: nur positive Werte; negative  Werte werden als 0 angezeigt!");
        return std::nullopt;
    });
    mouseHelp_.insert(ui_->Grenzwertart, [this]() -> std::optional<QString> {
        const QString& mode = model_.limitMode;
        const QString head = QStringLiteral("Verhalten des Grenzwertkontaktes  -  Momentan: ");
        if (mode == QStringLiteral("gwnorm"))
            return head + QStringLiteral("Kontakt geschlossen oberhalb der Einstellgrenze");
        if (mode == QStringLiteral("gwinv"))
            return head + QStringLiteral("Kontakt geschlossen unterhalb der Einstellgrenze");
        if (mode == QStringLiteral("gwno"))
            return head + QStringLiteral("Grenzwertkontakt deaktiviert");
        return std::nullopt;
    });

    for (auto it = mouseHelp_.cbegin(); it != mouseHelp_.cend(); ++it)
        static_cast<QWidget*>(it.key())->setMouseTracking(true);
    // Every control of the window gets the filter: a move over a control
    // without an entry must not reach the control's parent and its entry.
    const auto children = ui_->centralwidget->findChildren<QWidget*>();
    for (QWidget* w : children)
        w->installEventFilter(this);
    ui_->centralwidget->installEventFilter(this);
}

// ---------------------------------------------------------------------------
// Model and window

void TForm1::takeWidgetTexts()
{
    const std::pair<MaskedField*, QString MeterConfiguration::*> fields[] = {
        {ui_->Skalin1, &MeterConfiguration::skalin1},   {ui_->Skalout1, &MeterConfiguration::skalout1},
        {ui_->Skalin2, &MeterConfiguration::skalin2},   {ui_->Skalout2, &MeterConfiguration::skalout2},
        {ui_->Testin1, &MeterConfiguration::testin1},   {ui_->RelaisOn, &MeterConfiguration::relaisOn},
        {ui_->RelaisOff, &MeterConfiguration::relaisOff},
    };
    // Only what the user has typed since the field was last shown or read is
    // taken: the model keeps its own texts exactly (a stored text without its
    // blanks, say, or a text the wizard has just written); a typed text is
    // read with its blanks.
    for (const auto& [field, member] : fields) {
        if (field->text() != shownTexts_.value(field)) {
            model_.*member = field->fieldText();
            shownTexts_.insert(field, field->text());
        }
    }
}

void TForm1::setFieldText(MaskedField* field, const QString& text)
{
    if (field->text() != text)
        field->setRawText(text);
    shownTexts_.insert(field, text);
}

void TForm1::showModel(bool deviceTypeApplied)
{
    setFieldText(ui_->Skalin1, model_.skalin1);
    setFieldText(ui_->Skalout1, model_.skalout1);
    setFieldText(ui_->Skalin2, model_.skalin2);
    setFieldText(ui_->Skalout2, model_.skalout2);
    setFieldText(ui_->Testin1, model_.testin1);
    setFieldText(ui_->RelaisOn, model_.relaisOn);
    setFieldText(ui_->RelaisOff, model_.relaisOff);
    setFieldText(ui_->Testout1, model_.testout1);

    {
        const QSignalBlocker block(ui_->SelectRange);
        const int index = model_.selectRangeIndex;
        ui_->SelectRange->setCurrentIndex(index >= 0 && index < ui_->SelectRange->count() ? index : -1);
    }
    if (deviceTypeApplied) {
        ui_->Einheit1->setText(model_.unitText);
        ui_->Einheit2->setText(model_.unitText);
        ui_->Einheit3->setText(model_.unitText);
        ui_->ComInfo->setText(lines_.portName);
    }
    showPictures();
    ui_->polaritaet->setText(model_.polarity);
    showDecimalButtons();
}

void TForm1::showDecimalButtons()
{
    // checkedDecimalButton holds the code of the checked button (-1: none).
    const std::array<std::pair<QRadioButton*, int>, 5> buttons{{
        {ui_->DP1, 3}, {ui_->DP2, 2}, {ui_->DP3, 1}, {ui_->DP4, 0}, {ui_->DP0, 4}}};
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

void TForm1::play(const Feedback& fb)
{
    if (fb.memoCleared) {
        memoLines_.clear();
        ui_->Mem->clear();
    }
    for (const QString& line : fb.memoLines)
        appendMemo(line);
    for (int i = 0; i < fb.beeps; ++i)
        Beep();
}

void TForm1::appendMemo(const QString& line)
{
    memoLines_.append(line);
    if (memoLines_.size() == 1)
        ui_->Mem->setPlainText(line); // an empty memo has no line to append after
    else
        ui_->Mem->appendPlainText(line);
    ui_->Mem->verticalScrollBar()->setValue(ui_->Mem->verticalScrollBar()->maximum());
}

void TForm1::runRule(const Rule& rule, bool deviceTypeApplied)
{
    takeWidgetTexts();
    Feedback fb;
    try {
        rule(model_, fb);
    } catch (const ConversionError& e) {
        showModel(deviceTypeApplied);
        play(fb);
        ShowErrorBox(this, e.message());
        return;
    }
    showModel(deviceTypeApplied);
    play(fb);
}

MeterConfiguration& TForm1::configuration()
{
    takeWidgetTexts();
    return model_;
}

void TForm1::configurationChanged(const Feedback& fb)
{
    showModel(false);
    play(fb);
}

void TForm1::checkSwitches()
{
    ui_->switchsignal->setChecked(true);
    ui_->switchpower->setChecked(true);
}

void TForm1::setPortSelection(TComPreSelect* w)
{
    if (portSelection_)
        disconnect(portSelection_, nullptr, this, nullptr);
    portSelection_ = w;
    if (w)
        connect(w, &TComPreSelect::portChosen, this, &TForm1::portChosen);
}

void TForm1::setSettingsDialogs(std::unique_ptr<SettingsDialogs> dialogs)
{
    dialogs_ = dialogs ? std::move(dialogs) : std::make_unique<FileSettingsDialogs>();
}

void TForm1::showComMenu()
{
    const bool com1 = lines_.portName == QStringLiteral("COM1");
    ui_->COM11->setChecked(com1);
    ui_->COM21->setChecked(!com1);
}

// ---------------------------------------------------------------------------
// Start-up and shutdown

void TForm1::FormCreate()
{
    if (!QFileInfo::exists(initFileName())) {
        starttimer_->start();
        return;
    }
    const bool restored = runSettingsSteps([this](Feedback& fb) {
        dateimem_ = readSettingsFile(initFileName());
        ApplySettingsLines(dateimem_, model_, lines_.portName, lines_.supplyOn, lines_.signalOn, fb);
        showComMenu();
        applyDeviceTypeKeepingInput2(fb);
    });
    if (restored)
        Timer1_->start();
}

bool TForm1::runSettingsSteps(const std::function<void(Feedback&)>& steps)
{
    deviceTypeApplied_ = false;
    Feedback fb;
    try {
        steps(fb);
    } catch (const SettingsFileError& e) {
        ShowErrorBox(this, e.message());
        return false;
    } catch (const ConversionError& e) {
        // What was applied before the failing step stays and is shown.
        showModel(deviceTypeApplied_);
        play(fb);
        ShowErrorBox(this, e.message());
        return false;
    }
    showModel(true);
    play(fb);
    return true;
}

void TForm1::applyDeviceTypeKeepingInput2(Feedback& fb)
{
    // The device type writes its full scale into Skalin2; the stored input
    // point 2 (line 8) wins over it.
    ApplyDeviceType(model_);
    deviceTypeApplied_ = true;
    model_.skalin2 = settingsLine(dateimem_, 7);
    RecomputePreview(model_, fb);
}

void TForm1::starttimerTimer()
{
    Beep();
    starttimer_->stop();
    if (portSelection_)
        showModal(portSelection_);
}

void TForm1::portChosen(const QString& portName)
{
    ui_->ComInfo->setText(portName);
    lines_.portName = portName;
    showComMenu();
    runRule(
        [](MeterConfiguration& c, Feedback& fb) {
            c.selectRangeIndex = 1;
            // DP0 (no decimal point) becomes checked: its click rule sets the
            // code 4 and recomputes the preview.
            if (c.checkedDecimalButton != 4)
                DPClick(c, 0, true, fb);
            c.skalin1 = alignField(QStringLiteral("0"));
            c.skalin2 = alignField(QStringLiteral("20"));
            c.skalout1 = alignField(QStringLiteral("0"));
            c.skalout2 = alignField(QStringLiteral("2000"));
            c.testin1 = alignField(QStringLiteral("10"));
            ApplyDeviceType(c);
            RecomputePreview(c, fb);
        },
        true);
    lines_.signalOn = true;
    lines_.supplyOn = true;
    Timer1_->start();
}

void TForm1::saveOnClose()
{
    takeWidgetTexts();
    dateimem_ = CollectSettingsLines(model_, lines_.portName, lines_.supplyOn, lines_.signalOn);
    try {
        writeSettingsFile(initFileName(), dateimem_);
    } catch (const SettingsFileError&) {
        Beep();
    }
    lines_.port().close();
}

void TForm1::closeEvent(QCloseEvent* e)
{
    saveOnClose();
    e->accept();
    emit formClosed();
}

void TForm1::Quit1Click()
{
    saveOnClose();
    close();
}

// ---------------------------------------------------------------------------
// Port menu, switches and their timers

void TForm1::Com11Click() { selectPort(QStringLiteral("COM1")); }
void TForm1::Com21Click() { selectPort(QStringLiteral("COM2")); }

void TForm1::selectPort(const QString& portName)
{
    lines_.portName = portName;
    showComMenu();
    lines_.SetPortAndLines(portName, lines_.supplyOn, lines_.signalOn, true);
    appendMemo(QStringLiteral("ausgewählte Schnittstelle seriell: ") + portName);
    runRule([](MeterConfiguration& c, Feedback&) { ApplyDeviceType(c); }, true);
}

void TForm1::switchpowerClick()
{
    lines_.supplyOn = ui_->switchpower->isChecked();
    lines_.SetPortAndLines(lines_.portName, lines_.supplyOn, true, false);
    powerontimer_->start();
    Timer3_->start();
    ui_->switchpower->setEnabled(false);
}

void TForm1::powerontimerTimer()
{
    powerontimer_->stop();
    lines_.signalOn = ui_->switchsignal->isChecked();
    lines_.port().setRts(lines_.signalOn); // a failure here goes unreported
}

void TForm1::Timer3Timer()
{
    Timer3_->stop();
    ui_->switchpower->setEnabled(true);
}

void TForm1::switchsignalClick()
{
    lines_.signalOn = ui_->switchsignal->isChecked();
    lines_.SetPortAndLines(lines_.portName, lines_.supplyOn, lines_.signalOn, false);
    Timer2_->start();
    ui_->switchsignal->setEnabled(false);
}

void TForm1::Timer2Timer()
{
    Timer2_->stop();
    ui_->switchsignal->setEnabled(true);
}

void TForm1::Timer1Timer()
{
    lines_.SetPortAndLines(lines_.portName, lines_.supplyOn, lines_.signalOn, true);
    powerontimer_->start();
    Timer1_->stop();
}

// ---------------------------------------------------------------------------
// Other windows

void TForm1::showModal(QWidget* w)
{
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    w->activateWindow();
}

void TForm1::startWizard(bool calibrate, bool parametrize)
{
    if (!programForm_)
        return;
    programForm_->CalibrateRequested = calibrate;
    programForm_->ParametrizeRequested = parametrize;
    showModal(programForm_);
}

void TForm1::ReadbuttClick() { startWizard(false, false); }
void TForm1::SkalbuttClick() { startWizard(false, true); }
void TForm1::KalParButtClick() { startWizard(true, true); }

void TForm1::Hilfe2Click()
{
    if (helpWindow_)
        showModal(helpWindow_);
}

void TForm1::About1Click()
{
    if (aboutWindow_)
        showModal(aboutWindow_);
}

// ---------------------------------------------------------------------------
// Settings files

void TForm1::Speichern1Click()
{
    QString file = dialogs_->saveFileName(this, saveProposal_);
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    file = info.absoluteFilePath();
    saveProposal_ = file;
    QDir::setCurrent(info.absolutePath());

    if (QFileInfo::exists(file)) {
        const QString question = QString::fromUtf8("Die Datei %1  existiert bereits !!!  Überschreiben ?")
                                     .arg(QDir::toNativeSeparators(file));
        if (dialogs_->confirmOverwrite(this, question) != SettingsDialogs::Answer::Yes)
            return;
    }
    takeWidgetTexts();
    dateimem_ = CollectSettingsLines(model_, lines_.portName, lines_.supplyOn, lines_.signalOn);
    try {
        writeSettingsFile(file, dateimem_);
        writeSettingsFile(initFileName(), dateimem_);
    } catch (const SettingsFileError& e) {
        ShowErrorBox(this, e.message());
        return;
    }
    openProposal_ = file;
    ui_->FileInfo->setText(QDir::toNativeSeparators(file));
    appendMemo(QStringLiteral("Einstellungen wurden gespeichert"));
}

void TForm1::Laden1Click()
{
    QString file = dialogs_->openFileName(this, openProposal_);
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    file = info.absoluteFilePath();
    openProposal_ = file;
    QDir::setCurrent(info.absolutePath());

    takeWidgetTexts();
    const bool loaded = runSettingsSteps([this, &file](Feedback& fb) {
        QStringList lines = readSettingsFile(file);
        dateimem_ = std::move(lines);
        loadedFileName_ = QDir::toNativeSeparators(file);
        ApplySettingsLines(dateimem_, model_, lines_.portName, lines_.supplyOn, lines_.signalOn, fb);
        showComMenu();
        showModel(false);
        // What the decimal point rule reported comes before the port's messages.
        play(fb);
        fb = Feedback();

        lines_.SetPortAndLines(lines_.portName, lines_.supplyOn, lines_.signalOn, true);
        powerontimer_->start();
        ui_->switchpower->setChecked(lines_.supplyOn);
        ui_->switchsignal->setChecked(lines_.signalOn);

        applyDeviceTypeKeepingInput2(fb);
    });
    if (!loaded)
        return;
    ui_->FileInfo->setText(loadedFileName_);
    appendMemo(QStringLiteral("Einstellungen geladen"));
    // A field that holds the focus loses it and checks the loaded text.
    ui_->Panel1->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Events: field exits, Enter in Testin1, context help, first focus

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseMove: {
        const auto* me = static_cast<QMouseEvent*>(e);
        const auto it = mouseHelp_.constFind(watched);
        if (it != mouseHelp_.cend()) {
            if (const std::optional<QString> text = it.value()())
                ui_->HelpPanel->setText(*text);
        }
        // A plain move stays with the control under the pointer.
        if (me->buttons() == Qt::NoButton)
            return true;
        break;
    }
    case QEvent::FocusIn: {
        const auto it = focusHelp_.constFind(watched);
        if (it != focusHelp_.cend())
            ui_->HelpPanel->setText(it.value());
        break;
    }
    case QEvent::FocusOut: {
        // Leaving the window (another window, a menu) is no exit from the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        const auto it = exitRules_.constFind(watched);
        if (it != exitRules_.cend()) {
            const Rule rule = it.value();
            runRule(rule);
        }
        break;
    }
    case QEvent::KeyPress: {
        const auto* ke = static_cast<QKeyEvent*>(e);
        if (watched == ui_->Testin1 && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter))
            runRule(&Testin1Exit); // the key goes on to the field
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // The first control of the tab order takes the focus when the window
    // becomes active (its focus help is the first help text shown).
    if (!focusWidget())
        ui_->RelaisOn->setFocus(Qt::ActiveWindowFocusReason);
}

bool TForm1::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && !focusWidget())
        ui_->RelaisOn->setFocus(Qt::ActiveWindowFocusReason);
    return QMainWindow::event(e);
}
