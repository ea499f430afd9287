#include "game/player/render/cached_stage.h"

#include "game/player/render/art_cache.h"
#include "game/player/render/color.h"
#include "game/player/render/digest.h"

namespace kestrimo::player::render {

CachedStage::CachedStage(ArtCache& art, ArtRegistry& registry, std::size_t rasterBudget)
    : art_(art), registry_(registry), rasters_(rasterBudget, [&registry](BitmapKey k) { registry.dropBitmap(k); }) {}

CachedStage::~CachedStage() { clear(); }

void CachedStage::clear() {
    rasters_.clear();
    clearLayers();
}

void CachedStage::redraw(Painter& painter, const DrawList& list, const Damage& damage, const RectF& stage,
                         Rgba background) {
    stats_ = FrameStats{};
    if (damage.empty()) return;
    rasters_.nextFrame();
    art_.nextFrame();
    dropStaleLayers();
    StagePainter items(painter, art_, list);
    for (const IntRect& r : damage) {
        stats_.redrawnPixels += r.area();
        // The fills cover the rectangle exactly (the stage's edge, which may
        // fall inside a pixel, smoothed as under a clip to the rectangle),
        // so only the shapes need the clip.
        painter.clearRect(r);
        // Nothing is drawn past the stage's edge, cut as the direct drawing
        // cuts it.
        const RectF area = RectF{double(r.x), double(r.y), double(r.w), double(r.h)}.intersected(stage);
        if (area.isEmpty()) continue;
        painter.fillRect(area, background);
        painter.pushClip(area);
        for (const DrawItem& item : list.items()) {
            if (!item.bounds.intersects(r)) continue;
            items.setClip(item.clip);
            if (item.kind == DrawItem::Kind::Layer)
                drawLayer(painter, items, list, item);
            else
                drawShape(painter, items, item);
        }
        items.popClips();
        painter.popClip();
    }
}

void CachedStage::drawLayer(Painter& painter, StagePainter& stage, const DrawList& list, const DrawItem& item) {
    // The layer depends on the scale its filters are sized for as well.
    const std::uint64_t key = mixReal(item.state, list.stageScale());
    auto place = [](const KeptBitmap& k) { return Matrix::translation(k.area.x, k.area.y); };
    if (auto it = layers_.find(key); it != layers_.end()) {
        it->second.lastUse = rasters_.frame();
        ++stats_.layersKept;
        painter.drawBitmap(it->second.layer.bitmap, place(it->second.layer), it->second.layer.opacity, false);
        return;
    }
    ++stats_.drawn;
    if (item.layerMode != DrawItem::LayerMode::Filtered) {
        stage.paintItem(item);
        return;
    }
    painter.beginLayer(item.layerArea);
    stage.paintLayerContent(item);
    const KeptBitmap layer = painter.keepLayer(LayerEffects{list.filters(item), item.color}, false);
    if (layer.bitmap == kNoBitmap) return;
    painter.drawBitmap(layer.bitmap, place(layer), layer.opacity, false);
    if (layerBytes_ + layer.bytes <= kLayerBudget) {
        layerBytes_ += layer.bytes;
        layers_.emplace(key, KeptLayer{layer, rasters_.frame()});
    } else {
        registry_.dropBitmap(layer.bitmap);
    }
}

void CachedStage::drawShape(Painter& painter, StagePainter& stage, const DrawItem& item) {
    const RectF bounds = art_.shapeBounds(item.shapeId);
    // A shape that fades as a whole shares one raster over all its alphas,
    // composited with the alpha as opacity.
    ColorXform color = item.color;
    double opacity = 1;
    if (classify(color) == ColorXformKind::AlphaOnly && art_.fadesAsAWhole(item.shapeId)) {
        opacity = color.aMult;
        color = ColorXform{};
    }
    const RasterPlacement place = placeRaster(item.shapeId, bounds, item.toDevice, color);
    const RasterCache::Entry* entry = rasters_.find(place.key);
    if (!entry) {
        const IntRect area = alignedRect(place.local.mapRect(bounds)).adjusted(-1, -1, 1, 1);
        const auto bytes = static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h) * 4;
        if (rasters_.admit(place.key, bytes)) {
            // Drawn on a layer of its own at the raster's place near the
            // origin, kept as what it drew.
            painter.beginLayer(area);
            stage.items().shape(item.shapeId, place.local, color);
            const KeptBitmap raster = painter.keepLayer(LayerEffects{}, true);
            if (raster.bitmap != kNoBitmap) {
                entry = rasters_.insert(place.key, raster);
                if (entry)
                    ++stats_.rasterised;
                else
                    registry_.dropBitmap(raster.bitmap);
            }
        }
    }
    if (entry) {
        ++stats_.copied;
        const KeptBitmap& r = entry->raster;
        painter.drawBitmap(r.bitmap, Matrix::translation(place.originX + r.area.x, place.originY + r.area.y), opacity,
                           false);
    } else {
        ++stats_.drawn;
        stage.items().shape(item.shapeId, item.toDevice, item.color);
    }
}

void CachedStage::dropStaleLayers() {
    for (auto it = layers_.begin(); it != layers_.end();) {
        if (rasters_.frame() - it->second.lastUse > kLayerStaleFrames) {
            layerBytes_ -= it->second.layer.bytes;
            registry_.dropBitmap(it->second.layer.bitmap);
            it = layers_.erase(it);
        } else {
            ++it;
        }
    }
}

void CachedStage::clearLayers() {
    for (const auto& [key, kept] : layers_) registry_.dropBitmap(kept.layer.bitmap);
    layers_.clear();
    layerBytes_ = 0;
}

}  // namespace kestrimo::player::render
