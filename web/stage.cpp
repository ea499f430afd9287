#include "web/stage.h"

#include <algorithm>

#include "game/player/render/digest.h"

namespace kestrimo::web {

using namespace player::render;

WebStage::WebStage(std::shared_ptr<const swf::Movie> movie, double stageWidth, double stageHeight)
    : stageWidth_(stageWidth), stageHeight_(stageHeight), images_(*movie), art_(std::move(movie), registry_, images_) {}

WebStage::~WebStage() { dropStaleLayers(true); }

bool WebStage::draw(const player::RenderNode& tree, int width, int height) {
    stats_ = FrameStats{};
    if (width <= 0 || height <= 0 || stageWidth_ <= 0 || stageHeight_ <= 0) return false;
    const double scale = std::min(width / stageWidth_, height / stageHeight_);
    const RectF stage{(width - stageWidth_ * scale) / 2, (height - stageHeight_ * scale) / 2, stageWidth_ * scale,
                      stageHeight_ * scale};
    const Matrix stageToDevice{scale, 0, 0, scale, stage.x, stage.y};
    const IntRect device{0, 0, width, height};

    const bool resized = width != width_ || height != height_;
    if (resized) {
        // Layers were made for the old scale.
        dropStaleLayers(true);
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

    ++frame_;
    art_.nextFrame();
    dropStaleLayers(false);
    if (!drawnValid_) painter_.fillRect(RectF{0, 0, double(width), double(height)}, Rgba{255, 255, 255, 255});
    const Rgba background = art_.background().value_or(Rgba{255, 255, 255, 255});
    StagePainter painter(painter_, art_, next_);
    for (const IntRect& r : damage) {
        // Nothing is drawn past the stage's edge.
        const RectF area = RectF{double(r.x), double(r.y), double(r.w), double(r.h)}.intersected(stage);
        if (area.isEmpty()) continue;
        stats_.redrawnPixels += r.area();
        painter_.fillRect(area, background);
        painter_.pushClip(area);
        for (const DrawItem& item : next_.items()) {
            if (!item.bounds.intersects(r)) continue;
            painter.setClip(item.clip);
            drawItem(painter, item);
        }
        painter.popClips();
        painter_.popClip();
    }
    painter_.flush();
    std::swap(drawn_, next_);
    drawnValid_ = true;
    return true;
}

void WebStage::drawItem(StagePainter& stage, const DrawItem& item) {
    ++stats_.drawn;
    if (item.kind != DrawItem::Kind::Layer || item.layerMode != DrawItem::LayerMode::Filtered) {
        stage.paintItem(item);
        return;
    }
    // The layer depends on the scale its filters are sized for as well.
    const std::uint64_t key = mixReal(item.state, next_.stageScale());
    auto place = [](const KeptBitmap& k) { return Matrix::translation(k.area.x, k.area.y); };
    if (auto it = layers_.find(key); it != layers_.end()) {
        it->second.lastUse = frame_;
        ++stats_.layersKept;
        painter_.drawBitmap(it->second.layer.bitmap, place(it->second.layer), it->second.layer.opacity, false);
        return;
    }
    painter_.beginLayer(item.layerArea);
    stage.paintLayerContent(item);
    const KeptBitmap layer = painter_.keepLayer(LayerEffects{next_.filters(item), item.color}, false);
    ++stats_.layersMade;
    painter_.drawBitmap(layer.bitmap, place(layer), layer.opacity, false);
    if (layerBytes_ + layer.bytes <= kLayerBudget) {
        layerBytes_ += layer.bytes;
        layers_.emplace(key, KeptLayer{layer, frame_});
    } else {
        // Drawn from already: let go once the frame's commands have run.
        registry_.dropBitmap(layer.bitmap);
    }
}

void WebStage::dropStaleLayers(bool all) {
    for (auto it = layers_.begin(); it != layers_.end();) {
        if (all || frame_ - it->second.lastUse > kLayerStaleFrames) {
            layerBytes_ -= it->second.layer.bytes;
            registry_.dropBitmap(it->second.layer.bitmap);
            it = layers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace kestrimo::web
