// The stage on the page's canvas. Each frame the render tree is flattened
// (DrawList) and compared with the frame before; only what changed is drawn
// again (CachedStage: shapes copied from rasters made once, filtered objects
// from layers kept while they hold still), and the canvas keeps the rest.
#pragma once

#include <cstdint>
#include <memory>

#include "game/player/render/art_cache.h"
#include "game/player/render/cached_stage.h"
#include "game/player/render/draw_list.h"
#include "game/player/render_tree.h"
#include "web/canvas_target.h"

namespace kestrimo::web {

class WebStage {
public:
    // `movie` is the player's (shared, not copied); `stageWidth` and
    // `stageHeight` its stage in pixels.
    WebStage(std::shared_ptr<const swf::Movie> movie, double stageWidth, double stageHeight);

    // The movie's JPEG data, to be decoded by the page before the first draw.
    BrowserImages& images() { return images_; }
    // The art, for its settings (set before the first draw); the renderer's
    // warnings go through its sink.
    player::render::ArtCache& art() { return art_; }

    // Draws `tree` on a canvas of `width` x `height` device pixels: the stage
    // scaled uniformly to fit, centred, the page white around it. Only what
    // changed since the last draw at this size is drawn again; false when
    // nothing had.
    bool draw(const player::RenderNode& tree, int width, int height);

    const player::render::CachedStage::FrameStats& lastFrame() const { return cached_.lastFrame(); }
    std::uint64_t filteredLayers() const { return painter_.filteredLayers(); }

private:
    double stageWidth_, stageHeight_;
    BrowserImages images_;
    CanvasArt registry_;
    player::render::ArtCache art_;
    CanvasPainter painter_{registry_};
    player::render::CachedStage cached_;
    player::render::DrawList next_, drawn_;
    int width_ = 0, height_ = 0;
    bool drawnValid_ = false;
};

}  // namespace kestrimo::web
