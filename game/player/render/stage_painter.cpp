/*
 * Walks a flattened frame in order and sends its shapes, masks and layers to the painter. For each
 * item the stage painter first brings the mask stack in line with the item's clip chain, then
 * composes the colour transforms and either draws a shape, goes into the item's content in place,
 * or draws that content into a layer. `pushed_` mirrors the masks this object has on the painter,
 * so each push and pop must change both together. Shapes go through ItemPainter, which gets paths
 * and bitmaps from the art cache.
 */
#include "game/player/render/stage_painter.h"

#include <algorithm>

#include "game/player/render/art_cache.h"
#include "game/player/render/color.h"
#include "game/player/render/styles.h"

namespace kestrimo::player::render {

void ItemPainter::shape(std::uint16_t id, const Matrix& toDevice, const ColorXform& color) {
    ShapeGeometry* shape = art_.shape(id);
    if (!shape) return;
    const ColorXformKind kind = classify(color);
    if (kind == ColorXformKind::AlphaOnly && color.aMult <= 0) return;
    // A bitmap under a transform that is not alpha-only is drawn from a
    // tinted copy, with no transform left to apply.
    auto bitmapPaint = [&](const BitmapPaint& plain, BitmapPaint& tinted) -> const BitmapPaint* {
        // Returns null when no tinted bitmap could be had, and the part is then left out. `tinted`
        // is overwritten for each part, so the result must be used before the next call.
        if (kind != ColorXformKind::General) return &plain;
        tinted = plain;
        tinted.bitmap = art_.tinted(plain, color);
        return tinted.bitmap == kNoBitmap ? nullptr : &tinted;
    };
    const ColorXform none;
    // The tinted copy already holds the colour; passing it on again would apply it twice, turning
    // a multiplier of 0.5 into 0.25.
    const ColorXform& bitmapColor = kind == ColorXformKind::General ? none : color;
    const double scale = toDevice.scale();
    BitmapPaint tinted;
    for (StyleGroup& g : shape->groups) {
        for (FillPart& f : g.fills) {
            const PathRef ref{id, f.path};
            if (!f.isBitmap) {
                painter_.fillPath(ref, f.paint, toDevice, color);
            } else if (const BitmapPaint* plain = art_.fillBitmap(f)) {
                if (const BitmapPaint* p = bitmapPaint(*plain, tinted))
                    painter_.fillPath(ref, *p, toDevice, bitmapColor);
            }
        }
        for (LinePart& l : g.lines) {
            const PathRef ref{id, l.path};
            const Pen pen = penOf(l.style, scale, stageTwipsScale_, shape->version);
            if (!l.isBitmap) {
                painter_.strokePath(ref, l.paint, pen, toDevice, color);
            } else if (const BitmapPaint* plain = art_.lineBitmap(l)) {
                if (const BitmapPaint* p = bitmapPaint(*plain, tinted))
                    painter_.strokePath(ref, *p, pen, toDevice, bitmapColor);
            }
        }
    }
}

// All three arguments are kept by reference and must outlive this object; the destructor still
// pops masks from the painter.
StagePainter::StagePainter(Painter& painter, ArtCache& art, const DrawList& list)
    : painter_(painter), art_(art), list_(list), items_(painter, art, list.stageScale()) {}

StagePainter::~StagePainter() { popClips(); }

void StagePainter::paintAll() {
    paintItems(list_.items(), ColorXform{}, 0);
    // The last item's masks are still pushed when the loop ends.
    popClips();
}

void StagePainter::setClip(int clip) { setClip(clip, 0); }

void StagePainter::popClips() { popTo(0); }

void StagePainter::popTo(std::size_t size) {
    while (pushed_.size() > size) {
        painter_.popClip();
        pushed_.pop_back();
    }
}

// Changes only what lies above `base`. With base 0, entries 0, 1, 2 pushed and the chain 0, 3
// wanted, it keeps 0, pops two and pushes 3. A negative clip gives an empty chain and pops down to
// `base`.
void StagePainter::setClip(int clip, std::size_t base) {
    chain_.clear();
    // Parents lead from the innermost mask outwards, while pushing needs the outermost first,
    // hence the reversal.
    for (int c = clip; c >= 0; c = list_.clips()[static_cast<std::size_t>(c)].parent) chain_.push_back(c);
    std::reverse(chain_.begin(), chain_.end());
    // What is pushed already and wanted stays.
    std::size_t keep = base;
    while (keep < pushed_.size() && keep - base < chain_.size() && pushed_[keep] == chain_[keep - base]) ++keep;
    popTo(keep);
    for (std::size_t i = keep - base; i < chain_.size(); ++i) {
        const ClipEntry& e = list_.clips()[static_cast<std::size_t>(chain_[i])];
        const auto parts = list_.maskParts(e);
        // The shapes' paths registered, as the painter makes the mask of them.
        for (const MaskPart& p : parts) art_.shape(p.shape);
        painter_.pushMask(e.state, parts);
        pushed_.push_back(chain_[i]);
    }
}

// Sets no clip itself: the caller calls setClip for the item beforehand.
void StagePainter::paintItem(const DrawItem& item) { paintOne(item, ColorXform{}); }

// Leaves the last item's masks pushed, so the caller pops them; neighbouring items with the same
// clip then push nothing new.
void StagePainter::paintItems(std::span<const DrawItem> items, const ColorXform& above, std::size_t base) {
    for (const DrawItem& item : items) {
        setClip(item.clip, base);
        paintOne(item, above);
    }
}

void StagePainter::paintOne(const DrawItem& item, const ColorXform& above) {
    const ColorXform color = compose(above, item.color);
    if (item.kind == DrawItem::Kind::Shape) {
        items_.shape(item.shapeId, item.toDevice, color);
        return;
    }
    if (item.layerMode == DrawItem::LayerMode::Unfiltered) {
        // Its content straight where it is, under the masks outside it and
        // its own, under its colour transform.
        const std::size_t depth = pushed_.size();
        // The inner clip chains start over within this item, so they go on top of `depth`, and the
        // colour is handed down to each inner item.
        paintItems(list_.inner(item), color, depth);
        popTo(depth);
        return;
    }
    painter_.beginLayer(item.layerArea);
    paintLayerContent(item);
    // The colour acts once on the finished layer, which is why its content is drawn with a plain
    // transform.
    painter_.endLayer(LayerEffects{list_.filters(item), color});
}

void StagePainter::paintLayerContent(const DrawItem& layer) {
    // A layer has clips of its own on the painter: this painter's pushed
    // entries are set aside while its content is drawn.
    std::vector<int> outside;
    // With `pushed_` empty, base 0 means the layer's own bottom; otherwise setClip would match the
    // layer's chains against outside masks and pop those. Nested layers each keep their own
    // `outside`.
    outside.swap(pushed_);
    paintItems(list_.inner(layer), ColorXform{}, 0);
    // The layer's masks must go before the swap, which drops the record of them.
    popTo(0);
    pushed_.swap(outside);
}

}  // namespace kestrimo::player::render
