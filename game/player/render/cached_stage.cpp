#include "game/player/render/cached_stage.h"

#include <algorithm>
#include <array>

#include "game/player/render/art_cache.h"
#include "game/player/render/color.h"
#include "game/player/render/digest.h"

namespace kestrimo::player::render {

CachedStage::CachedStage(ArtCache& art, ArtRegistry& registry, std::size_t rasterBudget)
    : art_(art), registry_(registry), rasters_(rasterBudget, [&registry](BitmapKey k) { registry.dropBitmap(k); }) {}

CachedStage::~CachedStage() { clear(); }

void CachedStage::clear() {
    dropAhead();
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
    // The stage's whole pixels, which its opaque background covers: only
    // what lies beyond them is cleared first.
    const IntRect whole = wholePixelsIn(stage);
    for (const IntRect& r : damage) {
        stats_.redrawnPixels += r.area();
        // The fills cover the rectangle exactly (the stage's edge, which may
        // fall inside a pixel, smoothed as under a clip to the rectangle),
        // so only the shapes need the clip.
        clearBeyond(painter, r, background.a == 255 ? whole : IntRect{});
        // Nothing is drawn past the stage's edge, cut as the direct drawing
        // cuts it.
        const RectF area = RectF{double(r.x), double(r.y), double(r.w), double(r.h)}.intersected(stage);
        if (area.isEmpty()) continue;
        // Under a shape that paints all of it opaque (the arena's hall, the
        // title's sky) the stage's whole pixels need no background.
        const IntRect inside = r.intersected(whole);
        if (background.a == 255 && !inside.isEmpty() && coveredOpaque(list, inside))
            fillBeyond(painter, area, inside, background);
        else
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

namespace {

// The parts of `outer` above, below, left and right of `in`, which lies
// within it (any may be empty).
template <class Rect>
std::array<Rect, 4> stripsAround(const Rect& outer, const Rect& in) {
    return {{
        {outer.x, outer.y, outer.w, in.y - outer.y},
        {outer.x, in.bottom(), outer.w, outer.bottom() - in.bottom()},
        {outer.x, in.y, in.x - outer.x, in.h},
        {in.right(), in.y, outer.right() - in.right(), in.h},
    }};
}

}  // namespace

void CachedStage::clearBeyond(Painter& painter, const IntRect& r, const IntRect& covered) {
    const IntRect in = r.intersected(covered);
    if (in.isEmpty()) return painter.clearRect(r);
    for (const IntRect& strip : stripsAround(r, in))
        if (!strip.isEmpty()) painter.clearRect(strip);
}

void CachedStage::fillBeyond(Painter& painter, const RectF& area, const IntRect& inside, Rgba color) {
    const RectF in{double(inside.x), double(inside.y), double(inside.w), double(inside.h)};
    for (const RectF& strip : stripsAround(area, in))
        if (!strip.isEmpty()) painter.fillRect(strip, color);
}

bool CachedStage::coveredOpaque(const DrawList& list, const IntRect& inside) {
    for (const DrawItem& item : list.items()) {
        if (item.kind != DrawItem::Kind::Shape || !item.bounds.contains(inside) || item.clip >= 0 ||
            classify(item.color) != ColorXformKind::Identity || item.toDevice.b != 0 || item.toDevice.c != 0)
            continue;
        const std::optional<RectF> opaque = art_.opaqueArea(item.shapeId);
        if (!opaque) continue;
        // Drawn from its paths, or from a raster made now, it covers the
        // pixels wholly inside it; copied from a raster made before, it may
        // lie up to an eighth of a pixel from there: a pixel in from each
        // side.
        const int in = rasters_.has(shapeRaster(item).place.key) ? 1 : 0;
        const IntRect whole = wholePixelsIn(item.toDevice.mapRect(*opaque)).adjusted(in, in, -in, -in);
        if (whole.contains(inside)) return true;
    }
    return false;
}

std::uint64_t CachedStage::layerKey(const DrawItem& item, const DrawList& list) {
    // The layer depends on the scale its filters are sized for as well.
    return mixReal(item.state, list.stageScale());
}

KeptBitmap CachedStage::makeLayer(Painter& painter, StagePainter& stage, const DrawList& list, const DrawItem& item) {
    painter.beginLayer(item.layerArea);
    stage.paintLayerContent(item);
    return painter.keepLayer(LayerEffects{list.filters(item), item.color}, false);
}

void CachedStage::drawLayer(Painter& painter, StagePainter& stage, const DrawList& list, const DrawItem& item) {
    const std::uint64_t key = layerKey(item, list);
    auto place = [](const KeptBitmap& k) { return Matrix::translation(k.area.x, k.area.y); };
    if (auto it = layers_.find(key); it != layers_.end()) {
        it->second.lastUse = rasters_.frame();
        settleLayer(it->second);
        ++stats_.layersKept;
        painter.drawBitmap(it->second.layer.bitmap, place(it->second.layer), it->second.layer.opacity, false);
        return;
    }
    ++stats_.drawn;
    if (item.layerMode != DrawItem::LayerMode::Filtered) {
        stage.paintItem(item);
        return;
    }
    const KeptBitmap layer = makeLayer(painter, stage, list, item);
    if (layer.bitmap == kNoBitmap) return;
    painter.drawBitmap(layer.bitmap, place(layer), layer.opacity, false);
    if (layerBytes_ + layer.bytes <= kLayerBudget) {
        layerBytes_ += layer.bytes;
        layers_.emplace(key, KeptLayer{layer, rasters_.frame()});
    } else {
        registry_.dropBitmap(layer.bitmap);
    }
}

CachedStage::ShapeRaster CachedStage::shapeRaster(const DrawItem& item) {
    ShapeRaster r;
    const RectF bounds = art_.shapeBounds(item.shapeId);
    r.color = item.color;
    if (classify(r.color) == ColorXformKind::AlphaOnly && art_.fadesAsAWhole(item.shapeId)) {
        r.opacity = r.color.aMult;
        r.color = ColorXform{};
    }
    r.place = placeRaster(item.shapeId, bounds, item.toDevice, r.color);
    r.area = alignedRect(r.place.local.mapRect(bounds)).adjusted(-1, -1, 1, 1);
    r.bytes = static_cast<std::size_t>(r.area.w) * static_cast<std::size_t>(r.area.h) * 4;
    return r;
}

KeptBitmap CachedStage::makeRaster(Painter& painter, ItemPainter& items, const DrawItem& item, const ShapeRaster& r) {
    // Drawn on a layer of its own at the raster's place near the origin,
    // kept as what it drew.
    painter.beginLayer(r.area);
    items.shape(item.shapeId, r.place.local, r.color);
    return painter.keepLayer(LayerEffects{}, true);
}

void CachedStage::drawShape(Painter& painter, StagePainter& stage, const DrawItem& item) {
    const ShapeRaster r = shapeRaster(item);
    const RasterCache::Entry* entry = rasters_.find(r.place.key);
    if (!entry && rasters_.admit(r.place.key, r.bytes)) {
        const KeptBitmap raster = makeRaster(painter, stage.items(), item, r);
        if (raster.bitmap != kNoBitmap) {
            entry = rasters_.insert(r.place.key, raster);
            if (entry)
                ++stats_.rasterised;
            else
                registry_.dropBitmap(raster.bitmap);
        }
    }
    if (entry) {
        ++stats_.copied;
        const KeptBitmap& k = entry->raster;
        painter.drawBitmap(k.bitmap, Matrix::translation(r.place.originX + k.area.x, r.place.originY + k.area.y),
                           r.opacity, false);
    } else {
        ++stats_.drawn;
        stage.items().shape(item.shapeId, item.toDevice, item.color);
    }
}

void CachedStage::dropStaleLayers() {
    for (auto it = layers_.begin(); it != layers_.end();) {
        if (it->second.ahead == 0 && rasters_.frame() - it->second.lastUse > kLayerStaleFrames) {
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
    aheadLayerBytes_ = 0;
}

// ---- work ahead ----

void CachedStage::prepareAhead(const DrawList& list, bool first) {
    bool layers = false;
    auto keepMasks = [&](int clip) {
        for (; clip >= 0; clip = list.clips()[std::size_t(clip)].parent)
            for (const MaskPart& part : list.maskParts(list.clips()[std::size_t(clip)]))
                if (aheadMasks_.insert(part.shape).second) art_.shape(part.shape);
    };
    for (const DrawItem& item : list.items()) {
        keepMasks(item.clip);
        AheadJob job{item, list.stageScale()};
        job.whole = first;
        if (item.kind == DrawItem::Kind::Shape) {
            const RasterKey key = shapeRaster(item).place.key;
            if (rasters_.has(key)) continue;
            job.key = key.hash();
        } else {
            if (item.layerMode != DrawItem::LayerMode::Filtered) continue;
            job.key = layerKey(item, list);
            if (layers_.count(job.key)) continue;
            job.list = aheadFirstList_ + std::int64_t(aheadLists_.size());
            layers = true;
        }
        if (aheadQueued_.insert(job.key).second) aheadJobs_.push_back(job);
    }
    if (layers) aheadLists_.push_back(list);
}

void CachedStage::keepAhead() {
    for (std::uint16_t id : aheadMasks_) art_.keep(id);
    for (std::uint16_t id : aheadReady_) art_.keep(id);
}

std::size_t CachedStage::aheadBound() const {
    return static_cast<std::size_t>(double(rasters_.budget()) * kAheadShare);
}

bool CachedStage::workAhead(Painter& painter, std::chrono::steady_clock::time_point until) {
    const std::size_t bound = aheadBound();
    while (!aheadJobs_.empty() && std::chrono::steady_clock::now() < until) {
        const AheadJob job = aheadJobs_.front();
        aheadJobs_.pop_front();
        if (job.item.kind == DrawItem::Kind::Shape) {
            const ShapeRaster r = shapeRaster(job.item);
            if (rasters_.has(r.place.key)) continue;
            // Its paths converted and bitmaps decoded whatever comes of its
            // raster: a first frame's kept so until its screen comes, so
            // that a long wait leaves its first frame nothing to make.
            art_.ready(job.item.shapeId);
            if (job.whole) aheadReady_.insert(job.item.shapeId);
            // A raster is made only where it could be kept: within the
            // bound, which a later frame's cannot take from a first
            // frame's, and as kept when drawn.
            const std::size_t room = bound - std::min(bound, aheadLayerBytes_);
            if (r.bytes > rasters_.budget() / 4 || r.bytes > room ||
                (!job.whole && rasters_.aheadBytes() + r.bytes > room))
                continue;
            ItemPainter items(painter, art_, job.stageScale);
            const auto began = std::chrono::steady_clock::now();
            const KeptBitmap raster = makeRaster(painter, items, job.item, r);
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - began;
            // What it saves a frame that copies it, per KB it holds.
            const double worth = took.count() * 1024.0 / double(std::max<std::size_t>(r.bytes, 1));
            if (took >= kAheadWorth && rasters_.insertAhead(r.place.key, raster, room, aheadBatch_, worth, job.whole))
                ++madeAhead_;
            else if (raster.bitmap != kNoBitmap)
                registry_.dropBitmap(raster.bitmap);
            continue;
        }
        const DrawList& list = aheadLists_[std::size_t(job.list - aheadFirstList_)];
        if (!layers_.count(job.key)) {
            StagePainter stage(painter, art_, list);
            const KeptBitmap layer = makeLayer(painter, stage, list, job.item);
            const bool room = layerBytes_ + layer.bytes <= kLayerBudget &&
                              rasters_.aheadBytes() + aheadLayerBytes_ + layer.bytes <= bound;
            if (layer.bitmap != kNoBitmap && room) {
                layerBytes_ += layer.bytes;
                aheadLayerBytes_ += layer.bytes;
                layers_.emplace(job.key, KeptLayer{layer, rasters_.frame(), aheadBatch_});
                ++madeAhead_;
            } else if (layer.bitmap != kNoBitmap) {
                registry_.dropBitmap(layer.bitmap);
            }
        }
        // Lists go once no job left needs them (jobs come in their lists' order).
        std::int64_t needed = aheadFirstList_ + std::int64_t(aheadLists_.size());
        for (const AheadJob& left : aheadJobs_) {
            if (left.list < 0) continue;
            needed = left.list;
            break;
        }
        while (!aheadLists_.empty() && aheadFirstList_ < needed) {
            aheadLists_.pop_front();
            ++aheadFirstList_;
        }
    }
    return !aheadJobs_.empty();
}

void CachedStage::dropAhead() {
    // Let go, not only emptied: the work for one screen's ways can be large,
    // and is done with.
    aheadJobs_ = {};
    aheadLists_ = {};
    aheadFirstList_ = 0;
    aheadQueued_ = {};
    aheadMasks_ = {};
    aheadReady_ = {};
}

void CachedStage::finishAhead() {
    if (!aheadJobs_.empty()) return;
    aheadJobs_ = {};
    aheadLists_ = {};
    aheadFirstList_ = 0;
    aheadQueued_ = {};
}

void CachedStage::screenChanged() {
    dropAhead();
    ++aheadBatch_;
}

void CachedStage::screenSettled() { releaseAhead(aheadBatch_ - 1); }

void CachedStage::releaseAhead(std::uint32_t batch) {
    rasters_.releaseAhead(batch);
    for (auto& [key, kept] : layers_) {
        if (kept.ahead == 0 || kept.ahead > batch) continue;
        settleLayer(kept);
        kept.lastUse = rasters_.frame();
    }
}

void CachedStage::settleLayer(KeptLayer& kept) {
    if (kept.ahead == 0) return;
    kept.ahead = 0;
    aheadLayerBytes_ -= kept.layer.bytes;
}

}  // namespace kestrimo::player::render
