// A frame flattened for drawing and for comparing with the frame before:
// every shape the render tree shows, in drawing order, with its matrix to
// the device, its colour transform, the masks it shows through and the
// device pixels it can touch. Masks, clip depths, colour transforms and
// filters are resolved here, once, and every way of drawing a frame walks
// the result (stage_painter.h). Two lists compared item by item give the
// damaged area: what moved, changed frame or changed colour.
//
// A node with filters is one item: a layer drawn as a whole, its state a
// digest of everything under it, its bounds including the filters' spread;
// what it holds is flattened too, into the list's inner items, with colour
// transforms and masks that start afresh inside the layer. The list holds
// no pointer into the tree it was built from.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <vector>

#include "game/player/render/draw_types.h"
#include "game/player/render_tree.h"

namespace kestrimo::player::render {

class ArtCache;

// A mask items show through, chained to the entry of the other masks that
// apply with it (-1: none); an item shows only inside all of them.
struct ClipEntry {
    int parent = -1;
    std::uint64_t state = 0;                   // digest of this mask and the ones it chains to
    IntRect bounds;                            // device pixels the chain can let through
    std::uint32_t partBegin = 0, partEnd = 0;  // its shapes, in DrawList::maskParts()
};

struct DrawItem {
    enum class Kind : std::uint8_t { Shape, Layer };
    // How a layer is drawn: filtered as a whole, or (too large for a layer)
    // its content drawn straight, unfiltered.
    enum class LayerMode : std::uint8_t { Filtered, Unfiltered };
    Kind kind = Kind::Shape;
    LayerMode layerMode = LayerMode::Filtered;
    std::uint16_t shapeId = 0;
    int clip = -1;
    Matrix toDevice;          // Shape: its twips to the device
    ColorXform color;         // Shape: composed down the tree; Layer: applied to the filtered result
    IntRect bounds;           // device pixels it can touch
    std::uint64_t key = 0;    // which object: its depths and characters from the root
    std::uint64_t state = 0;  // everything that decides its pixels
    // Layer: the area of its surface, its filters (in filters()) and what it
    // holds (in inner(), colours relative to the layer, clips starting inside).
    IntRect layerArea;
    std::uint32_t filterBegin = 0, filterEnd = 0;
    std::uint32_t innerBegin = 0, innerEnd = 0;
};

// Up to a few rectangles; more are merged, the pair that wastes least first.
class Damage {
public:
    static constexpr int kMaxRects = 6;
    void add(const IntRect& r);
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    const IntRect* begin() const { return rects_.data(); }
    const IntRect* end() const { return rects_.data() + count_; }
    IntRect bounding() const;

private:
    std::array<IntRect, kMaxRects + 1> rects_{};
    int count_ = 0;
};

class DrawList {
public:
    // Rebuilds the list for `root` drawn with `stageToDevice` (stage pixels to
    // device pixels) onto a device of `device` pixels, filters sized for
    // `stageScale` device pixels to a stage pixel; vectors keep their
    // capacity between frames.
    void build(ArtCache& art, const RenderNode& root, const Matrix& stageToDevice, const IntRect& device,
               double stageScale);

    // Adds to `out` what differs between this list and `before`.
    void diff(const DrawList& before, Damage& out) const;

    const std::vector<DrawItem>& items() const { return items_; }
    const std::vector<DrawItem>& inner() const { return inner_; }
    const std::vector<ClipEntry>& clips() const { return clips_; }
    std::span<const MaskPart> maskParts(const ClipEntry& e) const {
        return std::span(maskParts_).subspan(e.partBegin, e.partEnd - e.partBegin);
    }
    std::span<const FilterParams> filters(const DrawItem& layer) const {
        return std::span(filters_).subspan(layer.filterBegin, layer.filterEnd - layer.filterBegin);
    }
    std::span<const DrawItem> inner(const DrawItem& layer) const {
        return std::span(inner_).subspan(layer.innerBegin, layer.innerEnd - layer.innerBegin);
    }
    double stageScale() const { return stageScale_; }

private:
    struct Walk;
    std::vector<DrawItem> items_, inner_;
    std::vector<ClipEntry> clips_;
    std::vector<MaskPart> maskParts_;
    std::vector<FilterParams> filters_;
    double stageScale_ = 1;
    std::vector<std::uint32_t> maskScratch_;
    // Layers' content being gathered, by how deep the layer is; a deque, so
    // that a deeper layer's run does not move a shallower one's.
    std::deque<std::vector<DrawItem>> gathering_;
    std::size_t depth_ = 0;
    mutable std::vector<std::pair<std::uint64_t, std::uint32_t>> byKey_;
    mutable std::vector<std::uint8_t> matched_;
};

}  // namespace kestrimo::player::render
