#pragma once

#include "gui/station_events.h"

#include <QFrame>

#include <memory>

class QLabel;

namespace Ui {
class StationTile;
}

// One port's tile of the station window, readable from a few metres: the
// port and the unit on it, its state in large bold letters on the state's
// colour, the phase and progress of a unit under way or the verdict of the
// unit still on, the cause of a failure or of a problem, the port's counts
// and its last unit. It shows a StationTile; the texts and the colour come
// from station_events.h.
//
// Every text fits its tile: lines break between words, a text too long for
// its lines ends with "…" and has its whole in its tooltip (and in the
// accessible names); when the tile is too low for its texts, or too narrow
// for a word of its state, its letters become smaller, down to MinScale: the
// state is never cut while smaller letters show it whole.
class TStationTile : public QFrame {
    Q_OBJECT
public:
    static constexpr double MinScale = 0.6;

    explicit TStationTile(QWidget* parent = nullptr);
    ~TStationTile() override;

    void showTile(const StationTile& tile);
    TileColour colour() const { return colour_; }

    // The background and text colours of a tile colour: dark text on grey,
    // yellow and orange, white text on green, red and blue.
    static QColor background(TileColour colour);
    static QColor foreground(TileColour colour);

    // `text` in at most `lines` lines of `width` pixels, broken between
    // words; a word wider than a line, and the last line when more follows,
    // end with an ellipsis (then *cut is set). A width of 0 or less: the text
    // as it is (not laid out yet).
    static QString fittedText(const QString& text, const QFontMetrics& metrics, int width, int lines,
                              bool* cut = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Line {
        QLabel* label;
        int pointSize; // at full scale
        int lines;     // at most; 0: as many as the tile has room for
        QString text;
    };
    void fitTexts();
    void setScale(double scale);
    // Whether the text had to be cut.
    bool showFitted(Line& line, int width, int lines);

    std::unique_ptr<Ui::StationTile> ui_;
    TileColour colour_ = TileColour::Grey;
    QList<Line> lines_;
    bool fitting_ = false;
};
