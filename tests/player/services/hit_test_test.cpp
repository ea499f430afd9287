#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "game/player/services/hit_test.h"

namespace kestrimo::player {
namespace {

using swf::CurvedEdge;
using swf::StraightEdge;
using swf::StyleChange;

// Builds a shape's records with absolute points, the way one draws it.
class ShapeBuilder {
public:
    ShapeBuilder(int fills, int lines) {
        shape_.styles.fills.resize(fills);
        swf::LineStyle line;
        line.width = 40;
        shape_.styles.lines.assign(lines, line);
    }
    ShapeBuilder& style(std::uint32_t fill0, std::uint32_t fill1, std::uint32_t line = 0) {
        StyleChange c;
        c.fill0 = fill0;
        c.fill1 = fill1;
        c.line = line;
        shape_.records.push_back(c);
        return *this;
    }
    ShapeBuilder& move(int x, int y) {
        StyleChange c;
        c.moveX = x;
        c.moveY = y;
        shape_.records.push_back(c);
        x_ = x;
        y_ = y;
        return *this;
    }
    ShapeBuilder& line(int x, int y) {
        shape_.records.push_back(StraightEdge{x - x_, y - y_});
        x_ = x;
        y_ = y;
        return *this;
    }
    ShapeBuilder& curve(int cx, int cy, int x, int y) {
        shape_.records.push_back(CurvedEdge{cx - x_, cy - y_, x - cx, y - cy});
        x_ = x;
        y_ = y;
        return *this;
    }
    // An axis-aligned rectangle drawn clockwise (screen y down).
    ShapeBuilder& rect(int x0, int y0, int x1, int y1) {
        return move(x0, y0).line(x1, y0).line(x1, y1).line(x0, y1).line(x0, y0);
    }
    swf::DefineShape build(swf::Rect bounds) {
        shape_.bounds = bounds;
        return shape_;
    }

private:
    swf::DefineShape shape_;
    int x_ = 0, y_ = 0;
};

struct Probe {
    double x, y;
    bool hit;
};

void expectProbes(const swf::DefineShape& shape, std::initializer_list<Probe> probes, HitArea area = HitArea::Fills) {
    for (const auto& p : probes) EXPECT_EQ(hitTestShape(shape, p.x, p.y, area), p.hit) << "at " << p.x << ", " << p.y;
}

TEST(HitTest, FilledSquare) {
    const auto square = ShapeBuilder(1, 0).style(0, 1).rect(0, 0, 2000, 2000).build({0, 2000, 0, 2000});
    expectProbes(square, {
                             {1000, 1000, true},
                             {1, 1, true},
                             {1999, 1000, true},
                             {-1, 1000, false},
                             {2001, 1000, false},
                             {1000, 2500, false},
                             {1000, 0, true},  // on the top edge: the ray passes a corner, counted once
                         });
}

TEST(HitTest, RingHasAHole) {
    // Outer square with fill on one side, inner square drawn with the fill on
    // its outer side only: the inside of the inner square is empty.
    const auto ring = ShapeBuilder(1, 0)
                          .style(0, 1)
                          .rect(0, 0, 3000, 3000)
                          .style(1, 0)
                          .rect(1000, 1000, 2000, 2000)
                          .build({0, 3000, 0, 3000});
    expectProbes(ring, {
                           {500, 1500, true},
                           {2500, 1500, true},
                           {1500, 500, true},
                           {1500, 1500, false},
                           {1100, 1900, false},
                           {3500, 1500, false},
                       });
}

TEST(HitTest, CurvedEdgeIsFollowedNotItsChord) {
    // From (0,2000) a curve with control (2000,1000) back to (0,0), closed by
    // the straight edge down x = 0. On it, x = 4000 t (1 - t) where
    // y = 2000 (1 - t): at y = 1000 the edge is at x = 1000, at y = 200 at x = 360.
    const auto dee =
        ShapeBuilder(1, 0).style(0, 1).move(0, 0).line(0, 2000).curve(2000, 1000, 0, 0).build({0, 2000, 0, 2000});
    expectProbes(dee, {
                          {950, 1000, true},
                          {1050, 1000, false},
                          {330, 200, true},
                          {400, 200, false},
                          {1500, 1000, false},  // inside the bounds, beyond the curve
                      });
}

TEST(HitTest, TwoAdjacentFillsAndTheirSharedEdge) {
    // Left square fill 1, right square fill 2; the middle edge has fill 1 on
    // one side and fill 2 on the other, so it bounds nothing by itself.
    const auto pair = ShapeBuilder(2, 0)
                          .style(0, 1)
                          .move(0, 0)
                          .line(1000, 0)
                          .style(0, 2)
                          .line(2000, 0)
                          .line(2000, 1000)
                          .line(1000, 1000)
                          .style(0, 1)
                          .line(0, 1000)
                          .line(0, 0)
                          .style(2, 1)  // the shared edge, drawn downwards
                          .move(1000, 0)
                          .line(1000, 1000)
                          .build({0, 2000, 0, 1000});
    expectProbes(pair, {
                           {500, 500, true},
                           {1500, 500, true},
                           {999, 500, true},
                           {1001, 500, true},
                           {2100, 500, false},
                       });
}

TEST(HitTest, LineOnlyShapeHitsOnlyOnItsStrokeWhenAsked) {
    const auto outline = ShapeBuilder(0, 1).style(0, 0, 1).rect(100, 100, 1900, 1900).build({80, 1920, 80, 1920});
    expectProbes(outline, {{1000, 1000, false}, {100, 1000, false}});
    expectProbes(outline,
                 {
                     {1000, 1000, false},
                     {110, 1000, true},  // within half of the 40-twip width
                     {150, 1000, false},
                     {1000, 1890, true},
                 },
                 HitArea::FillsAndStrokes);
}

TEST(HitTest, IndicesToMissingStylesAndNewStyleTables) {
    // Fill index 5 names no style: no fill.
    const auto bogus = ShapeBuilder(1, 0).style(0, 5).rect(0, 0, 1000, 1000).build({0, 1000, 0, 1000});
    EXPECT_FALSE(hitTestShape(bogus, 500, 500));

    // A second style table: its fill 1 is a new fill, drawn in a second square.
    ShapeBuilder b(1, 0);
    b.style(0, 1).rect(0, 0, 1000, 1000);
    StyleChange fresh;
    fresh.newStyles = swf::Styles{};
    fresh.newStyles->fills.resize(1);
    auto shape = b.build({0, 3000, 0, 1000});
    shape.records.push_back(fresh);
    auto more = ShapeBuilder(1, 0).style(0, 1).rect(2000, 0, 3000, 1000).build({});
    shape.records.insert(shape.records.end(), more.records.begin(), more.records.end());
    expectProbes(shape, {{500, 500, true}, {2500, 500, true}, {1500, 500, false}});
}

}  // namespace
}  // namespace kestrimo::player
