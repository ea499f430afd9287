// A frame flattened for drawing and for comparing with the frame before:
// every shape the render tree shows, in drawing order, with its transform to
// the device, its colour transform, the masks it shows through and the
// device pixels it can touch. Two lists compared item by item give the
// damaged area: what moved, changed frame or changed colour.
//
// A node with filters stays one item (a layer drawn as a whole), its state
// a digest of everything under it; its bounds include the filters' spread.
#pragma once

#include <QPainterPath>
#include <QRect>
#include <QTransform>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/player/render_tree.h"

namespace kestrimo::player::render {

class MovieArt;

// A mask an item shows through, chained to the entry of the other masks
// that apply with it (-1: none); an item shows only inside all of them.
struct ClipEntry {
    int parent = -1;
    std::uint64_t state = 0;  // digest of this mask and the ones it chains to
    QRect bounds;             // device pixels the chain can let through
    // The mask node and where it is placed; valid while its tree is. Its
    // path is made when first drawn, or taken from the previous frame when
    // the state is the same.
    const RenderNode* mask = nullptr;
    QTransform parentToDevice;
    QPainterPath path;
    bool pathReady = false;
};

struct DrawItem {
    enum class Kind : std::uint8_t { Shape, Layer };
    Kind kind = Kind::Shape;
    std::uint16_t shapeId = 0;
    int clip = -1;
    // Shape: its twips to device. Layer: the node's parent to device, the
    // node itself drawn under it.
    QTransform toDevice;
    ColorXform color;                  // Shape: composed; Layer: the parent's
    const RenderNode* node = nullptr;  // Layer only; valid while its tree is
    QRect bounds;                      // device pixels it can touch
    std::uint64_t key = 0;             // which object: its depths and characters from the root
    std::uint64_t state = 0;           // everything that decides its pixels
};

// Up to a few rectangles; more are merged, the pair that wastes least first.
class Damage {
public:
    static constexpr int kMaxRects = 6;
    void add(const QRect& r);
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    const QRect* begin() const { return rects_.data(); }
    const QRect* end() const { return rects_.data() + count_; }
    QRect bounding() const;

private:
    std::array<QRect, kMaxRects + 1> rects_{};
    int count_ = 0;
};

class DrawList {
public:
    // Rebuilds the list for `root` drawn with `stageToDevice` onto a device
    // of `device` pixels; vectors keep their capacity between frames.
    void build(const MovieArt& art, const RenderNode& root, const QTransform& stageToDevice, const QRect& device,
               double stageScale);

    // Adds to `out` what differs between this list and `before`. Mask paths
    // this list shares with `before` are taken from it.
    void diff(DrawList& before, Damage& out);

    std::vector<DrawItem>& items() { return items_; }
    std::vector<ClipEntry>& clips() { return clips_; }
    // The clip entry's path, made now if it was not.
    const QPainterPath& clipPath(const MovieArt& art, int clip);

private:
    struct Walk;
    std::vector<DrawItem> items_;
    std::vector<ClipEntry> clips_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byKey_;
    std::vector<std::uint8_t> matched_;
    std::vector<std::uint32_t> maskScratch_;
};

}  // namespace kestrimo::player::render
