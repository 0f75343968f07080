/*
 * Draws SVG pictures from the "pictures" resource into pixmaps and keeps one pixmap per name, size
 * and ratio in a process-wide hash for the rest of the run. picture() first looks in that hash,
 * then in the table drawn at build time (bakedPicture), and only then reads the SVG, once per
 * name, and draws it with drawPicture. The program icon engine and the ratio watch both go through
 * picture(). The icon engine does so for each size the window system asks for. The watch reruns a
 * caller's drawing when a widget's pixel ratio changes. The hash is emptied by a post routine
 * while the application object still exists.
 */
#include "gui/pictures.h"

#include "gui/baked_pictures.h"
#include "gui/picture_drawing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

#include <cmath>
#include <memory>
#include <tuple>

namespace {

// The ratio is compared exactly, so 1.25 and 1.2500001 make two keys and two drawings.
struct PictureKey {
    QString name;
    QSize size;
    qreal ratio;
    friend bool operator==(const PictureKey& a, const PictureKey& b)
    {
        return std::tie(a.name, a.size, a.ratio) == std::tie(b.name, b.size, b.ratio);
    }
};

// Hashes the same four parts that operator== compares, so equal keys always land in the same
// bucket; QHash finds it by argument-dependent lookup in this namespace.
size_t qHash(const PictureKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.name, k.size.width(), k.size.height(), k.ratio);
}

// The program's icon for the window system: each size it asks for is drawn
// once (through picture()), only when it is asked for. It offers the sizes of
// a desktop icon up to twice the picture's own 32 pixels; larger views scale.
class ProgramIconEngine final : public QIconEngine {
public:
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Always drawn at ratio 1, so a 48x48 request gives 48x48 pixels.
        return picture(QStringLiteral("icon.svg"), size, 1.0);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // With no paint device the ratio is 1. For a 32x32 rect on a ratio-2 device,
        // picturePixelSize gives ceil(32*2)=64, so a 64x64 pixmap carrying ratio 2 fills the rect.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, picture(QStringLiteral("icon.svg"), rect.size(), ratio));
        (void)mode;
        (void)state;
    }
    // The engine holds no state, so a new engine serves as a copy.
    QIconEngine* clone() const override { return new ProgramIconEngine; }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }
};

// Parented to the widget, so Qt deletes it with the widget and the event filter ends then.
class RatioWatch final : public QObject {
public:
    RatioWatch(QWidget* widget, std::function<void(qreal)> draw)
        : QObject(widget), widget_(widget), draw_(std::move(draw)), ratio_(widget->devicePixelRatioF())
    {
        // The first draw happens at construction, before any event is filtered.
        draw_(ratio_);
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the widget's own paint handler, so a changed ratio is redrawn
        // before the widget paints with it.
        if (watched == widget_ && (event->type() == QEvent::Paint || event->type() == QEvent::ScreenChangeInternal)) {
            const qreal now = widget_->devicePixelRatioF();
            // Exact comparison: draw_ runs only when the ratio really differs from the last one
            // drawn.
            if (now != ratio_) {
                ratio_ = now;
                draw_(ratio_);
            }
        }
        // The base filter returns false, so the event still reaches the widget.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* widget_;
    std::function<void(qreal)> draw_;
    qreal ratio_;
};

QHash<PictureKey, QPixmap>& drawnPictures()
{
    static QHash<PictureKey, QPixmap> drawn;
    // Runs once, on the first call, so the post routine is registered only one time.
    static const bool cleared = [] {
        // Pixmaps go before the application object that they need.
        qAddPostRoutine([] { drawnPictures().clear(); });
        return true;
    }();
    (void)cleared;
    return drawn;
}

} // namespace

void initPictures()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)registered;
}

QPixmap picture(const QString& name, QSize size, qreal devicePixelRatio)
{
    QHash<PictureKey, QPixmap>& drawn = drawnPictures();
    // A zero or negative ratio is drawn and keyed as 1.0, so picture(n, s, 0) and picture(n, s, 1)
    // share one pixmap.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const PictureKey key{name, size, ratio};
    if (const auto it = drawn.constFind(key); it != drawn.constEnd())
        return *it;

    QPixmap pixmap;
    if (QImage baked = bakedPicture(name, size, ratio); !baked.isNull()) {
        // The pixmap may keep the program's own pixels instead of a copy.
        pixmap = QPixmap::fromImage(std::move(baked));
    } else {
        // Each picture is read once, for all the sizes it is drawn at.
        static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
        // The first use of a name inserts a null pointer here, which the next lines replace. A
        // file that does not load leaves the renderer invalid, and drawPicture then gives a
        // transparent image that is kept like any other.
        std::shared_ptr<QSvgRenderer>& renderer = renderers[name];
        if (!renderer) {
            // Registers the resource before the first ":/pictures/" path is read.
            initPictures();
            renderer = std::make_shared<QSvgRenderer>(QStringLiteral(":/pictures/") + name);
        }
        pixmap = QPixmap::fromImage(drawPicture(*renderer, picturePixelSize(size, ratio)));
    }
    // Both paths carry the ratio. For example, a 36x36 image drawn for 24x24 at ratio 1.5 then
    // paints at 24x24.
    pixmap.setDevicePixelRatio(ratio);
    drawn.insert(key, pixmap);
    return pixmap;
}

QImage bakedPicture(const QString& name, QSize size, qreal devicePixelRatio)
{
    for (int i = 0; i < bakedPictureCount; ++i) {
        const BakedPicture& p = bakedPictures[i];
        if (p.ratio == devicePixelRatio && size == QSize(p.width, p.height) && name == QLatin1String(p.name)) {
            // Pixel dimensions are the table's size times its ratio: 32 at ratio 2 is 64 pixels
            // wide with 256 bytes per line. QImage wraps the table's const bytes without copying
            // them.
            const int width = p.width * p.ratio;
            return QImage(p.pixels, width, p.height * p.ratio, width * 4, QImage::Format_ARGB32_Premultiplied);
        }
    }
    return {};
}

QIcon programIcon()
{
    // QIcon takes ownership of the engine.
    return QIcon(new ProgramIconEngine);
}

void drawPicturesAtRatio(QWidget* widget, std::function<void(qreal devicePixelRatio)> draw)
{
    // Ownership passes to the widget through the QObject parent, so the pointer is not kept.
    new RatioWatch(widget, std::move(draw));
}
