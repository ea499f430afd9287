/*
 * Draws the render tree by comparing two draw lists: next_ is built for this frame, drawn_ is what
 * the canvas shows. Their difference is the damage to repaint, after which they swap. A new canvas
 * size drops the caches and forces a full repaint.
 */
#include "web/stage.h"

#include <algorithm>

namespace kestrimo::web {

using namespace player::render;

namespace {

// The rasters' memory: about nine frames' worth of the canvas, as the
// window keeps (StageView::budgetFor), within 8 to 64 MB.
std::size_t rasterBudget(int width, int height) {
    const std::size_t frame = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)) * 4;
    // 800x600 gives about 17 MB; 1920x1080 would give about 75 MB and is held to 64.
    return std::clamp<std::size_t>(frame * 9, 8u << 20, 64u << 20);
}

}  // namespace

// images_ must read the movie before art_ takes the pointer; the header's member order ensures
// this.
WebStage::WebStage(std::shared_ptr<const swf::Movie> movie, double stageWidth, double stageHeight)
    : stageWidth_(stageWidth), stageHeight_(stageHeight), images_(*movie), art_(std::move(movie), registry_, images_),
      cached_(art_, registry_, rasterBudget(0, 0)) {}

bool WebStage::draw(const player::RenderNode& tree, int width, int height) {
    if (width <= 0 || height <= 0 || stageWidth_ <= 0 || stageHeight_ <= 0) return false;
    // A 550x400 stage on 1100x1000 scales by min(2, 2.5) = 2, leaving 100 pixels above and below.
    const double scale = std::min(width / stageWidth_, height / stageHeight_);
    const RectF stage{(width - stageWidth_ * scale) / 2, (height - stageHeight_ * scale) / 2, stageWidth_ * scale,
                      stageHeight_ * scale};
    const Matrix stageToDevice{scale, 0, 0, scale, stage.x, stage.y};
    const IntRect device{0, 0, width, height};
    if (width != width_ || height != height_) {
        // The rasters and layers were made for the old scale.
        cached_.clear();
        cached_.rasters().setBudget(rasterBudget(width, height));
        drawnValid_ = false;
        width_ = width;
        height_ = height;
    }
    next_.build(art_, tree, stageToDevice, device, scale);
    Damage damage;
    if (drawnValid_)
        next_.diff(drawn_, damage);
    else
        damage.add(device);
    if (damage.empty()) return false;
    const Rgba background = art_.background().value_or(Rgba{255, 255, 255, 255});
    cached_.redraw(painter_, next_, damage, stage, background);
    painter_.flush();
    // Swapped only after painting, so drawn_ matches the canvas.
    std::swap(drawn_, next_);
    drawnValid_ = true;
    return true;
}

}  // namespace kestrimo::web
