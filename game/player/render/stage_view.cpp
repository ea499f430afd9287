#include "game/player/render/stage_view.h"

#include <QPaintDevice>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrimo::player::render {

namespace {

void paintAtPainterResolution(QPainter& painter, const QRectF& target, const QSizeF& stage, MovieArt& art,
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

void paintStage(QPainter& painter, const QRectF& target, const QSizeF& stage, MovieArt& art, const RenderNode& tree) {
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

QImage stagePicture(const QSize& size, const QSizeF& stage, MovieArt& art, const RenderNode& tree) {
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

// Begins `painter` on `image`; `hints` gets a new painter's hints, which
// the kept one is put back to before each use.
bool begin(QPainter& painter, QImage& image, QPainter::RenderHints& hints) {
    if (image.isNull() || !painter.begin(&image)) return false;
    hints = painter.renderHints();
    return true;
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

// Work ahead as a task for the drawing pool, as a frame's redraw is.
class StageView::AheadTask : public QRunnable {
public:
    explicit AheadTask(StageView& view) : view_(view) { setAutoDelete(false); }
    std::chrono::steady_clock::time_point until;
    QSemaphore done;
    void run() override {
        view_.cached_.workAhead(*view_.target_, until);
        done.release();
    }

private:
    StageView& view_;
};

StageView::StageView(MovieArt& art, QSizeF stage)
    : frameTask_(std::make_unique<FrameTask>(*this)), aheadTask_(std::make_unique<AheadTask>(*this)), art_(art),
      stage_(stage), cached_(art.cache(), art.store(), kMinBudget) {}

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
    prepared_ = false;
}

std::size_t StageView::budgetFor(QSize buffer) {
    const auto frame = static_cast<std::size_t>(std::max(0, buffer.width())) *
                       static_cast<std::size_t>(std::max(0, buffer.height())) * 4;
    return std::clamp(frame * kFramesOfRasters, kMinBudget, kMaxBudget);
}

void StageView::setCacheBudget(std::size_t bytes) {
    budgetFixed_ = true;
    cached_.rasters().setBudget(bytes);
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

void StageView::paintDirect(QPainter& painter, const RenderNode& tree, const QRectF& target) {
    paintStage(painter, target, stage_, art_, tree);
}

void StageView::prepare(const RenderNode& tree, const Geometry& g) {
    const IntRect bufferRect{0, 0, g.buffer.width(), g.buffer.height()};
    next_.build(art_.cache(), tree, toMatrix(g.stageToBuffer), bufferRect, g.stageScale);
    damage_.clear();
    if (!bufferValid_ || !g.sameBuffer(geometry_))
        damage_.add(bufferRect);
    else
        next_.diff(drawn_, damage_);
}

QRect StageView::damage(const RenderNode& tree, const QRectF& target, double dpr) {
    prepared_ = false;
    const Geometry g = geometryFor(target, QTransform::fromScale(dpr, dpr));
    const QRect whole = target.toAlignedRect();
    if (mode_ == Mode::Direct || !bufferValid_ || !g.sameBuffer(geometry_)) return whole;
    prepare(tree, g);
    prepared_ = true;
    preparedFor_ = g;
    if (damage_.empty()) return QRect();
    const IntRect b = damage_.bounding();
    const QRectF device = QRectF(QRect(b.x, b.y, b.w, b.h).translated(g.buffer.topLeft()));
    return QRectF(device.topLeft() / dpr, device.size() / dpr).toAlignedRect() & whole;
}

void StageView::paint(QPainter& painter, const RenderNode& tree, const QRectF& target) {
    const QTransform device = painter.deviceTransform();
    const bool plainScale =
        device.type() <= QTransform::TxScale && device.m11() > 0 && qFuzzyCompare(device.m11(), device.m22());
    const bool prepared = std::exchange(prepared_, false);
    if (mode_ == Mode::Direct || !plainScale) {
        paintDirect(painter, tree, target);
        return;
    }
    const Geometry g = geometryFor(target, device);
    if (g.buffer.isEmpty()) return;
    if (g.buffer.size() != buffer_.size()) {
        // A new size: the rasters were made for the old scale.
        target_.reset();
        if (painter_.isActive()) painter_.end();
        buffer_ = QImage(g.buffer.size(), QImage::Format_ARGB32_Premultiplied);
        cached_.clear();
        if (!budgetFixed_) cached_.rasters().setBudget(budgetFor(g.buffer.size()));
        bufferValid_ = false;
    }
    if (buffer_.isNull()) return;
    // What damage() flattened, if it was for this buffer: the frame whose
    // changes the box was told of.
    if (!prepared || !bufferValid_ || !g.sameBuffer(preparedFor_) || !g.sameBuffer(geometry_)) prepare(tree, g);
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
    if (!target_) target_ = std::make_unique<QtPainter>(painter_, art_.store(), QtPainter::Start::Own);
    const QColor bg = art_.background().value_or(Qt::white);
    const Rgba background{std::uint8_t(bg.red()), std::uint8_t(bg.green()), std::uint8_t(bg.blue()), 255};
    const RectF stage{g.stageInBuffer.x(), g.stageInBuffer.y(), g.stageInBuffer.width(), g.stageInBuffer.height()};
    const bool drawing = !damage.empty() && (painter_.isActive() || begin(painter_, buffer_, freshHints_));
    if (drawing) {
        resetPainterState(painter_, freshHints_ | QPainter::Antialiasing);
        target_->nextFrame();
    }
    cached_.redraw(*target_, next_, drawing ? damage : Damage{}, stage, background);
}

void StageView::prepareAhead(const RenderNode& tree, bool first) {
    if (mode_ != Mode::Cached || !bufferValid_) return;
    const Geometry& g = geometry_;
    aheadList_.build(art_.cache(), tree, toMatrix(g.stageToBuffer), IntRect{0, 0, g.buffer.width(), g.buffer.height()},
                     g.stageScale);
    cached_.prepareAhead(aheadList_, first);
}

void StageView::finishAhead() {
    if (cached_.workLeftAhead() > 0) return;
    cached_.finishAhead();
    aheadList_ = DrawList{};
}

bool StageView::workAhead(std::chrono::steady_clock::time_point until) {
    cached_.keepAhead();
    // No hand-over to the drawing thread for nothing: most frames have no
    // work ahead.
    if (cached_.workLeftAhead() == 0 || !target_ || !painter_.isActive()) return cached_.workLeftAhead() > 0;
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->maxThreadCount() != 1) return cached_.workAhead(*target_, until);
    aheadTask_->until = until;
    pool->start(aheadTask_.get());
    aheadTask_->done.acquire();
    return cached_.workLeftAhead() > 0;
}

}  // namespace kestrimo::player::render
