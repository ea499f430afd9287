#include "game/player/services/hit_test.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <variant>

namespace kestrimo::player {

namespace {

// Curves are flattened until a piece strays at most this far from the curve.
constexpr double kFlatnessTwips = 1.0;
constexpr int kMaxCurvePieces = 128;
// A hairline (width 0) still catches a pointer within half a pixel.
constexpr double kMinStrokeTwips = swf::kTwipsPerPixel;

struct Point {
    double x = 0, y = 0;
};

// Walks a shape's outline and keeps, per fill, the parity of crossings of a
// ray from the point to +x, and whether a stroke passes near the point.
class Tester {
public:
    Tester(const swf::DefineShape& shape, Point p) : p_(p) {
        fillCount_ = shape.styles.fills.size();
        lines_ = &shape.styles.lines;
    }

    void styleChange(const swf::StyleChange& change) {
        if (change.newStyles) {
            // Indices now point into the new arrays: a new generation of fills.
            ++generation_;
            fillCount_ = change.newStyles->fills.size();
            lines_ = &change.newStyles->lines;
            fill0_ = fill1_ = line_ = 0;
        }
        if (change.moveX && change.moveY) pen_ = {double(*change.moveX), double(*change.moveY)};
        if (change.fill0) fill0_ = *change.fill0;
        if (change.fill1) fill1_ = *change.fill1;
        if (change.line) line_ = *change.line;
    }

    void straight(const swf::StraightEdge& edge) {
        Point to{pen_.x + edge.dx, pen_.y + edge.dy};
        segment(pen_, to);
        pen_ = to;
    }

    void curved(const swf::CurvedEdge& edge) {
        const Point c{pen_.x + edge.controlDx, pen_.y + edge.controlDy};
        const Point to{c.x + edge.anchorDx, c.y + edge.anchorDy};
        // Deviation of a chord over parameter span h is |p0 - 2c + p1| * h^2 / 4.
        const double dd = std::hypot(pen_.x - 2 * c.x + to.x, pen_.y - 2 * c.y + to.y);
        const int pieces = std::clamp(int(std::ceil(std::sqrt(dd / (4 * kFlatnessTwips)))), 1, kMaxCurvePieces);
        Point from = pen_;
        for (int i = 1; i <= pieces; ++i) {
            const double t = double(i) / pieces, u = 1 - t;
            Point next = i == pieces ? to
                                     : Point{u * u * pen_.x + 2 * u * t * c.x + t * t * to.x,
                                             u * u * pen_.y + 2 * u * t * c.y + t * t * to.y};
            segment(from, next);
            from = next;
        }
        pen_ = to;
    }

    bool insideFill() const {
        return std::any_of(parity_.begin(), parity_.end(), [](const auto& kv) { return kv.second; });
    }
    bool nearStroke() const { return nearStroke_; }

private:
    void segment(Point a, Point b) {
        // Half-open in y, so a ray through a vertex counts it once.
        if ((a.y > p_.y) != (b.y > p_.y)) {
            const double x = a.x + (p_.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x > p_.x) {
                // An edge with the same fill on both sides bounds nothing.
                if (fill0_ != fill1_) {
                    toggle(fill0_);
                    toggle(fill1_);
                }
            }
        }
        if (!nearStroke_ && line_ != 0 && line_ <= lines_->size()) {
            const double width = std::max(double((*lines_)[line_ - 1].width), kMinStrokeTwips);
            nearStroke_ = distanceToSegment(a, b) <= width / 2;
        }
    }

    void toggle(std::uint32_t fill) {
        if (fill == 0 || fill > fillCount_) return;  // none, or an index to no style
        auto& bit = parity_[{generation_, fill}];
        bit = !bit;
    }

    double distanceToSegment(Point a, Point b) const {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((p_.x - a.x) * dx + (p_.y - a.y) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(p_.x - (a.x + t * dx), p_.y - (a.y + t * dy));
    }

    Point p_;
    Point pen_;
    std::size_t fillCount_ = 0;
    const std::vector<swf::LineStyle>* lines_ = nullptr;
    int generation_ = 0;
    std::uint32_t fill0_ = 0, fill1_ = 0, line_ = 0;
    std::map<std::pair<int, std::uint32_t>, bool> parity_;
    bool nearStroke_ = false;
};

}  // namespace

bool hitTestShape(const swf::DefineShape& shape, double xTwips, double yTwips, HitArea area) {
    const swf::Rect& b = shape.bounds;
    if (!(xTwips >= b.xMin && xTwips <= b.xMax && yTwips >= b.yMin && yTwips <= b.yMax)) return false;

    Tester tester(shape, {xTwips, yTwips});
    for (const auto& record : shape.records) {
        if (const auto* change = std::get_if<swf::StyleChange>(&record)) {
            tester.styleChange(*change);
        } else if (const auto* edge = std::get_if<swf::StraightEdge>(&record)) {
            tester.straight(*edge);
        } else if (const auto* curve = std::get_if<swf::CurvedEdge>(&record)) {
            tester.curved(*curve);
        }
    }
    return tester.insideFill() || (area == HitArea::FillsAndStrokes && tester.nearStroke());
}

}  // namespace kestrimo::player
