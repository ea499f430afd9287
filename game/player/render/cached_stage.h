// The damaged area of a kept frame redrawn through a drawing target, from
// what it keeps between frames: shapes copied from rasters made once for
// their scale, rotation and colour transform (see RasterCache) rather than
// filled again, and filtered objects composited from layers kept while they
// hold still. Rasters and kept layers are the target's bitmaps, made with
// Painter::keepLayer and drawn with Painter::drawBitmap. No drawing library
// here: the window's StageView keeps its frame in a QImage and draws on it
// through QtPainter; another target keeps its frame its own way.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "game/player/render/draw_list.h"
#include "game/player/render/painter.h"
#include "game/player/render/raster_cache.h"
#include "game/player/render/stage_painter.h"

namespace kestrimo::player::render {

class ArtCache;

class CachedStage {
public:
    // `registry` is the target's, where the rasters and layers it keeps are
    // dropped; both must outlive this.
    CachedStage(ArtCache& art, ArtRegistry& registry, std::size_t rasterBudget);
    // Drops what it keeps.
    ~CachedStage();
    CachedStage(const CachedStage&) = delete;
    CachedStage& operator=(const CachedStage&) = delete;

    // What the last redraw did, for benchmarks and tests.
    struct FrameStats {
        std::int64_t redrawnPixels = 0;  // device pixels of the damaged area
        int copied = 0;                  // shapes copied from a raster
        int rasterised = 0;              // rasters made
        int drawn = 0;                   // shapes and layers drawn from their paths
        int layersKept = 0;              // filtered layers composited from the one kept
    };

    // Redraws the rectangles of `damage` with the frame `list` on `painter`,
    // whose device is the kept frame's pixels: each cleared, the stage's part
    // of it (`stage`, device pixels) filled with `background` and the items
    // that touch it drawn over. A frame with no damage draws nothing and
    // advances no clock.
    void redraw(Painter& painter, const DrawList& list, const Damage& damage, const RectF& stage, Rgba background);

    // ---- frames to come, made ready in spare time ----
    // Adds what `list` (a frame to come, flattened for the device the frames
    // shown now are drawn on) will show to the work to do ahead, each thing
    // once: its shapes' paths converted and bitmaps decoded, the paths of
    // the masks they show through, and the rasters of its shapes and the
    // layers of its filtered objects that are not kept already. A `first`
    // frame is a new screen's first, whose drawing is all new: its art stays
    // ready until that screen comes, and its rasters go before any later
    // frame's. What is made ahead is kept until a frame draws from it,
    // within aheadBound() (see RasterCache::insertAhead): the rasters that
    // save most drawing for the memory they hold, and only those that save
    // kAheadWorth or more.
    void prepareAhead(const DrawList& list, bool first);
    // Does that work on `painter` (the one frames are redrawn on, between
    // two of them) until `until`; whether any is left.
    bool workAhead(Painter& painter, std::chrono::steady_clock::time_point until);
    // Keeps the art made ready for first frames, and the paths of the masks
    // what was made ahead shows through, from going stale while its screen
    // is awaited (call with the spare time).
    void keepAhead();
    // No more frames to come will be added until the next screen: the
    // memory the work kept to find what they need goes (what was made
    // stays).
    void finishAhead();
    // A new screen has come: the work not done is dropped (it was for the
    // screens that could follow the last one), and what was made stays kept
    // until the screen has settled (one screen may pass on to the next at
    // once, as a knockout's does to the introduction). The work added from
    // now on is for what follows this.
    void screenChanged();
    // The new screen's first frames are past: what was made before it and
    // not copied ages as anything else (it was for a way not taken).
    void screenSettled();
    std::size_t workLeftAhead() const { return aheadJobs_.size(); }
    // Rasters and layers made ahead since this was made.
    std::uint64_t madeAhead() const { return madeAhead_; }
    // What is made ahead takes at most this share of the raster budget, in
    // it: a few hundred KB at the window's size, enough for what is dearest
    // to draw of the next screen's first frame.
    static constexpr double kAheadShare = 1.0 / 32;
    std::size_t aheadBound() const;
    // Bytes of rasters and layers made ahead and not drawn yet.
    std::size_t aheadBytes() const { return rasters_.aheadBytes() + aheadLayerBytes_; }
    static constexpr std::chrono::microseconds kAheadWorth{250};

    // Lets go of every raster and layer (their scale is gone), and of the
    // work ahead.
    void clear();
    RasterCache& rasters() { return rasters_; }
    const RasterCache& rasters() const { return rasters_; }
    const FrameStats& lastFrame() const { return stats_; }

    // The kept layers' memory bound, and how long an unused one stays (in
    // the raster cache's frames).
    static constexpr std::size_t kLayerBudget = 8u << 20;
    static constexpr std::uint64_t kLayerStaleFrames = 60;

private:
    // Clears `r` but for its part in `covered` (pixels about to be filled
    // opaque).
    static void clearBeyond(Painter& painter, const IntRect& r, const IntRect& covered);
    // Fills `area` but for `inside` (whole pixels within it) with `color`.
    static void fillBeyond(Painter& painter, const RectF& area, const IntRect& inside, Rgba color);
    // Whether one of `list`'s shapes paints every pixel of `inside` opaque
    // (see ArtCache::opaqueArea), as it is drawn or copied.
    bool coveredOpaque(const DrawList& list, const IntRect& inside);
    void drawLayer(Painter& painter, StagePainter& stage, const DrawList& list, const DrawItem& item);
    void drawShape(Painter& painter, StagePainter& stage, const DrawItem& item);
    // A shape item's raster: where the cache keeps it, the colour it is made
    // with and the opacity it is copied at (a shape that fades as a whole
    // shares one raster over all its alphas), and its size.
    struct ShapeRaster {
        RasterPlacement place;
        ColorXform color;
        double opacity = 1;
        IntRect area;
        std::size_t bytes = 0;
    };
    ShapeRaster shapeRaster(const DrawItem& item);
    KeptBitmap makeRaster(Painter& painter, ItemPainter& items, const DrawItem& item, const ShapeRaster& r);
    // A filtered layer's key among the kept ones, for the list it is in.
    static std::uint64_t layerKey(const DrawItem& item, const DrawList& list);
    KeptBitmap makeLayer(Painter& painter, StagePainter& stage, const DrawList& list, const DrawItem& item);
    // Work ahead: a shape's raster, or a layer of the list it names (lists
    // are kept while a job needs them).
    struct AheadJob {
        DrawItem item;
        double stageScale = 1;   // of the list it came in
        std::uint64_t key = 0;   // the raster's hash or the layer's key
        std::int64_t list = -1;  // for a layer: its list's number
        bool whole = true;       // of a first frame
    };
    void dropAhead();
    void releaseAhead(std::uint32_t batch);
    void dropStaleLayers();
    void clearLayers();

    ArtCache& art_;
    ArtRegistry& registry_;
    RasterCache rasters_;
    FrameStats stats_;
    // A filtered object's layer (filters are the dearest thing to draw),
    // kept by the state of its draw item: the same object, transform, colour
    // and subtree give the same layer, so one that holds still is filtered
    // once, not on every frame that redraws the area under it.
    struct KeptLayer {
        KeptBitmap layer;
        std::uint64_t lastUse = 0;
        std::uint32_t ahead = 0;  // made ahead in this batch, kept until drawn (as a raster made ahead)
    };
    void settleLayer(KeptLayer& kept);  // no longer made ahead
    std::unordered_map<std::uint64_t, KeptLayer> layers_;
    std::size_t layerBytes_ = 0;
    std::size_t aheadLayerBytes_ = 0;  // of layers made ahead, not drawn yet

    std::deque<AheadJob> aheadJobs_;
    std::deque<DrawList> aheadLists_;
    std::int64_t aheadFirstList_ = 0;  // the number of aheadLists_.front()
    std::unordered_set<std::uint64_t> aheadQueued_;
    std::unordered_set<std::uint16_t> aheadMasks_;  // mask shapes kept converted
    std::unordered_set<std::uint16_t> aheadReady_;  // first frames' shapes kept ready
    std::uint64_t madeAhead_ = 0;
    std::uint32_t aheadBatch_ = 1;  // the batch work ahead makes now (one a screen)
};

}  // namespace kestrimo::player::render
