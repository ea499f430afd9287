/*
 * Draws on a browser canvas by appending commands, all as doubles, to one list that flush() hands
 * to the page. Paths and bitmaps cross separately, when they are registered, and commands then
 * name them by number. Dropped bitmaps wait in a queue until a flush has run the commands that may
 * still use them. Layers are tracked on a stack; one with filters or a general colour transform is
 * flushed, read back, changed here and written again before it is closed. JPEG data is matched to
 * pixels the browser decoded beforehand.
 */
#include "web/canvas_target.h"

#include <emscripten.h>

#include <algorithm>
#include <variant>

#include "game/player/render/bitmaps.h"
#include "game/player/render/color.h"
#include "game/player/render/filters.h"
#include "game/player/swf/types.h"

// The page's side, page/canvas.js, reached through Module.kestrimoCanvas.
// clang-format off
EM_JS(void, kestrimo_add_path, (int id, int index, int fill, int rule, const std::uint8_t* verbs, int nverbs,
                                const double* points, int npoints), {
    Module.kestrimoCanvas.addPath(id, index, fill, rule, HEAPU8.subarray(verbs, verbs + nverbs),
                                  HEAPF64.subarray(points >> 3, (points >> 3) + 2 * npoints));
});
EM_JS(void, kestrimo_drop_shape, (int id), { Module.kestrimoCanvas.dropShape(id); });
EM_JS(void, kestrimo_add_bitmap, (int key, const std::uint8_t* rgba, int width, int height), {
    Module.kestrimoCanvas.addBitmap(key, HEAPU8.subarray(rgba, rgba + 4 * width * height), width, height);
});
EM_JS(void, kestrimo_drop_bitmap, (int key), { Module.kestrimoCanvas.dropBitmap(key); });
// HEAPF64 is indexed in doubles, so the byte address is divided by 8: address 4096 is index 512.
// The subarray is a view of the module's memory, not a copy, and the caller reuses that memory
// after the call.
EM_JS(void, kestrimo_run, (const double* cmds, int count), {
    Module.kestrimoCanvas.run(HEAPF64.subarray(cmds >> 3, (cmds >> 3) + count));
});
// The page writes into `rgba`, which must already hold 4 * width * height bytes.
EM_JS(void, kestrimo_read_layer, (std::uint8_t* rgba, int width, int height), {
    Module.kestrimoCanvas.readLayer(HEAPU8.subarray(rgba, rgba + 4 * width * height), width, height);
});
EM_JS(void, kestrimo_write_layer, (const std::uint8_t* rgba, int width, int height), {
    Module.kestrimoCanvas.writeLayer(HEAPU8.subarray(rgba, rgba + 4 * width * height), width, height);
});
// clang-format on

namespace kestrimo::web {

using namespace player::render;

namespace {

// Premultiplied 0xAARRGGBB words to the straight RGBA bytes of a canvas's
// image data, and back.
void toRgba(const Pixels& pixels, std::vector<std::uint8_t>& out) {
    out.resize(pixels.data.size() * 4);
    std::uint8_t* o = out.data();
    for (const std::uint32_t p : pixels.data) {
        // Opaque pixels have the same value in both forms, so the conversion is skipped for them.
        const std::uint32_t s = alphaOf(p) == 255 ? p : unpremultiply(p);
        *o++ = std::uint8_t(redOf(s));
        *o++ = std::uint8_t(greenOf(s));
        *o++ = std::uint8_t(blueOf(s));
        *o++ = std::uint8_t(alphaOf(s));
    }
}

// `in` must hold 4 * width * height bytes, rows without padding. `out` is resized to fit, so one
// Pixels can serve layers of different sizes.
void fromRgba(const std::uint8_t* in, int width, int height, Pixels& out) {
    out.width = width;
    out.height = height;
    out.data.resize(std::size_t(width) * std::size_t(height));
    for (std::uint32_t& p : out.data) {
        const std::uint32_t straight = pixelOf(in[0], in[1], in[2], in[3]);
        p = in[3] == 255 ? straight : premultiply(straight);
        in += 4;
    }
}

}  // namespace

// ---- the art ----

CanvasArt::~CanvasArt() {
    for (const auto& [id, n] : shapes_) kestrimo_drop_shape(id);
    // No later flush can be relied on to empty the queue, so bitmaps still waiting are dropped
    // now.
    applyDrops();
}

void CanvasArt::addShape(std::uint16_t id, std::span<const ShapePath> paths) {
    // An id defined again loses its earlier paths first; otherwise a new shape with fewer paths
    // could leave old ones behind at the higher indices.
    if (shapes_.count(id)) kestrimo_drop_shape(id);
    shapes_[id] = paths.size();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const Path& p = paths[i].path;
        // The two buffers are members so that their storage is reused from path to path; they are
        // cleared each time because the page is given their whole contents.
        verbs_.clear();
        for (const PathVerb v : p.verbs) verbs_.push_back(static_cast<std::uint8_t>(v));
        points_.clear();
        for (const Point& pt : p.points) {
            points_.push_back(pt.x);
            points_.push_back(pt.y);
        }
        // The position `i` is the index by which a draw names this path. The last argument counts
        // points, not doubles: 3 points are 6 entries in points_.
        kestrimo_add_path(id, int(i), paths[i].use == PathUse::Fill, p.rule == FillRule::EvenOdd, verbs_.data(),
                          int(verbs_.size()), points_.data(), int(p.points.size()));
    }
}

void CanvasArt::dropShape(std::uint16_t id) {
    // erase() returns 0 for an id that is not registered, and the page is then not called.
    if (shapes_.erase(id)) kestrimo_drop_shape(id);
}

BitmapKey CanvasArt::addBitmap(SharedPixels pixels) {
    if (!pixels || pixels->isNull()) return kNoBitmap;
    toRgba(*pixels, rgba_);
    // Kept layers take their keys from the same counter, so a bitmap and a kept layer never share
    // one.
    const BitmapKey key = newKey();
    kestrimo_add_bitmap(int(key), rgba_.data(), pixels->width, pixels->height);
    return key;
}

void CanvasArt::dropBitmap(BitmapKey key) {
    if (key != kNoBitmap) drops_.push_back(key);
}

void CanvasArt::applyDrops() {
    for (const BitmapKey key : drops_) kestrimo_drop_bitmap(int(key));
    drops_.clear();
}

// ---- the painter ----

void CanvasPainter::matrix(const Matrix& m) { cmds_.insert(cmds_.end(), {m.a, m.b, m.c, m.d, m.tx, m.ty}); }

void CanvasPainter::rgba(const Rgba& c) {
    cmds_.insert(cmds_.end(), {double(c.r), double(c.g), double(c.b), double(c.a)});
}

// Writes a tag and then the fields that belong to it: 0 solid colour, 1 to 3 gradients, 4 bitmap.
// The order and number of the fields must match what the page reads, since nothing in the list
// separates one command from the next.
bool CanvasPainter::paint(const Paint& p, const player::ColorXform& color) {
    if (const auto* c = std::get_if<Rgba>(&p)) {
        cmds_.push_back(0);
        rgba(transformColor(color, *c));
        return true;
    }
    if (const auto* g = std::get_if<Gradient>(&p)) {
        // Returns before anything is pushed; the caller removes the command it had begun.
        if (g->stops.empty()) return false;
        // A single stop is one colour everywhere, so it goes out as a solid paint.
        if (g->stops.size() == 1) {
            cmds_.push_back(0);
            rgba(transformColor(color, g->stops.front().color));
            return true;
        }
        cmds_.push_back(g->kind == Gradient::Kind::Linear ? 1 : g->kind == Gradient::Kind::Radial ? 2 : 3);
        cmds_.push_back(double(static_cast<std::uint8_t>(g->spread)));
        cmds_.push_back(g->focal);
        matrix(g->toShape);
        // The count comes before the stops because the record's length depends on it: each stop
        // takes 5 doubles, so two stops make a record of 20.
        cmds_.push_back(double(g->stops.size()));
        for (const GradientStop& s : g->stops) {
            cmds_.push_back(s.at);
            rgba(transformColor(color, s.color));
        }
        return true;
    }
    const auto& b = std::get<BitmapPaint>(p);
    // The art tints bitmaps itself: only an alpha multiplier comes here.
    cmds_.push_back(4);
    cmds_.insert(cmds_.end(), {double(b.bitmap)});
    matrix(b.toShape);
    cmds_.insert(cmds_.end(), {double(b.smooth), double(b.repeat), double(b.deviceRows), double(b.limit.has_value())});
    // Without a limit, zeros fill its four places and the flag before them is 0, which keeps the
    // record at one fixed length.
    const RectF limit = b.limit.value_or(RectF{});
    cmds_.insert(cmds_.end(), {limit.x, limit.y, limit.w, limit.h, std::clamp(color.aMult, 0.0, 1.0)});
    return true;
}

void CanvasPainter::fillPath(PathRef path, const Paint& p, const Matrix& toDevice, const player::ColorXform& color) {
    if (classify(color) == ColorXformKind::AlphaOnly && color.aMult <= 0) return;
    // The paint is written last and may turn out to draw nothing. Cutting the list back to `mark`
    // then removes the half-written command, which would otherwise shift everything after it.
    const std::size_t mark = cmds_.size();
    op(CanvasOp::Fill);
    // Shape and index share one number: shape 3, index 2 is 3 * 65536 + 2 = 196610. An index has
    // to stay below 65536 for the two to be told apart.
    cmds_.push_back(double(path.shape) * 65536 + path.index);
    matrix(toDevice);
    if (!paint(p, color)) cmds_.resize(mark);
}

void CanvasPainter::strokePath(PathRef path, const Paint& p, const Pen& pen, const Matrix& toDevice,
                               const player::ColorXform& color) {
    if (classify(color) == ColorXformKind::AlphaOnly && color.aMult <= 0) return;
    const std::size_t mark = cmds_.size();
    op(CanvasOp::Stroke);
    cmds_.push_back(double(path.shape) * 65536 + path.index);
    matrix(toDevice);
    // The width in the shape's twips, as the matrix maps them; a cosmetic
    // one is given in device pixels.
    const double scale = toDevice.scale();
    // Dividing by the scale cancels the matrix: a cosmetic width of 2 at scale 0.05 is written as
    // 40 and comes out as 2 device pixels. A scale of 0 gives width 0 instead of a division by
    // zero.
    cmds_.push_back(pen.cosmetic ? (scale > 0 ? pen.width / scale : 0) : pen.width);
    cmds_.insert(cmds_.end(), {double(static_cast<std::uint8_t>(pen.cap)), double(static_cast<std::uint8_t>(pen.join)),
                               pen.miterLimit});
    if (!paint(p, color)) cmds_.resize(mark);
}

void CanvasPainter::drawBitmap(BitmapKey bitmap, const Matrix& toDevice, double opacity, bool smooth) {
    if (bitmap == kNoBitmap || opacity <= 0) return;
    op(CanvasOp::Bitmap);
    cmds_.push_back(double(bitmap));
    matrix(toDevice);
    cmds_.insert(cmds_.end(), {std::min(opacity, 1.0), double(smooth)});
}

void CanvasPainter::fillRect(const RectF& area, Rgba color) {
    op(CanvasOp::FillRect);
    cmds_.insert(cmds_.end(), {area.x, area.y, area.w, area.h});
    rgba(color);
}

void CanvasPainter::clearRect(const IntRect& area) {
    op(CanvasOp::ClearRect);
    cmds_.insert(cmds_.end(), {double(area.x), double(area.y), double(area.w), double(area.h)});
}

void CanvasPainter::pushClip(const RectF& area) {
    op(CanvasOp::ClipRect);
    cmds_.insert(cmds_.end(), {area.x, area.y, area.w, area.h});
}

void CanvasPainter::pushMask(std::uint64_t key, std::span<const MaskPart> parts) {
    op(CanvasOp::ClipMask);
    // The key in two halves that a double holds exactly.
    cmds_.insert(cmds_.end(), {double(key >> 32), double(key & 0xffffffffu), double(parts.size())});
    for (const MaskPart& part : parts) {
        cmds_.push_back(double(part.shape));
        matrix(part.toDevice);
    }
}

void CanvasPainter::popClip() { op(CanvasOp::PopClip); }

void CanvasPainter::beginLayer(const IntRect& area) {
    // The page keeps the layer itself; its area is remembered here because finish() needs the size
    // to read the pixels back.
    layers_.push_back(area);
    op(CanvasOp::BeginLayer);
    cmds_.insert(cmds_.end(), {double(area.x), double(area.y), double(area.w), double(area.h)});
}

// Pops the layer's area, so it runs exactly once for each layer, from endLayer or keepLayer. Both
// call it before they write their own command: the flush in here must run while the layer is still
// open on the page.
double CanvasPainter::finish(const LayerEffects& effects) {
    const IntRect area = layers_.empty() ? IntRect{} : layers_.back();
    if (!layers_.empty()) layers_.pop_back();
    const ColorXformKind kind = classify(effects.color);
    // Reading pixels back is costly, so it is done only for filters or a general transform. A
    // transform that only scales alpha is left to the returned opacity.
    if (!area.isEmpty() && (!effects.filters.empty() || kind == ColorXformKind::General)) {
        // The layer's pixels here and back: what the page drew so far first.
        flush();
        rgba_.resize(std::size_t(area.w) * std::size_t(area.h) * 4);
        kestrimo_read_layer(rgba_.data(), area.w, area.h);
        fromRgba(rgba_.data(), area.w, area.h, pixels_);
        for (const FilterParams& f : effects.filters) applyFilter(pixels_.view(), f);
        // The colour transform comes after the filters, so it also changes what they added, such
        // as a shadow.
        if (kind == ColorXformKind::General) transformPixels(effects.color, pixels_.view());
        toRgba(pixels_, rgba_);
        kestrimo_write_layer(rgba_.data(), area.w, area.h);
        ++filtered_;
    }
    // A general transform is already in the pixels, so it returns 1 and its alpha is not applied
    // twice.
    return kind == ColorXformKind::AlphaOnly ? std::clamp(effects.color.aMult, 0.0, 1.0) : 1.0;
}

void CanvasPainter::endLayer(const LayerEffects& effects) {
    const double opacity = finish(effects);
    op(CanvasOp::EndLayer);
    cmds_.push_back(opacity);
}

KeptBitmap CanvasPainter::keepLayer(const LayerEffects& effects, bool /*trim*/) {
    // Copied before finish() pops it from the stack.
    const IntRect area = layers_.empty() ? IntRect{} : layers_.back();
    const double opacity = finish(effects);
    KeptBitmap kept;
    kept.bitmap = art_.newKey();
    // An empty layer is reported as 1 x 1, so the kept bitmap never has a zero size.
    kept.area = area.isEmpty() ? IntRect{area.x, area.y, 1, 1} : area;
    // The opacity is not part of the command; it goes back to the caller, who has to apply it when
    // drawing the bitmap.
    kept.opacity = opacity;
    kept.bytes = std::size_t(kept.area.w) * std::size_t(kept.area.h) * 4;
    op(CanvasOp::KeepLayer);
    cmds_.push_back(double(kept.bitmap));
    return kept;
}

// Run, clear, then drop: a bitmap dropped after its draw was written must still exist while that
// draw runs. The drops are applied even when there are no commands.
void CanvasPainter::flush() {
    if (!cmds_.empty()) kestrimo_run(cmds_.data(), int(cmds_.size()));
    cmds_.clear();
    art_.applyDrops();
}

// ---- images ----

namespace {

// The size a JPEG's frame header gives, or 0 x 0: markers walked from the
// start, each length checked.
std::pair<int, int> jpegSize(std::span<const std::uint8_t> d) {
    // Starts after the two bytes of the start-of-image marker, which are checked on the next line.
    std::size_t i = 2;
    if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8) return {0, 0};
    while (i + 4 <= d.size()) {
        if (d[i] != 0xFF) return {0, 0};
        const std::uint8_t marker = d[i + 1];
        if (marker == 0xFF) {  // fill byte
            // Moves on by one byte only, so the second 0xFF is taken as the possible start of the
            // marker.
            ++i;
            continue;
        }
        // Big-endian, and it counts its own two bytes but not the marker: 00 11 is 17, so the next
        // marker is at i + 2 + 17.
        const std::size_t length = std::size_t(d[i + 2]) << 8 | d[i + 3];
        if (length < 2 || i + 2 + length > d.size()) return {0, 0};
        // Markers C0 to CF start a frame, except C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding conditions).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7) return {0, 0};
            // After the length come one byte of precision, the height and the width, two bytes
            // each, which is why 7 is the least length. Width is returned first although height is
            // stored first; the bytes 01 2C are 300.
            return {int(d[i + 7]) << 8 | d[i + 8], int(d[i + 5]) << 8 | d[i + 6]};
        }
        i += 2 + length;
    }
    return {0, 0};
}

}  // namespace

// Keeps views into the movie's own data, not copies, so `movie` must outlive this object. Images
// are numbered in tag order, counting only the JPEG tags.
BrowserImages::BrowserImages(const swf::Movie& movie) {
    for (const swf::Tag& tag : movie.tags) {
        const auto* jpeg = std::get_if<swf::DefineBitsJpeg>(&tag);
        if (!jpeg) continue;
        std::span<const std::uint8_t> data(jpeg->imageData);
        // As the art hands it over (bitmaps.cpp): without the empty JPEG
        // some writers put in front.
        if (data.size() >= 4 && data[0] == 0xFF && data[1] == 0xD9 && data[2] == 0xFF && data[3] == 0xD8)
            data = data.subspan(4);
        images_.push_back(Image{data, {}});
    }
}

std::pair<int, int> BrowserImages::announcedSize(std::size_t i) const {
    const auto [w, h] = jpegSize(images_[i].bytes);
    // The sides are multiplied as 64-bit numbers, since the product of two 16-bit sizes can pass
    // the range of int.
    if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide || std::int64_t(w) * h > kMaxBitmapPixels)
        return {0, 0};
    return {w, h};
}

void BrowserImages::decoded(std::size_t i, const std::uint8_t* rgba, int width, int height) {
    // Without a usable size the image keeps its empty pixels, which decode() reports as not
    // decoded.
    if (i >= images_.size() || width <= 0 || height <= 0) return;
    fromRgba(rgba, width, height, images_[i].pixels);
}

ImageDecoder::Result BrowserImages::decode(std::span<const std::uint8_t> bytes, int maxSide, std::int64_t maxPixels) {
    for (const Image& image : images_) {
        // Images are found by address and length, not by content. The caller must therefore pass
        // the same view the constructor stored, with the same leading bytes cut off.
        if (image.bytes.data() != bytes.data() || image.bytes.size() != bytes.size()) continue;
        const auto [w, h] = jpegSize(image.bytes);
        if (w <= 0 || h <= 0 || w > maxSide || h > maxSide || std::int64_t(w) * h > maxPixels)
            return {{}, "image bitmap has an unreadable or unusable size"};
        if (image.pixels.isNull()) return {{}, "image bitmap does not decode in this browser"};
        // The art may have been laid out by the announced size, so pixels of any other size are
        // refused instead of being scaled.
        if (image.pixels.width != w || image.pixels.height != h)
            return {{}, "image bitmap decoded to another size than it announced"};
        return {image.pixels, {}};
    }
    return {{}, "image bitmap is not one of the movie's"};
}

}  // namespace kestrimo::web
