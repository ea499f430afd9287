// The stage as it is shown. Two ways to paint it:
// - paintStage, stateless: the stage drawn whole, the entry the headless
//   tool's pictures use and the reference the cached drawing is checked
//   against;
// - StageView, which the window paints with: it keeps the last frame in a
//   buffer of device pixels and redraws only what changed since (the
//   damaged area: what moved, changed frame or changed colour), copying
//   shapes from rasters made once for their scale, rotation and colour
//   transform (see RasterCache) rather than filling them again, and
//   filtered objects from layers kept while they hold still (CachedStage,
//   through the drawing interface like everything else). A frame where
//   nothing changed costs a copy of the buffer.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTransform>

#include <chrono>
#include <cstddef>
#include <memory>

#include "game/player/render/cached_stage.h"
#include "game/player/render/draw_list.h"
#include "game/player/render/movie_art.h"
#include "game/player/render/qt_painter.h"
#include "game/player/render_tree.h"

namespace kestrimo::player::render {

// Where a stage of `stage` pixels goes in `box`: scaled uniformly to fit,
// centred (the rest of the box is the page around it).
QRectF fitStageRect(const QSizeF& stage, const QRectF& box);

// Paints `tree` over the movie's background (white when it sets none) into
// `target`, the stage of `stage` pixels scaled to fill it, clipped to it.
// Leaves everything outside `target` as it was. On a device with more pixels
// than logical ones (a high-density screen) the stage is drawn at the
// device's own resolution, filter layers included.
void paintStage(QPainter& painter, const QRectF& target, const QSizeF& stage, MovieArt& art, const RenderNode& tree);

// A picture of a box of `size` pixels as the window shows it: a white page
// with the stage fitted and centred in it.
QImage stagePicture(const QSize& size, const QSizeF& stage, MovieArt& art, const RenderNode& tree);

// Qt's raster engine cuts large fills, blits and image conversions into
// slices for its global thread pool and waits for them. On two cores the
// hand-over costs more CPU than it saves and wins no time (see the drawing
// benchmark's window mode); the program and the benchmark keep the pool to
// this many threads. Call once, before drawing. With one thread the slices
// still go to it, one wake-up and a few allocations each, while the caller
// waits; so StageView hands a frame's whole drawing to that thread instead,
// where Qt does not slice (it never hands work to the pool from a thread
// of the pool), and pays one hand-over a frame.
constexpr int kDrawingThreads = 1;
void limitDrawingThreads(int threads = kDrawingThreads);

class StageView {
public:
    enum class Mode { Cached, Direct };

    // `stage` in stage pixels (640 x 480 for our movie). `art` must outlive
    // the view.
    StageView(MovieArt& art, QSizeF stage);
    ~StageView();

    void setMode(Mode mode);
    Mode mode() const { return mode_; }
    MovieArt& art() const { return art_; }

    // Paints the stage showing `tree` into `target` (the painter's
    // coordinates): scaled uniformly to fit, centred, over the movie's
    // background. Nothing outside the stage is touched. After damage() for
    // the same target, what damage() flattened is painted (the frame it
    // told the changes of), not flattened again.
    void paint(QPainter& painter, const RenderNode& tree, const QRectF& target);

    // What painting `tree` into `target` would change, in the same
    // coordinates, for a painter on a device of pixel ratio `dpr` with no
    // transform of its own. Empty when nothing would; all of the stage when
    // the view cannot tell (first frame, new size, direct mode).
    QRect damage(const RenderNode& tree, const QRectF& target, double dpr);

    // The raster cache's memory bound; by default it follows the buffer's
    // size (see budgetFor). Setting one keeps it across resizes.
    void setCacheBudget(std::size_t bytes);
    static std::size_t budgetFor(QSize buffer);
    const RasterCache& cache() const { return cached_.rasters(); }
    // What the last paint did, for benchmarks and tests.
    using FrameStats = CachedStage::FrameStats;
    const FrameStats& lastFrame() const { return cached_.lastFrame(); }

    // ---- frames to come, made ready in spare time (CachedStage) ----
    // Adds what `tree` will show, drawn as the last paint drew (the same
    // buffer and scale), to the work to do ahead; nothing before the first
    // paint. See CachedStage::prepareAhead.
    void prepareAhead(const RenderNode& tree, bool first = true);
    // Does that work until `until`, on the drawing thread as a frame's
    // drawing is done; whether any is left.
    bool workAhead(std::chrono::steady_clock::time_point until);
    // No more frames to come until the next screen, and the work is done:
    // what it kept to find what they need goes.
    void finishAhead();
    void screenChanged() {
        cached_.screenChanged();
        aheadList_ = DrawList{};
    }
    void screenSettled() { cached_.screenSettled(); }
    std::size_t workLeftAhead() const { return cached_.workLeftAhead(); }
    std::uint64_t madeAhead() const { return cached_.madeAhead(); }
    std::size_t aheadBytes() const { return cached_.aheadBytes(); }

private:
    struct Geometry {
        QRect buffer;  // where the buffer lies on the device, device pixels
        QTransform stageToBuffer;
        QRectF stageInBuffer;
        double stageScale = 0;  // stage pixel to device pixel
        double dpr = 1;
        // Whether a buffer drawn for one serves the other: the same pixels,
        // wherever on the device it lies (a widget's painter is offset by
        // the widget's place in its window; the box's question is not).
        bool sameBuffer(const Geometry& o) const {
            return buffer.size() == o.buffer.size() && stageToBuffer == o.stageToBuffer && stageScale == o.stageScale &&
                   dpr == o.dpr;
        }
    };
    Geometry geometryFor(const QRectF& target, const QTransform& deviceTransform) const;
    // Flattens `tree` for `g` into next_ and works out what it changes.
    void prepare(const RenderNode& tree, const Geometry& g);
    // Redraws the damaged area on the drawing pool's thread and waits for
    // it (see limitDrawingThreads); here when the pool has more threads.
    void redrawOnPool(const Geometry& g);
    class FrameTask;
    std::unique_ptr<FrameTask> frameTask_;
    class AheadTask;
    std::unique_ptr<AheadTask> aheadTask_;
    DrawList aheadList_;  // a frame to come, flattened to find what it needs
    void paintDirect(QPainter& painter, const RenderNode& tree, const QRectF& target);
    void redraw(const Geometry& g, const Damage& damage);

    MovieArt& art_;
    QSizeF stage_;
    Mode mode_ = Mode::Cached;
    Geometry geometry_;
    QImage buffer_;
    bool bufferValid_ = false;
    // The painter kept open on buffer_ from frame to frame, so that a frame
    // does not make a painter, its state and its clip again (Qt allocates
    // each anew), and so that its paint engine keeps the scratch memory a
    // fill grows; the box reads the buffer's pixels between frames, when
    // nothing draws on them. target_ is the drawing interface over it, which
    // keeps its scratch layers (where rasters are drawn before they are
    // copied out at their size) and masks from frame to frame too.
    QPainter painter_;
    QPainter::RenderHints freshHints_;
    std::unique_ptr<QtPainter> target_;
    DrawList drawn_, next_;
    // next_ and damage_ made by damage() for the paint that follows.
    bool prepared_ = false;
    Geometry preparedFor_;
    Damage damage_;
    // What is redrawn from: rasters and kept layers, the target's bitmaps.
    CachedStage cached_;
    bool budgetFixed_ = false;
};

}  // namespace kestrimo::player::render
