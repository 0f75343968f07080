/*
 * Builds and lays out one port's tile. showTile turns a StationTile into the tile's palette, line
 * texts, accessible names and progress bar, then fitTexts picks a letter scale at which the lines
 * fit the tile's contents. Each Line keeps its whole text and its full-scale point size, so every
 * fit starts again from the whole text, and setScale scales from the form's own size rather than
 * the current one. fittedText breaks and elides a single text, and showFitted puts that result
 * into its label, with the whole text as tooltip when cut. A resize runs the fit again, and
 * fitting_ guards it against re-entry.
 */
#include "gui/tstationtile.h"

#include "ui_tstationtile.h"

#include <QCoreApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QResizeEvent>

namespace {

// These index lines_ in the order the constructor fills it, and showTile and fitTexts rely on that
// order.
enum LineIndex { PortLine, UnitLine, StateLine, PhaseLine, MessageLine, CountLine, LastUnitLine };

} // namespace

TStationTile::TStationTile(QWidget* parent) : QFrame(parent), ui_(std::make_unique<Ui::StationTile>())
{
    ui_->setupUi(this);
    ui_->ProgressBar->setRange(0, 100);
    // The tile breaks its lines itself (fitTexts), so no text widens it.
    lines_ = {
        {ui_->PortLabel, 0, 1, {}},     {ui_->UnitLabel, 0, 1, {}},    {ui_->StateLabel, 0, 2, {}},
        {ui_->PhaseLabel, 0, 1, {}},    {ui_->MessageLabel, 0, 0, {}}, {ui_->CountLabel, 0, 2, {}},
        {ui_->LastUnitLabel, 0, 2, {}},
    };
    // The point sizes are read before any scaling, so later scales always start from the form's
    // sizes.
    for (Line& line : lines_) {
        line.pointSize = line.label->font().pointSize();
        line.label->setWordWrap(false);
        // The port label keeps its size policy and so claims its text's width; every other label
        // ignores its text's width, so no long text widens the tile and fitTexts alone shortens
        // it.
        if (line.label == ui_->PortLabel) {
            // As wide as its name, the unit beside it getting the rest.
            line.label->setMinimumWidth(1);
            continue;
        }
        QSizePolicy policy = line.label->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        line.label->setSizePolicy(policy);
    }
    // This is the same call as fitTexts' first step, so the fonts are consistent before the first
    // fit.
    setScale(1.0);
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
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return QColor(Qt::lightGray);
}

QColor TStationTile::foreground(TileColour colour)
{
    return colour == TileColour::Green || colour == TileColour::Red || colour == TileColour::Blue ? QColor(Qt::white)
                                                                                                  : QColor(Qt::black);
}

QString TStationTile::fittedText(const QString& text, const QFontMetrics& metrics, int width, int lines, bool* cut)
{
    if (cut)
        *cut = false;
    // A width of 0 or less means the label has no geometry yet, so the text comes back unbroken
    // and *cut stays false.
    if (width <= 0 || text.isEmpty())
        return text;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Splitting on any run of whitespace drops the text's own breaks and repeated blanks, so the
    // only breaks in the result are the ones added here.
    const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    const QString ellipsis(QChar(0x2026));
    bool shortened = false;
    QStringList out;
    QString line;
    for (const QString& word : words) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (metrics.horizontalAdvance(joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            out << line;
        line = word;
        // A word wider than a line is elided on its own line. If the result lacks the ellipsis
        // because the width holds none of the word, the line becomes the ellipsis alone, so a cut
        // always shows.
        if (metrics.horizontalAdvance(word) > width) {
            line = metrics.elidedText(word, Qt::ElideRight, width);
            if (!line.endsWith(ellipsis))
                line = ellipsis;
            shortened = true;
        }
    }
    if (!line.isEmpty())
        out << line;
    // A lines value of 0 sets no limit. Any overflow is joined back onto the last kept line before
    // eliding, so the ellipsis falls where the width runs out.
    if (lines > 0 && out.size() > lines) {
        // The last line shown ends where the room ends; the rest is in the tooltip.
        QString last = out.at(lines - 1);
        for (qsizetype i = lines; i < out.size(); ++i)
            last += QLatin1Char(' ') + out.at(i);
        out = out.mid(0, lines);
        QString shown = metrics.elidedText(last + QLatin1Char(' '), Qt::ElideRight, width);
        // If eliding gave no ellipsis, one is appended to the kept line and that is elided, so the
        // last line still shows that more follows.
        if (!shown.endsWith(ellipsis))
            shown = metrics.elidedText(out.last() + ellipsis, Qt::ElideRight, width);
        out.last() = shown;
        shortened = true;
    }
    if (cut)
        *cut = shortened;
    return out.join(QLatin1Char('\n'));
}

// The texts, their visibility and the palette are all set before fitTexts, because the fit
// measures the layout's minimum height with the empty lines hidden.
void TStationTile::showTile(const StationTile& tile)
{
    colour_ = tileColour(tile);
    QPalette p = palette();
    p.setColor(QPalette::Window, background(colour_));
    p.setColor(QPalette::WindowText, foreground(colour_));
    setPalette(p);

    const bool working = tile.state == StationTile::State::Working;
    // The tile's own cause first; else the history's state, which is every tile's.
    const QString message = tileShowsCause(tile) ? tile.message : tileNoticeText(tile);
    // Each accessible name carries the port, the line's role and the whole text rather than the
    // fitted one, so a screen reader gets what the ellipsis hides.
    const auto show = [&tile, this](LineIndex index, const QString& text, const QString& what) {
        lines_[index].text = text;
        lines_[index].label->setAccessibleName(QStringLiteral("%1 %2: %3").arg(tile.port, what, text));
    };
    show(PortLine, tile.port, QCoreApplication::translate("TStationTile", "Schnittstelle"));
    show(UnitLine, tileUnitText(tile), QCoreApplication::translate("TStationTile", "Gerät"));
    show(StateLine, tileStateText(tile), QCoreApplication::translate("TStationTile", "Zustand"));
    show(PhaseLine, tilePhaseText(tile), QCoreApplication::translate("TStationTile", "Schritt"));
    show(MessageLine, message, QCoreApplication::translate("TStationTile", "Ursache"));
    show(CountLine, tileCountText(tile), QCoreApplication::translate("TStationTile", "Anzahl der Geräte"));
    show(LastUnitLine, tileLastUnitText(tile), QCoreApplication::translate("TStationTile", "Letztes Gerät"));
    ui_->ProgressBar->setValue(tileProgress(tile));
    ui_->ProgressBar->setAccessibleName(QCoreApplication::translate("TStationTile", "%1 Fortschritt").arg(tile.port));
    // The bar is visible only while the unit is working, so only then does it take room in the
    // layout.
    ui_->ProgressBar->setVisible(working);
    // A line without a text takes no room: the others get it.
    for (const Line& line : std::as_const(lines_))
        if (line.label != ui_->PortLabel)
            line.label->setVisible(!line.text.isEmpty());
    setAccessibleName(tileAccessibleText(tile));
    fitTexts();
}

void TStationTile::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Every resize fits again from the whole texts, so a tile that grows gets its larger letters
    // back.
    fitTexts();
}

// The font is rounded to the nearest point and kept at 1 or more. Example: 14 pt at 0.7 gives
// int(9.8 + 0.5) = 10 pt.
void TStationTile::setScale(double scale)
{
    for (Line& line : lines_) {
        QFont font = line.label->font();
        font.setPointSize(std::max(1, int(line.pointSize * scale + 0.5)));
        line.label->setFont(font);
    }
}

bool TStationTile::showFitted(Line& line, int width, int lines)
{
    bool cut = false;
    line.label->setText(fittedText(line.text, line.label->fontMetrics(), width, lines, &cut));
    // An empty tooltip clears any tooltip left by an earlier cut text.
    line.label->setToolTip(cut ? line.text : QString());
    return cut;
}

// The texts in the tile's room: the largest letters (down to MinScale) at
// which every line fits and the state is whole, the cause getting the lines
// left over.
void TStationTile::fitTexts()
{
    // Changing fonts and texts can resize the tile and call resizeEvent again; the flag stops that
    // nested fit.
    if (fitting_)
        return;
    fitting_ = true;
    const QMargins margins = layout()->contentsMargins();
    // The layout's margins are taken off both the room and the minimum height below, so need and
    // room.height() are measured alike.
    const QRect room = contentsRect().marginsRemoved(margins);
    const int width = room.width();
    const int spacing = ui_->headLayout->spacing();
    // Smaller letters first; at the smallest, one line each but the state's.
    struct Step {
        double scale;
        bool oneLine;
    };
    static constexpr Step steps[] = {{1.0, false}, {0.9, false},      {0.8, false},
                                     {0.7, false}, {MinScale, false}, {MinScale, true}};
    // The steps run from the largest letters down, and the first one that is accepted ends the
    // loop. The last step is always accepted.
    for (const auto& [scale, oneLine] : steps) {
        setScale(scale);
        bool stateCut = false;
        for (Line& line : lines_) {
            // The unit and the cause are fitted after the other lines. The unit shares its row
            // with the port label, so it gets the width left beside that label.
            if (line.label == ui_->UnitLabel || line.label == ui_->MessageLabel)
                continue;
            const bool state = line.label == ui_->StateLabel;
            const bool cut = showFitted(line, width, oneLine && !state ? 1 : line.lines);
            stateCut = stateCut || (state && cut);
        }
        // Example: a width of 300, a port label hint of 80 and spacing of 6 give a unit width of
        // 214. The floor of 1 makes a very narrow tile elide the unit rather than return it whole.
        const int unitWidth = width > 0 ? std::max(1, width - ui_->PortLabel->sizeHint().width() - spacing) : 0;
        showFitted(lines_[UnitLine], unitWidth, 1);
        // At least one line of the cause, when there is one.
        Line& message = lines_[MessageLine];
        // The cause counts for one line in the minimum height; any spare room goes to it once the
        // scale is settled.
        showFitted(message, width, 1);
        // Invalidating the layout makes minimumSize reflect the new fonts and texts instead of a
        // cached size.
        layout()->invalidate();
        const int need = layout()->minimumSize().height() - margins.top() - margins.bottom();
        // A step is accepted when everything fits with the state whole, when the tile has no width
        // yet, or at the one-line step whatever it needs.
        if (width <= 0 || (need <= room.height() && !stateCut) || oneLine) {
            const int spare = room.height() - need;
            const int lineHeight = message.label->fontMetrics().lineSpacing();
            // Example: 50 px of spare room with a line spacing of 16 lets the cause have up to 1 +
            // 3 = 4 lines.
            if (!message.text.isEmpty() && width > 0 && spare >= lineHeight)
                showFitted(message, width, 1 + spare / lineHeight);
            break;
        }
    }
    fitting_ = false;
}
