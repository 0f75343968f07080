#pragma once

// The whole program on the manual clock against the simulated programming
// interface, in a temporary working directory: its windows, its history in a
// temporary SQLite file, and the user's settings in a temporary folder, so
// that a test never writes the user's own files.

#include "gui/application.h"
#include "gui/tprogramform.h"
#include "gui/tqmzcom.h"
#include "link/clock.h"
#include "link/forwarding_serial_port.h"
#include "link/simulated_interface.h"
#include "main_window_fixture.h"
#include "records/record_store.h"

#include <QSettings>
#include <QStandardPaths>

// The simulated interface as the program sees it, with every call the
// program makes on it counted.
class CountingPort : public ForwardingSerialPort {
public:
    using ForwardingSerialPort::ForwardingSerialPort;
    int calls = 0;
    int bytesWritten = 0;

    bool open() override
    {
        ++calls;
        return ForwardingSerialPort::open();
    }
    void close() override
    {
        ++calls;
        ForwardingSerialPort::close();
    }
    bool setDtr(bool on) override
    {
        ++calls;
        return ForwardingSerialPort::setDtr(on);
    }
    bool setRts(bool on) override
    {
        ++calls;
        return ForwardingSerialPort::setRts(on);
    }
    bool writeByte(quint8 byte) override
    {
        ++calls;
        ++bytesWritten;
        return ForwardingSerialPort::writeByte(byte);
    }
};

class Program {
public:
    QTemporaryDir dir;
    QString oldCwd = QDir::currentPath();
    ManualClock clock;
    SimulatedInterface meter{clock};
    CountingPort port{meter};
    std::unique_ptr<Application> app;
    int beeps = 0;
    QStringList errors;

    Program()
    {
        QDir::setCurrent(dir.path());
        // The user's settings and data folders are the test's own.
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("config")));
        qunsetenv("QMZ4824_DB");
        qputenv("QMZ4824_COM1", "sim");
        QSettings().setValue(databaseSettingKey(), historyFile());
        setBeepHandler([this] { ++beeps; });
        setErrorBoxHandler([this](QWidget*, const QString& m) { errors << m; });
        writeBytes(dir.filePath("initdig.txt"), settingsBytes(defaultSettingsLines()));
        app = std::make_unique<Application>(clock, port);
        main().show();
        QApplication::setActiveWindow(&main());
        clock.advance(1000); // Timer1 opens the port, powerontimer follows
    }
    ~Program()
    {
        app.reset();
        setBeepHandler({});
        setErrorBoxHandler({});
        qunsetenv("QMZ4824_COM1");
        QDir::setCurrent(oldCwd);
    }

    // The history the program records to.
    QString historyFile() const { return dir.filePath(QStringLiteral("history.sqlite")); }

    TForm1& main() { return app->mainWindow(); }
    TProgramForm& wizard() { return app->programForm(); }
    MaskedField* field(const char* name) { return child<MaskedField>(main(), name); }

    // Types a value into a field of the main window and leaves it with Tab.
    void type(const char* name, const QString& text)
    {
        MaskedField* f = field(name);
        f->setFocus();
        f->selectAll();
        QTest::keyClicks(f, text);
        QTest::keyClick(f, Qt::Key_Tab);
    }
    void clickMain(const char* name) { child<QAbstractButton>(main(), name)->click(); }
    bool clickWizard(const char* name)
    {
        auto* b = child<QPushButton>(wizard(), name);
        if (!b->isVisible() || !b->isEnabled())
            return false;
        b->click();
        return true;
    }
    // Lets the transfer window run until it closes by itself.
    bool runTransfer()
    {
        TQMZCom& transfer = app->transferWindow();
        if (!transfer.isVisible())
            return false;
        for (int t = 0; t < 10000 && transfer.isVisible(); t += 10)
            clock.advance(10);
        return !transfer.isVisible();
    }
    // "Weiter", the read, and the write that follows 1500 ms after a good read.
    bool readAndWrite()
    {
        if (!clickWizard("weiterbutton") || !runTransfer())
            return false;
        clock.advance(1500);
        return runTransfer();
    }
    // Reads the simulated meter's display and takes it as the reading.
    void enterShownReading()
    {
        auto* anzeige = child<MaskedField>(wizard(), "Anzeige");
        QVERIFY(anzeige->isVisible());
        anzeige->setFieldText(QString::number(meter.displayValue()));
        QTest::keyClick(anzeige, Qt::Key_Return);
        QVERIFY(clickWizard("OKButton"));
    }
};
