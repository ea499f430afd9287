// The damaged area of a kept frame redrawn through a drawing target, from
// what it keeps between frames: shapes copied from rasters made once for
// their scale, rotation and colour transform (see RasterCache) rather than
// filled again, and filtered objects composited from layers kept while they
// hold still. Rasters and kept layers are the target's bitmaps, made with
// Painter::keepLayer and drawn with Painter::drawBitmap. No drawing library
// here: the window's StageView keeps its frame in a QImage and draws on it
// through QtPainter; another target keeps its frame its own way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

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

    // Lets go of every raster and layer (their scale is gone).
    void clear();
    RasterCache& rasters() { return rasters_; }
    const RasterCache& rasters() const { return rasters_; }
    const FrameStats& lastFrame() const { return stats_; }

    // The kept layers' memory bound, and how long an unused one stays (in
    // the raster cache's frames).
    static constexpr std::size_t kLayerBudget = 8u << 20;
    static constexpr std::uint64_t kLayerStaleFrames = 60;

private:
    void drawLayer(Painter& painter, StagePainter& stage, const DrawList& list, const DrawItem& item);
    void drawShape(Painter& painter, StagePainter& stage, const DrawItem& item);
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
    };
    std::unordered_map<std::uint64_t, KeptLayer> layers_;
    std::size_t layerBytes_ = 0;
};

}  // namespace kestrimo::player::render
