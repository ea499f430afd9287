#include "game/player/render/qt_painter.h"

#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

#include "game/player/render/color.h"
#include "game/player/render/filters.h"

namespace kestrimo::player::render {

namespace {

// Layers up to this size are drawn on a scratch image kept from layer to
// layer (and grown to hold them); larger ones, made rarely, on their own.
constexpr std::size_t kScratchBytes = 1u << 20;

QColor toQColor(const Rgba& c) { return QColor(c.r, c.g, c.b, c.a); }

QRectF toQRectF(const RectF& r) { return QRectF(r.x, r.y, r.w, r.h); }

QPainterPath toQPath(const Path& path) {
    QPainterPath out;
    out.setFillRule(path.rule == FillRule::NonZero ? Qt::WindingFill : Qt::OddEvenFill);
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return QPointF(path.points[k].x, path.points[k].y); };
    for (PathVerb v : path.verbs) {
        switch (v) {
        case PathVerb::Move: out.moveTo(at(i++)); break;
        case PathVerb::Line: out.lineTo(at(i++)); break;
        case PathVerb::Quad:
            out.quadTo(at(i), at(i + 1));
            i += 2;
            break;
        case PathVerb::Close: out.closeSubpath(); break;
        }
    }
    return out;
}

QGradient::Spread toQSpread(Spread s) {
    switch (s) {
    case Spread::Reflect: return QGradient::ReflectSpread;
    case Spread::Repeat: return QGradient::RepeatSpread;
    case Spread::Pad: break;
    }
    return QGradient::PadSpread;
}

// Qt interpolates gradients in the colours as given; a linear-RGB one is
// drawn so too.
QBrush gradientBrush(const Gradient& g, const ColorXform& color) {
    if (g.stops.empty()) return Qt::NoBrush;
    if (g.stops.size() == 1) return QBrush(toQColor(transformColor(color, g.stops.front().color)));
    QGradientStops stops;
    stops.reserve(static_cast<qsizetype>(g.stops.size()));
    for (const GradientStop& s : g.stops) stops.append({s.at, toQColor(transformColor(color, s.color))});
    QGradient q;
    if (g.kind == Gradient::Kind::Linear)
        q = QLinearGradient(-kGradientHalfSize, 0, kGradientHalfSize, 0);
    else
        q = QRadialGradient(QPointF(0, 0), kGradientHalfSize, QPointF(g.focal * kGradientHalfSize, 0));
    q.setStops(stops);
    q.setSpread(toQSpread(g.spread));
    QBrush brush(q);
    brush.setTransform(toQTransform(g.toShape));
    return brush;
}

QBrush brushOf(const Paint& paint, const ColorXform& color, const QtArtStore& store) {
    if (const auto* c = std::get_if<Rgba>(&paint)) return QBrush(toQColor(transformColor(color, *c)));
    if (const auto* g = std::get_if<Gradient>(&paint)) return gradientBrush(*g, color);
    const auto& b = std::get<BitmapPaint>(paint);
    const QImage* image = store.image(b.bitmap);
    if (!image) return Qt::NoBrush;
    QBrush brush;
    if (classify(color) == ColorXformKind::General) {
        // Not sent by the art (it tints bitmaps itself); drawn right anyway.
        Pixels copy(image->width(), image->height());
        for (int y = 0; y < copy.height; ++y)
            std::copy_n(reinterpret_cast<const std::uint32_t*>(image->constScanLine(y)), copy.width, copy.row(y));
        transformPixels(color, copy.view());
        brush = QBrush(QImage(reinterpret_cast<const uchar*>(copy.data.data()), copy.width, copy.height, copy.width * 4,
                              QImage::Format_ARGB32_Premultiplied)
                           .copy());
    } else {
        brush = QBrush(*image);
    }
    brush.setTransform(toQTransform(b.toShape));
    return brush;
}

Qt::PenCapStyle toQCap(Cap c) {
    switch (c) {
    case Cap::Flat: return Qt::FlatCap;
    case Cap::Square: return Qt::SquareCap;
    case Cap::Round: break;
    }
    return Qt::RoundCap;
}

Qt::PenJoinStyle toQJoin(Join j) {
    switch (j) {
    case Join::Bevel: return Qt::BevelJoin;
    case Join::Miter: return Qt::MiterJoin;
    case Join::Round: break;
    }
    return Qt::RoundJoin;
}

// A bitmap brush's transform (bitmap pixels to the painter's coordinates)
// changed so that, through the painter's transform `toDevice`, each of the
// bitmap's rows covers one device row, from a whole row on; its columns as
// before. A bitmap that does not lie straight on the device keeps its own.
QTransform onDeviceRows(const QTransform& brush, const QTransform& toDevice) {
    const QTransform d = brush * toDevice;
    if (d.m12() != 0 || d.m21() != 0 || d.m22() == 0 || !toDevice.isInvertible() || toDevice.isRotating()) return brush;
    const QTransform rows(d.m11(), 0, 0, d.m22() > 0 ? 1 : -1, d.dx(), std::round(d.dy()));
    return rows * toDevice.inverted();
}

// The brush a part draws with under an identity or alpha-only colour
// transform: kept for solid and gradient paints (a gradient's brush costs
// most to make); a bitmap's is cheap and made each time.
const QBrush& plainBrush(QtArtStore::PathEntry& e, const Paint& paint, const QtArtStore& store, QBrush& scratch) {
    if (std::holds_alternative<BitmapPaint>(paint)) {
        scratch = brushOf(paint, ColorXform{}, store);
        return scratch;
    }
    if (!e.plainPaint || !(*e.plainPaint == paint)) {
        e.plainBrush = brushOf(paint, ColorXform{}, store);
        e.plainPaint = paint;
    }
    return e.plainBrush;
}

// The area a line covers, as a path to fill: stroked once and kept. A line
// whose width is set in device pixels (cosmetic) covers a twips width that
// depends on the scale, so it is stroked again when the scale changes; any
// other line's outline holds at every scale.
const QPainterPath& outlineOf(QtArtStore::PathEntry& e, const Pen& pen, double twipsToDevice) {
    const double key = pen.cosmetic ? twipsToDevice : 0;
    if (e.outlinePen && *e.outlinePen == pen && e.outlineScale == key) return e.outline;
    QPainterPathStroker stroker;
    stroker.setWidth(pen.cosmetic ? pen.width / twipsToDevice : pen.width);
    stroker.setCapStyle(toQCap(pen.cap));
    stroker.setJoinStyle(toQJoin(pen.join));
    stroker.setMiterLimit(pen.miterLimit);
    e.outline = stroker.createStroke(e.path);
    e.outline.setFillRule(Qt::WindingFill);
    e.outlinePen = pen;
    e.outlineScale = key;
    return e.outline;
}

// A bitmap fill's area: the path, or, when the fill is cut, the part of it
// within the bitmap's grown copy.
const QPainterPath& fillArea(QtArtStore::PathEntry& e, const BitmapPaint& b) {
    if (!b.limit) return e.path;
    if (!e.limitedFor || !(*e.limitedFor == b)) {
        QPainterPath area;
        area.addRect(toQRectF(*b.limit));
        e.limited = e.path.intersected(toQTransform(b.toShape).map(area));
        e.limitedFor = b;
    }
    return e.limited;
}

}  // namespace

void resetPainterState(QPainter& p, QPainter::RenderHints hints) {
    p.resetTransform();
    p.setOpacity(1);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHints(~hints, false);
    p.setRenderHints(hints, true);
    p.setClipping(false);
}

QTransform toQTransform(const Matrix& m) { return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty); }

Matrix toMatrix(const QTransform& t) { return Matrix{t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}; }

// ---- the store ----

void QtArtStore::addShape(std::uint16_t id, std::span<const ShapePath> paths) {
    ShapeEntry& e = shapes_[id];
    e = ShapeEntry{};
    e.paths.reserve(paths.size());
    for (const ShapePath& p : paths) {
        PathEntry entry;
        entry.path = toQPath(p.path);
        entry.use = p.use;
        e.paths.push_back(std::move(entry));
    }
}

void QtArtStore::dropShape(std::uint16_t id) { shapes_.erase(id); }

BitmapKey QtArtStore::addBitmap(SharedPixels pixels) {
    if (!pixels || pixels->isNull()) return kNoBitmap;
    // An image over the shared pixels; it holds them for as long as any copy
    // of it (a brush's) lives.
    auto* hold = new SharedPixels(pixels);
    QImage image(
        reinterpret_cast<const uchar*>(pixels->data.data()), pixels->width, pixels->height,
        static_cast<qsizetype>(pixels->width) * 4, QImage::Format_ARGB32_Premultiplied,
        [](void* held) { delete static_cast<SharedPixels*>(held); }, hold);
    if (image.isNull()) {
        delete hold;
        return kNoBitmap;
    }
    return addImage(std::move(image));
}

BitmapKey QtArtStore::addImage(QImage image) {
    if (image.isNull()) return kNoBitmap;
    images_[++next_] = std::move(image);
    return next_;
}

void QtArtStore::dropBitmap(BitmapKey key) {
    images_.erase(key);
    rowRuns_.erase(key);
}

namespace {

// Bitmaps smaller than this are copied: their fills would save little.
constexpr std::int64_t kRowRunsLeast = 256 * 256;
// Runs are filled a colour at a time; with more colours (a gradient) the
// fills would cost more than the copy.
constexpr std::size_t kRowRunColours = 4;

// Whether a fill of `color` (premultiplied) puts that colour down exactly:
// Qt fills with a colour given straight, premultiplied again.
bool fillsExactly(QRgb color) {
    return QColor::fromRgba(qUnpremultiply(color)).rgba64().premultiplied().toArgb32() == color;
}

std::optional<std::vector<QtArtStore::RowRun>> findRowRuns(const QImage& image) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied) return std::nullopt;
    std::vector<QtArtStore::RowRun> runs;
    std::vector<QRgb> colours;
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x0 = 0;
        while (x0 < w && row[x0] == 0) ++x0;
        if (x0 == w) continue;
        int x1 = x0 + 1;
        while (x1 < w && row[x1] == row[x0]) ++x1;
        for (int x = x1; x < w; ++x)
            if (row[x] != 0) return std::nullopt;
        const QRgb c = row[x0];
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) {
            if (colours.size() == kRowRunColours || !fillsExactly(c)) return std::nullopt;
            colours.push_back(c);
        }
        QtArtStore::RowRun* last = runs.empty() ? nullptr : &runs.back();
        if (last && last->color == c && last->area.bottom() == y - 1 && last->area.left() == x0 &&
            last->area.right() == x1 - 1)
            last->area.setBottom(y);
        else
            runs.push_back({QRect(x0, y, x1 - x0, 1), c});
    }
    // Filled a colour at a time.
    std::stable_sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.color < b.color; });
    return runs;
}

}  // namespace

const std::vector<QtArtStore::RowRun>* QtArtStore::rowRuns(BitmapKey key) {
    auto it = rowRuns_.find(key);
    if (it == rowRuns_.end()) {
        const QImage* img = image(key);
        if (!img || std::int64_t(img->width()) * img->height() < kRowRunsLeast) return nullptr;
        it = rowRuns_.emplace(key, findRowRuns(*img)).first;
    }
    return it->second ? &*it->second : nullptr;
}

const QImage* QtArtStore::image(BitmapKey key) const {
    auto it = images_.find(key);
    return it == images_.end() ? nullptr : &it->second;
}

QtArtStore::PathEntry* QtArtStore::path(PathRef ref) {
    auto it = shapes_.find(ref.shape);
    if (it == shapes_.end() || ref.index >= it->second.paths.size()) return nullptr;
    return &it->second.paths[ref.index];
}

const QPainterPath* QtArtStore::shapeMask(std::uint16_t id) {
    auto it = shapes_.find(id);
    if (it == shapes_.end()) return nullptr;
    ShapeEntry& e = it->second;
    if (!e.mask) {
        QPainterPath all;
        bool first = true;
        for (const PathEntry& p : e.paths) {
            if (p.use != PathUse::Fill) continue;
            all = first ? p.path : all.united(p.path);
            first = false;
        }
        e.mask = std::move(all);
    }
    return &*e.mask;
}

// ---- the painter ----

QtPainter::QtPainter(QPainter& painter, QtArtStore& store, Start start) : store_(store) {
    Surface s;
    s.painter = &painter;
    s.start = start;
    if (start == Start::Caller) {
        // The caller's state twice: once to put back at the end, once to go
        // back to whenever the clips change.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.save();
    }
    surfaces_.push_back(std::move(s));
}

QtPainter::~QtPainter() {
    while (surfaces_.size() > 1) endLayer(LayerEffects{});
    if (surfaces_.front().start == Start::Caller) {
        surfaces_.front().painter->restore();
        surfaces_.front().painter->restore();
    }
}

QTransform QtPainter::toSurface(const Matrix& m) const {
    const Surface& s = surfaces_.back();
    if (surfaces_.size() == 1) return toQTransform(m);
    return toQTransform(m * Matrix::translation(-s.area.x, -s.area.y));
}

void QtPainter::applyClips(Surface& s) {
    if (!s.clipDirty) return;
    s.clipDirty = false;
    QPainter& p = *s.painter;
    if (s.start == Start::Caller) {
        p.restore();
        p.save();
        if (s.clips.empty()) return;
        p.setTransform(QTransform());
        for (const Clip& c : s.clips) {
            if (c.isRect)
                p.setClipRect(toQRectF(c.rect), Qt::IntersectClip);
            else
                p.setClipPath(masks_[c.key].path, Qt::IntersectClip);
        }
        return;
    }
    if (s.clips.empty()) {
        p.setClipping(false);
        return;
    }
    // Clips are in device pixels; a layer's painter is offset by its place.
    p.setTransform(surfaces_.size() == 1 ? QTransform() : QTransform::fromTranslate(-s.area.x, -s.area.y));
    for (std::size_t i = 0; i < s.clips.size(); ++i) {
        const Clip& c = s.clips[i];
        const Qt::ClipOperation op = i == 0 ? Qt::ReplaceClip : Qt::IntersectClip;
        if (i == 0 && c.isRect) {
            // Qt makes a new clip each time one is set; the one already
            // there is switched back on when it is the same (the title's sky
            // redraws the whole stage every frame).
            if (s.appliedRect && *s.appliedRect == c.rect) {
                p.setClipping(true);
            } else {
                p.setClipRect(toQRectF(c.rect));
                s.appliedRect = c.rect;
            }
            continue;
        }
        if (c.isRect)
            p.setClipRect(toQRectF(c.rect), op);
        else
            p.setClipPath(masks_[c.key].path, op);
        s.appliedRect.reset();
    }
}

QPainter* QtPainter::ready() {
    Surface& s = top();
    if (!s.painter) return nullptr;
    applyClips(s);
    return s.painter;
}

void QtPainter::fillPath(PathRef ref, const Paint& paint, const Matrix& toDevice, const ColorXform& color) {
    QtArtStore::PathEntry* e = store_.path(ref);
    if (!e) return;
    const ColorXformKind kind = classify(color);
    if (kind == ColorXformKind::AlphaOnly && color.aMult <= 0) return;
    QBrush made;
    const QBrush& brush =
        kind == ColorXformKind::General ? (made = brushOf(paint, color, store_)) : plainBrush(*e, paint, store_, made);
    if (brush.style() == Qt::NoBrush) return;
    QPainter* p = ready();
    if (!p) return;
    p->setTransform(toSurface(toDevice));
    const QPainterPath* area = &e->path;
    const QBrush* fill = &brush;
    QBrush rows;
    if (const auto* b = std::get_if<BitmapPaint>(&paint)) {
        p->setRenderHint(QPainter::SmoothPixmapTransform, b->smooth);
        area = &fillArea(*e, *b);
        if (b->deviceRows) {
            rows = brush;
            rows.setTransform(onDeviceRows(brush.transform(), p->transform()));
            fill = &rows;
        }
    }
    if (kind == ColorXformKind::AlphaOnly) {
        const double before = p->opacity();
        p->setOpacity(before * color.aMult);
        p->fillPath(*area, *fill);
        p->setOpacity(before);
    } else {
        p->fillPath(*area, *fill);
    }
}

void QtPainter::strokePath(PathRef ref, const Paint& paint, const Pen& pen, const Matrix& toDevice,
                           const ColorXform& color) {
    QtArtStore::PathEntry* e = store_.path(ref);
    if (!e) return;
    const ColorXformKind kind = classify(color);
    if (kind == ColorXformKind::AlphaOnly && color.aMult <= 0) return;
    QBrush made;
    const QBrush& brush =
        kind == ColorXformKind::General ? (made = brushOf(paint, color, store_)) : plainBrush(*e, paint, store_, made);
    if (brush.style() == Qt::NoBrush) return;
    QPainter* p = ready();
    if (!p) return;
    const QPainterPath& outline = outlineOf(*e, pen, toDevice.scale());
    p->setTransform(toSurface(toDevice));
    if (kind == ColorXformKind::AlphaOnly) {
        const double before = p->opacity();
        p->setOpacity(before * color.aMult);
        p->fillPath(outline, brush);
        p->setOpacity(before);
    } else {
        p->fillPath(outline, brush);
    }
}

void QtPainter::fillRuns(QPainter& p, const std::vector<QtArtStore::RowRun>& runs, QPoint at) {
    // Whole pixels, so no smoothing: each run's pixels are covered wholly.
    const QPainter::RenderHints hints = p.renderHints();
    const QPen pen = p.pen();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    runRects_.clear();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runRects_.push_back(runs[i].area.translated(at));
        if (i + 1 < runs.size() && runs[i + 1].color == runs[i].color) continue;
        p.setBrush(QColor::fromRgba(qUnpremultiply(runs[i].color)));
        p.drawRects(runRects_.data(), int(runRects_.size()));
        runRects_.clear();
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(pen);
    p.setRenderHints(hints);
}

void QtPainter::drawBitmap(BitmapKey key, const Matrix& toDevice, double opacity, bool smooth) {
    const QImage* image = store_.image(key);
    if (!image || opacity <= 0) return;
    QPainter* p = ready();
    if (!p) return;
    const double before = p->opacity();
    if (opacity != 1) p->setOpacity(before * opacity);
    if (toDevice.a == 1 && toDevice.b == 0 && toDevice.c == 0 && toDevice.d == 1) {
        // A copy to a place: no transform to go through.
        const IntRect& area = top().area;
        p->setTransform(QTransform());
        const bool layer = surfaces_.size() > 1;
        const QPointF at(toDevice.tx - (layer ? area.x : 0), toDevice.ty - (layer ? area.y : 0));
        const bool whole = at.x() == std::floor(at.x()) && at.y() == std::floor(at.y());
        const std::vector<QtArtStore::RowRun>* runs =
            opacity == 1 && before == 1 && whole ? store_.rowRuns(key) : nullptr;
        if (runs)
            fillRuns(*p, *runs, at.toPoint());
        else
            p->drawImage(at, *image);
    } else {
        p->setTransform(toSurface(toDevice));
        p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        p->drawImage(QPointF(0, 0), *image);
    }
    if (opacity != 1) p->setOpacity(before);
}

void QtPainter::fillRect(const RectF& area, Rgba color) {
    QPainter* p = ready();
    if (!p) return;
    p->setTransform(toSurface(Matrix{}));
    p->fillRect(toQRectF(area), toQColor(color));
}

void QtPainter::clearRect(const IntRect& area) {
    Surface& s = top();
    if (!s.painter || area.isEmpty()) return;
    QPainter& p = *s.painter;
    if (s.start == Start::Caller) p.save();
    p.setClipping(false);
    p.setTransform(toSurface(Matrix{}));
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(area.x, area.y, area.w, area.h), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (s.start == Start::Caller) p.restore();
    // The clips are switched back on (or set again) by the next draw.
    s.clipDirty = true;
}

void QtPainter::pushClip(const RectF& area) {
    Surface& s = top();
    s.clips.push_back(Clip{true, area, 0});
    s.clipDirty = true;
}

const QPainterPath& QtPainter::mask(std::uint64_t key, std::span<const MaskPart> parts) {
    auto [it, fresh] = masks_.try_emplace(key);
    it->second.lastUse = frame_;
    if (!fresh) return it->second.path;
    // Everything the fills of the parts cover, in device pixels.
    QPainterPath out;
    bool any = false;
    for (const MaskPart& part : parts) {
        const QPainterPath* shape = store_.shapeMask(part.shape);
        if (!shape) continue;
        QPainterPath mapped = toQTransform(part.toDevice).map(*shape);
        out = any ? out.united(mapped) : std::move(mapped);
        any = true;
    }
    it->second.path = std::move(out);
    return it->second.path;
}

void QtPainter::pushMask(std::uint64_t key, std::span<const MaskPart> parts) {
    mask(key, parts);
    Surface& s = top();
    s.clips.push_back(Clip{false, {}, key});
    s.clipDirty = true;
}

void QtPainter::popClip() {
    Surface& s = top();
    if (s.clips.empty()) return;
    s.clips.pop_back();
    s.clipDirty = true;
}

void QtPainter::nextFrame() {
    ++frame_;
    std::erase_if(masks_, [&](const auto& kv) { return kv.second.lastUse + 1 < frame_; });
}

void QtPainter::beginLayer(const IntRect& area) {
    Surface s;
    s.area = area;
    const int depth = static_cast<int>(surfaces_.size()) - 1;
    if (area.isEmpty()) {
        surfaces_.push_back(std::move(s));
        return;
    }
    const QSize size(area.w, area.h);
    if (scratch_.size() <= std::size_t(depth)) scratch_.resize(std::size_t(depth) + 1);
    Scratch& sc = scratch_[std::size_t(depth)];
    const QSize grown = size.expandedTo(sc.image.size());
    if (static_cast<std::size_t>(grown.width()) * static_cast<std::size_t>(grown.height()) * 4 <= kScratchBytes) {
        if (grown != sc.image.size()) {
            if (sc.painter) sc.painter->end();
            sc.image = QImage(grown, QImage::Format_ARGB32_Premultiplied);
            sc.painter.reset();
        }
        if (!sc.image.isNull() && !sc.painter) {
            sc.painter = std::make_unique<QPainter>();
            if (sc.painter->begin(&sc.image))
                sc.hints = sc.painter->renderHints();
            else
                sc.painter.reset();
        }
        if (sc.painter) {
            // Drawn as on a new image of the layer's size: cleared, state as
            // new; what is drawn past that size is not used.
            QPainter& p = *sc.painter;
            resetPainterState(p, sc.hints | QPainter::Antialiasing);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(QRect(QPoint(0, 0), size), Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            s.painter = &p;
            s.scratch = depth;
            surfaces_.push_back(std::move(s));
            return;
        }
    }
    s.image = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
    if (!s.image->isNull()) {
        s.image->fill(Qt::transparent);
        s.owned = std::make_unique<QPainter>();
        if (s.owned->begin(s.image.get())) {
            s.owned->setRenderHint(QPainter::Antialiasing, true);
            s.painter = s.owned.get();
        } else {
            s.owned.reset();
        }
    }
    surfaces_.push_back(std::move(s));
}

std::optional<QtPainter::Finished> QtPainter::finishLayer(const LayerEffects& effects) {
    if (surfaces_.size() < 2) return std::nullopt;
    Surface s = std::move(surfaces_.back());
    surfaces_.pop_back();
    if (!s.painter) return std::nullopt;
    // Worked on in place: a scratch image while its painter is kept (nothing
    // else shares its pixels yet, so they are not copied), or the layer's own.
    if (s.scratch < 0) s.owned->end();
    QImage& image = s.scratch >= 0 ? scratch_[std::size_t(s.scratch)].image : *s.image;
    const PixelsView view{reinterpret_cast<std::uint32_t*>(image.bits()), s.area.w, s.area.h,
                          static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4)};
    for (const FilterParams& f : effects.filters) applyFilter(view, f);
    Finished out;
    switch (classify(effects.color)) {
    case ColorXformKind::Identity: break;
    case ColorXformKind::AlphaOnly: out.opacity = effects.color.aMult; break;
    case ColorXformKind::General: transformPixels(effects.color, view); break;
    }
    out.area = s.area;
    out.part = QRect(0, 0, s.area.w, s.area.h);
    if (s.scratch >= 0)
        out.scratch = &image;
    else
        out.own = std::move(*s.image);
    return out;
}

void QtPainter::endLayer(const LayerEffects& effects) {
    const auto done = finishLayer(effects);
    if (!done || done->opacity <= 0) return;
    QPainter* p = ready();
    if (!p) return;
    const bool nested = surfaces_.size() > 1;
    const QPointF at(done->area.x - (nested ? top().area.x : 0), done->area.y - (nested ? top().area.y : 0));
    p->setTransform(QTransform());
    const double before = p->opacity();
    if (done->opacity != 1) p->setOpacity(before * done->opacity);
    if (done->part == done->image().rect())
        p->drawImage(at, done->image());
    else
        p->drawImage(at, done->image(), done->part);
    if (done->opacity != 1) p->setOpacity(before);
}

KeptBitmap QtPainter::keepLayer(const LayerEffects& effects, bool trim) {
    auto done = finishLayer(effects);
    if (!done) return {};
    QRect kept = done->part;
    // Cut only what is copied out anyway: a layer on its own image (a large
    // one, made rarely) is kept whole rather than copied.
    if (trim && done->scratch) {
        const IntRect drawn =
            drawnBounds(reinterpret_cast<const std::uint32_t*>(done->image().constBits()), done->part.width(),
                        done->part.height(), static_cast<std::ptrdiff_t>(done->image().bytesPerLine() / 4));
        // A layer of nothing keeps a clear pixel, so that it is known to draw
        // as nothing.
        kept = drawn.isEmpty() ? QRect(0, 0, 1, 1) : QRect(drawn.x, drawn.y, drawn.w, drawn.h);
    }
    // A scratch image is drawn on again: what is kept of it is a copy.
    QImage image = !done->scratch && kept == done->own.rect() ? std::move(done->own) : done->image().copy(kept);
    KeptBitmap out;
    out.bytes = static_cast<std::size_t>(image.sizeInBytes());
    out.bitmap = store_.addImage(std::move(image));
    if (out.bitmap == kNoBitmap) return {};
    out.area = IntRect{done->area.x + kept.x(), done->area.y + kept.y(), kept.width(), kept.height()};
    out.opacity = done->opacity;
    return out;
}

}  // namespace kestrimo::player::render
