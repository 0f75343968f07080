#include "gui/tstationtile.h"

#include "ui_tstationtile.h"

#include <QCoreApplication>
#include <QPalette>

TStationTile::TStationTile(QWidget* parent) : QFrame(parent), ui_(std::make_unique<Ui::StationTile>())
{
    ui_->setupUi(this);
    ui_->ProgressBar->setRange(0, 100);
    // An empty line while no unit is under way, so the tile does not jump.
    ui_->PhaseLabel->setMinimumHeight(ui_->PhaseLabel->fontMetrics().height());
    QSizePolicy keep = ui_->ProgressBar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    ui_->ProgressBar->setSizePolicy(keep);
}

TStationTile::~TStationTile() = default;

QColor TStationTile::background(TileColour colour)
{
    switch (colour) {
    case TileColour::Grey:
        return QColor(0xd4, 0xd4, 0xd4);
    case TileColour::Yellow:
        return QColor(0xff, 0xd6, 0x00);
    case TileColour::Green:
        return QColor(0x0b, 0x6e, 0x22);
    case TileColour::Red:
        return QColor(0xb0, 0x00, 0x10);
    case TileColour::Orange:
        return QColor(0xf0, 0x8a, 0x00);
    case TileColour::Blue:
        return QColor(0x1f, 0x4e, 0xa8);
    }
    return QColor(Qt::lightGray);
}

QColor TStationTile::foreground(TileColour colour)
{
    return colour == TileColour::Green || colour == TileColour::Red || colour == TileColour::Blue ? QColor(Qt::white)
                                                                                                  : QColor(Qt::black);
}

void TStationTile::showTile(const StationTile& tile)
{
    colour_ = tileColour(tile);
    QPalette p = palette();
    p.setColor(QPalette::Window, background(colour_));
    p.setColor(QPalette::WindowText, foreground(colour_));
    setPalette(p);

    const bool working = tile.state == StationTile::State::Working;
    const bool cause = tile.state == StationTile::State::Failed || tile.state == StationTile::State::PortProblem;
    const QString message = cause ? tile.message : QString();
    const auto showLabel = [&tile](QLabel* label, const QString& text, const QString& what) {
        label->setText(text);
        label->setAccessibleName(QStringLiteral("%1 %2: %3").arg(tile.port, what, text));
    };
    showLabel(ui_->PortLabel, tile.port, QCoreApplication::translate("TStationTile", "Schnittstelle"));
    showLabel(ui_->StateLabel, tileStateText(tile), QCoreApplication::translate("TStationTile", "Zustand"));
    showLabel(ui_->PhaseLabel, working ? tilePhaseText(tile) : QString(),
              QCoreApplication::translate("TStationTile", "Schritt"));
    showLabel(ui_->MessageLabel, message, QCoreApplication::translate("TStationTile", "Ursache"));
    showLabel(ui_->CountLabel, tileCountText(tile), QCoreApplication::translate("TStationTile", "Anzahl der Geräte"));
    showLabel(ui_->LastUnitLabel, tileLastUnitText(tile), QCoreApplication::translate("TStationTile", "Letztes Gerät"));
    ui_->ProgressBar->setValue(tileProgress(tile));
    ui_->ProgressBar->setAccessibleName(QCoreApplication::translate("TStationTile", "%1 Fortschritt").arg(tile.port));
    ui_->ProgressBar->setVisible(working);
    setAccessibleName(tileAccessibleText(tile));
}
