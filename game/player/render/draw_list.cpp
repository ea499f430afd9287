#include "game/player/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "game/player/render/art_cache.h"
#include "game/player/render/color.h"
#include "game/player/render/digest.h"
#include "game/player/render/filters.h"

namespace kestrimo::player::render {

namespace {

// Filter layers bigger than this are not made; the node draws unfiltered.
constexpr std::int64_t kMaxLayerPixels = 4096LL * 4096LL;

std::uint64_t mixTransform(std::uint64_t h, const Matrix& t) {
    for (double v : {t.a, t.b, t.c, t.d, t.tx, t.ty}) h = mixReal(h, v);
    return h;
}

std::uint64_t mixColor(std::uint64_t h, const ColorXform& c) {
    for (double v : {c.rMult, c.gMult, c.bMult, c.aMult, c.rAdd, c.gAdd, c.bAdd, c.aAdd}) h = mixReal(h, v);
    return h;
}

std::uint64_t mixFilter(std::uint64_t h, const swf::Filter& filter) {
    h = mix(h, static_cast<std::uint64_t>(filter.index()));
    auto rgba = [](const swf::Rgba& c) {
        return std::uint64_t(c.r) << 24 | std::uint64_t(c.g) << 16 | std::uint64_t(c.b) << 8 | c.a;
    };
    auto shadowLike = [&](const auto& f) {
        std::uint64_t v = mix(rgba(f.color), std::uint64_t(std::uint32_t(f.blurX)) << 32 | std::uint32_t(f.blurY));
        v = mix(v, std::uint64_t(std::uint16_t(f.strength)) << 24 | std::uint64_t(f.inner) << 16 |
                       std::uint64_t(f.knockout) << 8 | std::uint64_t(f.compositeSource));
        return mix(v, std::uint64_t(f.passes));
    };
    if (const auto* d = std::get_if<swf::DropShadowFilter>(&filter))
        return mix(mix(h, shadowLike(*d)), std::uint64_t(std::uint32_t(d->angle)) << 32 | std::uint32_t(d->distance));
    if (const auto* g = std::get_if<swf::GlowFilter>(&filter)) return mix(h, shadowLike(*g));
    if (const auto* b = std::get_if<swf::BlurFilter>(&filter))
        return mix(h, std::uint64_t(std::uint32_t(b->blurX)) << 32 | std::uint32_t(b->blurY) |
                          std::uint64_t(b->passes) << 60);
    return h;  // kinds that are not drawn change nothing
}

// Everything under `n` that decides its pixels, relative to `n`'s parent.
std::uint64_t digest(const RenderNode& n) {
    std::uint64_t h = mixTransform(std::uint64_t(n.characterId) << 32 | std::uint64_t(n.depth) << 16 | n.clipDepth,
                                   Matrix::of(n.transform));
    h = mixColor(h, n.color);
    for (const swf::Filter& f : n.filters) h = mixFilter(h, f);
    for (const RenderNode& c : n.children) h = mix(h, digest(c));
    return mix(h, std::uint64_t(n.children.size()));
}

RectF withSpread(const RectF& r, const FilterParams& f) {
    const Margins m = spreadOf(f);
    return r.grownBy(m.left, m.top, m.right, m.bottom);
}

// The device rectangle a subtree can touch, filters' spread included.
RectF boundsOf(ArtCache& art, const RenderNode& n, const Matrix& parentToDevice, double stageScale) {
    const Matrix t = Matrix::of(n.transform) * parentToDevice;
    RectF out;
    if (n.characterId != 0) {
        const RectF own = art.shapeBounds(n.characterId);
        if (!own.isEmpty()) out = t.mapRect(own);
    }
    for (const RenderNode& c : n.children) out = out.united(boundsOf(art, c, t, stageScale));
    if (!out.isEmpty()) {
        for (const swf::Filter& f : n.filters)
            if (const auto p = filterParams(f, stageScale)) out = withSpread(out, *p);
    }
    return out;
}

// Everything the shapes of a subtree cover, masks and hidden parts too, with
// no filter's spread: what a filter layer is drawn from.
void contentBounds(ArtCache& art, const RenderNode& n, const Matrix& parentToDevice, RectF& out) {
    const Matrix t = Matrix::of(n.transform) * parentToDevice;
    if (n.characterId != 0 && art.hasShape(n.characterId)) out = out.united(t.mapRect(art.shapeBounds(n.characterId)));
    for (const RenderNode& c : n.children) contentBounds(art, c, t, out);
}

// Rounds out, with a pixel more for antialiasing.
IntRect pixelsOf(const RectF& r) { return r.isEmpty() ? IntRect{} : alignedRect(r).adjusted(-1, -1, 1, 1); }

}  // namespace

// ---- Damage ----

void Damage::add(const IntRect& r) {
    if (r.isEmpty()) return;
    // Folded into a rectangle it touches, and the result again into others.
    IntRect grown = r;
    for (int i = 0; i < count_;) {
        if (rects_[i].intersects(grown.adjusted(-1, -1, 1, 1))) {
            grown = grown.united(rects_[i]);
            rects_[i] = rects_[--count_];
            i = 0;
        } else {
            ++i;
        }
    }
    rects_[count_++] = grown;
    while (count_ > kMaxRects) {
        // Merge the pair whose union adds the least area.
        int bi = 0, bj = 1;
        std::int64_t best = -1;
        for (int i = 0; i < count_; ++i)
            for (int j = i + 1; j < count_; ++j) {
                const std::int64_t waste = rects_[i].united(rects_[j]).area() - rects_[i].area() - rects_[j].area();
                if (best < 0 || waste < best) best = waste, bi = i, bj = j;
            }
        const IntRect merged = rects_[bi].united(rects_[bj]);
        rects_[bj] = rects_[--count_];
        rects_[bi] = merged;
        if (count_ > 1) {
            const IntRect again = rects_[bi];
            rects_[bi] = rects_[--count_];
            add(again);
        }
    }
}

IntRect Damage::bounding() const {
    IntRect out;
    for (const IntRect& r : *this) out = out.united(r);
    return out;
}

// ---- building ----

struct DrawList::Walk {
    DrawList& list;
    ArtCache& art;
    IntRect device;
    double stageScale;
    // Where items go: the list's own, or a layer's content being gathered.
    std::vector<DrawItem>* out;
    // Inside a layer nothing is culled: what lies off the device can still
    // spread into view through the layer's filters.
    bool inLayer = false;

    IntRect clipBounds(int clip) const { return clip < 0 ? device : list.clips_[clip].bounds; }
    std::uint64_t clipState(int clip) const { return clip < 0 ? 0 : list.clips_[clip].state; }

    void node(const RenderNode& n, const Matrix& parentToDevice, const ColorXform& parentColor, int clip,
              std::uint64_t parentKey) {
        const std::uint64_t key = mix(parentKey, std::uint64_t(n.depth) << 16 | n.characterId);
        const ColorXform cx = compose(parentColor, n.color);
        if (classify(cx) == ColorXformKind::AlphaOnly && cx.aMult <= 0) return;  // filters and all
        if (!n.filters.empty()) {
            layer(n, parentToDevice, parentColor, cx, clip, key);
            return;
        }
        const Matrix t = Matrix::of(n.transform) * parentToDevice;
        if (n.characterId != 0) shape(n.characterId, t, cx, clip, key);
        if (!n.children.empty()) children(n.children, t, cx, clip, key);
    }

    // A node with filters: drawn into a layer aligned to the device's pixels,
    // then filtered and colour transformed as a whole (a faded object fades
    // with its glow, and its glow does not show through it), as the reference
    // player draws it. Its content is drawn in the layer with no colour
    // transform of its own.
    void layer(const RenderNode& n, const Matrix& parentToDevice, const ColorXform& parentColor, const ColorXform& cx,
               int clip, std::uint64_t key) {
        IntRect bounds = pixelsOf(boundsOf(art, n, parentToDevice, stageScale));
        if (!inLayer) bounds = bounds.intersected(clipBounds(clip));
        if (bounds.isEmpty()) return;
        const Matrix t = Matrix::of(n.transform) * parentToDevice;
        RectF content;
        contentBounds(art, n, parentToDevice, content);
        if (content.isEmpty()) return;

        DrawItem item;
        item.kind = DrawItem::Kind::Layer;
        item.clip = clip;
        item.toDevice = t;
        item.color = cx;
        item.bounds = bounds;
        item.key = key;
        item.state = mix(mix(mixColor(mixTransform(clipState(clip), parentToDevice), parentColor), digest(n)), 1ULL);
        // Filters run one after another, so their spreads add up.
        item.filterBegin = static_cast<std::uint32_t>(list.filters_.size());
        Margins spread;
        for (const swf::Filter& f : n.filters) {
            const auto p = filterParams(f, stageScale);
            if (!p) {
                art.warnOnce(ArtCache::Warning::UnknownFilter, 0,
                             [] { return std::string("a filter kind this player does not draw is skipped"); });
                continue;
            }
            const Margins m = spreadOf(*p);
            spread.left += m.left, spread.top += m.top, spread.right += m.right, spread.bottom += m.bottom;
            list.filters_.push_back(*p);
        }
        item.filterEnd = static_cast<std::uint32_t>(list.filters_.size());
        const int l = int(std::ceil(spread.left)), tp = int(std::ceil(spread.top));
        const int r = int(std::ceil(spread.right)), b = int(std::ceil(spread.bottom));
        item.layerArea = alignedRect(content).adjusted(-l, -tp, r, b).intersected(device.adjusted(-l, -tp, r, b));
        if (item.layerArea.isEmpty()) return;
        if (item.layerArea.area() > kMaxLayerPixels) {
            art.warnOnce(ArtCache::Warning::LayerTooLarge, 0, [] {
                return std::string("a filtered object is too large for a filter layer; drawn unfiltered");
            });
            item.layerMode = DrawItem::LayerMode::Unfiltered;
        }

        // The content, gathered apart so that it lies in one run of the
        // inner items once any layers inside it have put theirs there.
        const std::size_t depth = list.depth_++;
        if (list.gathering_.size() <= depth) list.gathering_.resize(depth + 1);
        std::vector<DrawItem>& gathered = list.gathering_[depth];
        gathered.clear();
        Walk inside{list, art, item.layerArea, stageScale, &gathered, true};
        if (n.characterId != 0) inside.shape(n.characterId, t, ColorXform{}, -1, key);
        if (!n.children.empty()) inside.children(n.children, t, ColorXform{}, -1, key);
        --list.depth_;
        item.innerBegin = static_cast<std::uint32_t>(list.inner_.size());
        list.inner_.insert(list.inner_.end(), gathered.begin(), gathered.end());
        item.innerEnd = static_cast<std::uint32_t>(list.inner_.size());
        out->push_back(item);
    }

    void shape(std::uint16_t id, const Matrix& t, const ColorXform& cx, int clip, std::uint64_t key) {
        const RectF own = art.shapeBounds(id);
        if (own.isEmpty()) return;
        IntRect bounds;
        if (!inLayer) {
            bounds = pixelsOf(t.mapRect(own)).intersected(clipBounds(clip));
            if (bounds.isEmpty()) return;
        }
        DrawItem item;
        item.shapeId = id;
        item.clip = clip;
        item.toDevice = t;
        item.color = cx;
        item.bounds = bounds;
        item.key = key;
        item.state = mix(mixColor(mixTransform(clipState(clip), t), cx), std::uint64_t(id));
        out->push_back(item);
    }

    // A sibling with a clip depth is a mask over the siblings above it up to
    // that depth; masks that overlap in depth all apply.
    void children(const std::vector<RenderNode>& kids, const Matrix& t, const ColorXform& cx, int clip,
                  std::uint64_t key) {
        // The masks met so far among these siblings, on a stack shared with
        // the levels above; popped when done.
        std::vector<std::uint32_t>& masks = list.maskScratch_;
        const std::size_t base = masks.size();
        std::uint64_t applied = 0;  // digest of the mask set applied now (0: none)
        int appliedClip = clip;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            const RenderNode& k = kids[i];
            if (k.clipDepth != 0) {
                masks.push_back(static_cast<std::uint32_t>(i));
                continue;
            }
            if (masks.size() > base) {
                std::uint64_t wanted = 0;
                for (std::size_t m = base; m < masks.size(); ++m) {
                    const RenderNode& mask = kids[masks[m]];
                    if (mask.depth < k.depth && k.depth <= mask.clipDepth) wanted = mix(wanted, std::uint64_t(m) + 1);
                }
                if (wanted != applied) {
                    appliedClip = clip;
                    for (std::size_t m = base; m < masks.size(); ++m) {
                        const RenderNode& mask = kids[masks[m]];
                        if (mask.depth < k.depth && k.depth <= mask.clipDepth)
                            appliedClip = chainMask(mask, t, appliedClip);
                    }
                    applied = wanted;
                }
            }
            node(k, t, cx, appliedClip, key);
        }
        masks.resize(base);
    }

    void maskParts(const RenderNode& n, const Matrix& parentToDevice) {
        const Matrix t = Matrix::of(n.transform) * parentToDevice;
        if (n.characterId != 0 && art.hasShape(n.characterId)) list.maskParts_.push_back(MaskPart{n.characterId, t});
        for (const RenderNode& c : n.children) maskParts(c, t);
    }

    int chainMask(const RenderNode& mask, const Matrix& parentToDevice, int parent) {
        ClipEntry e;
        e.parent = parent;
        e.state = mix(mix(mixTransform(clipState(parent), parentToDevice), digest(mask)), 2ULL);
        e.bounds = pixelsOf(boundsOf(art, mask, parentToDevice, stageScale)).intersected(clipBounds(parent));
        e.partBegin = static_cast<std::uint32_t>(list.maskParts_.size());
        maskParts(mask, parentToDevice);
        e.partEnd = static_cast<std::uint32_t>(list.maskParts_.size());
        list.clips_.push_back(e);
        return static_cast<int>(list.clips_.size() - 1);
    }
};

void DrawList::build(ArtCache& art, const RenderNode& root, const Matrix& stageToDevice, const IntRect& device,
                     double stageScale) {
    items_.clear();
    inner_.clear();
    clips_.clear();
    maskParts_.clear();
    filters_.clear();
    stageScale_ = stageScale;
    const Matrix twipsToDevice = Matrix::scaling(1.0 / swf::kTwipsPerPixel, 1.0 / swf::kTwipsPerPixel) * stageToDevice;
    Walk walk{*this, art, device, stageScale, &items_};
    walk.node(root, twipsToDevice, ColorXform{}, -1, 0);
}

// ---- comparing ----

void DrawList::diff(const DrawList& before, Damage& out) const {
    // The common case: the same objects in the same order.
    const std::size_t n = items_.size();
    if (n == before.items_.size()) {
        bool same = true;
        for (std::size_t i = 0; i < n && same; ++i) same = items_[i].key == before.items_[i].key;
        if (same) {
            for (std::size_t i = 0; i < n; ++i) {
                if (items_[i].state == before.items_[i].state) continue;
                out.add(items_[i].bounds);
                out.add(before.items_[i].bounds);
            }
            return;
        }
    }
    // Otherwise each object is looked for in the frame before by its key.
    byKey_.clear();
    for (std::size_t i = 0; i < before.items_.size(); ++i)
        byKey_.emplace_back(before.items_[i].key, static_cast<std::uint32_t>(i));
    std::sort(byKey_.begin(), byKey_.end());
    matched_.assign(before.items_.size(), 0);
    for (const DrawItem& item : items_) {
        auto it = std::lower_bound(byKey_.begin(), byKey_.end(), std::make_pair(item.key, std::uint32_t(0)));
        while (it != byKey_.end() && it->first == item.key && matched_[it->second]) ++it;
        if (it == byKey_.end() || it->first != item.key) {
            out.add(item.bounds);
            continue;
        }
        matched_[it->second] = 1;
        const DrawItem& old = before.items_[it->second];
        if (old.state != item.state) {
            out.add(item.bounds);
            out.add(old.bounds);
        }
    }
    for (std::size_t i = 0; i < before.items_.size(); ++i)
        if (!matched_[i]) out.add(before.items_[i].bounds);
}

}  // namespace kestrimo::player::render
