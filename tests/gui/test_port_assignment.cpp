// The adapter assignment: the dialog on a list of the test's making, its
// way in from the port menu and the first-start port selection, and the
// signs that a port leads to the simulated meter.
#include "gui/application.h"
#include "gui/simulated_meter_view.h"
#include "gui/tcompreselect.h"
#include "gui/tform1.h"
#include "gui/tportassignment.h"
#include "gui/user_notice.h"
#include "link/clock.h"
#include "link/simulated_interface.h"
#include "recording_serial_port.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Looks for a child of type T with that object name anywhere below parent. qFatal ends the run
// when none is found, so callers never get a null pointer.
template <class T>
T* child(QObject& parent, const char* name)
{
    T* c = parent.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// An accessible adapter with every descriptive field set and a by-id path. The dialog shows the
// last part of that path and uses the full path as the stored choice.
SerialAdapter ftdi()
{
    SerialAdapter a;
    a.device = "/dev/ttyUSB0";
    a.byIdPath = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0";
    a.description = "FT232R USB UART";
    a.manufacturer = "FTDI";
    a.serialNumber = "A1B2C3";
    a.vendorId = 0x0403;
    a.productId = 0x6001;
    a.accessible = true;
    return a;
}

// This adapter has no by-id path, manufacturer or serial number, so those cells stay empty. It is
// not accessible, which makes the dialog report missing permission.
SerialAdapter ch340()
{
    SerialAdapter a;
    a.device = "/dev/ttyUSB1";
    a.description = "USB Serial";
    a.vendorId = 0x1a86;
    a.productId = 0x7523;
    a.accessible = false;
    return a;
}

// A dialog on the test's adapters, stored values and environment.
struct Rig {
    // Holds one adapter by default. Tests change the list before show() or before pressing
    // refresh, and the backend reads it at call time.
    QList<SerialAdapter> adapters{ftdi()};
    // Keyed by port number 1 or 2. An absent or empty value means the default assignment.
    QHash<int, QString> stored;
    QHash<QString, QString> env;
    // Counts every store call, including those that fail.
    int stores = 0;
    QString storeError; // what a store that fails says
    // Declared last because members are built in declaration order. Everything backend() captures
    // must exist before the dialog is constructed with it.
    TPortAssignment dialog{nullptr, backend()};

    // Each lambda captures this and reads the rig's members at call time, so a test can change
    // them while the dialog is open. store returns an error text, or an empty string on success,
    // and a failing store leaves stored unchanged.
    TPortAssignment::Backend backend()
    {
        TPortAssignment::Backend b;
        b.list = [this] { return adapters; };
        b.load = [this](int n) { return stored.value(n); };
        b.store = [this](int n, const QString& v) {
            ++stores;
            if (!storeError.isEmpty())
                return storeError;
            stored[n] = v;
            return QString();
        };
        b.environment = [this](const QString& v) { return env.value(v); };
        b.platform = PortPlatform::Linux;
        return b;
    }
    QTableWidget* table() { return child<QTableWidget>(dialog, "AdapterTable"); }
    // Reads column c top to bottom. A cell without an item counts as an empty string, so the
    // result always has one entry per row.
    QStringList column(int c)
    {
        QStringList out;
        for (int r = 0; r < table()->rowCount(); ++r)
            out << (table()->item(r, c) ? table()->item(r, c)->text() : QString());
        return out;
    }
    // Any number other than 1 reads the COM2 box.
    QStringList items(int number)
    {
        QComboBox* box = child<QComboBox>(dialog, number == 1 ? "Com1Choice" : "Com2Choice");
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
};

} // namespace

class TestPortAssignment : public QObject {
    Q_OBJECT
private slots:
    void listsAdaptersAndSimulation()
    {
        Rig rig;
        rig.adapters << ch340();
        rig.stored[1] = ftdi().byIdPath;
        rig.stored[2] = "sim";
        rig.dialog.show();

        QCOMPARE(rig.dialog.windowTitle(), QString("Adapter zuordnen"));
        // The listed adapters come first in list order and the Simulation row comes last, whatever
        // is stored.
        QCOMPARE(rig.column(0), (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1", "Simulation"}));
        // The by-id column shows only the last path component. The other rows have no by-id path,
        // so their cells are empty.
        QCOMPARE(rig.column(1), (QStringList{"usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", "", ""}));
        QCOMPARE(rig.column(2), (QStringList{"FT232R USB UART", "USB Serial",
                                             QString::fromUtf8("Simuliertes Messgerät (kein Gerät)")}));
        QCOMPARE(rig.column(3), (QStringList{"FTDI", "", ""}));
        QCOMPARE(rig.column(4), (QStringList{"A1B2C3", "", ""}));
        // Vendor and product ids show as four hex digits joined by a colon: 0x0403 and 0x6001 give
        // "0403:6001".
        QCOMPARE(rig.column(5), (QStringList{"0403:6001", "1a86:7523", ""}));
        QCOMPARE(rig.column(6).first(), QString("ja"));
        // Only the start of the text is checked because the inaccessible adapter's cell begins
        // with "nein" and may say more.
        QVERIFY(rig.column(6)[1].startsWith("nein"));

        // The first entry is the default and names the device it resolves to. Each adapter then
        // shows its short device name with its description, plus the serial in parentheses only
        // when one exists. Simulation comes last.
        const QStringList expected{QString::fromUtf8("Voreinstellung (/dev/ttyUSB0)"),
                                   QString::fromUtf8("ttyUSB0 – FT232R USB UART (A1B2C3)"),
                                   QString::fromUtf8("ttyUSB1 – USB Serial"),
                                   QString::fromUtf8("Simulation (kein Gerät)")};
        QCOMPARE(rig.items(1), expected);
        // choice() returns the stored value itself: the full by-id path for port 1 and "sim" for
        // port 2.
        QCOMPARE(rig.dialog.choice(1), ftdi().byIdPath);
        QCOMPARE(rig.dialog.choice(2), QString("sim"));

        // Choosing the adapter without permission says what to do.
        rig.dialog.setChoice(2, "/dev/ttyUSB1");
        QVERIFY(child<QLabel>(rig.dialog, "Note")
                    ->text()
                    .contains(QString::fromUtf8("COM2: Ursache: keine Berechtigung für /dev/ttyUSB1")));
    }

    // A fresh rig stores nothing, so both choices start empty, which is the default.
    void okStoresCancelDoesNot()
    {
        Rig rig;
        rig.dialog.show();
        QCOMPARE(rig.dialog.choice(1), QString());
        QCOMPARE(rig.dialog.choice(2), QString());
        rig.dialog.setChoice(1, "sim");
        rig.dialog.setChoice(2, ftdi().byIdPath);
        child<QPushButton>(rig.dialog, "CancelButton")->click();
        QVERIFY(!rig.dialog.isVisible());
        // Cancel closes without a single store call.
        QCOMPARE(rig.stores, 0);

        // Shown again, it starts from what is stored.
        rig.dialog.show();
        // The choices made before Cancel are gone, because showing the dialog reloads what is
        // stored.
        QCOMPARE(rig.dialog.choice(1), QString());
        rig.dialog.setChoice(1, "sim");
        rig.dialog.setChoice(2, ftdi().byIdPath);
        // The spy is created after the choices are set, so it counts only what OK emits.
        QSignalSpy changed(&rig.dialog, &TPortAssignment::assignmentsChanged);
        QTest::keyClick(child<QComboBox>(rig.dialog, "Com2Choice"), Qt::Key_Return); // OK is the default button
        QVERIFY(!rig.dialog.isVisible());
        QCOMPARE(rig.dialog.result(), int(QDialog::Accepted));
        // One signal for the accepted dialog, even though two ports were stored.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.stored.value(1), QString("sim"));
        QCOMPARE(rig.stored.value(2), ftdi().byIdPath);

        // Back to the default removes the assignment (an empty value).
        rig.dialog.show();
        rig.dialog.setChoice(1, "");
        child<QPushButton>(rig.dialog, "OkButton")->click();
        // The value is an empty string, not a missing entry, since store was called with it.
        QCOMPARE(rig.stored.value(1), QString());
    }

    // An assignment that cannot be stored (HOME unset, a read-only folder)
    // is not lost without a word: the dialog stays and says why.
    void anAssignmentThatCannotBeStoredIsSaid()
    {
        Rig rig;
        rig.storeError = QString::fromUtf8("Die Zuordnung kann nicht gespeichert werden: /nirgends/QMZ4824.conf ist "
                                           "nicht beschreibbar.");
        rig.dialog.show();
        rig.dialog.setChoice(1, "sim");
        QSignalSpy changed(&rig.dialog, &TPortAssignment::assignmentsChanged);
        child<QPushButton>(rig.dialog, "OkButton")->click();
        // A failed store keeps the dialog open and emits no change.
        QVERIFY(rig.dialog.isVisible());
        QCOMPARE(changed.count(), 0);
        auto* note = child<QLabel>(rig.dialog, "Note");
        QVERIFY2(note->text().startsWith(rig.storeError), qPrintable(note->text()));
        // Plain text makes the message appear as written, even if it contains markup characters.
        QCOMPARE(note->textFormat(), Qt::PlainText);

        // Once the folder takes it, OK stores and closes.
        rig.storeError.clear();
        // The same choice is stored again on the second OK. Nothing has to be re-entered.
        child<QPushButton>(rig.dialog, "OkButton")->click();
        QVERIFY(!rig.dialog.isVisible());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.stored.value(1), QString("sim"));
    }

    // With no adapters listed, only the Simulation row is left. The stored by-id path still
    // appears as the last combo entry, marked "(nicht gefunden)", and stays chosen.
    void unpluggedAssignmentIsKept()
    {
        Rig rig;
        rig.adapters.clear();
        rig.stored[1] = ftdi().byIdPath;
        rig.stored[2] = "/dev/ttyUSB0"; // stored by path, found under its by-id name once listed
        rig.dialog.show();
        QCOMPARE(rig.column(0), QStringList{"Simulation"});
        QCOMPARE(rig.items(1).last(), ftdi().byIdPath + QString::fromUtf8(" (nicht gefunden)"));
        QCOMPARE(rig.dialog.choice(1), ftdi().byIdPath);
        QVERIFY(
            child<QLabel>(rig.dialog, "Note")->text().contains(QString::fromUtf8("Kein serieller Adapter gefunden")));

        // Plugged in, "Aktualisieren" lists it and keeps both choices.
        rig.adapters = {ftdi()};
        child<QPushButton>(rig.dialog, "RefreshButton")->click();
        QCOMPARE(rig.column(0), (QStringList{"/dev/ttyUSB0", "Simulation"}));
        QCOMPARE(rig.dialog.choice(1), ftdi().byIdPath);
        // Index 1 is the first listed adapter. Port 1 matches by its by-id path and port 2 by its
        // device path, so both land on the same entry.
        QCOMPARE(child<QComboBox>(rig.dialog, "Com1Choice")->currentIndex(), 1);
        QCOMPARE(child<QComboBox>(rig.dialog, "Com2Choice")->currentIndex(), 1);
        QVERIFY(!child<QLabel>(rig.dialog, "Note")->text().contains(QString::fromUtf8("Kein serieller Adapter")));
    }

    // A QMZ4824_COM2 value in the environment is named in the note as taking precedence over the
    // stored assignment.
    void environmentIsNamed()
    {
        Rig rig;
        rig.env["QMZ4824_COM2"] = "sim";
        rig.dialog.show();
        QVERIFY(child<QLabel>(rig.dialog, "Note")
                    ->text()
                    .contains(QString::fromUtf8("QMZ4824_COM2=sim ist gesetzt und gilt vor dieser Zuordnung.")));
    }

    void keyboardOrder()
    {
        Rig rig;
        rig.dialog.show();
        QApplication::setActiveWindow(&rig.dialog);
        // Waits until the dialog is the active window, so that focusWidget() reports a widget
        // inside it.
        QVERIFY(QTest::qWaitForWindowActive(&rig.dialog));
        QCOMPARE(QApplication::focusWidget(), child<QComboBox>(rig.dialog, "Com1Choice"));
        QStringList order;
        // Six Tabs go through all six focusable controls and return to the first, which shows the
        // order wraps around.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{"Com2Choice", "RefreshButton", "OkButton", "CancelButton", "AdapterTable",
                                     "Com1Choice"}));
        // Escape closes the dialog the way Cancel does, with no store call.
        QTest::keyClick(child<QComboBox>(rig.dialog, "Com1Choice"), Qt::Key_Escape);
        QVERIFY(!rig.dialog.isVisible());
        QCOMPARE(rig.stores, 0);
    }

    // The port selection's new button sits in the free strip below the memo;
    // the existing controls keep their places.
    void portSelectionButton()
    {
        TComPreSelect select;
        auto* button = child<QPushButton>(select, "adapterbutton");
        QCOMPARE(button->text(), QString("&Adapter zuordnen..."));
        // The window size and the three existing controls' geometries are fixed values. The new
        // button must fit inside the window without overlapping any of them.
        QCOMPARE(select.size(), QSize(596, 255));
        QCOMPARE(child<QWidget>(select, "Memo1")->geometry(), QRect(8, 8, 481, 209));
        QCOMPARE(child<QWidget>(select, "okbutton")->geometry(), QRect(504, 160, 73, 57));
        QCOMPARE(child<QWidget>(select, "Panel1")->geometry(), QRect(504, 8, 73, 137));
        QVERIFY(QRect(QPoint(0, 0), select.size()).contains(button->geometry()));
        for (const char* other : {"Memo1", "okbutton", "Panel1"})
            QVERIFY(!button->geometry().intersects(child<QWidget>(select, other)->geometry()));
        // The button only emits the request signal. Opening the dialog is left to whoever connects
        // to it.
        QSignalSpy asked(&select, &TComPreSelect::adapterAssignmentRequested);
        button->click();
        QCOMPARE(asked.count(), 1);
    }

    // From the menu, OK reopens the current port as its menu item does; the
    // port selection opens the dialog over itself.
    void reachedFromMenuAndPortSelection()
    {
        // Runs the application with an empty temporary folder as the current directory. The old
        // directory is restored at the end.
        QTemporaryDir dir;
        const QString oldCwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // Replaces the beep with a no-op for the test's duration; an empty handler is set back
        // afterwards.
        setBeepHandler([] {});
        {
            ManualClock clock;
            RecordingSerialPort port(&clock);
            Application app(clock, port);
            TForm1& main = app.mainWindow();
            auto* menu = child<QMenu>(main, "CommPortSetup1");
            QList<QAction*> actions = menu->actions();
            // The port menu holds the COM1 and COM2 items, a separator, and the dialog item last.
            QCOMPARE(actions.size(), 4);
            QCOMPARE(actions[0]->objectName(), QString("COM11"));
            QCOMPARE(actions[1]->objectName(), QString("COM21"));
            QVERIFY(actions[2]->isSeparator());
            QCOMPARE(actions[3]->text(), QString("&Adapter zuordnen..."));

            // Makes COM2 the current port. The number of selection lines in the memo after this
            // serves as the baseline.
            child<QAction>(main, "COM21")->trigger();
            const int selections = child<QPlainTextEdit>(main, "Mem")
                                       ->toPlainText()
                                       .split(QLatin1Char('\n'))
                                       .count("ausgewählte Schnittstelle seriell: COM2");
            // Clears the recorded calls so that only what the dialog causes is checked.
            port.calls.clear();

            actions[3]->trigger();
            TPortAssignment& dialog = app.portAssignment();
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
            child<QPushButton>(dialog, "CancelButton")->click();
            // Cancel from the menu leaves the port untouched.
            QVERIFY(port.calls.isEmpty());

            actions[3]->trigger();
            child<QPushButton>(dialog, "OkButton")->click();
            QCOMPARE(port.callsOf("close").size(), 1);
            // OK closes the port once and reopens COM2. The time is t=0 because the manual clock
            // was never advanced.
            QCOMPARE(port.callsOf("open"), QStringList{"t=0 open COM2"});
            QCOMPARE(child<QPlainTextEdit>(main, "Mem")
                         ->toPlainText()
                         .split(QLatin1Char('\n'))
                         .count("ausgewählte Schnittstelle seriell: COM2"),
                     selections + 1);
            QVERIFY(child<QAction>(main, "COM21")->isChecked());

            // From the first-start selection: no port is touched.
            port.calls.clear();
            child<QPushButton>(app.portSelection(), "adapterbutton")->click();
            QVERIFY(dialog.isVisible());
            child<QPushButton>(dialog, "OkButton")->click();
            QVERIFY(port.calls.isEmpty());
        }
        setBeepHandler({});
        QDir::setCurrent(oldCwd);
    }

    // The environment variables are set before Application is constructed. The label's visible
    // text stays the port name, and its tooltip tells where the port leads.
    void simulationIsShown()
    {
        QTemporaryDir dir;
        const QString oldCwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        qputenv("QMZ4824_COM1", "sim");
        qputenv("QMZ4824_COM2", "/dev/ttyUSB7");
        {
            ManualClock clock;
            RecordingSerialPort port(&clock);
            Application app(clock, port);
            auto* comInfo = child<QLabel>(app.mainWindow(), "ComInfo");
            QCOMPARE(comInfo->text(), QString("COM1")); // the visible text stays
            // Sends the help event a hovering pointer would, then returns the tooltip as it
            // stands, so each check follows the label's current text.
            const auto tip = [&] {
                QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), comInfo->mapToGlobal(QPoint(2, 2)));
                QApplication::sendEvent(comInfo, &event);
                return comInfo->toolTip();
            };
            QCOMPARE(tip(), QString::fromUtf8("COM1: Simulation (kein Gerät)"));
            comInfo->setText("COM2");
            QCOMPARE(tip(), QString("COM2: /dev/ttyUSB7"));
            comInfo->setText("");
            // An empty label yields the dash and the note that there is no port.
            QCOMPARE(tip(), QString::fromUtf8("–: keine Schnittstelle"));
        }
        // Unsets both variables so they do not reach the simulated-view check or later tests.
        qunsetenv("QMZ4824_COM1");
        qunsetenv("QMZ4824_COM2");
        QDir::setCurrent(oldCwd);

        ManualClock clock;
        SimulatedInterface meter(clock);
        SimulatedMeterView view(meter);
        QCOMPARE(view.windowTitle(), QString::fromUtf8("Simuliertes Messgerät"));
        view.setPortName("COM1");
        // setPortName appends the port to the window title after a dash.
        QCOMPARE(view.windowTitle(), QString::fromUtf8("Simuliertes Messgerät – COM1"));
    }
};

QTEST_MAIN(TestPortAssignment)
#include "test_port_assignment.moc"
