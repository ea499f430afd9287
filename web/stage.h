// The stage on the page's canvas: each frame the render tree is flattened
// (DrawList), compared with the frame before, and only what changed is
// drawn again through the canvas target; the canvas keeps the rest. A
// filtered object is drawn once into a layer whose filters and colour
// transform run here, and the result is kept as a bitmap while the object
// holds still, as the window's cached view keeps it.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "game/player/render/art_cache.h"
#include "game/player/render/draw_list.h"
#include "game/player/render/stage_painter.h"
#include "game/player/render_tree.h"
#include "web/canvas_target.h"

namespace kestrimo::web {

class WebStage {
public:
    // `movie` is the player's (shared, not copied); `stageWidth` and
    // `stageHeight` its stage in pixels.
    WebStage(std::shared_ptr<const swf::Movie> movie, double stageWidth, double stageHeight);
    ~WebStage();

    // The movie's JPEG data, to be decoded by the page before the first draw.
    BrowserImages& images() { return images_; }
    // Where the renderer's warnings go; not owned.
    void setWarnings(player::TraceSink* sink) { art_.setWarnings(sink); }
    // The art, for its settings (set before the first draw).
    player::render::ArtCache& art() { return art_; }

    // Draws `tree` on a canvas of `width` x `height` device pixels: the stage
    // scaled uniformly to fit, centred, the page white around it. Only what
    // changed since the last draw at this size is drawn again; false when
    // nothing had.
    bool draw(const player::RenderNode& tree, int width, int height);

    struct FrameStats {
        std::int64_t redrawnPixels = 0;
        int drawn = 0;       // shapes and layers drawn
        int layersKept = 0;  // filtered objects drawn from the layer kept
        int layersMade = 0;  // filtered layers made (filters run on their pixels)
    };
    const FrameStats& lastFrame() const { return stats_; }

    static constexpr std::size_t kLayerBudget = 8u << 20;
    static constexpr std::uint64_t kLayerStaleFrames = 60;

private:
    void drawItem(player::render::StagePainter& stage, const player::render::DrawItem& item);
    void dropStaleLayers(bool all);

    double stageWidth_, stageHeight_;
    BrowserImages images_;
    CanvasArt registry_;
    player::render::ArtCache art_;
    CanvasPainter painter_{registry_};
    player::render::DrawList next_, drawn_;
    int width_ = 0, height_ = 0;
    bool drawnValid_ = false;
    struct KeptLayer {
        player::render::KeptBitmap layer;
        std::uint64_t lastUse = 0;
    };
    std::unordered_map<std::uint64_t, KeptLayer> layers_;
    std::size_t layerBytes_ = 0;
    std::uint64_t frame_ = 0;
    FrameStats stats_;
};

}  // namespace kestrimo::web
