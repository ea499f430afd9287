/*
 * Turns what a QPainter draws into the vector records of an SWF shape. QPainter hands its state
 * changes and drawing calls to the engine, which maps each path into device pixels, resolves its
 * brush and pen into SWF styles at once, and keeps the result in a list. toShape then walks that
 * list in painting order, converting pixels to whole twips and cubic curves to quadratic ones, and
 * gathers the bounds. Bitmaps must be registered before a texture brush paints with them, since
 * the lookup happens while drawing. Content that cannot be recorded is noted in a list of problems
 * instead of stopping the painting.
 */
#include "assets/shape_recorder.h"
#include "game/player/swf/units.h"

#include <QPaintEngine>
#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace kestrimo::assets {

namespace {

constexpr double kTwips = swf::kTwipsPerPixel;

// Gradients in SWF live in a square from -16384 to 16384 twips that the
// fill's matrix maps onto the shape.
constexpr double kGradientHalf = 16384.0;

// The painter's opacity is folded into the alpha here, because the recorded styles have no
// separate opacity: alpha 128 at opacity 0.5 becomes 64. Colours in another model, such as HSV,
// are converted to RGB first.
swf::Rgba toRgba(const QColor& c, double opacity) {
    const QColor rgb = c.toRgb();
    return swf::Rgba{static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
                     static_cast<std::uint8_t>(rgb.blue()),
                     static_cast<std::uint8_t>(std::lround(rgb.alpha() * std::clamp(opacity, 0.0, 1.0)))};
}

// Expects a point already in twips and rounds each axis to the nearest whole one.
QPoint roundTwips(QPointF p) {
    return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
}

// Subpaths of `path`, each as its own path.
std::vector<QPainterPath> subpaths(const QPainterPath& path) {
    // The back() calls below rely on a path opening with a MoveTo element, which QPainterPath
    // guarantees.
    std::vector<QPainterPath> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            out.emplace_back(QPointF(e.x, e.y));
        } else if (e.type == QPainterPath::LineToElement) {
            out.back().lineTo(e.x, e.y);
        } else if (e.type == QPainterPath::CurveToElement) {
            // A cubic takes three elements: this one holds the first control point, and the next
            // two hold the second control point and the end. Skipping those two keeps them from
            // being read as elements of their own.
            const auto c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            out.back().cubicTo(QPointF(e.x, e.y), QPointF(c2.x, c2.y), QPointF(end.x, end.y));
            i += 2;
        }
    }
    return out;
}

// Twice the signed area of an outline, from its flattened polygon: the sign
// tells which way it runs.
double signedArea(const QPainterPath& outline) {
    const QPolygonF poly = outline.toFillPolygon();
    // The shoelace sum. For (0,0), (1,0), (1,1), (0,1), (0,0) the terms are 0, 1, 1 and 0, giving
    // 2 for an area of 1; the same square run backwards gives -2. The caller uses only the sign.
    double sum = 0;
    for (qsizetype i = 0; i + 1 < poly.size(); ++i)
        sum += poly[i].x() * poly[i + 1].y() - poly[i + 1].x() * poly[i].y();
    return sum;
}

// SWF fills every shape even-odd, so under the nonzero rule two outlines
// that cross (the strokes of a Chinese glyph, say), or one that lies inside
// another running the same way (an overlapping stroke), would cut holes.
// Such paths are merged into one outline first; paths whose outlines only
// nest the opposite way (a letter's hole) keep their curves.
QPainterPath withoutCrossings(const QPainterPath& path) {
    // An even-odd path already has the rule SWF applies, so it passes through untouched.
    if (path.fillRule() != Qt::WindingFill) return path;
    const std::vector<QPainterPath> parts = subpaths(path);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const QRectF a = parts[i].boundingRect();
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            // The rectangle test is a cheap filter that spares distant subpaths the costly outline
            // tests, which would otherwise run on every pair.
            if (!a.intersects(parts[j].boundingRect())) continue;
            if (!parts[i].intersects(parts[j])) continue;
            const bool nested = parts[i].contains(parts[j]) || parts[j].contains(parts[i]);
            // Two cases lose area under even-odd: outlines that cross without one holding the
            // other, and nested outlines running the same way. One such pair is enough to simplify
            // the whole path, so no further pairs are looked at.
            if (!nested || (signedArea(parts[i]) > 0) == (signedArea(parts[j]) > 0)) return path.simplified();
        }
    }
    return path;
}

}  // namespace

// The translation is rounded as it stands, without scaling, so `t` must already end in twips, as
// the result of brushToTwips does. Qt's m12 is the share of x that goes into y, which is SWF's
// first skew term, and m21 is the second.
swf::Matrix toSwfMatrix(const QTransform& t) {
    swf::Matrix m;
    m.scaleX = swf::fixed16(t.m11());
    m.scaleY = swf::fixed16(t.m22());
    m.rotateSkew0 = swf::fixed16(t.m12());
    m.rotateSkew1 = swf::fixed16(t.m21());
    // The flags are judged on the converted values, so a scale or skew that rounds to the identity
    // in 16.16 fixed point counts as absent.
    m.hasScale = m.scaleX != swf::kFixed16One || m.scaleY != swf::kFixed16One;
    m.hasRotate = m.rotateSkew0 != 0 || m.rotateSkew1 != 0;
    m.translateX = static_cast<std::int32_t>(std::lround(t.dx()));
    m.translateY = static_cast<std::int32_t>(std::lround(t.dy()));
    return m;
}

// Returns (control, end) pairs in order along the curve; the start of each piece is the end of the
// one before, and the first starts at p0. Both points are unrounded, and the tolerance is in the
// same unit as the points.
std::vector<std::pair<QPointF, QPointF>> cubicToQuadratics(QPointF p0, QPointF p1, QPointF p2, QPointF p3,
                                                           double tolerance) {
    std::vector<std::pair<QPointF, QPointF>> out;
    // The quadratic with control (3(p1 + p2) - p0 - p3) / 4 stays within
    // sqrt(3)/36 * |p3 - 3 p2 + 3 p1 - p0| of the cubic; halve until it fits.
    struct Piece {
        QPointF a, b, c, d;
        int depth;
    };
    std::vector<Piece> stack{{p0, p1, p2, p3, 0}};
    while (!stack.empty()) {
        Piece s = stack.back();
        stack.pop_back();
        // For (0,0), (0,100), (100,100), (100,0) this is (-200, 0), an error of about 9.6. Halving
        // a cubic divides this vector by eight, so the error falls to about 1.2 and then 0.15.
        const QPointF k = s.d - 3 * s.c + 3 * s.b - s.a;
        const double error = std::sqrt(3.0) / 36.0 * std::hypot(k.x(), k.y());
        // The depth limit bounds the work to at most 4096 pieces and ends the loop even when the
        // tolerance can't be met, for example when it is zero.
        if (error <= tolerance || s.depth >= 12) {
            out.emplace_back((3 * (s.b + s.c) - s.a - s.d) / 4, s.d);
            continue;
        }
        // De Casteljau's split at the midpoint. The curve above gives abc (25,75), bcd (75,75) and
        // mid (50,75); both halves share mid, so the pieces join without a gap.
        const QPointF ab = (s.a + s.b) / 2, bc = (s.b + s.c) / 2, cd = (s.c + s.d) / 2;
        const QPointF abc = (ab + bc) / 2, bcd = (bc + cd) / 2, mid = (abc + bcd) / 2;
        // Second half first: the stack hands back the first half next.
        stack.push_back({mid, bcd, cd, s.d, s.depth + 1});
        stack.push_back({s.a, ab, abc, mid, s.depth + 1});
    }
    return out;
}

// Edges are stored as steps from the current position, so `pen` must be carried from one path to
// the next within a shape. `fill` and `line` are 1-based indices into the style table in force,
// with 0 for none; when `newStyles` is given, they index that new table.
void appendPathRecords(const QPainterPath& path, std::uint32_t fill, std::uint32_t line, bool closeSubpaths,
                       std::vector<swf::ShapeRecord>& out, QPoint& pen, std::optional<swf::Styles> newStyles) {
    bool stylesSet = false;
    // Two positions are tracked: `pen` is the rounded point that the written edges have reached,
    // and curF is the exact one. Curves are fitted from the exact point, while steps are measured
    // from the rounded one.
    QPointF startF, curF;  // unrounded, in twips
    QPoint start;
    bool open = false;

    auto lineTo = [&](QPointF toF) {
        const QPoint to = roundTwips(toF);
        // Steps are taken between rounded absolute points, so rounding errors don't add up along a
        // path: points at 0.4, 0.8 and 1.2 twips give 0, 1 and 1, hence a single step of 1. An
        // edge that rounds to nothing is left out.
        if (to != pen) out.push_back(swf::StraightEdge{to.x() - pen.x(), to.y() - pen.y()});
        pen = to;
        curF = toF;
    };
    auto closeSubpath = [&] {
        // The comparison uses rounded points, so an outline that already ends on its start twip
        // gets no extra edge. Paths with only a line stay open, because toShape asks for closing
        // only when there is a fill.
        if (open && closeSubpaths && pen != start) lineTo(startF);
        open = false;
    };

    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p(e.x * kTwips, e.y * kTwips);
        switch (e.type) {
        case QPainterPath::MoveToElement: {
            // Must come before the move: the closing edge belongs to the previous subpath and is
            // measured from the pen's old position.
            closeSubpath();
            swf::StyleChange change;
            const QPoint to = roundTwips(p);
            change.moveX = to.x();
            change.moveY = to.y();
            // Only the first move selects styles; later subpaths send a bare move and stay in the
            // same group, so a letter and its hole are filled together. The flag also ensures that
            // `newStyles` is moved from only once.
            if (!stylesSet) {
                change.fill0 = fill;
                change.fill1 = 0;
                change.line = line;
                if (newStyles) change.newStyles = std::move(*newStyles);
                stylesSet = true;
            }
            out.push_back(change);
            pen = to;
            start = to;
            startF = curF = p;
            open = true;
            break;
        }
        case QPainterPath::LineToElement: lineTo(p); break;
        case QPainterPath::CurveToElement: {
            const auto c2e = path.elementAt(i + 1);
            const auto endE = path.elementAt(i + 2);
            const QPointF c2(c2e.x * kTwips, c2e.y * kTwips), end(endE.x * kTwips, endE.y * kTwips);
            i += 2;
            for (const auto& [ctrlF, anchorF] : cubicToQuadratics(curF, p, c2, end, kCurveToleranceTwips)) {
                const QPoint ctrl = roundTwips(ctrlF), anchor = roundTwips(anchorF);
                // A quadratic whose control point falls on either end is a straight line, so it is
                // written as one; lineTo drops it altogether if the ends coincide as well.
                if (ctrl == pen || ctrl == anchor) {
                    lineTo(anchorF);
                    continue;
                }
                out.push_back(swf::CurvedEdge{ctrl.x() - pen.x(), ctrl.y() - pen.y(), anchor.x() - ctrl.x(),
                                              anchor.y() - ctrl.y()});
                pen = anchor;
                curF = anchorF;
            }
            break;
        }
        case QPainterPath::CurveToDataElement: break;  // consumed with its CurveToElement
        }
    }
    // The last subpath has no following move to close it.
    closeSubpath();
}

// ---- The engine ----

class RecordingEngine : public QPaintEngine {
public:
    // Declaring every feature keeps QPainter from emulating gradients, transforms or opacity
    // itself, so they arrive unaltered in updateState.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // Nothing is cleared here, so a second painter on the same recorder adds its paths after those
    // of the first.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only the fields flagged as dirty are copied; the others keep their last value, which is why
    // the state lives in members between drawing calls.
    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags f = s.state();
        if (f & DirtyPen) pen_ = s.pen();
        if (f & DirtyBrush) brush_ = s.brush();
        if (f & DirtyBrushOrigin) brushOrigin_ = s.brushOrigin();
        if (f & DirtyTransform) transform_ = s.transform();
        if (f & DirtyOpacity) opacity_ = s.opacity();
    }

    void drawPath(const QPainterPath& path) override { record(path, true); }

    // A polyline is neither closed nor filled, whatever the current brush; the other modes are
    // closed and may take both fill and line.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        if (mode != PolylineMode) path.closeSubpath();
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        record(path, mode != PolylineMode);
    }

    void drawRects(const QRectF* rects, int count) override {
        QPainterPath path;
        for (int i = 0; i < count; ++i) path.addRect(rects[i]);
        record(path, true);
    }

    // Nothing is added to the paths, so the only trace of the call is the entry in the problems
    // list.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {
        problems_.push_back("a pixmap was drawn; shapes take bitmaps only as registered fills");
    }

    // Keyed by QImage::cacheKey, which identifies shared image data and not equal pixels: a brush
    // finds its bitmap only if it holds the registered image or an unmodified copy of it.
    std::map<qint64, std::pair<std::uint16_t, swf::FillType>> bitmaps;
    std::vector<RecordedPath> paths;

    const std::vector<std::string>& problems() const { return problems_; }

private:
    void record(const QPainterPath& logical, bool fillable) {
        RecordedPath item;
        item.path = transform_.map(logical);
        if (fillable && brush_.style() != Qt::NoBrush) {
            // The fill gets the bounds of the path before the transform, because gradients
            // relative to the object are laid out in logical coordinates and the transform is
            // applied to them later. Merging follows only for filled paths; a path with just a
            // line has no interior to lose.
            item.fill = fillFor(brush_, logical.boundingRect());
            item.path = withoutCrossings(item.path);
        }
        if (pen_.style() != Qt::NoPen && pen_.brush().style() != Qt::NoBrush) item.line = lineFor(pen_);
        if (!item.fill && !item.line) return;
        // appendPathRecords sends styles along with the first move, so a path without elements
        // would have no record to carry them.
        if (item.path.elementCount() == 0) return;
        paths.push_back(std::move(item));
    }

    // The brush's own placement composed with the painter's, into twips.
    QTransform brushToTwips(const QBrush& brush) const {
        // Qt applies the leftmost matrix first: the brush's own transform, its origin, the
        // painter's transform, then the scale to twips.
        return brush.transform() * QTransform::fromTranslate(brushOrigin_.x(), brushOrigin_.y()) * transform_ *
               QTransform::fromScale(kTwips, kTwips);
    }

    swf::Gradient gradientRecords(const QGradient& g) const {
        swf::Gradient out;
        out.spreadMode = g.spread() == QGradient::ReflectSpread ? 1 : g.spread() == QGradient::RepeatSpread ? 2 : 0;
        QGradientStops stops = g.stops();
        // Shape version 3 holds at most 8 stops: keep the ends, thin the middle.
        constexpr std::size_t kMax = 8;
        if (static_cast<std::size_t>(stops.size()) > kMax) {
            QGradientStops thinned;
            // Integer division spreads the picks and hits both ends: 10 stops keep indices 0, 1,
            // 2, 3, 5, 6, 7 and 9.
            for (std::size_t i = 0; i < kMax; ++i)
                thinned.push_back(stops[static_cast<qsizetype>(i * (stops.size() - 1) / (kMax - 1))]);
            stops = thinned;
        }
        int lastRatio = -1;
        for (const auto& [pos, color] : stops) {
            int ratio = static_cast<int>(std::lround(std::clamp(pos, 0.0, 1.0) * 255));
            // Keeps the ratios from ever running backwards; stops that are equal after rounding
            // stay side by side as a hard edge.
            ratio = std::max(ratio, lastRatio);
            lastRatio = ratio;
            out.records.push_back({static_cast<std::uint8_t>(ratio), toRgba(color, opacity_)});
        }
        return out;
    }

    swf::FillStyle fillFor(const QBrush& brush, const QRectF& logicalBounds) {
        swf::FillStyle fill;
        const Qt::BrushStyle style = brush.style();
        if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern) {
            const QGradient* g = brush.gradient();
            QTransform objectBox;  // gradient coordinates relative to the path's bounds
            // Maps the unit square onto the bounds: with x at 10 and a width of 40, gradient
            // coordinate 0.5 lands on 30.
            if (g->coordinateMode() == QGradient::ObjectBoundingMode || g->coordinateMode() == QGradient::ObjectMode)
                objectBox = QTransform::fromScale(logicalBounds.width(), logicalBounds.height()) *
                            QTransform::fromTranslate(logicalBounds.x(), logicalBounds.y());
            QTransform square;  // the SWF gradient square onto gradient coordinates
            if (style == Qt::LinearGradientPattern) {
                const auto* lg = static_cast<const QLinearGradient*>(g);
                const QPointF d = lg->finalStop() - lg->start();
                const double length = std::hypot(d.x(), d.y());
                // With no length there is no direction, and the matrix would collapse to a point,
                // so the last stop's colour fills the path.
                if (length <= 0) return solid(g->stops().isEmpty() ? QColor(Qt::black) : g->stops().last().second);
                const QPointF mid = (lg->start() + lg->finalStop()) / 2;
                // For a gradient from (0,0) to (100,0) the scale is 100/32768, so -16384 and 16384
                // become -50 and 50, and the shift to the midpoint puts them on 0 and 100.
                const double s = length / (2 * kGradientHalf);
                square = QTransform::fromScale(s, s) * QTransform().rotateRadians(std::atan2(d.y(), d.x())) *
                         QTransform::fromTranslate(mid.x(), mid.y());
                fill.type = swf::FillType::LinearGradient;
            } else {
                const auto* rg = static_cast<const QRadialGradient*>(g);
                const double r = rg->radius();
                const QPointF c = rg->center(), f = rg->focalPoint() - c;
                const double focal = r > 0 ? std::hypot(f.x(), f.y()) / r : 0;
                const double s = r / kGradientHalf;
                square = QTransform::fromScale(s, s);
                fill.type = swf::FillType::RadialGradient;
                if (focal > 1e-3) {
                    // The focal point sits on the square's x axis.
                    square = square * QTransform().rotateRadians(std::atan2(f.y(), f.x()));
                    fill.type = swf::FillType::FocalGradient;
                    // The focal distance is a fraction of the radius in 8.8 fixed point: half the
                    // radius gives 128. The cap at 0.99 keeps the focus inside the circle.
                    fill.gradient.focalPoint = static_cast<std::int16_t>(std::lround(std::min(focal, 0.99) * 256));
                }
                square = square * QTransform::fromTranslate(c.x(), c.y());
            }
            // gradientRecords returns a fresh gradient, so the focal point set above has to be
            // saved and put back.
            const auto focalPoint = fill.gradient.focalPoint;
            fill.gradient = gradientRecords(*g);
            fill.gradient.focalPoint = focalPoint;
            fill.matrix = toSwfMatrix(square * objectBox * brushToTwips(brush));
            return fill;
        }
        if (style == Qt::TexturePattern) {
            const qint64 key = brush.textureImage().cacheKey();
            if (auto it = bitmaps.find(key); it != bitmaps.end()) {
                fill.type = it->second.second;
                fill.bitmapId = it->second.first;
                // Bitmap space is one unit a pixel.
                fill.matrix = toSwfMatrix(brushToTwips(brush));
                return fill;
            }
            problems_.push_back("a texture brush with no registered bitmap");
        }
        // Reached by solid brushes, by styles not handled above, and by textures without a
        // registered bitmap, after their problem is noted.
        return solid(brush.color());
    }

    swf::FillStyle solid(const QColor& color) const {
        swf::FillStyle fill;
        fill.type = swf::FillType::Solid;
        fill.color = toRgba(color, opacity_);
        return fill;
    }

    // An SWF line has one width in both directions, so the pen is scaled by the square root of the
    // area factor: a transform scaling by 2 and 8 has determinant 16 and widens a 1.5 pixel pen to
    // 6. Rotation and mirroring leave the width as it is.
    swf::LineStyle lineFor(const QPen& pen) const {
        swf::LineStyle line;
        // A cosmetic pen is one pixel whatever the transform.
        double width = pen.widthF();
        if (pen.isCosmetic())
            width = std::max(width, 1.0);
        else
            width *= std::sqrt(std::abs(transform_.determinant()));
        // At least one twip, so that a thin pen doesn't round to zero, and at most what 16 bits
        // hold.
        line.width = static_cast<std::uint16_t>(std::clamp<long>(std::lround(width * kTwips), 1, 0xFFFF));
        const QBrush& b = pen.brush();
        QColor color = pen.color();
        // The line style holds a single colour, so a gradient pen is drawn in the colour of its
        // first stop.
        if (b.gradient() && !b.gradient()->stops().isEmpty()) color = b.gradient()->stops().first().second;
        line.color = toRgba(color, opacity_);
        line.startCap = line.endCap = pen.capStyle() == Qt::FlatCap ? 1 : pen.capStyle() == Qt::SquareCap ? 2 : 0;
        line.join = pen.joinStyle() == Qt::BevelJoin ? 1 : pen.joinStyle() == Qt::RoundJoin ? 0 : 2;
        if (line.join == 2) line.miterLimit = static_cast<std::uint16_t>(std::lround(pen.miterLimit() * 256));
        return line;
    }

    QPen pen_;
    QBrush brush_;
    QPointF brushOrigin_;
    QTransform transform_;
    double opacity_ = 1.0;
    std::vector<std::string> problems_;
};

// ---- The device ----

ShapeRecorder::ShapeRecorder(QSize size) : size_(size), engine_(std::make_unique<RecordingEngine>()) {}
// Defined here because the unique_ptr needs the complete RecordingEngine to delete it.
ShapeRecorder::~ShapeRecorder() = default;

// The recorder keeps ownership, so it must outlive any painter working on it.
QPaintEngine* ShapeRecorder::paintEngine() const { return engine_.get(); }

void ShapeRecorder::registerBitmap(const QImage& image, std::uint16_t bitmapId, swf::FillType type) {
    engine_->bitmaps[image.cacheKey()] = {bitmapId, type};
}

const std::vector<RecordedPath>& ShapeRecorder::paths() const { return engine_->paths; }
const std::vector<std::string>& ShapeRecorder::problems() const { return engine_->problems(); }

// A fixed 96 dpi makes text sized in points come out the same on any screen: 12 points are 16
// pixels. The millimetre sizes agree with it, as 960 pixels are 10 inches or 254 mm.
int ShapeRecorder::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    case PdmWidthMM: return size_.width() * 254 / 960;
    case PdmHeightMM: return size_.height() * 254 / 960;
    case PdmNumColors: return std::numeric_limits<int>::max();
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: return 0;
    }
}

// Reads the recorded paths without changing them, so it can be called again with another id or
// version.
swf::DefineShape ShapeRecorder::toShape(std::uint16_t id, std::uint8_t version) const {
    swf::DefineShape shape;
    shape.id = id;
    shape.version = version;

    // Each drawing operation gets its own style group: within one group SWF
    // fills overlapping edges of the same style even-odd, and draws all fills
    // before all lines, so separate groups keep the painter's stacking order.
    QPoint pen(0, 0);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double ex0 = 0, ey0 = 0, ex1 = 0, ey1 = 0;
    bool any = false;
    bool first = true;
    for (const RecordedPath& item : engine_->paths) {
        swf::Styles styles;
        if (item.fill) styles.fills.push_back(*item.fill);
        double halfWidth = 0;
        if (item.line) {
            swf::LineStyle ls = *item.line;
            if (version < 4) ls = swf::LineStyle{ls.width, ls.color};  // width and colour only
            styles.lines.push_back(ls);
            halfWidth = ls.width / 2.0;
        }
        // Each path has a table of its own with at most one fill and one line, so the index is
        // either 1 or 0.
        const std::uint32_t fill = item.fill ? 1 : 0, line = item.line ? 1 : 0;
        std::optional<swf::Styles> fresh;
        // The first path's styles go into the shape's header; later ones travel in the style
        // change that opens their path.
        if (first)
            shape.styles = std::move(styles);
        else
            fresh = std::move(styles);
        first = false;
        appendPathRecords(item.path, fill, line, item.fill.has_value(), shape.records, pen, std::move(fresh));
        // Control points are counted too. A Bézier curve stays within the hull of its points, so
        // the box holds the curve, though it can be larger than needed.
        for (int i = 0; i < item.path.elementCount(); ++i) {
            const auto e = item.path.elementAt(i);
            const double x = e.x * kTwips, y = e.y * kTwips;
            if (!any) {
                x0 = x1 = ex0 = ex1 = x;
                y0 = y1 = ey0 = ey1 = y;
                any = true;
            }
            ex0 = std::min(ex0, x);
            ex1 = std::max(ex1, x);
            ey0 = std::min(ey0, y);
            ey1 = std::max(ey1, y);
            x0 = std::min(x0, x - halfWidth);
            x1 = std::max(x1, x + halfWidth);
            y0 = std::min(y0, y - halfWidth);
            y1 = std::max(y1, y + halfWidth);
        }
    }
    // Takes the low and high x, then the low and high y, and rounds outwards: -0.4 to 10.2 becomes
    // -1 to 11.
    auto rect = [](double a, double b, double c, double d) {
        return swf::Rect{static_cast<std::int32_t>(std::floor(a)), static_cast<std::int32_t>(std::ceil(b)),
                         static_cast<std::int32_t>(std::floor(c)), static_cast<std::int32_t>(std::ceil(d))};
    };
    // With nothing recorded, the bounds keep their defaults.
    if (any) {
        shape.bounds = rect(x0, x1, y0, y1);
        if (version >= 4) shape.edgeBounds = rect(ex0, ex1, ey0, ey1);
    }
    return shape;
}

}  // namespace kestrimo::assets
