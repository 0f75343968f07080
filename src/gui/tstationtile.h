#pragma once

#include "gui/station_events.h"

#include <QFrame>

#include <memory>

namespace Ui {
class StationTile;
}

// One port's tile of the station window, readable from a few metres: the
// port, its state in large bold letters on the state's colour, the phase
// and progress of a unit under way, the cause of a failure, the port's
// counts and its last unit. It shows a StationTile; the texts and the colour
// come from station_events.h.
class TStationTile : public QFrame {
    Q_OBJECT
public:
    explicit TStationTile(QWidget* parent = nullptr);
    ~TStationTile() override;

    void showTile(const StationTile& tile);
    TileColour colour() const { return colour_; }

    // The background and text colours of a tile colour: dark text on grey,
    // yellow and orange, white text on green and red.
    static QColor background(TileColour colour);
    static QColor foreground(TileColour colour);

private:
    std::unique_ptr<Ui::StationTile> ui_;
    TileColour colour_ = TileColour::Grey;
};
