#pragma once

#include <QWidget>

class QLabel;
class SimulatedInterface;

// A small window "Simuliertes Messgerät – COM1" that shows the simulated meter's
// four-digit display, so that a user without hardware can read it during a
// calibration; "aus" while the meter is unpowered. It never takes the
// keyboard focus: the user types the readings into the program's windows.
class SimulatedMeterView : public QWidget {
    Q_OBJECT
public:
    explicit SimulatedMeterView(SimulatedInterface& meter, QWidget* parent = nullptr);

    // The text shown, for tests.
    QString shownText() const;

    // Names the port that leads to the simulated meter in the window title,
    // "Simuliertes Messgerät – COM1", so nobody takes it for a device.
    void setPortName(const QString& portName);

    // Shows the window right of `window`, moved as far as needed to lie
    // within the available area of that window's screen, without taking the
    // keyboard focus from it.
    void showBeside(const QWidget& window);

private:
    void refresh();

    SimulatedInterface& meter_;
    QLabel* digits_;
};
