#include "game/player/render/art_cache.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "game/player/bounds.h"
#include "game/player/render/bitmaps.h"
#include "game/player/render/color.h"

namespace kestrimo::player::render {

namespace {

// Colour-transformed copies of bitmaps kept at once. Tints are few and
// short-lived (a fade lasts a handful of ticks), so a small set is enough.
constexpr std::size_t kTintedCacheSize = 16;
// How far (bitmap pixels) a clipped bitmap's edge pixels are extended.
constexpr int kMaxEdgeExtension = 256;

}  // namespace

ArtCache::ArtCache(std::shared_ptr<const swf::Movie> movie, ArtRegistry& registry, ImageDecoder& decoder)
    : movie_(std::move(movie)), registry_(registry), decoder_(decoder) {
    for (const swf::Tag& tag : movie_->tags) {
        if (auto* s = std::get_if<swf::DefineShape>(&tag)) {
            shapes_[s->id].def = s;
        } else if (auto* b = std::get_if<swf::DefineBitsLossless>(&tag)) {
            bitmaps_[b->id].def = b;
        } else if (auto* j = std::get_if<swf::DefineBitsJpeg>(&tag)) {
            bitmaps_[j->id].def = j;
        } else if (const auto* bg = std::get_if<swf::SetBackgroundColor>(&tag)) {
            if (!background_) background_ = Rgba{bg->color.r, bg->color.g, bg->color.b, 255};
        }
    }
}

// The registry goes with the cache (both belong to one drawing target), so
// nothing is handed back to it here.
ArtCache::~ArtCache() = default;

ArtCache::ShapeEntry* ArtCache::entryOf(std::uint16_t id) {
    auto it = shapes_.find(id);
    if (it == shapes_.end()) {
        warnOnce(Warning::NotAShape, id,
                 [&] { return "character " + std::to_string(id) + " is not a shape; drawn as nothing"; });
        return nullptr;
    }
    ShapeEntry& e = it->second;
    if (!e.known) {
        convert(id, e);
        e.known = true;
        e.bounds = e.geometry->bounds;
        const auto& groups = e.geometry->groups;
        e.fadesAsAWhole = groups.size() == 1 && groups.front().fills.size() == 1 && groups.front().lines.empty();
    }
    return &e;
}

namespace {

// The rectangle `path` is, when it is one contour of four edges that lie
// along the axes; null otherwise.
std::optional<RectF> axisRectangle(const Path& path) {
    if (path.verbs.empty() || path.verbs.front() != PathVerb::Move) return std::nullopt;
    for (std::size_t i = 1; i < path.verbs.size(); ++i)
        if (path.verbs[i] != PathVerb::Line && !(path.verbs[i] == PathVerb::Close && i + 1 == path.verbs.size()))
            return std::nullopt;
    std::vector<Point> corners(path.points.begin(), path.points.end());
    if (corners.size() == 5 && corners.back() == corners.front()) corners.pop_back();
    if (corners.size() != 4) return std::nullopt;
    for (std::size_t i = 0; i < 4; ++i) {
        const Point& a = corners[i];
        const Point& b = corners[(i + 1) % 4];
        const Point& c = corners[(i + 2) % 4];
        // Along an axis, and turning a right angle at each corner.
        const bool across = a.y == b.y && a.x != b.x && b.x == c.x && b.y != c.y;
        const bool down = a.x == b.x && a.y != b.y && b.y == c.y && b.x != c.x;
        if (!across && !down) return std::nullopt;
    }
    return path.bounds();
}

}  // namespace

void ArtCache::convert(std::uint16_t id, ShapeEntry& e) {
    ++made_.shapes;
    e.geometry = convertShape(*e.def);
    if (!e.known) {
        for (std::size_t g = 0; g < e.geometry->groups.size() && e.rectGroup < 0; ++g) {
            const auto& fills = e.geometry->groups[g].fills;
            for (std::size_t f = 0; f < fills.size(); ++f) {
                const auto rect = axisRectangle(e.geometry->paths[fills[f].path].path);
                if (!rect || rect->isEmpty()) continue;
                e.rectGroup = int(g), e.rectFill = int(f), e.rect = *rect;
                break;
            }
        }
    }
    registry_.addShape(id, e.geometry->paths);
    // The drawing target keeps its own form of the paths; the art needs
    // only their bounds, kept in the parts.
    e.geometry->paths = {};
    e.lastUse = frame_;
}

RectF ArtCache::shapeBounds(std::uint16_t id) {
    const ShapeEntry* e = entryOf(id);
    return e ? e->bounds : RectF{};
}

bool ArtCache::fadesAsAWhole(std::uint16_t id) {
    const ShapeEntry* e = entryOf(id);
    return e && e->fadesAsAWhole;
}

std::optional<RectF> ArtCache::opaqueArea(std::uint16_t id) {
    ShapeEntry* e = entryOf(id);
    if (!e || e->opaque == ShapeEntry::Opaque::No) return std::nullopt;
    if (e->opaque == ShapeEntry::Opaque::Yes) return e->rect;
    if (e->rectGroup < 0) {
        e->opaque = ShapeEntry::Opaque::No;
        return std::nullopt;
    }
    if (!e->geometry) return std::nullopt;  // told when drawn from its paths again
    const FillPart& f = e->geometry->groups[std::size_t(e->rectGroup)].fills[std::size_t(e->rectFill)];
    bool opaque = false;
    if (const auto* c = std::get_if<Rgba>(&f.paint); c && !f.isBitmap) {
        opaque = c->a == 255;
    } else if (const auto* b = std::get_if<BitmapPaint>(&f.paint); b && f.isBitmap) {
        if (!f.imageReady) return std::nullopt;
        // A cut fill leaves part of its rectangle unpainted.
        opaque =
            f.image && !f.image->isNull() && !b->limit && b->toShape.determinant() != 0 &&
            std::all_of(f.image->data.begin(), f.image->data.end(), [](std::uint32_t p) { return p >> 24 == 0xff; });
    }
    e->opaque = opaque ? ShapeEntry::Opaque::Yes : ShapeEntry::Opaque::No;
    return opaque ? std::optional(e->rect) : std::nullopt;
}

ShapeGeometry* ArtCache::shape(std::uint16_t id) {
    ShapeEntry* e = entryOf(id);
    if (!e) return nullptr;
    if (!e->geometry) convert(id, *e);
    e->lastUse = frame_;
    return &*e->geometry;
}

void ArtCache::ready(std::uint16_t id) {
    ShapeGeometry* geometry = shape(id);
    if (!geometry) return;
    for (StyleGroup& g : geometry->groups) {
        for (FillPart& f : g.fills)
            if (f.isBitmap) fillBitmap(f);
        for (LinePart& l : g.lines)
            if (l.isBitmap) lineBitmap(l);
    }
}

void ArtCache::keep(std::uint16_t id) {
    auto it = shapes_.find(id);
    if (it == shapes_.end() || !it->second.geometry) return;
    it->second.lastUse = frame_;
    auto keepBitmap = [&](std::uint16_t bitmapId) {
        if (auto h = held_.find(bitmapId); h != held_.end()) h->second.lastUse = frame_;
    };
    for (const StyleGroup& g : it->second.geometry->groups) {
        for (const FillPart& f : g.fills)
            if (f.isBitmap && f.imageReady) keepBitmap(f.bitmapId);
        for (const LinePart& l : g.lines)
            if (l.isBitmap && l.imageReady) keepBitmap(l.bitmapId);
    }
}

ArtCache::Held& ArtCache::use(std::uint16_t id) {
    Held& h = held_[id];
    h.lastUse = frame_;
    return h;
}

ArtCache::BitmapEntry* ArtCache::decoded(std::uint16_t id) {
    auto it = bitmaps_.find(id);
    if (it == bitmaps_.end()) {
        warnOnce(Warning::BadBitmap, id,
                 [&] { return "bitmap " + std::to_string(id) + " is not in the movie; its fill is empty"; });
        return nullptr;
    }
    BitmapEntry& e = it->second;
    if (!e.decoded) {
        ++made_.bitmaps;
        e.decoded = true;
        DecodedBitmap d;
        try {
            d = std::visit(
                [&](const auto* def) {
                    if constexpr (std::is_same_v<decltype(def), const swf::DefineBitsJpeg*>)
                        return decodeBitmap(*def, decoder_);
                    else
                        return decodeBitmap(*def);
                },
                e.def);
        } catch (const std::bad_alloc&) {
            d = DecodedBitmap{Pixels(), "out of memory for its pixels"};
        }
        const std::int64_t pixels = std::int64_t(d.pixels.width) * d.pixels.height;
        if (!d.pixels.isNull() && decodedPixels_ + pixels > std::int64_t(bounds::kMaxAllBitmapPixels)) {
            d.pixels = Pixels();
            d.error = "the movie's bitmaps together pass " + std::to_string(bounds::kMaxAllBitmapPixels) + " pixels";
        }
        if (d.pixels.isNull()) {
            warnOnce(Warning::BadBitmap, id,
                     [&] { return "bitmap " + std::to_string(id) + " draws as nothing: " + d.error; });
        } else {
            decodedPixels_ += pixels;
            e.pixels = std::make_shared<const Pixels>(std::move(d.pixels));
            e.key = addPixels(e.pixels);
        }
    }
    if (!e.pixels) return nullptr;
    use(id);
    return &e;
}

SharedPixels ArtCache::bitmap(std::uint16_t id) {
    if (!hasBitmap(id)) return nullptr;
    const BitmapEntry* e = decoded(id);
    return e ? e->pixels : nullptr;
}

// Lets a decoded bitmap go; the next use decodes it again. A bitmap that
// failed stays failed, warned about once.
void ArtCache::release(std::uint16_t id) {
    auto it = bitmaps_.find(id);
    if (it == bitmaps_.end() || !it->second.pixels) return;
    BitmapEntry& e = it->second;
    decodedPixels_ -= std::int64_t(e.pixels->width) * e.pixels->height;
    forgetTinted(e.key);
    dropPixels(e.key);
    e.pixels.reset();
    e.key = kNoBitmap;
    e.decoded = false;
}

// Works out, once, what a bitmap fill repeats and where. A clipped fill
// shows the bitmap's edge pixels wherever the shape reaches past it, so its
// image is the bitmap grown by as much as the shape needs (up to a bound;
// beyond that the shape is cut).
const BitmapPaint* ArtCache::fillBitmap(FillPart& part) {
    auto& paint = std::get<BitmapPaint>(part.paint);
    if (part.imageReady) {
        if (paint.bitmap == kNoBitmap) return nullptr;
        use(part.bitmapId);
        return &paint;
    }
    part.imageReady = true;
    const BitmapEntry* e = decoded(part.bitmapId);
    if (!e) return nullptr;
    use(part.bitmapId).fills.push_back(&part);
    if (deviceRows_.count(part.bitmapId)) {
        // Repeated down the shape, row for device row: no edge to grow.
        paint.deviceRows = true;
        paint.repeat = true;
    }
    if (paint.repeat) {
        part.image = e->pixels;
        paint.bitmap = e->key;
        return &paint;
    }
    const auto shapeToBitmap = paint.toShape.inverted();
    if (!shapeToBitmap) return nullptr;
    const RectF reach = shapeToBitmap->mapRect(part.pathBounds);
    bool cut = false;
    // At least one pixel all round, so that smoothing at the bitmap's border
    // samples its edge rather than wrapping to the far side.
    auto grow = [&](double beyond) {
        if (beyond <= 0) return 1;
        const double want = std::ceil(beyond) + 1;
        if (want > kMaxEdgeExtension) cut = true;
        return static_cast<int>(std::min<double>(want, kMaxEdgeExtension));
    };
    const Pixels& img = *e->pixels;
    const int left = grow(-reach.left()), top = grow(-reach.top());
    const int right = grow(reach.right() - img.width), bottom = grow(reach.bottom() - img.height);
    ++made_.copies;
    try {
        part.image = std::make_shared<const Pixels>(extendEdges(img, left, top, right, bottom));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    part.ownImage = true;
    paint.bitmap = addPixels(part.image);
    paint.toShape = Matrix::translation(-left, -top) * paint.toShape;
    if (cut) paint.limit = RectF{0, 0, double(part.image->width), double(part.image->height)};
    // The grown copy is what this fill draws from now on; the bitmap as
    // decoded goes, unless another part draws from it (and is decoded again
    // should another fill or a line need it), so that it is not held twice.
    const Held& h = held_[part.bitmapId];
    const bool sharedDecoded =
        !h.lines.empty() || std::any_of(h.fills.begin(), h.fills.end(), [](const FillPart* f) { return !f->ownImage; });
    if (!sharedDecoded) release(part.bitmapId);
    return &paint;
}

const BitmapPaint* ArtCache::lineBitmap(LinePart& line) {
    auto& paint = std::get<BitmapPaint>(line.paint);
    if (!line.imageReady) {
        line.imageReady = true;
        const BitmapEntry* e = decoded(line.bitmapId);
        if (!e) return nullptr;
        use(line.bitmapId).lines.push_back(&line);
        paint.bitmap = e->key;
        // A line repeats the bitmap, clipped fill or not.
        paint.repeat = true;
    }
    if (paint.bitmap == kNoBitmap) return nullptr;
    use(line.bitmapId);
    return &paint;
}

BitmapKey ArtCache::tinted(const BitmapPaint& paint, const ColorXform& color) {
    for (Tint& t : tints_) {
        if (t.base == paint.bitmap && t.color == color) {
            t.lastUse = frame_;
            return t.key;
        }
    }
    const auto base = pixels_.find(paint.bitmap);
    if (base == pixels_.end()) return kNoBitmap;
    ++made_.copies;
    Tint fresh{paint.bitmap, color, nullptr, kNoBitmap, frame_};
    try {
        fresh.pixels = std::make_shared<const Pixels>(transformedCopy(color, *base->second));
    } catch (const std::bad_alloc&) {
        return kNoBitmap;
    }
    fresh.key = addPixels(fresh.pixels);
    if (tints_.size() < kTintedCacheSize) {
        tints_.push_back(std::move(fresh));
        return tints_.back().key;
    }
    auto oldest = std::min_element(tints_.begin(), tints_.end(),
                                   [](const Tint& a, const Tint& b) { return a.lastUse < b.lastUse; });
    dropPixels(oldest->key);
    *oldest = std::move(fresh);
    return oldest->key;
}

BitmapKey ArtCache::addPixels(SharedPixels pixels) {
    const BitmapKey key = registry_.addBitmap(pixels);
    if (key != kNoBitmap) pixels_[key] = std::move(pixels);
    return key;
}

void ArtCache::dropPixels(BitmapKey key) {
    if (key == kNoBitmap) return;
    registry_.dropBitmap(key);
    pixels_.erase(key);
}

void ArtCache::forgetTinted(BitmapKey base) {
    std::erase_if(tints_, [&](const Tint& t) {
        if (t.base != base) return false;
        dropPixels(t.key);
        return true;
    });
}

void ArtCache::dropPartImage(FillPart& part) {
    auto& paint = std::get<BitmapPaint>(part.paint);
    if (part.ownImage) {
        forgetTinted(paint.bitmap);
        dropPixels(paint.bitmap);
    }
    part.image.reset();
    part.ownImage = false;
    part.imageReady = false;
    paint.bitmap = kNoBitmap;
}

// Lets a shape's geometry go, and with it its grown bitmap copies and the
// bitmaps' hold on its parts.
void ArtCache::letGo(std::uint16_t id, ShapeEntry& e) {
    auto heldOf = [&](std::uint16_t bitmapId) {
        auto h = held_.find(bitmapId);
        return h == held_.end() ? nullptr : &h->second;
    };
    for (StyleGroup& g : e.geometry->groups) {
        for (FillPart& f : g.fills) {
            if (!f.isBitmap) continue;
            if (Held* h = heldOf(f.bitmapId)) std::erase(h->fills, &f);
            dropPartImage(f);
        }
        for (LinePart& l : g.lines)
            if (l.isBitmap)
                if (Held* h = heldOf(l.bitmapId)) std::erase(h->lines, &l);
    }
    registry_.dropShape(id);
    e.geometry.reset();
}

// Lets go every copy of bitmap `id` (the decoded bitmap, the parts' grown
// copies, its tinted copies); the next draw that needs it decodes it again.
void ArtCache::letGo(std::uint16_t id, Held& h) {
    for (FillPart* f : h.fills) dropPartImage(*f);
    for (LinePart* l : h.lines) {
        l->imageReady = false;
        std::get<BitmapPaint>(l->paint).bitmap = kNoBitmap;
    }
    release(id);
}

void ArtCache::nextFrame() {
    ++frame_;
    for (auto& [id, e] : shapes_)
        if (e.geometry && frame_ - e.lastUse > kShapeStaleFrames) letGo(id, e);
    for (auto it = held_.begin(); it != held_.end();) {
        if (frame_ - it->second.lastUse > kStaleFrames) {
            letGo(it->first, it->second);
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t ArtCache::convertedShapes() const {
    return static_cast<std::size_t>(
        std::count_if(shapes_.begin(), shapes_.end(), [](const auto& kv) { return kv.second.geometry.has_value(); }));
}

std::size_t ArtCache::heldBitmapBytes() const {
    std::vector<const Pixels*> seen;
    std::size_t bytes = 0;
    auto add = [&](const SharedPixels& p) {
        if (!p || std::find(seen.begin(), seen.end(), p.get()) != seen.end()) return;
        seen.push_back(p.get());
        bytes += p->bytes();
    };
    for (const auto& [id, b] : bitmaps_) add(b.pixels);
    for (const auto& [id, h] : held_)
        for (const FillPart* f : h.fills) add(f->image);
    for (const Tint& t : tints_) add(t.pixels);
    return bytes;
}

}  // namespace kestrimo::player::render
