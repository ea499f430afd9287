#include "movie_art.h"

#include <QPaintDevice>
#include <QPainterPathStroker>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "bitmaps.h"
#include "color.h"
#include "filters.h"
#include "game/player/bounds.h"
#include "shape_parts.h"
#include "styles.h"

namespace kestrimo::player::render {

namespace {

// Colour-transformed copies of bitmaps kept at once. Tints are few and
// short-lived (a fade lasts a handful of ticks), so a small set is enough.
constexpr std::size_t kTintedCacheSize = 16;
// Filter layers bigger than this are not made; the node draws unfiltered.
constexpr qint64 kMaxLayerPixels = 4096LL * 4096LL;
// How far (bitmap pixels) a clipped bitmap's edge pixels are extended.
constexpr int kMaxEdgeExtension = 256;

double scaleOf(const QTransform& t) { return std::sqrt(std::abs(t.determinant())); }

// Definitions point into the movie, which the art shares with the player's
// dictionary rather than copying it.
struct ShapeEntry {
    const swf::DefineShape* def = nullptr;
    // The parts (paths, outlines, brushes), converted when first drawn, let
    // go when unused for a while (see MovieArt::nextFrame), converted again.
    std::optional<ShapeParts> parts;
    std::uint64_t lastUse = 0;  // frame
    // What the parts tell that is asked every frame, kept when they go.
    bool known = false;
    QRectF bounds;
    bool fadesAsAWhole = false;
};

struct BitmapEntry {
    std::variant<const swf::DefineBitsLossless*, const swf::DefineBitsJpeg*> def;
    bool decoded = false;
    QImage image;
};

struct TintedImage {
    qint64 imageKey = 0;
    ColorXform color;
    QImage image;
    std::uint64_t lastUse = 0;
};

enum class WarnKind : std::uint8_t { NotAShape, BadBitmap, LayerTooLarge, UnknownFilter };

// Per-draw settings handed down the tree.
struct DrawContext {
    double filterScale = 1;      // stage pixel to device pixel, for filter sizes
    double stageTwipsScale = 1;  // stage twip to device pixel, for unscaled lines
};

DrawContext contextOf(MovieArt::DrawScale scale) {
    return DrawContext{scale.stageToDevice, scale.stageToDevice / swf::kTwipsPerPixel};
}

}  // namespace

struct MovieArt::Impl {
    std::shared_ptr<const swf::Movie> movie;
    std::unordered_map<std::uint16_t, ShapeEntry> shapes;
    std::unordered_map<std::uint16_t, BitmapEntry> bitmaps;
    qint64 decodedPixels = 0;
    std::optional<QColor> background;

    // Caches filled in while drawing.
    std::vector<TintedImage> tintedCache;
    std::uint64_t useClock = 0;
    std::unordered_set<std::uint32_t> warned;

    // Bitmaps held decoded, by id: when a fill or line last drew from one
    // (in frames of a caching view), and the parts that keep its pixels.
    struct HeldBitmap {
        std::uint64_t lastUse = 0;
        std::vector<FillPart*> fills;
        std::vector<LinePart*> lines;
    };
    std::unordered_map<std::uint16_t, HeldBitmap> held;
    std::uint64_t frame = 0;

    HeldBitmap& use(std::uint16_t id) {
        HeldBitmap& h = held[id];
        h.lastUse = frame;
        return h;
    }

    // Lets go every decoded copy of bitmap `id` (the decoded bitmap, the
    // parts' grown copies and brushes, its tinted copies); the next draw
    // that needs it decodes it again.
    void letGo(std::uint16_t id, HeldBitmap& h) {
        std::vector<qint64> keys;
        auto it = bitmaps.find(id);
        if (it != bitmaps.end() && !it->second.image.isNull()) keys.push_back(it->second.image.cacheKey());
        release(id);
        for (FillPart* f : h.fills) {
            if (!f->bitmap.isNull()) keys.push_back(f->bitmap.cacheKey());
            f->bitmap = QImage();
            f->bitmapPath = QPainterPath();
            f->bitmapReady = false;
            f->plainBrush = QBrush();
            f->plainBrushReady = false;
        }
        for (LinePart* l : h.lines) {
            l->plainBrush = QBrush();
            l->plainBrushReady = false;
        }
        forgetTinted(keys);
    }

    void nextFrame() {
        ++frame;
        for (auto& [id, e] : shapes)
            if (e.parts && frame - e.lastUse > MovieArt::kShapeStaleFrames) letGo(e);
        for (auto it = held.begin(); it != held.end();) {
            if (frame - it->second.lastUse > MovieArt::kStaleFrames) {
                letGo(it->first, it->second);
                it = held.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Warns once per subject; the text is only built the first time.
    template <class Text>
    void warnOnce(WarnKind kind, std::uint16_t id, Text text) {
        if (warned.insert(static_cast<std::uint32_t>(kind) << 16 | id).second) qWarning("render: %s", text().c_str());
    }

    // The shape's entry, its bounds known; null (warned once) if `id` is no shape.
    ShapeEntry* entryOf(std::uint16_t id) {
        auto it = shapes.find(id);
        if (it == shapes.end()) {
            warnOnce(WarnKind::NotAShape, id,
                     [&] { return "character " + std::to_string(id) + " is not a shape; drawn as nothing"; });
            return nullptr;
        }
        ShapeEntry& e = it->second;
        if (!e.known) {
            convert(e);
            e.known = true;
            e.bounds = e.parts->bounds;
            e.fadesAsAWhole = e.parts->groups.size() == 1 && e.parts->groups.front().fills.size() == 1 &&
                              e.parts->groups.front().lines.empty();
        }
        return &e;
    }

    void convert(ShapeEntry& e) {
        e.parts = convertShape(*e.def);
        e.lastUse = frame;
    }

    // The parts to draw from (or make a mask of): a use.
    ShapeParts* partsOf(std::uint16_t id) {
        ShapeEntry* e = entryOf(id);
        if (!e) return nullptr;
        if (!e->parts) convert(*e);
        e->lastUse = frame;
        return &*e->parts;
    }

    // Lets a shape's parts go, the bitmaps' hold on them, and the tinted
    // copies of the images they kept.
    void letGo(ShapeEntry& e) {
        auto heldOf = [&](std::uint16_t bitmapId) {
            auto h = held.find(bitmapId);
            return h == held.end() ? nullptr : &h->second;
        };
        std::vector<qint64> keys;
        for (StyleGroup& g : e.parts->groups) {
            for (FillPart& f : g.fills) {
                if (!isBitmapFill(f.style.type)) continue;
                if (!f.bitmap.isNull()) keys.push_back(f.bitmap.cacheKey());
                if (HeldBitmap* h = heldOf(f.style.bitmapId)) std::erase(h->fills, &f);
            }
            for (LinePart& l : g.lines) {
                if (!l.style.fill || !isBitmapFill(l.style.fill->type)) continue;
                if (HeldBitmap* h = heldOf(l.style.fill->bitmapId)) std::erase(h->lines, &l);
            }
        }
        e.parts.reset();
        forgetTinted(keys);
    }

    void forgetTinted(const std::vector<qint64>& keys) {
        std::erase_if(tintedCache, [&](const TintedImage& t) {
            return std::find(keys.begin(), keys.end(), t.imageKey) != keys.end();
        });
    }

    const QImage& decoded(std::uint16_t id) {
        static const QImage none;
        auto it = bitmaps.find(id);
        if (it == bitmaps.end()) {
            warnOnce(WarnKind::BadBitmap, id,
                     [&] { return "bitmap " + std::to_string(id) + " is not in the movie; its fill is empty"; });
            return none;
        }
        BitmapEntry& e = it->second;
        if (!e.decoded) {
            e.decoded = true;
            DecodedBitmap d = std::visit([](const auto* def) { return decodeBitmap(*def); }, e.def);
            const qint64 pixels = qint64(d.image.width()) * d.image.height();
            if (!d.image.isNull() && decodedPixels + pixels > qint64(bounds::kMaxAllBitmapPixels)) {
                d.image = QImage();
                d.error =
                    "the movie's bitmaps together pass " + std::to_string(bounds::kMaxAllBitmapPixels) + " pixels";
            }
            if (d.image.isNull())
                warnOnce(WarnKind::BadBitmap, id,
                         [&] { return "bitmap " + std::to_string(id) + " draws as nothing: " + d.error; });
            decodedPixels += pixels * !d.image.isNull();
            e.image = std::move(d.image);
        }
        if (!e.image.isNull()) use(id);
        return e.image;
    }

    // Lets a decoded bitmap go; the next use decodes it again. A bitmap that
    // failed stays failed, warned about once.
    void release(std::uint16_t id) {
        auto it = bitmaps.find(id);
        if (it == bitmaps.end() || it->second.image.isNull()) return;
        decodedPixels -= qint64(it->second.image.width()) * it->second.image.height();
        it->second.image = QImage();
        it->second.decoded = false;
    }

    // An image under a colour transform that is not alpha-only, kept in a
    // small cache keyed by the image's identity and the transform.
    QImage tinted(const QImage& base, const ColorXform& color) {
        if (base.isNull() || classify(color) == ColorXformKind::Identity) return base;
        ++useClock;
        const qint64 key = base.cacheKey();
        for (TintedImage& t : tintedCache) {
            if (t.imageKey == key && t.color == color) {
                t.lastUse = useClock;
                return t.image;
            }
        }
        TintedImage fresh{key, color, apply(color, base), useClock};
        if (tintedCache.size() < kTintedCacheSize) {
            tintedCache.push_back(std::move(fresh));
            return tintedCache.back().image;
        }
        auto oldest = std::min_element(tintedCache.begin(), tintedCache.end(),
                                       [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
        *oldest = std::move(fresh);
        return oldest->image;
    }

    // Works out, once, what a bitmap fill repeats and where. A clipped fill
    // shows the bitmap's edge pixels wherever the shape reaches past it, so
    // its image is the bitmap grown by as much as the shape needs (up to a
    // bound; beyond that the shape is cut).
    void prepareBitmap(FillPart& part) {
        if (part.bitmapReady) return;
        part.bitmapReady = true;
        const QImage& img = decoded(part.style.bitmapId);
        if (img.isNull()) return;
        use(part.style.bitmapId).fills.push_back(&part);
        const QTransform m = toQTransform(part.style.matrix);
        if (!isClippedBitmapFill(part.style.type)) {
            part.bitmap = img;
            part.bitmapToShape = m;
            part.bitmapPath = part.path;
            return;
        }
        bool invertible = false;
        const QTransform shapeToBitmap = m.inverted(&invertible);
        if (!invertible) return;
        const QRectF reach = shapeToBitmap.mapRect(part.path.boundingRect());
        bool cut = false;
        // At least one pixel all round, so that smoothing at the bitmap's
        // border samples its edge rather than wrapping to the far side.
        auto grow = [&](double beyond) {
            if (beyond <= 0) return 1;
            const double want = std::ceil(beyond) + 1;
            if (want > kMaxEdgeExtension) cut = true;
            return static_cast<int>(std::min<double>(want, kMaxEdgeExtension));
        };
        const int left = grow(-reach.left()), top = grow(-reach.top());
        const int right = grow(reach.right() - img.width()), bottom = grow(reach.bottom() - img.height());
        part.bitmap = extendEdges(img, left, top, right, bottom);
        // The grown copy is what this fill draws from now on; the bitmap as
        // decoded goes (and is decoded again should another fill or a line
        // use it), so that a bitmap is not held twice.
        release(part.style.bitmapId);
        part.bitmapToShape = QTransform::fromTranslate(-left, -top) * m;
        if (cut) {
            QPainterPath area;
            area.addRect(QRectF(0, 0, part.bitmap.width(), part.bitmap.height()));
            part.bitmapPath = part.path.intersected(part.bitmapToShape.map(area));
        } else {
            part.bitmapPath = part.path;
        }
    }

    QBrush brushFor(FillPart& part, const ColorXform& color, ColorXformKind kind) {
        const bool bitmap = isBitmapFill(part.style.type);
        if (bitmap) {
            prepareBitmap(part);
            if (!part.bitmap.isNull()) use(part.style.bitmapId);
        }
        if (kind == ColorXformKind::Identity) {
            if (!part.plainBrushReady) {
                part.plainBrush = fillBrush(part.style, color, part.bitmap, part.bitmapToShape);
                part.plainBrushReady = true;
            }
            return part.plainBrush;
        }
        return fillBrush(part.style, color, bitmap ? tinted(part.bitmap, color) : QImage(), part.bitmapToShape);
    }

    const QPainterPath& pathFor(FillPart& part) {
        if (!isBitmapFill(part.style.type)) return part.path;
        prepareBitmap(part);
        return part.bitmapPath;
    }

    // The area a line covers, as a path to fill: stroked once and kept. A
    // line whose width is set in device pixels (cosmetic) covers a twips
    // width that depends on the scale, so it is stroked again when the
    // scale changes; any other line's outline holds at every scale.
    static const QPainterPath& outlineOf(LinePart& line, const LineStroke& stroke, double twipsToDevice) {
        const double key = stroke.cosmetic ? twipsToDevice : 0;
        if (line.outlineReady && line.outlineScale == key) return line.outline;
        QPainterPathStroker stroker;
        stroker.setWidth(stroke.cosmetic ? stroke.width / twipsToDevice : stroke.width);
        stroker.setCapStyle(stroke.cap);
        stroker.setJoinStyle(stroke.join);
        stroker.setMiterLimit(stroke.miterLimit);
        line.outline = stroker.createStroke(line.path);
        line.outline.setFillRule(Qt::WindingFill);
        line.outlineScale = key;
        line.outlineReady = true;
        return line.outline;
    }

    QBrush lineBrush(LinePart& l, const ColorXform& cx, ColorXformKind kind) {
        const bool bitmap = l.style.fill && isBitmapFill(l.style.fill->type);
        if (kind == ColorXformKind::Identity && l.plainBrushReady) {
            if (bitmap) use(l.style.fill->bitmapId);
            return l.plainBrush;
        }
        QBrush brush;
        if (bitmap) {
            const swf::FillStyle& fs = *l.style.fill;
            const QImage& img = decoded(fs.bitmapId);
            brush = fillBrush(fs, cx, tinted(img, cx), toQTransform(fs.matrix));
            if (!img.isNull() && kind == ColorXformKind::Identity) use(fs.bitmapId).lines.push_back(&l);
        } else if (l.style.fill) {
            brush = fillBrush(*l.style.fill, cx);
        } else {
            brush = QBrush(apply(cx, l.style.color));
        }
        if (kind == ColorXformKind::Identity) {
            l.plainBrush = brush;
            l.plainBrushReady = true;
        }
        return brush;
    }

    void drawShape(QPainter& p, std::uint16_t id, const QTransform& toDevice, const ColorXform& color,
                   const DrawContext& ctx) {
        ShapeParts* parts = partsOf(id);
        if (!parts) return;
        ColorXform cx = color;
        ColorXformKind kind = classify(cx);
        const double opacity = p.opacity();
        if (kind == ColorXformKind::AlphaOnly) {
            if (cx.aMult <= 0) return;
            p.setOpacity(opacity * cx.aMult);
            cx = ColorXform{};
            kind = ColorXformKind::Identity;
        }
        p.setTransform(toDevice);
        const double scale = scaleOf(toDevice);
        for (StyleGroup& g : parts->groups) {
            for (FillPart& f : g.fills) {
                const QBrush brush = brushFor(f, cx, kind);
                if (brush.style() == Qt::NoBrush) continue;
                if (isBitmapFill(f.style.type))
                    p.setRenderHint(QPainter::SmoothPixmapTransform, isSmoothedBitmapFill(f.style.type));
                p.fillPath(pathFor(f), brush);
            }
            for (LinePart& l : g.lines) {
                const QBrush brush = lineBrush(l, cx, kind);
                if (brush.style() == Qt::NoBrush) continue;
                const LineStroke stroke = lineStroke(l.style, scale, ctx.stageTwipsScale, parts->version);
                p.fillPath(outlineOf(l, stroke, scale), brush);
            }
        }
        p.setOpacity(opacity);
    }

    // Everything the fills of a mask's subtree cover, in device pixels.
    void collectMask(const RenderNode& n, const QTransform& parentToDevice, QPainterPath& out, bool& any) {
        const QTransform t = toQTransform(n.transform) * parentToDevice;
        if (n.characterId != 0) {
            if (ShapeParts* parts = partsOf(n.characterId)) {
                QPainterPath mapped = t.map(maskPathOf(*parts));
                out = any ? out.united(mapped) : std::move(mapped);
                any = true;
            }
        }
        for (const RenderNode& c : n.children) collectMask(c, t, out, any);
    }

    void collectBounds(const RenderNode& n, const QTransform& parentToDevice, QRectF& out) {
        const QTransform t = toQTransform(n.transform) * parentToDevice;
        if (n.characterId != 0) {
            if (const ShapeEntry* e = entryOf(n.characterId)) out |= t.mapRect(e->bounds);
        }
        for (const RenderNode& c : n.children) collectBounds(c, t, out);
    }

    void drawNode(QPainter& p, const RenderNode& n, const QTransform& parentToDevice, const ColorXform& parentColor,
                  const DrawContext& ctx) {
        const QTransform t = toQTransform(n.transform) * parentToDevice;
        const ColorXform cx = compose(parentColor, n.color);
        if (classify(cx) == ColorXformKind::AlphaOnly && cx.aMult <= 0) return;  // fully transparent, filters and all
        if (n.filters.empty())
            drawContent(p, n, t, cx, ctx);
        else
            drawFiltered(p, n, t, cx, ctx);
    }

    void drawContent(QPainter& p, const RenderNode& n, const QTransform& t, const ColorXform& cx,
                     const DrawContext& ctx) {
        if (n.characterId != 0) drawShape(p, n.characterId, t, cx, ctx);
        if (!n.children.empty()) drawChildren(p, n.children, t, cx, ctx);
    }

    // Draws siblings in depth order. A sibling with a clip depth is a mask:
    // it is not drawn, and the siblings above it up to that depth show only
    // inside it. Masks that overlap in depth both apply.
    void drawChildren(QPainter& p, const std::vector<RenderNode>& kids, const QTransform& t, const ColorXform& cx,
                      const DrawContext& ctx) {
        struct Mask {
            std::uint16_t depth, clipDepth;
            QPainterPath path;
        };
        std::vector<Mask> masks;
        std::vector<std::size_t> applied, wanted;
        bool saved = false;
        for (const RenderNode& k : kids) {
            if (k.clipDepth != 0) {
                QPainterPath path;
                bool any = false;
                collectMask(k, t, path, any);
                masks.push_back(Mask{k.depth, k.clipDepth, std::move(path)});
                continue;
            }
            if (masks.empty()) {
                drawNode(p, k, t, cx, ctx);
                continue;
            }
            wanted.clear();
            for (std::size_t i = 0; i < masks.size(); ++i)
                if (masks[i].depth < k.depth && k.depth <= masks[i].clipDepth) wanted.push_back(i);
            if (wanted != applied) {
                if (saved) p.restore();
                saved = false;
                if (!wanted.empty()) {
                    p.save();
                    saved = true;
                    p.setTransform(QTransform());
                    for (std::size_t i : wanted)
                        p.setClipPath(masks[i].path, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
                }
                applied = wanted;
            }
            drawNode(p, k, t, cx, ctx);
        }
        if (saved) p.restore();
    }

    // A node with filters is drawn into a layer of its own, the filters run
    // over the layer, and the layer goes onto the painter. The colour
    // transform applies to the filtered result as a whole (a faded object
    // fades with its glow, and its glow does not show through it), as the
    // reference player draws it.
    void drawFiltered(QPainter& p, const RenderNode& n, const QTransform& t, const ColorXform& cx,
                      const DrawContext& ctx) {
        FilteredLayer layer;
        const QRect device(0, 0, p.device()->width(), p.device()->height());
        switch (makeLayer(n, t, cx, device, p.renderHints(), ctx, layer)) {
        case LayerResult::Nothing: return;
        case LayerResult::TooLarge: drawContent(p, n, t, cx, ctx); return;
        case LayerResult::Made: MovieArt::drawLayer(p, layer); return;
        }
    }

    enum class LayerResult { Nothing, TooLarge, Made };

    // The node drawn into a layer aligned to the device's pixels, then
    // filtered and colour transformed (all but alpha).
    LayerResult makeLayer(const RenderNode& n, const QTransform& t, const ColorXform& cx, const QRect& device,
                          QPainter::RenderHints hints, const DrawContext& ctx, FilteredLayer& out) {
        QRectF bounds;
        if (n.characterId != 0) {
            if (const ShapeEntry* e = entryOf(n.characterId)) bounds = t.mapRect(e->bounds);
        }
        for (const RenderNode& c : n.children) collectBounds(c, t, bounds);
        if (bounds.isEmpty()) return LayerResult::Nothing;

        // Filters run one after another, so their spreads add up.
        QMarginsF margin;
        for (const swf::Filter& f : n.filters) margin += filterMargin(f, ctx.filterScale);
        const QMargins whole(static_cast<int>(std::ceil(margin.left())), static_cast<int>(std::ceil(margin.top())),
                             static_cast<int>(std::ceil(margin.right())), static_cast<int>(std::ceil(margin.bottom())));
        const QRect layerRect = bounds.toAlignedRect().marginsAdded(whole) & device.marginsAdded(whole);
        if (layerRect.isEmpty()) return LayerResult::Nothing;
        if (static_cast<qint64>(layerRect.width()) * layerRect.height() > kMaxLayerPixels) {
            warnOnce(WarnKind::LayerTooLarge, 0,
                     [] { return std::string("a filtered object is too large for a filter layer; drawn unfiltered"); });
            return LayerResult::TooLarge;
        }

        QImage layer(layerRect.size(), QImage::Format_ARGB32_Premultiplied);
        if (layer.isNull()) return LayerResult::Nothing;
        layer.fill(Qt::transparent);
        {
            QPainter lp(&layer);
            lp.setRenderHints(hints);
            drawContent(lp, n, t * QTransform::fromTranslate(-layerRect.left(), -layerRect.top()), ColorXform{}, ctx);
        }
        for (const swf::Filter& f : n.filters) {
            if (!applyFilter(layer, f, ctx.filterScale))
                warnOnce(WarnKind::UnknownFilter, 0,
                         [] { return std::string("a filter kind this player does not draw is skipped"); });
        }
        out.opacity = 1;
        switch (classify(cx)) {
        case ColorXformKind::Identity: break;
        case ColorXformKind::AlphaOnly: out.opacity = cx.aMult; break;
        case ColorXformKind::General: layer = apply(cx, layer); break;
        }
        out.image = std::move(layer);
        out.topLeft = layerRect.topLeft();
        return LayerResult::Made;
    }
};

MovieArt::MovieArt(const swf::Movie& movie) : MovieArt(std::make_shared<const swf::Movie>(movie)) {}

MovieArt::MovieArt(swf::Movie&& movie) : MovieArt(std::make_shared<const swf::Movie>(std::move(movie))) {}

MovieArt::MovieArt(std::shared_ptr<const swf::Movie> movie) : d_(std::make_unique<Impl>()) {
    d_->movie = std::move(movie);
    for (const swf::Tag& tag : d_->movie->tags) {
        if (auto* s = std::get_if<swf::DefineShape>(&tag)) {
            d_->shapes[s->id].def = s;
        } else if (auto* b = std::get_if<swf::DefineBitsLossless>(&tag)) {
            d_->bitmaps[b->id] = BitmapEntry{b, false, QImage()};
        } else if (auto* j = std::get_if<swf::DefineBitsJpeg>(&tag)) {
            d_->bitmaps[j->id] = BitmapEntry{j, false, QImage()};
        } else if (const auto* bg = std::get_if<swf::SetBackgroundColor>(&tag)) {
            if (!d_->background) d_->background = QColor(bg->color.r, bg->color.g, bg->color.b);
        }
    }
}

MovieArt::~MovieArt() = default;

void MovieArt::drawTree(QPainter& painter, const RenderNode& root, const QTransform& stageToDevice) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const DrawContext ctx = contextOf(DrawScale{scaleOf(stageToDevice)});
    const QTransform twipsToDevice =
        QTransform::fromScale(1.0 / swf::kTwipsPerPixel, 1.0 / swf::kTwipsPerPixel) * stageToDevice;
    d_->drawNode(painter, root, twipsToDevice, ColorXform{}, ctx);
    painter.restore();
}

QTransform MovieArt::fitStage(const QSizeF& stage, const QSizeF& box) {
    if (stage.isEmpty() || box.isEmpty()) return QTransform();
    const double s = std::min(box.width() / stage.width(), box.height() / stage.height());
    return QTransform(s, 0, 0, s, (box.width() - stage.width() * s) / 2, (box.height() - stage.height() * s) / 2);
}

std::optional<QColor> MovieArt::background() const { return d_->background; }

QRectF MovieArt::shapeBounds(std::uint16_t id) const {
    if (!hasShape(id)) return QRectF();
    const ShapeEntry* e = d_->entryOf(id);
    return e ? e->bounds : QRectF();
}

void MovieArt::drawShape(QPainter& painter, std::uint16_t id, const QTransform& toDevice, const ColorXform& color,
                         DrawScale scale) const {
    // What the draw changes is put back by hand: save() and restore() would
    // copy the painter's whole state on every shape.
    const QTransform transform = painter.transform();
    const QPainter::RenderHints hints = painter.renderHints();
    painter.setRenderHint(QPainter::Antialiasing, true);
    d_->drawShape(painter, id, toDevice, color, contextOf(scale));
    painter.setTransform(transform);
    painter.setRenderHint(QPainter::Antialiasing, hints.testFlag(QPainter::Antialiasing));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, hints.testFlag(QPainter::SmoothPixmapTransform));
}

void MovieArt::drawNode(QPainter& painter, const RenderNode& node, const QTransform& parentToDevice,
                        const ColorXform& parentColor, DrawScale scale) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    d_->drawNode(painter, node, parentToDevice, parentColor, contextOf(scale));
    painter.restore();
}

bool MovieArt::filteredLayer(const RenderNode& node, const QTransform& parentToDevice, const ColorXform& parentColor,
                             const QRect& device, QPainter::RenderHints hints, DrawScale scale,
                             FilteredLayer& out) const {
    const QTransform t = toQTransform(node.transform) * parentToDevice;
    const ColorXform cx = compose(parentColor, node.color);
    if (node.filters.empty() || (classify(cx) == ColorXformKind::AlphaOnly && cx.aMult <= 0)) return false;
    return d_->makeLayer(node, t, cx, device, hints, contextOf(scale), out) == Impl::LayerResult::Made;
}

void MovieArt::drawLayer(QPainter& painter, const FilteredLayer& layer) {
    const QTransform transform = painter.transform();
    const double opacity = painter.opacity();
    painter.setTransform(QTransform());
    if (layer.opacity != 1) painter.setOpacity(opacity * layer.opacity);
    painter.drawImage(layer.topLeft, layer.image);
    painter.setTransform(transform);
    painter.setOpacity(opacity);
}

QPainterPath MovieArt::maskPath(const RenderNode& mask, const QTransform& parentToDevice) const {
    QPainterPath path;
    bool any = false;
    d_->collectMask(mask, parentToDevice, path, any);
    return path;
}

bool MovieArt::fadesAsAWhole(std::uint16_t id) const {
    if (!hasShape(id)) return false;
    const ShapeEntry* e = d_->entryOf(id);
    return e && e->fadesAsAWhole;
}

void MovieArt::nextFrame() const { d_->nextFrame(); }

std::size_t MovieArt::convertedShapes() const {
    return static_cast<std::size_t>(std::count_if(d_->shapes.begin(), d_->shapes.end(),
                                                  [](const auto& kv) { return kv.second.parts.has_value(); }));
}

std::size_t MovieArt::heldBitmapBytes() const {
    std::vector<qint64> seen;
    std::size_t bytes = 0;
    auto add = [&](const QImage& img) {
        if (img.isNull() || std::find(seen.begin(), seen.end(), img.cacheKey()) != seen.end()) return;
        seen.push_back(img.cacheKey());
        bytes += static_cast<std::size_t>(img.sizeInBytes());
    };
    for (const auto& [id, b] : d_->bitmaps) add(b.image);
    for (const auto& [id, h] : d_->held)
        for (const FillPart* f : h.fills) add(f->bitmap);
    for (const TintedImage& t : d_->tintedCache) add(t.image);
    return bytes;
}

bool MovieArt::hasShape(std::uint16_t id) const { return d_->shapes.count(id) != 0; }

bool MovieArt::hasBitmap(std::uint16_t id) const { return d_->bitmaps.count(id) != 0; }

QImage MovieArt::bitmapImage(std::uint16_t id) const {
    if (!hasBitmap(id)) return QImage();
    return d_->decoded(id);
}

}  // namespace kestrimo::player::render
