#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class Clock;
class StationRunner;
class TStationTile;

namespace Ui {
class StationForm;
}

// "Station": programs every unit put on any of up to eight ports with one
// settings file, until stopped, and shows one large tile per port (grey
// waiting, yellow working with its progress, green passed, red failed with
// the cause, orange for a port in trouble), each with its counts and last
// unit. Above them: the settings file, the ports, Start and Stop; the serial
// field a barcode scanner types into (Enter queues the serial), the serials
// waiting for their units, whether a unit waits for its serial, the work
// order and the station's name for the records. The station itself runs in
// StationRunner, in this program; this window only binds. Closing the window
// stops the station.
//
// The window keeps its ports, settings file, serial mode, work order and
// station name in the program's settings (QSettings, group "station") when
// the station starts and when the window is closed, and shows them again
// the next time it is made.
class TStationForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int MostPorts = 8;

    explicit TStationForm(Clock& clock, QWidget* parent = nullptr);
    ~TStationForm() override;

    // The file the field shows until the user types or chooses another: the
    // settings file the main window last loaded or saved.
    void setDefaultFile(std::function<QString()> file) { defaultFile_ = std::move(file); }
    // Asks for a settings file (a file dialog; tests answer it themselves).
    void setFileChooser(std::function<QString(QWidget*, const QString&)> chooser) { chooseFile_ = std::move(chooser); }
    StationRunner& runner() { return *runner_; }
    // Columns of the tile grid for `ports` tiles: one row up to three, then two rows.
    static int tileColumns(int ports);

public slots:
    void startStation();
    void stopStation();
    // Closing stops the station (Escape, the close box, "Schließen").
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseFile();
    void queueSerial();
    void showSerialQueue();
    void restoreSettings();
    void rememberSettings() const;
    void portsEdited();
    void rebuildTiles();
    void showTile(int index);
    void showRunning();
    void showStatus(const QString& text, bool error = false);
    void printLastLabel();

    std::unique_ptr<Ui::StationForm> ui_;
    StationRunner* runner_;
    QList<TStationTile*> tiles_;
    std::function<QString()> defaultFile_;
    std::function<QString(QWidget*, const QString&)> chooseFile_;
    bool fileChosen_ = false;
    qint64 lastRecord_ = 0;    // of the unit that ended last, for its label
    bool focusParked_ = false; // on "Schließen" while the station stops
};
