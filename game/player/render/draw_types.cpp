/*
 * Geometry for the drawing code: rectangles in doubles and in whole pixels, affine maps, and paths
 * kept as verbs beside a separate list of points. The two rectangle kinds treat thin shapes
 * differently: a RectF with one zero side still widens a union, while an IntRect with one counts
 * as nothing. Path::bounds walks back over what the path builders append, so it relies on verbs
 * and points staying in step.
 */
#include "game/player/render/draw_types.h"

#include <algorithm>
#include <cmath>

namespace kestrimo::player::render {

RectF RectF::normalized() const {
    RectF r = *this;
    // The origin moves before the side changes sign: x 10 with w -4 becomes x 6 with w 4.
    if (r.w < 0) r.x += r.w, r.w = -r.w;
    if (r.h < 0) r.y += r.h, r.h = -r.h;
    return r;
}

RectF RectF::united(const RectF& o) const {
    // Tested for both sides zero, not for emptiness, so a horizontal line (w 10, h 0) still
    // extends the union.
    if (isNull()) return o;
    if (o.isNull()) return *this;
    const RectF p = normalized(), q = o.normalized();
    return fromEdges(std::min(p.left(), q.left()), std::min(p.top(), q.top()), std::max(p.right(), q.right()),
                     std::max(p.bottom(), q.bottom()));
}

RectF RectF::intersected(const RectF& o) const {
    const RectF p = normalized(), q = o.normalized();
    // Unlike in a union, one zero side is enough to meet nothing.
    if (p.w == 0 || p.h == 0 || q.w == 0 || q.h == 0) return {};
    const double l = std::max(p.left(), q.left()), r = std::min(p.right(), q.right());
    const double t = std::max(p.top(), q.top()), b = std::min(p.bottom(), q.bottom());
    if (l >= r || t >= b) return {};
    return fromEdges(l, t, r, b);
}

bool IntRect::intersects(const IntRect& o) const {
    // Strict comparisons, because right() and bottom() are one past the end: columns 0..3 and a
    // neighbour starting at 4 share no pixel.
    return !isEmpty() && !o.isEmpty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
}

IntRect IntRect::united(const IntRect& o) const {
    if (isEmpty()) return o.isEmpty() ? IntRect{} : o;
    if (o.isEmpty()) return *this;
    const int l = std::min(x, o.x), t = std::min(y, o.y);
    return IntRect{l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
}

IntRect IntRect::intersected(const IntRect& o) const {
    if (!intersects(o)) return {};
    const int l = std::max(x, o.x), t = std::max(y, o.y);
    return IntRect{l, t, std::min(right(), o.right()) - l, std::min(bottom(), o.bottom()) - t};
}

bool IntRect::contains(const IntRect& o) const {
    return !isEmpty() && !o.isEmpty() && o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
}

IntRect alignedRect(const RectF& r) {
    const int l = static_cast<int>(std::floor(r.x)), t = static_cast<int>(std::floor(r.y));
    const int rt = static_cast<int>(std::ceil(r.x + r.w)), b = static_cast<int>(std::ceil(r.y + r.h));
    return IntRect{l, t, rt - l, b - t};
}

IntRect wholePixelsIn(const RectF& r) {
    const int l = static_cast<int>(std::ceil(r.x)), t = static_cast<int>(std::ceil(r.y));
    const int rt = static_cast<int>(std::floor(r.x + r.w)), b = static_cast<int>(std::floor(r.y + r.h));
    // A sliver within one pixel gives a negative side: from 0.2 to 0.8, l is 1 and rt is 0, so w
    // is -1. Test the result with isEmpty(), not against zero.
    return IntRect{l, t, rt - l, b - t};
}

Matrix Matrix::of(const swf::Matrix& m) {
    constexpr double one = 65536.0;
    // A record without scale means 1, not 0; a stored 32768 gives 0.5.
    const double sx = m.hasScale ? m.scaleX / one : 1.0;
    const double sy = m.hasScale ? m.scaleY / one : 1.0;
    const double r0 = m.hasRotate ? m.rotateSkew0 / one : 0.0;
    const double r1 = m.hasRotate ? m.rotateSkew1 / one : 0.0;
    // x' = scaleX x + rotateSkew1 y + tx, y' = rotateSkew0 x + scaleY y + ty.
    return Matrix{sx, r0, r1, sy, double(m.translateX), double(m.translateY)};
}

// This map's output is fed through `o`, so order matters: translation(10, 0) * scaling(2, 2) has
// tx 20, the reverse has tx 10.
Matrix Matrix::operator*(const Matrix& o) const {
    return Matrix{a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
                  c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

RectF Matrix::mapRect(const RectF& r) const {
    if (b == 0 && c == 0) {
        RectF out{a * r.x + tx, d * r.y + ty, a * r.w, d * r.h};
        // A negative scale mirrors the rectangle and leaves a negative side, which is turned back
        // here.
        return out.normalized();
    }
    const Point corners[4] = {map({r.x, r.y}), map({r.x + r.w, r.y}), map({r.x + r.w, r.y + r.h}),
                              map({r.x, r.y + r.h})};
    double l = corners[0].x, rt = l, t = corners[0].y, bt = t;
    for (const Point& p : corners) {
        l = std::min(l, p.x), rt = std::max(rt, p.x);
        t = std::min(t, p.y), bt = std::max(bt, p.y);
    }
    return RectF::fromEdges(l, t, rt, bt);
}

double Matrix::scale() const { return std::sqrt(std::abs(determinant())); }

std::optional<Matrix> Matrix::inverted() const {
    const double det = determinant();
    // A map that flattens the plane to a line or point has no inverse; the tolerance also avoids
    // dividing by a nearly zero determinant.
    if (std::abs(det) <= 1e-12) return std::nullopt;
    return Matrix{d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

void Path::moveTo(Point p) {
    verbs.push_back(PathVerb::Move);
    points.push_back(p);
}

void Path::lineTo(Point p) {
    verbs.push_back(PathVerb::Line);
    points.push_back(p);
}

void Path::quadTo(Point control, Point end) {
    verbs.push_back(PathVerb::Quad);
    points.push_back(control);
    points.push_back(end);
}

void Path::close() { verbs.push_back(PathVerb::Close); }

namespace {

// Where a quadratic from p0 through control c to p1 turns along one axis,
// if it does between its ends.
void quadExtreme(double p0, double c, double p1, double& lo, double& hi) {
    const double den = p0 - 2 * c + p1;
    if (den == 0) return;
    // The derivative is zero at this t. For 0, 10, 0: den is -20, t is 0.5 and v is 5, half way to
    // the control point.
    const double t = (p0 - c) / den;
    if (t <= 0 || t >= 1) return;
    const double v = (1 - t) * (1 - t) * p0 + 2 * t * (1 - t) * c + t * t * p1;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

}  // namespace

RectF Path::bounds() const {
    if (points.empty()) return {};
    double l = points[0].x, r = l, t = points[0].y, b = t;
    auto add = [&](Point p) {
        l = std::min(l, p.x), r = std::max(r, p.x);
        t = std::min(t, p.y), b = std::max(b, p.y);
    };
    std::size_t i = 0;
    Point last;
    for (PathVerb v : verbs) {
        switch (v) {
        case PathVerb::Move:
        case PathVerb::Line:
            add(points[i]);
            last = points[i++];
            break;
        case PathVerb::Quad:
            // Only the end is added: the control point usually lies off the curve and would make
            // the box too large.
            add(points[i + 1]);
            quadExtreme(last.x, points[i].x, points[i + 1].x, l, r);
            quadExtreme(last.y, points[i].y, points[i + 1].y, t, b);
            last = points[i + 1];
            i += 2;
            break;
        // Close takes no point, so `i` stays put; its line joins points already counted.
        case PathVerb::Close: break;
        }
    }
    return RectF::fromEdges(l, t, r, b);
}

}  // namespace kestrimo::player::render
