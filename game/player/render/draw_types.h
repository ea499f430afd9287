// The drawing vocabulary: what the art hands a drawing target, as plain data
// with no drawing library in it, so that QPainter in the window and a Canvas
// 2D in a web page draw the same things from the same code (painter.h says
// who calls what).
//
// Units: shape coordinates are twips; a Matrix takes them to the device
// pixels of the target. Colours are straight (not premultiplied) 8-bit RGBA;
// pixel buffers are premultiplied (pixels.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "game/player/render_tree.h"
#include "game/player/swf/types.h"

namespace kestrimo::player::render {

using Rgba = swf::Rgba;

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// A rectangle by its top left and size. Empty when a side is 0 or less;
// null when both are 0. A union leaves out null rectangles only, as Qt's.
struct RectF {
    double x = 0, y = 0, w = 0, h = 0;
    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    bool isEmpty() const { return !(w > 0) || !(h > 0); }
    bool isNull() const { return w == 0 && h == 0; }
    static RectF fromEdges(double l, double t, double r, double b) { return RectF{l, t, r - l, b - t}; }
    RectF normalized() const;
    RectF united(const RectF& o) const;
    RectF intersected(const RectF& o) const;  // null when they do not meet
    RectF grownBy(double l, double t, double r, double b) const { return RectF{x - l, y - t, w + l + r, h + t + b}; }
    bool operator==(const RectF&) const = default;
};

// Whole device pixels: x .. x + w - 1 by y .. y + h - 1. Empty when a side is
// 0 or less; unions and intersections treat an empty one as nothing.
struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
    int right() const { return x + w; }  // one past the last column
    int bottom() const { return y + h; }
    bool isEmpty() const { return w <= 0 || h <= 0; }
    bool intersects(const IntRect& o) const;
    IntRect united(const IntRect& o) const;
    IntRect intersected(const IntRect& o) const;
    IntRect adjusted(int l, int t, int r, int b) const { return IntRect{x + l, y + t, w - l + r, h - t + b}; }
    bool contains(const IntRect& o) const;
    std::int64_t area() const { return isEmpty() ? 0 : std::int64_t(w) * h; }
    bool operator==(const IntRect&) const = default;
};

// The smallest whole-pixel rectangle holding `r` (floor of its top left,
// ceiling of its bottom right).
IntRect alignedRect(const RectF& r);
// The largest whole-pixel rectangle inside `r` (ceiling of its top left,
// floor of its bottom right): the pixels it covers wholly.
IntRect wholePixelsIn(const RectF& r);

// An affine map x' = a*x + c*y + tx, y' = b*x + d*y + ty. `A * B` maps by A
// first, then by B (as QTransform and the render tree compose).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Matrix translation(double x, double y) { return Matrix{1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return Matrix{sx, 0, 0, sy, 0, 0}; }
    static Matrix of(const Transform& t) { return Matrix{t.a, t.b, t.c, t.d, t.tx, t.ty}; }
    // A format MATRIX record: 16.16 scale and skew, translation in twips.
    static Matrix of(const swf::Matrix& m);
    Matrix operator*(const Matrix& then) const;
    Point map(Point p) const { return Point{a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding box of the mapped rectangle.
    RectF mapRect(const RectF& r) const;
    double determinant() const { return a * d - b * c; }
    // How much it scales areas, as a length: sqrt(|determinant|).
    double scale() const;
    std::optional<Matrix> inverted() const;
    bool operator==(const Matrix&) const = default;
};

// ---- paths ----

enum class FillRule : std::uint8_t { EvenOdd, NonZero };
enum class PathVerb : std::uint8_t { Move, Line, Quad, Close };

// Path commands, as Path2D and QPainterPath take them. Each verb takes its
// points in order: Move 1, Line 1, Quad 2 (control, end), Close 0. A shape's
// fill path is closed contours; a line's may be open.
struct Path {
    std::vector<PathVerb> verbs;
    std::vector<Point> points;
    FillRule rule = FillRule::NonZero;
    void moveTo(Point p);
    void lineTo(Point p);
    void quadTo(Point control, Point end);
    void close();
    bool empty() const { return verbs.empty(); }
    // What the path covers, curves at their extremes (not their control
    // points); null for an empty path.
    RectF bounds() const;
    bool operator==(const Path&) const = default;
};

// A shape's paths as the art registers them with a drawing target (see
// ArtRegistry): each filled or stroked; a mask of the shape is everything
// its fills cover.
enum class PathUse : std::uint8_t { Fill, Line };
struct ShapePath {
    PathUse use = PathUse::Fill;
    Path path;
};

// One registered path: the shape's character id and its place among the
// shape's paths.
struct PathRef {
    std::uint16_t shape = 0;
    std::uint16_t index = 0;
    bool operator==(const PathRef&) const = default;
};

// A bitmap registered with a drawing target; 0 is none.
using BitmapKey = std::uint32_t;
constexpr BitmapKey kNoBitmap = 0;

// ---- paints ----

// Gradients are defined on the square -16384..16384 twips each way, placed by
// their matrix: a linear one runs along x across it, a radial one fills the
// circle of radius 16384 around its centre.
constexpr double kGradientHalfSize = 16384.0;

enum class Spread : std::uint8_t { Pad, Reflect, Repeat };
enum class Interpolation : std::uint8_t { Rgb, LinearRgb };

struct GradientStop {
    double at = 0;  // 0..1, never falling
    Rgba color;
    bool operator==(const GradientStop&) const = default;
};

// A gradient with no stops paints nothing; with one, its colour everywhere.
struct Gradient {
    enum class Kind : std::uint8_t { Linear, Radial, Focal };
    Kind kind = Kind::Linear;
    Matrix toShape;  // the gradient's square to the shape's twips
    std::vector<GradientStop> stops;
    Spread spread = Spread::Pad;
    Interpolation interpolation = Interpolation::Rgb;
    // Focal: the focal point on the x axis, as a fraction of the radius
    // (-1..1, exclusive). A Canvas draws it as two circles: the focal point
    // with radius 0 and the centre with the full radius.
    double focal = 0;
    bool operator==(const Gradient&) const = default;
};

// A bitmap repeated over the shape under its matrix (bitmap pixels to the
// shape's twips), smoothed or not. A fill that the format clips (its edge
// pixels shown wherever the shape reaches past the bitmap) reaches a painter
// as a copy of the bitmap grown by those edge pixels, with `repeat` false:
// the shape reaches no further than the copy, or `limit` (bitmap pixels)
// says where it is cut.
//
// `deviceRows` lays the bitmap's rows one to one on the device's pixel rows
// (where the bitmap lies straight), repeated down the shape, its columns
// scaled as the matrix says: a pattern of single pixel rows (a line on, a
// line off) scaled to rows of any other height beats against the device's
// rows in broad bands, at small sizes most.
struct BitmapPaint {
    BitmapKey bitmap = kNoBitmap;
    Matrix toShape;
    bool smooth = true;
    bool repeat = true;
    bool deviceRows = false;
    std::optional<RectF> limit;
    bool operator==(const BitmapPaint&) const = default;
};

using Paint = std::variant<Rgba, Gradient, BitmapPaint>;

enum class Cap : std::uint8_t { Round, Flat, Square };
enum class Join : std::uint8_t { Round, Bevel, Miter };

// How a line is stroked: its width in the shape's twips, or, when
// `cosmetic`, in device pixels whatever the matrix.
struct Pen {
    double width = 0;
    bool cosmetic = false;
    Cap cap = Cap::Round;
    Join join = Join::Round;
    double miterLimit = 2;
    bool operator==(const Pen&) const = default;
};

// ---- masks ----

// One shape of a mask: everything its fills cover, mapped by `toDevice`.
struct MaskPart {
    std::uint16_t shape = 0;
    Matrix toDevice;
    bool operator==(const MaskPart&) const = default;
};

// ---- filters and layers ----

// Box blur of every channel, `passes` times; sizes in device pixels.
struct BlurParams {
    double blurX = 0, blurY = 0;
    int passes = 1;
    bool operator==(const BlurParams&) const = default;
};

// Glow (no offset) and drop shadow: the layer's alpha (inverted when inner),
// moved by (dx, dy) device pixels, blurred, multiplied by strength, tinted,
// then combined with the layer: under it, inside it (inner), without it
// (knockout, or compositeSource false).
struct ShadowParams {
    Rgba color;
    double blurX = 0, blurY = 0;
    double strength = 1;
    int passes = 1;
    bool inner = false, knockout = false, compositeSource = true;
    int dx = 0, dy = 0;
    bool operator==(const ShadowParams&) const = default;
};

using FilterParams = std::variant<BlurParams, ShadowParams>;

// What is done to a layer as it ends: its filters in order, then its colour
// transform (alpha-only transforms are an opacity).
struct LayerEffects {
    std::span<const FilterParams> filters;
    ColorXform color;
};

// A layer kept as a bitmap instead of composited (see Painter::keepLayer):
// its pixels go at `area` (device pixels), drawn with `opacity`.
struct KeptBitmap {
    BitmapKey bitmap = kNoBitmap;
    IntRect area;
    double opacity = 1;
    std::size_t bytes = 0;
};

}  // namespace kestrimo::player::render
