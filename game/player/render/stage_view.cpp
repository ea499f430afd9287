#include "game/player/render/stage_view.h"

#include <QPaintDevice>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

#include "game/player/render/color.h"
#include "game/player/render/digest.h"

namespace kestrimo::player::render {

namespace {

void paintAtPainterResolution(QPainter& painter, const QRectF& target, const QSizeF& stage, const MovieArt& art,
                              const RenderNode& tree) {
    QTransform fit = MovieArt::fitStage(stage, target.size());
    fit *= QTransform::fromTranslate(target.left(), target.top());
    const QRectF shown = fit.mapRect(QRectF(QPointF(), stage));
    painter.fillRect(shown, art.background().value_or(Qt::white));
    painter.save();
    painter.setClipRect(shown, Qt::IntersectClip);
    art.drawTree(painter, tree, fit);
    painter.restore();
}

}  // namespace

QRectF fitStageRect(const QSizeF& stage, const QRectF& box) {
    if (stage.isEmpty() || box.isEmpty()) return QRectF(box.center(), QSizeF(0, 0));
    return MovieArt::fitStage(stage, box.size()).mapRect(QRectF(QPointF(), stage)).translated(box.topLeft());
}

void paintStage(QPainter& painter, const QRectF& target, const QSizeF& stage, const MovieArt& art,
                const RenderNode& tree) {
    if (target.isEmpty()) return;
    const QPaintDevice* device = painter.device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    // The art draws filter layers in the painter's logical pixels; drawing
    // into an image of device pixels first keeps them as sharp as vectors.
    // Only a plain offset is expected on the painter: the art sets its own
    // transforms from identity.
    if (ratio == 1.0 || painter.transform().type() > QTransform::TxTranslate) {
        paintAtPainterResolution(painter, target, stage, art, tree);
        return;
    }
    const QRectF logical = painter.transform().mapRect(target);
    const QRectF inDevice(logical.topLeft() * ratio, logical.size() * ratio);
    const QRect pixels = inDevice.toAlignedRect();
    QImage layer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return paintAtPainterResolution(painter, target, stage, art, tree);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        paintAtPainterResolution(p, inDevice.translated(-pixels.topLeft()), stage, art, tree);
    }
    layer.setDevicePixelRatio(ratio);
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(pixels.topLeft()) / ratio, layer);
    painter.restore();
}

QImage stagePicture(const QSize& size, const QSizeF& stage, const MovieArt& art, const RenderNode& tree) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) return picture;
    picture.fill(Qt::white);
    QPainter painter(&picture);
    paintStage(painter, fitStageRect(stage, QRectF(QPointF(), QSizeF(size))), stage, art, tree);
    return picture;
}

namespace {

constexpr std::size_t kMinBudget = 8u << 20;
// At 1920 x 1080 ten frames are 62 MB, and the introduction's rasters at
// that size about 54 MB.
constexpr std::size_t kMaxBudget = 64u << 20;
// Rasters kept, in frames' worth of device pixels. The title holds about 5
// (its stage-sized backdrop and frame; its sky changes every frame and is
// drawn, not kept), the introduction about 8 (the boxer it shows comes in
// at several scales); the match fills what is left with the poses its
// boxers come back to. Rasters cut to what they draw, 9 frames hold as
// many poses as 10 uncut did: over the drawing benchmark's match (727 x
// 605, the mean of five runs), 9,202 shapes drawn from their paths against
// 9,173; 13 MB, about 8 frames, draws 9,891.
constexpr std::size_t kFramesOfRasters = 9;

// The smallest rectangle of `image`'s top-left `size` that holds every
// pixel drawn (premultiplied: a pixel left clear is 0); empty when none is.
// A turned part's raster is drawn over its bounds' axis-aligned box, about a
// fifth of which the shape never covers.
QRect drawnBounds(const QImage& image, QSize size) {
    auto row = [&](int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); };
    auto rowDrawn = [&](int y) {
        const QRgb* r = row(y);
        return std::any_of(r, r + size.width(), [](QRgb p) { return p != 0; });
    };
    int top = 0, bottom = size.height() - 1;
    while (top <= bottom && !rowDrawn(top)) ++top;
    if (top > bottom) return QRect();
    while (!rowDrawn(bottom)) --bottom;
    int left = size.width() - 1, right = 0;
    for (int y = top; y <= bottom; ++y) {
        const QRgb* r = row(y);
        int x = 0;
        while (x < left && r[x] == 0) ++x;
        left = std::min(left, x);
        x = size.width() - 1;
        while (x > right && r[x] == 0) --x;
        right = std::max(right, x);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Begins `painter` on `image`; `hints` gets a new painter's hints, which
// the kept one is put back to before each use.
bool begin(QPainter& painter, QImage& image, QPainter::RenderHints& hints) {
    if (image.isNull() || !painter.begin(&image)) return false;
    hints = painter.renderHints();
    return true;
}

// Puts back what a draw may leave changed on a kept painter, as a new one
// would have it (the clip is set where it is needed).
void resetState(QPainter& p, QPainter::RenderHints hints) {
    p.resetTransform();
    p.setOpacity(1);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHints(~hints, false);
    p.setRenderHints(hints, true);
    p.setClipping(false);
}

}  // namespace

void limitDrawingThreads(int threads) { QThreadPool::globalInstance()->setMaxThreadCount(threads); }

// One frame's redraw as a task for the drawing pool, made once per view.
class StageView::FrameTask : public QRunnable {
public:
    explicit FrameTask(StageView& view) : view_(view) { setAutoDelete(false); }
    const Geometry* geometry = nullptr;
    QSemaphore done;
    void run() override {
        view_.redraw(*geometry, view_.damage_);
        done.release();
    }

private:
    StageView& view_;
};

StageView::StageView(const MovieArt& art, QSizeF stage)
    : frameTask_(std::make_unique<FrameTask>(*this)), art_(art), stage_(stage), cache_(kMinBudget) {}

StageView::~StageView() = default;

void StageView::redrawOnPool(const Geometry& g) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->maxThreadCount() != 1) {
        redraw(g, damage_);
        return;
    }
    // Queued behind whatever the thread is finishing (often the last
    // frame's task, not yet back to waiting).
    frameTask_->geometry = &g;
    pool->start(frameTask_.get());
    frameTask_->done.acquire();
}

void StageView::setMode(Mode mode) {
    mode_ = mode;
    bufferValid_ = false;
}

std::size_t StageView::budgetFor(QSize buffer) {
    const auto frame = static_cast<std::size_t>(std::max(0, buffer.width())) *
                       static_cast<std::size_t>(std::max(0, buffer.height())) * 4;
    return std::clamp(frame * kFramesOfRasters, kMinBudget, kMaxBudget);
}

void StageView::setCacheBudget(std::size_t bytes) {
    budgetFixed_ = true;
    cache_.setBudget(bytes);
}

StageView::Geometry StageView::geometryFor(const QRectF& target, const QTransform& deviceTransform) const {
    // A whole-pixel shift of the device (a widget's place in its window) only
    // moves the buffer; it is left out of the sums so that the buffer's
    // transform comes out the same to the last bit wherever the widget is.
    const QPointF shift(deviceTransform.dx(), deviceTransform.dy());
    const bool wholeShift = shift == QPointF(std::round(shift.x()), std::round(shift.y()));
    const QTransform scaling =
        wholeShift ? QTransform::fromScale(deviceTransform.m11(), deviceTransform.m22()) : deviceTransform;
    Geometry g;
    const QTransform fit =
        MovieArt::fitStage(stage_, target.size()) * QTransform::fromTranslate(target.left(), target.top());
    const QTransform stageToDevice = fit * scaling;
    const QRectF deviceStage = stageToDevice.mapRect(QRectF(QPointF(0, 0), stage_));
    g.buffer = deviceStage.toAlignedRect();
    g.stageToBuffer = stageToDevice * QTransform::fromTranslate(-g.buffer.left(), -g.buffer.top());
    g.stageInBuffer = deviceStage.translated(-g.buffer.topLeft());
    g.stageScale = std::sqrt(std::abs(stageToDevice.determinant()));
    g.dpr = deviceTransform.m11();
    if (wholeShift) g.buffer.translate(shift.toPoint());
    return g;
}

void StageView::paintDirect(QPainter& painter, const RenderNode& tree, const QRectF& target) const {
    paintStage(painter, target, stage_, art_, tree);
}

QRect StageView::damage(const RenderNode& tree, const QRectF& target, double dpr) {
    const Geometry g = geometryFor(target, QTransform::fromScale(dpr, dpr));
    const QRect whole = target.toAlignedRect();
    if (mode_ == Mode::Direct || !bufferValid_ || !g.sameBuffer(geometry_)) return whole;
    next_.build(art_, tree, g.stageToBuffer, QRect(QPoint(0, 0), g.buffer.size()), g.stageScale);
    damage_.clear();
    next_.diff(drawn_, damage_);
    if (damage_.empty()) return QRect();
    const QRectF device = QRectF(damage_.bounding().translated(g.buffer.topLeft()));
    return QRectF(device.topLeft() / dpr, device.size() / dpr).toAlignedRect() & whole;
}

void StageView::paint(QPainter& painter, const RenderNode& tree, const QRectF& target) {
    const QTransform device = painter.deviceTransform();
    const bool plainScale =
        device.type() <= QTransform::TxScale && device.m11() > 0 && qFuzzyCompare(device.m11(), device.m22());
    if (mode_ == Mode::Direct || !plainScale) {
        paintDirect(painter, tree, target);
        return;
    }
    const Geometry g = geometryFor(target, device);
    if (g.buffer.isEmpty()) return;
    if (g.buffer.size() != buffer_.size()) {
        // A new size: the rasters were made for the old scale.
        if (painter_.isActive()) painter_.end();
        clipRect_.reset();
        buffer_ = QImage(g.buffer.size(), QImage::Format_ARGB32_Premultiplied);
        cache_.clear();
        clearLayers();
        if (!budgetFixed_) cache_.setBudget(budgetFor(g.buffer.size()));
        bufferValid_ = false;
    }
    if (buffer_.isNull()) return;
    const QRect bufferRect(QPoint(0, 0), g.buffer.size());
    next_.build(art_, tree, g.stageToBuffer, bufferRect, g.stageScale);
    damage_.clear();
    if (!bufferValid_ || !g.sameBuffer(geometry_))
        damage_.add(bufferRect);
    else
        next_.diff(drawn_, damage_);
    geometry_ = g;
    redrawOnPool(g);
    std::swap(drawn_, next_);
    bufferValid_ = true;

    // The buffer is in device pixels: copied one to one. Beyond its world
    // transform a painter may map to the device through a scale (a dense
    // screen) and a shift (a widget's place in its window); the world
    // transform is set so that the whole mapping is the buffer's place.
    const QTransform world = painter.worldTransform();
    const QTransform beyondWorld = world.inverted() * device;
    painter.setWorldTransform(QTransform::fromTranslate(g.buffer.left(), g.buffer.top()) * beyondWorld.inverted());
    painter.drawImage(QPointF(0, 0), buffer_);
    painter.setWorldTransform(world);
}

void StageView::redraw(const Geometry& g, const Damage& damage) {
    stats_ = FrameStats{};
    if (damage.empty()) return;
    cache_.nextFrame();
    art_.nextFrame();
    ++frame_;
    dropStaleLayers();
    if (!painter_.isActive() && !begin(painter_, buffer_, freshHints_)) return;
    QPainter& p = painter_;
    resetState(p, freshHints_ | QPainter::Antialiasing);
    const QColor background = art_.background().value_or(Qt::white);
    for (const QRect& r : damage) {
        stats_.redrawnPixels += qint64(r.width()) * r.height();
        // The fills cover the rectangle exactly (the stage's edge, which may
        // fall inside a pixel, smoothed as under a clip to the rectangle),
        // so only the shapes need the clip.
        p.setClipping(false);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(r, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Nothing is drawn past the stage's edge, cut as the direct drawing
        // cuts it.
        const QRectF area = QRectF(r) & g.stageInBuffer;
        if (area.isEmpty()) continue;
        p.fillRect(area, background);
        setClipRect(p, area);
        int clip = -1;
        for (const DrawItem& item : next_.items()) {
            if (!item.bounds.intersects(r)) continue;
            if (item.clip != clip) {
                applyClip(p, area, item.clip);
                clip = item.clip;
            }
            drawItem(p, item, g.stageScale);
        }
    }
}

void StageView::setClipRect(QPainter& p, const QRectF& rect) {
    // Qt makes a new clip each time one is set; the one already there is
    // switched back on when it is the same (the title's sky redraws the
    // whole stage every frame).
    if (clipRect_ && *clipRect_ == rect) {
        p.setClipping(true);
        return;
    }
    p.setClipRect(rect);
    clipRect_ = rect;
}

void StageView::applyClip(QPainter& p, const QRectF& rect, int clip) {
    setClipRect(p, rect);
    clipChain_.clear();
    for (int c = clip; c >= 0; c = next_.clips()[static_cast<std::size_t>(c)].parent) clipChain_.push_back(c);
    if (!clipChain_.empty()) clipRect_.reset();
    for (auto it = clipChain_.rbegin(); it != clipChain_.rend(); ++it)
        p.setClipPath(next_.clipPath(art_, *it), Qt::IntersectClip);
}

void StageView::drawItem(QPainter& p, const DrawItem& item, double stageScale) {
    const MovieArt::DrawScale scale{stageScale};
    if (item.kind == DrawItem::Kind::Layer) {
        // The layer depends on the scale its filters are sized for as well.
        const std::uint64_t key = mixReal(item.state, stageScale);
        if (auto it = layers_.find(key); it != layers_.end()) {
            it->second.lastUse = frame_;
            ++stats_.layersKept;
            MovieArt::drawLayer(p, it->second.layer);
            return;
        }
        ++stats_.drawn;
        MovieArt::FilteredLayer layer;
        if (!art_.filteredLayer(*item.node, item.toDevice, item.color, QRect(QPoint(0, 0), buffer_.size()),
                                p.renderHints(), scale, layer)) {
            art_.drawNode(p, *item.node, item.toDevice, item.color, scale);
            return;
        }
        MovieArt::drawLayer(p, layer);
        const auto bytes = static_cast<std::size_t>(layer.image.sizeInBytes());
        if (layerBytes_ + bytes <= kLayerBudget) {
            layerBytes_ += bytes;
            layers_.emplace(key, KeptLayer{std::move(layer), frame_});
        }
        return;
    }
    const QRectF bounds = art_.shapeBounds(item.shapeId);
    // A shape that fades as a whole shares one raster over all its alphas,
    // composited with the alpha as opacity.
    ColorXform color = item.color;
    double opacity = 1;
    if (classify(color) == ColorXformKind::AlphaOnly && art_.fadesAsAWhole(item.shapeId)) {
        opacity = color.aMult;
        color = ColorXform{};
    }
    const RasterPlacement place = placeRaster(item.shapeId, bounds, item.toDevice, color);
    const RasterCache::Entry* entry = cache_.find(place.key);
    if (!entry) {
        const QRect area = place.local.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1);
        const auto bytes = static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height()) * 4;
        if (cache_.admit(place.key, bytes)) {
            QPoint offset;
            QImage raster =
                rasterise(area, item.shapeId, place.local * QTransform::fromTranslate(-area.left(), -area.top()), color,
                          stageScale, offset);
            if (!raster.isNull()) {
                entry = cache_.insert(place.key, std::move(raster), area.topLeft() + offset);
                ++stats_.rasterised;
            }
        }
    }
    if (entry) {
        ++stats_.copied;
        if (opacity != 1) {
            const double before = p.opacity();
            p.setOpacity(before * opacity);
            p.drawImage(place.origin + entry->offset, entry->image);
            p.setOpacity(before);
        } else {
            p.drawImage(place.origin + entry->offset, entry->image);
        }
    } else {
        ++stats_.drawn;
        art_.drawShape(p, item.shapeId, item.toDevice, item.color, scale);
    }
}

QImage StageView::rasterise(const QRect& area, std::uint16_t shapeId, const QTransform& toArea, const ColorXform& color,
                            double stageScale, QPoint& offset) {
    offset = QPoint(0, 0);
    const MovieArt::DrawScale scale{stageScale};
    const QSize size = area.size();
    // The scratch grows to hold the rasters it is given, within its bound;
    // one that would take it past (a backdrop, made once; a wide raster
    // after tall ones) is drawn where it is kept.
    const QSize grown = size.expandedTo(scratch_.size());
    if (static_cast<std::size_t>(grown.width()) * static_cast<std::size_t>(grown.height()) * 4 > kScratchBytes) {
        QImage raster(size, QImage::Format_ARGB32_Premultiplied);
        if (raster.isNull()) return raster;
        raster.fill(Qt::transparent);
        QPainter rp(&raster);
        art_.drawShape(rp, shapeId, toArea, color, scale);
        return raster;
    }
    if (grown != scratch_.size()) {
        if (scratchPainter_.isActive()) scratchPainter_.end();
        scratch_ = QImage(grown, QImage::Format_ARGB32_Premultiplied);
    }
    if (!scratchPainter_.isActive() && !begin(scratchPainter_, scratch_, scratchHints_)) return QImage();
    // Drawn as on a new image of the raster's size: cleared, state as new;
    // what a shape puts past the raster's size is not copied out.
    QPainter& rp = scratchPainter_;
    resetState(rp, scratchHints_);
    rp.setCompositionMode(QPainter::CompositionMode_Source);
    rp.fillRect(QRect(QPoint(0, 0), size), Qt::transparent);
    rp.setCompositionMode(QPainter::CompositionMode_SourceOver);
    art_.drawShape(rp, shapeId, toArea, color, scale);
    // Kept no larger than what the shape drew (a raster of nothing keeps a
    // clear pixel, so the shape is still known to draw as nothing).
    QRect kept = drawnBounds(scratch_, size);
    if (kept.isEmpty()) kept = QRect(0, 0, 1, 1);
    offset = kept.topLeft();
    return scratch_.copy(kept);
}

void StageView::dropStaleLayers() {
    for (auto it = layers_.begin(); it != layers_.end();) {
        if (frame_ - it->second.lastUse > kLayerStaleFrames) {
            layerBytes_ -= static_cast<std::size_t>(it->second.layer.image.sizeInBytes());
            it = layers_.erase(it);
        } else {
            ++it;
        }
    }
}

void StageView::clearLayers() {
    layers_.clear();
    layerBytes_ = 0;
}

}  // namespace kestrimo::player::render
