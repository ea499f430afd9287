#include "draw_list.h"

#include <QMarginsF>
#include <algorithm>
#include <cmath>
#include <variant>

#include "color.h"
#include "digest.h"
#include "filters.h"
#include "movie_art.h"
#include "styles.h"

namespace kestrimo::player::render {

namespace {

std::uint64_t mixTransform(std::uint64_t h, const QTransform& t) {
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}) h = mixReal(h, v);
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
                                   toQTransform(n.transform));
    h = mixColor(h, n.color);
    for (const swf::Filter& f : n.filters) h = mixFilter(h, f);
    for (const RenderNode& c : n.children) h = mix(h, digest(c));
    return mix(h, std::uint64_t(n.children.size()));
}

// The device rectangle a subtree can touch, filters' spread included.
QRectF boundsOf(const MovieArt& art, const RenderNode& n, const QTransform& parentToDevice, double stageScale) {
    const QTransform t = toQTransform(n.transform) * parentToDevice;
    QRectF out;
    if (n.characterId != 0) {
        const QRectF own = art.shapeBounds(n.characterId);
        if (!own.isEmpty()) out = t.mapRect(own);
    }
    for (const RenderNode& c : n.children) out |= boundsOf(art, c, t, stageScale);
    if (!out.isEmpty()) {
        for (const swf::Filter& f : n.filters) out = out.marginsAdded(filterMargin(f, stageScale));
    }
    return out;
}

// Rounds out, with a pixel more for antialiasing.
QRect pixelsOf(const QRectF& r) { return r.isEmpty() ? QRect() : r.toAlignedRect().adjusted(-1, -1, 1, 1); }

}  // namespace

// ---- Damage ----

void Damage::add(const QRect& r) {
    if (r.isEmpty()) return;
    // Folded into a rectangle it touches, and the result again into others.
    QRect grown = r;
    for (int i = 0; i < count_;) {
        if (rects_[i].intersects(grown.adjusted(-1, -1, 1, 1))) {
            grown |= rects_[i];
            rects_[i] = rects_[--count_];
            i = 0;
        } else {
            ++i;
        }
    }
    rects_[count_++] = grown;
    while (count_ > kMaxRects) {
        // Merge the pair whose union adds the least area.
        auto area = [](const QRect& q) { return qint64(q.width()) * q.height(); };
        int bi = 0, bj = 1;
        qint64 best = -1;
        for (int i = 0; i < count_; ++i)
            for (int j = i + 1; j < count_; ++j) {
                const qint64 waste = area(rects_[i] | rects_[j]) - area(rects_[i]) - area(rects_[j]);
                if (best < 0 || waste < best) best = waste, bi = i, bj = j;
            }
        const QRect merged = rects_[bi] | rects_[bj];
        rects_[bj] = rects_[--count_];
        rects_[bi] = merged;
        if (count_ > 1) {
            const QRect again = rects_[bi];
            rects_[bi] = rects_[--count_];
            add(again);
        }
    }
}

QRect Damage::bounding() const {
    QRect out;
    for (const QRect& r : *this) out |= r;
    return out;
}

// ---- building ----

struct DrawList::Walk {
    DrawList& list;
    const MovieArt& art;
    QRect device;
    double stageScale;

    QRect clipBounds(int clip) const { return clip < 0 ? device : list.clips_[clip].bounds; }
    std::uint64_t clipState(int clip) const { return clip < 0 ? 0 : list.clips_[clip].state; }

    void node(const RenderNode& n, const QTransform& parentToDevice, const ColorXform& parentColor, int clip,
              std::uint64_t parentKey) {
        const std::uint64_t key = mix(parentKey, std::uint64_t(n.depth) << 16 | n.characterId);
        const ColorXform cx = compose(parentColor, n.color);
        if (classify(cx) == ColorXformKind::AlphaOnly && cx.aMult <= 0) return;  // filters and all
        if (!n.filters.empty()) {
            const QRect bounds = pixelsOf(boundsOf(art, n, parentToDevice, stageScale)) & clipBounds(clip);
            if (bounds.isEmpty()) return;
            DrawItem item;
            item.kind = DrawItem::Kind::Layer;
            item.clip = clip;
            item.toDevice = parentToDevice;
            item.color = parentColor;
            item.node = &n;
            item.bounds = bounds;
            item.key = key;
            item.state =
                mix(mix(mixColor(mixTransform(clipState(clip), parentToDevice), parentColor), digest(n)), 1ULL);
            list.items_.push_back(item);
            return;
        }
        const QTransform t = toQTransform(n.transform) * parentToDevice;
        if (n.characterId != 0) shape(n.characterId, t, cx, clip, key);
        if (!n.children.empty()) children(n.children, t, cx, clip, key);
    }

    void shape(std::uint16_t id, const QTransform& t, const ColorXform& cx, int clip, std::uint64_t key) {
        const QRectF own = art.shapeBounds(id);
        if (own.isEmpty()) return;
        const QRect bounds = pixelsOf(t.mapRect(own)) & clipBounds(clip);
        if (bounds.isEmpty()) return;
        DrawItem item;
        item.shapeId = id;
        item.clip = clip;
        item.toDevice = t;
        item.color = cx;
        item.bounds = bounds;
        item.key = key;
        item.state = mix(mixColor(mixTransform(clipState(clip), t), cx), std::uint64_t(id));
        list.items_.push_back(item);
    }

    // A sibling with a clip depth is a mask over the siblings above it up to
    // that depth; masks that overlap in depth all apply.
    void children(const std::vector<RenderNode>& kids, const QTransform& t, const ColorXform& cx, int clip,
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

    int chainMask(const RenderNode& mask, const QTransform& parentToDevice, int parent) {
        ClipEntry e;
        e.parent = parent;
        e.mask = &mask;
        e.parentToDevice = parentToDevice;
        e.state = mix(mix(mixTransform(clipState(parent), parentToDevice), digest(mask)), 2ULL);
        e.bounds = pixelsOf(boundsOf(art, mask, parentToDevice, stageScale)) & clipBounds(parent);
        list.clips_.push_back(std::move(e));
        return static_cast<int>(list.clips_.size() - 1);
    }
};

void DrawList::build(const MovieArt& art, const RenderNode& root, const QTransform& stageToDevice, const QRect& device,
                     double stageScale) {
    items_.clear();
    clips_.clear();
    const QTransform twipsToDevice =
        QTransform::fromScale(1.0 / swf::kTwipsPerPixel, 1.0 / swf::kTwipsPerPixel) * stageToDevice;
    Walk walk{*this, art, device, stageScale};
    walk.node(root, twipsToDevice, ColorXform{}, -1, 0);
}

const QPainterPath& DrawList::clipPath(const MovieArt& art, int clip) {
    ClipEntry& e = clips_[static_cast<std::size_t>(clip)];
    if (!e.pathReady) {
        e.path = art.maskPath(*e.mask, e.parentToDevice);
        e.pathReady = true;
    }
    return e.path;
}

// ---- comparing ----

void DrawList::diff(DrawList& before, Damage& out) {
    // Masks unchanged since the frame before keep the path made for it.
    for (ClipEntry& e : clips_) {
        for (const ClipEntry& old : before.clips_) {
            if (old.state == e.state && old.pathReady) {
                e.path = old.path;
                e.pathReady = true;
                break;
            }
        }
    }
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
