/*
 * Lets the user assign COM1 and COM2 to a listed serial adapter, the simulation, or the default.
 * Backend bundles the functions for listing, loading, storing and reading the environment, and
 * each is checked before use; systemBackend wires the system ones. A non-spontaneous show lists
 * the adapters and fills the table and both boxes from the stored values, while refresh lists
 * again but keeps the current choices. Each box item's data is the text that gets stored.
 * updateNote rebuilds the notes from the environment, the adapters and the choices, and accept
 * stores both values before closing.
 */
#include "gui/tportassignment.h"

#include "gui/keyboard_activation.h"
#include "gui/logging.h"
#include "gui/plain_text.h"
#include "gui/user_notice.h"
#include "link/port_assignment.h"
#include "presentation/port_failure_text.h"
#include "ui_tportassignment.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>

namespace {

QString simulationText()
{
    return QCoreApplication::translate("TPortAssignment", "Simulation (kein Gerät)");
}

QString shortDevice(const QString& device)
{
    // "/dev/ttyUSB0" becomes "ttyUSB0"; any other name stays as it is.
    return device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
}

} // namespace

TPortAssignment::Backend TPortAssignment::systemBackend()
{
    Backend b;
    b.list = [] { return listSerialAdapters(); };
    b.load = &userPortAssignment;
    b.store = &setUserPortAssignment;
    b.environment = &systemEnvironment;
    return b;
}

TPortAssignment::TPortAssignment(QWidget* parent, Backend backend)
    : QDialog(parent), ui_(new Ui::PortAssignment), backend_(std::move(backend))
{
    ui_->setupUi(this);
    showLabelsAsPlainText(*this);
    activateButtonsOnEnter(this);
    ui_->AdapterTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui_->AdapterTable->horizontalHeader()->setStretchLastSection(true);
    connect(ui_->RefreshButton, &QPushButton::clicked, this, &TPortAssignment::refresh);
    connect(ui_->OkButton, &QPushButton::clicked, this, &TPortAssignment::accept);
    connect(ui_->CancelButton, &QPushButton::clicked, this, &TPortAssignment::reject);
    connect(ui_->Com1Choice, &QComboBox::currentIndexChanged, this, &TPortAssignment::updateNote);
    connect(ui_->Com2Choice, &QComboBox::currentIndexChanged, this, &TPortAssignment::updateNote);
}

TPortAssignment::~TPortAssignment()
{
    delete ui_;
}

QComboBox* TPortAssignment::combo(int number) const
{
    return number == 2 ? ui_->Com2Choice : ui_->Com1Choice;
}

void TPortAssignment::showEvent(QShowEvent* event)
{
    // Every showing starts from what is stored.
    if (!event->spontaneous()) {
        // Without a list function there are no adapters, leaving only the simulation row and the
        // simulation entry.
        adapters_ = backend_.list ? backend_.list() : QList<SerialAdapter>();
        fillTable();
        // Without a load function each box starts on the default entry, whose data is empty.
        for (int number : {1, 2})
            fillCombo(number, backend_.load ? backend_.load(number) : QString());
        updateNote();
        ui_->Com1Choice->setFocus();
    }
    QDialog::showEvent(event);
}

void TPortAssignment::refresh()
{
    // The choices are read first because fillCombo clears the boxes.
    const QString keep1 = choice(1);
    const QString keep2 = choice(2);
    adapters_ = backend_.list ? backend_.list() : QList<SerialAdapter>();
    fillTable();
    fillCombo(1, keep1);
    fillCombo(2, keep2);
    updateNote();
}

void TPortAssignment::fillTable()
{
    QTableWidget* table = ui_->AdapterTable;
    table->setRowCount(0);
    const auto addRow = [table](const QStringList& cells) {
        const int row = table->rowCount();
        table->insertRow(row);
        for (int c = 0; c < cells.size(); ++c)
            table->setItem(row, c, new QTableWidgetItem(cells[c]));
    };
    for (const SerialAdapter& a : adapters_) {
        QString access = QStringLiteral("ja");
        if (!a.accessible) {
            const QString group = inspectDevice(a.device).group;
            // An adapter the user cannot open names its owning group when that group is not root,
            // for example "nein – Gruppe dialout". An empty group or root gives just "nein".
            access = group.isEmpty() || group == QLatin1String("root")
                         ? QStringLiteral("nein")
                         : QCoreApplication::translate("TPortAssignment", "nein – Gruppe %1").arg(group);
        }
        addRow({a.device, a.byIdPath.isEmpty() ? QString() : QFileInfo(a.byIdPath).fileName(), a.description,
                a.manufacturer, a.serialNumber, a.vendorProductText(), access});
    }
    // The simulation row is always added last, after every adapter.
    addRow({QStringLiteral("Simulation"), QString(),
            QCoreApplication::translate("TPortAssignment", "Simuliertes Messgerät (kein Gerät)"), QString(), QString(),
            QString(), QStringLiteral("ja")});
    // With no adapters the simulation row is row 0, and its tooltip says that no adapter was
    // found.
    if (adapters_.isEmpty())
        table->item(0, 0)->setToolTip(
            QCoreApplication::translate("TPortAssignment", "Kein serieller Adapter gefunden"));
    table->resizeColumnsToContents();
}

void TPortAssignment::fillCombo(int number, const QString& keep)
{
    QComboBox* box = combo(number);
    // Signals are blocked so that clear and addItem do not run updateNote for each change;
    // setChoice runs it once at the end.
    const QSignalBlocker block(box);
    box->clear();
    // For number 2 the fallback is "COM2" on Windows and "/dev/ttyUSB1" elsewhere.
    const QString fallback = backend_.platform == PortPlatform::Windows
                                 ? QStringLiteral("COM%1").arg(number)
                                 : QStringLiteral("/dev/ttyUSB%1").arg(number - 1);
    // Item 0 is the default and item i + 1 is adapters_[i]; setChoice relies on this offset.
    box->addItem(QCoreApplication::translate("TPortAssignment", "Voreinstellung (%1)").arg(fallback), QString());
    for (const SerialAdapter& a : adapters_) {
        QString text = shortDevice(a.device);
        if (!a.description.isEmpty())
            text += QString::fromUtf8(" – ") + a.description;
        if (!a.serialNumber.isEmpty())
            text += QStringLiteral(" (%1)").arg(a.serialNumber);
        box->addItem(text, a.assignmentName());
    }
    box->addItem(simulationText(), QString::fromLatin1(kSimulatedAssignment));
    setChoice(number, keep);
}

QString TPortAssignment::choice(int number) const
{
    return combo(number)->currentData().toString();
}

void TPortAssignment::setChoice(int number, const QString& value)
{
    QComboBox* box = combo(number);
    const QString wanted = value.trimmed();
    int index = -1;
    for (int i = 0; i < box->count(); ++i) {
        const QString data = box->itemData(i).toString();
        // The simulation value matches regardless of case; every other value must match exactly.
        const bool sim = data == QLatin1String(kSimulatedAssignment)
                         && wanted.compare(QLatin1String(kSimulatedAssignment), Qt::CaseInsensitive) == 0;
        // An adapter stored by its device path is found under its by-id name too.
        const bool sameDevice = i > 0 && !sim && i - 1 < adapters_.size() && adapters_[i - 1].device == wanted;
        // The first matching item wins.
        if (data == wanted || sim || sameDevice) {
            index = i;
            break;
        }
    }
    // For example, a stored "/dev/ttyUSB3" that is not plugged in is added after the simulation
    // entry with its own value as data, so accept stores it unchanged.
    if (index < 0) {
        // Assigned but not plugged in now: kept as it is, shown as such.
        box->addItem(QCoreApplication::translate("TPortAssignment", "%1 (nicht gefunden)").arg(wanted), wanted);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
    updateNote();
}

void TPortAssignment::updateNote()
{
    QStringList notes;
    for (int number : {1, 2}) {
        const QString variable = QStringLiteral("QMZ4824_COM%1").arg(number);
        // An empty or missing environment function adds no override note.
        const QString value = backend_.environment ? backend_.environment(variable).trimmed() : QString();
        if (!value.isEmpty())
            notes << QCoreApplication::translate("TPortAssignment", "%1=%2 ist gesetzt und gilt vor dieser Zuordnung.")
                         .arg(variable, value);
    }
    if (adapters_.isEmpty())
        notes << QCoreApplication::translate("TPortAssignment",
                                             "Kein serieller Adapter gefunden – Adapter anstecken und „Aktualisieren“ "
                                             "wählen.");
    // Adds one note for each chosen adapter that the user cannot open, giving its owning group.
    for (int number : {1, 2}) {
        const QString value = choice(number);
        for (const SerialAdapter& a : adapters_)
            if (a.assignmentName() == value && !a.accessible)
                notes << QString::fromUtf8("COM%1: ").arg(number)
                             + portFailureLine(PortFailure::noPermission(a.device, inspectDevice(a.device).group));
    }
    // This note always comes last.
    notes << QCoreApplication::translate("TPortAssignment",
                                         "Die Zuordnung gilt ab dem nächsten Öffnen der Schnittstelle.");
    ui_->Note->setText(notes.join(QLatin1Char('\n')));
}

void TPortAssignment::accept()
{
    if (backend_.store) {
        // COM2 is stored only if COM1 was stored without error, so a COM1 failure leaves COM2 as
        // it was.
        QString error = backend_.store(1, choice(1));
        if (error.isEmpty())
            error = backend_.store(2, choice(2));
        if (!error.isEmpty()) {
            // Nothing is lost without a word: the dialog stays open and says
            // why; "Abbrechen" leaves it.
            qCWarning(lcGui) << "adapter assignment not stored:" << error;
            ui_->Note->setText(error + QLatin1Char('\n')
                               + tr("Die bisherige Zuordnung bleibt bestehen; bitte Schreibrecht für den "
                                    "Einstellungsordner schaffen oder „Abbrechen“ wählen."));
            Beep();
            return;
        }
    }
    qCDebug(lcGui) << "adapter assignment: COM1" << choice(1) << "COM2" << choice(2);
    // The signal is emitted only after both values were stored, or when there is no store function
    // at all.
    emit assignmentsChanged();
    QDialog::accept();
}
