// Shapes drawn from their edge records: placement matrices, fill sides,
// holes, curves and lines.
#include <cmath>

#include "fixtures.h"

namespace kestrimo::player::render::test {
namespace {

const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kWhite(255, 255, 255), kBlack(0, 0, 0);

struct PlacedRectCase {
    const char* name;
    Transform transform;
    std::vector<std::pair<int, int>> inside, outside;
};

TEST(RenderShapes, SolidRectangleFollowsItsPlacement) {
    // A 10 x 5 pixel rectangle with its top left corner at the origin.
    const swf::Movie movie = movieOf({rectShape(1, 0, 0, px(10), px(5), solid(255, 0, 0))});
    const double c = std::cos(M_PI / 2), s = std::sin(M_PI / 2);
    const std::vector<PlacedRectCase> cases = {
        {"translated", translate(20, 10), {{21, 11}, {29, 14}}, {{19, 12}, {31, 12}, {25, 16}}},
        {"scaled", Transform{2, 0, 0, 3, px(5), px(5)}, {{6, 6}, {24, 19}}, {{26, 10}, {10, 21}}},
        // A quarter turn clockwise on screen: x' = -y, y' = x, then moved.
        {"rotated", Transform{c, s, -s, c, px(30), px(2)}, {{26, 3}, {29, 11}}, {{24, 5}, {31, 5}, {27, 13}}},
        {"mirrored", Transform{-1, 0, 0, 1, px(40), px(0)}, {{31, 2}, {39, 4}}, {{29, 2}, {41, 2}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const QImage img = draw(movie, rootOf({node(1, 1, k.transform)}));
        for (auto [x, y] : k.inside) EXPECT_TRUE(near(img, x, y, kRed, 0));
        for (auto [x, y] : k.outside) EXPECT_TRUE(near(img, x, y, kWhite, 0));
    }
}

TEST(RenderShapes, HoleFromEdgesWithTheFillOnTheirOtherSide) {
    // Outer square 0..40 px, inner 10..30 px. Both traced clockwise; the inner
    // one has the fill on its left (fill0), so it bounds a hole. Under the
    // winding rule the hole only appears if fill0 edges are reversed.
    std::vector<swf::ShapeRecord> recs;
    rectRecords(recs, px(0), px(0), px(40), px(40), 0, 1);
    rectRecords(recs, px(10), px(10), px(30), px(30), 1, 0);
    for (bool winding : {false, true}) {
        SCOPED_TRACE(winding ? "winding rule" : "even-odd rule");
        swf::DefineShape shape =
            shapeWith(1, swf::Rect{0, px(40), 0, px(40)}, {solid(0, 0, 255)}, recs, winding ? 4 : 3);
        shape.usesFillWindingRule = winding;
        const QImage img = draw(movieOf({shape}), rootOf({node(1, 1, translate(5, 5))}));
        EXPECT_TRUE(near(img, 10, 25, kBlue, 0));  // the ring
        EXPECT_TRUE(near(img, 40, 25, kBlue, 0));
        EXPECT_TRUE(near(img, 25, 25, kWhite, 0));  // the hole
        EXPECT_TRUE(near(img, 16, 16, kWhite, 0));
        EXPECT_TRUE(near(img, 50, 25, kWhite, 0));  // outside
    }
}

TEST(RenderShapes, TwoFillsShareAnEdgeWithoutAGap) {
    // Left 0..10 px red (fill 1), right 10..20 px blue (fill 2); the shared
    // edge, traced downwards, has red on its right (fill1) and blue on its
    // left (fill0).
    std::vector<swf::ShapeRecord> recs;
    recs.push_back(moveTo(0, 0));
    recs.push_back(sides(0, 1));
    edgesTo(recs, {0, 0}, {{px(10), 0}});
    recs.push_back(sides(0, 2));
    edgesTo(recs, {px(10), 0}, {{px(20), 0}, {px(20), px(10)}, {px(10), px(10)}});
    recs.push_back(sides(0, 1));
    edgesTo(recs, {px(10), px(10)}, {{0, px(10)}, {0, 0}});
    swf::StyleChange seam = moveTo(px(10), 0);
    seam.fill0 = 2;
    seam.fill1 = 1;
    recs.push_back(seam);
    edgesTo(recs, {px(10), 0}, {{px(10), px(10)}});
    const swf::DefineShape shape =
        shapeWith(1, swf::Rect{0, px(20), 0, px(10)}, {solid(255, 0, 0), solid(0, 0, 255)}, recs);
    const QImage img = draw(movieOf({shape}), rootOf({node(1, 1, translate(2, 2))}));
    EXPECT_TRUE(near(img, 3, 6, kRed, 0));
    EXPECT_TRUE(near(img, 11, 6, kRed, 0));   // last column before the seam
    EXPECT_TRUE(near(img, 12, 6, kBlue, 0));  // first column after it
    EXPECT_TRUE(near(img, 21, 6, kBlue, 0));
    EXPECT_TRUE(near(img, 23, 6, kWhite, 0));
}

TEST(RenderShapes, CurvedEdgeBulgesPastItsChord) {
    // A 20 x 20 px square whose top side is a curve from (0,10) through the
    // control point (10,-10) to (20,10): it peaks at (10,0).
    std::vector<swf::ShapeRecord> recs;
    recs.push_back(moveTo(0, px(20)));
    recs.push_back(sides(0, 1));
    edgesTo(recs, {0, px(20)}, {{0, px(10)}});
    recs.push_back(swf::CurvedEdge{px(10), px(-20), px(10), px(20)});
    edgesTo(recs, {px(20), px(10)}, {{px(20), px(20)}, {0, px(20)}});
    const swf::DefineShape shape = shapeWith(1, swf::Rect{0, px(20), 0, px(20)}, {solid(255, 0, 0)}, recs);
    const QImage img = draw(movieOf({shape}), rootOf({node(1, 1, translate(5, 5))}));
    EXPECT_TRUE(near(img, 15, 7, kRed, 0));    // above the chord, under the curve
    EXPECT_TRUE(near(img, 15, 3, kWhite, 0));  // above the peak
    EXPECT_TRUE(near(img, 7, 8, kWhite, 0));   // outside the curve near its end
    EXPECT_TRUE(near(img, 15, 20, kRed, 0));
}

TEST(RenderShapes, LinesKeepTheirWidthAndNeverVanish) {
    struct Case {
        const char* name;
        std::uint16_t width;  // twips
        int darkY, clearY;    // rows at x = 20
    };
    const std::vector<Case> cases = {
        {"4 px line", static_cast<std::uint16_t>(px(4)), 11, 13},
        {"hairline", 0, 10, 12},
        {"a fifth of a pixel", 4, 10, 12},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<swf::ShapeRecord> recs;
        // Along y = 10.5 px, so a one-pixel line sits on row 10.
        recs.push_back(moveTo(px(5), px(10.5)));
        recs.push_back(sides(0, 0, 1));
        recs.push_back(swf::StraightEdge{px(30), 0});
        swf::DefineShape shape = shapeWith(1, swf::Rect{px(3), px(37), px(8), px(13)}, {}, recs);
        swf::LineStyle line;
        line.width = k.width;
        line.color = swf::Rgba{0, 0, 0, 255};
        shape.styles.lines.push_back(line);
        const QImage img = draw(movieOf({shape}), rootOf({node(1, 1)}));
        EXPECT_TRUE(near(img, 20, 10, kBlack, 40));
        EXPECT_TRUE(near(img, 20, k.darkY, kBlack, 40));
        EXPECT_TRUE(near(img, 20, k.clearY, kWhite, 0));
        EXPECT_TRUE(near(img, 40, 10, kWhite, 0));  // past the round cap
    }
}

TEST(RenderShapes, UnscaledLineKeepsItsWidthUnderAScaledPlacement) {
    // A 2 px line along y = 10.5 px, placed at four times its size: a plain
    // line grows to 8 px, a no-scale line stays 2 px.
    for (bool noScale : {false, true}) {
        SCOPED_TRACE(noScale ? "no-scale line" : "scaling line");
        std::vector<swf::ShapeRecord> recs;
        recs.push_back(moveTo(px(1), px(2.625)));
        recs.push_back(sides(0, 0, 1));
        recs.push_back(swf::StraightEdge{px(10), 0});
        swf::DefineShape shape = shapeWith(1, swf::Rect{0, px(12), px(1), px(4)}, {}, recs, 4);
        swf::LineStyle line;
        line.width = static_cast<std::uint16_t>(px(2));
        line.color = swf::Rgba{0, 0, 0, 255};
        line.noHScale = line.noVScale = noScale;
        shape.styles.lines.push_back(line);
        const QImage img = draw(movieOf({shape}), rootOf({node(1, 1, Transform{4, 0, 0, 4, 0, 0})}));
        EXPECT_TRUE(near(img, 20, 10, QColor(0, 0, 0), 0));
        EXPECT_TRUE(near(img, 20, 13, noScale ? QColor(255, 255, 255) : QColor(0, 0, 0), 0));
    }
}

TEST(RenderShapes, NewStyleArraysDrawOverEarlierOnes) {
    // Group 1: a red 20 px square; group 2 (new style array, index 1 again):
    // a blue square over its middle.
    std::vector<swf::ShapeRecord> recs;
    rectRecords(recs, 0, 0, px(20), px(20), 0, 1);
    swf::StyleChange sc = moveTo(px(5), px(5));
    sc.newStyles = swf::Styles{{solid(0, 0, 255)}, {}};
    sc.fill1 = 1;
    recs.push_back(sc);
    edgesTo(recs, {px(5), px(5)}, {{px(15), px(5)}, {px(15), px(15)}, {px(5), px(15)}, {px(5), px(5)}});
    const swf::DefineShape shape = shapeWith(1, swf::Rect{0, px(20), 0, px(20)}, {solid(255, 0, 0)}, recs);
    const QImage img = draw(movieOf({shape}), rootOf({node(1, 1)}));
    EXPECT_TRUE(near(img, 2, 2, kRed, 0));
    EXPECT_TRUE(near(img, 10, 10, kBlue, 0));
}

}  // namespace
}  // namespace kestrimo::player::render::test
