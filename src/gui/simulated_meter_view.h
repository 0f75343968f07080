#pragma once

#include <QWidget>

class QLabel;
class SimulatedInterface;

// A small window "Simuliertes Messgerät" that shows the simulated meter's
// four-digit display, so that a user without hardware can read it during a
// calibration; "aus" while the meter is unpowered.
class SimulatedMeterView : public QWidget {
    Q_OBJECT
public:
    explicit SimulatedMeterView(SimulatedInterface& meter, QWidget* parent = nullptr);

    // The text shown, for tests.
    QString shownText() const;

private:
    void refresh();

    SimulatedInterface& meter_;
    QLabel* digits_;
};
