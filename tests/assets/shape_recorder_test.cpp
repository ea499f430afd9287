/*
 * Paints small drawings through a QPainter onto a ShapeRecorder, turns each recording into a SWF
 * shape and checks its styles, outlines and bounds. Input is in pixels and the shape is in twips,
 * 20 to a pixel, so expected values are painter coordinates times any painter scale times 20.
 * Painting has to be over before toShape or problems is read, which record() sees to. The shape's
 * edges are relative, so walk() rebuilds absolute points from them, and applyMatrix() shows where
 * a fill's matrix puts a point. Cubic splitting and lettering outlines are tested directly,
 * without a recorder.
 */
#include "assets/shape_recorder.h"

#include "assets/drawings.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace kestrimo::assets {
namespace {

using swf::CurvedEdge;
using swf::StraightEdge;
using swf::StyleChange;

// Runs one paint function on the recorder. The pointer returned is the caller's own recorder, so
// nothing changes owner.
template <class Paint>
ShapeRecorder* record(ShapeRecorder& recorder, Paint paint) {
    // The painter lives only inside this function: its destructor ends painting on the recorder,
    // so callers read a finished recording.
    QPainter painter(&recorder);
    paint(painter);
    return &recorder;
}

// The points an outline passes through (anchors and curve controls kept
// apart), in twips, walking the records from each move.
struct Walk {
    // Moves add a point as well as edges, so a closed outline repeats its starting point, and
    // several outlines run on in one list.
    std::vector<QPointF> anchors;
    // Absolute points, so that a curve can be sampled without its neighbours.
    std::vector<std::array<QPointF, 3>> curves;  // start, control, end
};

// Carries a pen through the records: a move sets it outright, an edge shifts it by a delta.
// Records must be taken in order, since one skipped edge would displace the points after it up to
// the next move.
Walk walk(const swf::DefineShape& shape) {
    Walk w;
    QPointF pen;
    for (const auto& rec : shape.records) {
        // A style change without a move matches none of the branches and leaves the pen where it
        // is. Only moveX is tested; moveY is read on the understanding that the two are set
        // together.
        if (const auto* sc = std::get_if<StyleChange>(&rec); sc && sc->moveX) {
            pen = QPointF(*sc->moveX, *sc->moveY);
            w.anchors.push_back(pen);
        } else if (const auto* e = std::get_if<StraightEdge>(&rec)) {
            pen += QPointF(e->dx, e->dy);
            w.anchors.push_back(pen);
        } else if (const auto* c = std::get_if<CurvedEdge>(&rec)) {
            // The anchor delta counts from the control point, not from the curve's start: from (0,
            // 0), a control delta (10, 0) and an anchor delta (0, 10) end at (10, 10).
            const QPointF ctrl = pen + QPointF(c->controlDx, c->controlDy);
            const QPointF end = ctrl + QPointF(c->anchorDx, c->anchorDy);
            w.curves.push_back({pen, ctrl, end});
            pen = end;
            w.anchors.push_back(pen);
        }
    }
    return w;
}

// Scale and rotate terms are 16.16 fixed point, so 65536 stands for 1.0, while the translation is
// already in twips. rotateSkew0 carries x into y and rotateSkew1 carries y into x; swapping them
// would turn the other way.
QPointF applyMatrix(const swf::Matrix& m, QPointF p) {
    const double a = m.scaleX / 65536.0, d = m.scaleY / 65536.0;
    const double b = m.rotateSkew0 / 65536.0, c = m.rotateSkew1 / 65536.0;
    return QPointF(a * p.x() + c * p.y() + m.translateX, b * p.x() + d * p.y() + m.translateY);
}

TEST(ShapeRecorder, RectangleBecomesFourEdgesInTwips) {
    ShapeRecorder recorder;
    record(recorder, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 10, 20));
        p.drawRect(QRectF(10, 20, 30, 40));
    });
    const swf::DefineShape shape = recorder.toShape(7);
    EXPECT_EQ(shape.id, 7);
    ASSERT_EQ(shape.styles.fills.size(), 1u);
    EXPECT_EQ(shape.styles.fills[0].type, swf::FillType::Solid);
    EXPECT_EQ(shape.styles.fills[0].color, (swf::Rgba{200, 10, 20, 255}));
    EXPECT_TRUE(shape.styles.lines.empty());
    // The order is xMin, xMax, yMin, yMax: x runs from 10 * 20 to 40 * 20, y from 20 * 20 to 60 *
    // 20.
    EXPECT_EQ(shape.bounds, (swf::Rect{200, 800, 400, 1200}));

    const auto& first = std::get<StyleChange>(shape.records.at(0));
    // Style indices count from 1, and 0 means no style, so this is the first fill with no line.
    EXPECT_EQ(first.fill0, 1u);
    EXPECT_EQ(first.line, 0u);
    const Walk w = walk(shape);
    EXPECT_TRUE(w.curves.empty());
    // Five points for four edges, because the last edge returns to the start.
    const std::vector<QPointF> corners = {{200, 400}, {800, 400}, {800, 1200}, {200, 1200}, {200, 400}};
    EXPECT_EQ(w.anchors, corners);
}

TEST(ShapeRecorder, CircleCurvesStayWithinTolerance) {
    ShapeRecorder recorder;
    record(recorder, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::blue);
        p.drawEllipse(QPointF(50, 50), 40, 40);
    });
    const swf::DefineShape shape = recorder.toShape(1);
    const Walk w = walk(shape);
    ASSERT_GE(w.curves.size(), 4u);
    // Closed: the walk ends where it began.
    EXPECT_EQ(w.anchors.front(), w.anchors.back());
    // The painter's centre (50, 50) and radius 40, in twips.
    const QPointF centre(1000, 1000);
    const double radius = 800;
    double worst = 0;
    // Samples 17 points on each quadratic, both ends included, and keeps the largest distance from
    // the true radius, whether inside or outside it.
    for (const auto& [a, c, b] : w.curves) {
        for (int i = 0; i <= 16; ++i) {
            const double t = i / 16.0;
            const QPointF q = (1 - t) * (1 - t) * a + 2 * t * (1 - t) * c + t * t * b;
            worst = std::max(worst, std::abs(std::hypot(q.x() - centre.x(), q.y() - centre.y()) - radius));
        }
    }
    // Curve tolerance, plus Qt's own cubic circle (0.03 %) and rounding to twips.
    EXPECT_LE(worst, kCurveToleranceTwips + radius * 3e-4 + 1.5);
    // 1000 less and plus 800 on both axes.
    EXPECT_EQ(shape.bounds, (swf::Rect{200, 1800, 200, 1800}));
}

// Calls the splitter directly, with a tolerance in the same units as the points. Each result is a
// control point and an end; a piece's start is the end of the one before.
TEST(ShapeRecorder, CubicsSplitIntoQuadraticsWithinTolerance) {
    struct Case {
        QPointF p0, p1, p2, p3;
        double tolerance;
    };
    const Case cases[] = {
        {{0, 0}, {0, 2000}, {2000, 2000}, {2000, 0}, 5},      // a deep arch
        {{0, 0}, {3000, 0}, {-1000, 1000}, {2000, 1000}, 2},  // an S bend
        {{0, 0}, {100, 0}, {200, 0}, {300, 0}, 0.5},          // a straight line: one piece
    };
    for (const Case& c : cases) {
        const auto quads = cubicToQuadratics(c.p0, c.p1, c.p2, c.p3, c.tolerance);
        ASSERT_FALSE(quads.empty());
        // Compared without a tolerance: the last piece must finish on the cubic's own end, or the
        // next edge of an outline would start off its mark.
        EXPECT_EQ(quads.back().second, c.p3);
        // Each quadratic follows its stretch of the cubic: compare against a
        // dense sampling of the whole cubic.
        std::vector<QPointF> cubic;
        for (int i = 0; i <= 4000; ++i) {
            const double t = i / 4000.0, u = 1 - t;
            cubic.push_back(u * u * u * c.p0 + 3 * u * u * t * c.p1 + 3 * u * t * t * c.p2 + t * t * t * c.p3);
        }
        QPointF start = c.p0;
        for (const auto& [ctrl, end] : quads) {
            for (int i = 0; i <= 10; ++i) {
                const double t = i / 10.0;
                const QPointF q = (1 - t) * (1 - t) * start + 2 * t * (1 - t) * ctrl + t * t * end;
                // Distance to the closest sample, not to the curve between samples, so it can come
                // out a little above the true distance; the extra 1.0 below makes room for that.
                double nearest = 1e9;
                for (const QPointF& p : cubic) nearest = std::min(nearest, std::hypot(p.x() - q.x(), p.y() - q.y()));
                EXPECT_LE(nearest, c.tolerance + 1.0) << "piece starting at " << start.x() << "," << start.y();
            }
            start = end;
        }
        // The tolerance doubles as the mark of the straight-line case. Another case given 0.5
        // would also be held to a single piece.
        if (c.tolerance == 0.5) {
            EXPECT_EQ(quads.size(), 1u);
        }
    }
}

TEST(ShapeRecorder, LinearGradientMatrixSpansItsStops) {
    ShapeRecorder recorder;
    record(recorder, [](QPainter& p) {
        p.translate(10, 5);
        p.scale(2, 2);
        QLinearGradient g(QPointF(0, 0), QPointF(100, 0));
        g.setColorAt(0, QColor(255, 0, 0));
        g.setColorAt(1, QColor(0, 0, 255, 128));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(QRectF(0, 0, 100, 50));
    });
    const swf::DefineShape shape = recorder.toShape(1);
    ASSERT_EQ(shape.styles.fills.size(), 1u);
    const swf::FillStyle& fill = shape.styles.fills[0];
    EXPECT_EQ(fill.type, swf::FillType::LinearGradient);
    ASSERT_EQ(fill.gradient.records.size(), 2u);
    EXPECT_EQ(fill.gradient.records[0].ratio, 0);
    EXPECT_EQ(fill.gradient.records[0].color, (swf::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(fill.gradient.records[1].ratio, 255);
    EXPECT_EQ(fill.gradient.records[1].color, (swf::Rgba{0, 0, 255, 128}));
    // The gradient square's left and right edges land on the stops, which the
    // painter moved to (10, 5) and (210, 5) pixels.
    const QPointF from = applyMatrix(fill.matrix, QPointF(-16384, 0));
    // The gradient square is 32768 units wide and the stops lie 4000 twips apart, so the matrix
    // scales x by about 0.122.
    const QPointF to = applyMatrix(fill.matrix, QPointF(16384, 0));
    EXPECT_NEAR(from.x(), 200, 2);
    EXPECT_NEAR(from.y(), 100, 2);
    EXPECT_NEAR(to.x(), 4200, 2);
    EXPECT_NEAR(to.y(), 100, 2);
    // The painter's transform applies to the rectangle too: 100 x 50 at scale 2, moved by (10, 5),
    // covers x 10 to 210 and y 5 to 105 pixels.
    EXPECT_EQ(shape.bounds, (swf::Rect{200, 4200, 100, 2100}));
}

TEST(ShapeRecorder, RadialGradientMatrixCoversItsCircle) {
    ShapeRecorder recorder;
    record(recorder, [](QPainter& p) {
        QRadialGradient g(QPointF(50, 40), 25);
        g.setColorAt(0, Qt::white);
        g.setColorAt(0.5, Qt::yellow);
        g.setColorAt(1, Qt::black);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(50, 40), 25, 25);
    });
    const swf::DefineShape shape = recorder.toShape(1);
    const swf::FillStyle& fill = shape.styles.fills.at(0);
    EXPECT_EQ(fill.type, swf::FillType::RadialGradient);
    ASSERT_EQ(fill.gradient.records.size(), 3u);
    // Stops map from 0..1 onto 0..255, and 0.5 * 255 = 127.5 rounds up.
    EXPECT_EQ(fill.gradient.records[1].ratio, 128);
    const QPointF centre = applyMatrix(fill.matrix, QPointF(0, 0));
    // The square's half-width stands for the radius: 25 pixels, so 500 twips below the centre.
    const QPointF edge = applyMatrix(fill.matrix, QPointF(0, 16384));
    EXPECT_NEAR(centre.x(), 1000, 1);
    EXPECT_NEAR(centre.y(), 800, 1);
    EXPECT_NEAR(edge.y(), 800 + 500, 2);
}

TEST(ShapeRecorder, RegisteredTextureBecomesBitmapFill) {
    QImage image(8, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    ShapeRecorder recorder;
    // Registered before painting, under the id and fill type that the resulting fill must carry.
    recorder.registerBitmap(image, 42, swf::FillType::NonSmoothedClippedBitmap);
    record(recorder, [&](QPainter& p) {
        p.translate(3, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(QBrush(image));
        p.drawRect(QRectF(0, 0, 8, 4));
    });
    EXPECT_TRUE(recorder.problems().empty());
    const swf::DefineShape shape = recorder.toShape(1);
    const swf::FillStyle& fill = shape.styles.fills.at(0);
    EXPECT_EQ(fill.type, swf::FillType::NonSmoothedClippedBitmap);
    EXPECT_EQ(fill.bitmapId, 42);
    // One bitmap pixel covers one painter pixel, which is 20 twips, in 16.16 fixed point.
    EXPECT_EQ(fill.matrix.scaleX, 20 << 16);
    EXPECT_EQ(fill.matrix.scaleY, 20 << 16);
    EXPECT_FALSE(fill.matrix.hasRotate);
    EXPECT_EQ(fill.matrix.translateX, 60);

    // A texture the recorder does not know cannot become a shape.
    QImage other(2, 2, QImage::Format_ARGB32_Premultiplied);
    other.fill(Qt::red);
    ShapeRecorder refusing;
    record(refusing, [&](QPainter& p) {
        p.setBrush(QBrush(other));
        p.drawRect(QRectF(0, 0, 2, 2));
    });
    // The refusal shows up as an entry in problems(), not as an exception, so a caller has to look
    // there before using the shape.
    EXPECT_FALSE(refusing.problems().empty());
}

TEST(ShapeRecorder, StrokesScaleWithThePainterAndStayOpen) {
    ShapeRecorder recorder;
    record(recorder, [](QPainter& p) {
        p.scale(2, 2);
        p.setPen(QPen(QColor(0, 128, 0), 4));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)}));
    });
    const swf::DefineShape shape = recorder.toShape(1);
    EXPECT_TRUE(shape.styles.fills.empty());
    ASSERT_EQ(shape.styles.lines.size(), 1u);
    // Pen width 4 at painter scale 2 is 8 pixels, or 160 twips.
    EXPECT_EQ(shape.styles.lines[0].width, 160);
    EXPECT_EQ(shape.styles.lines[0].color, (swf::Rgba{0, 128, 0, 255}));
    const Walk w = walk(shape);
    const std::vector<QPointF> points = {{0, 0}, {400, 0}, {400, 400}};
    EXPECT_EQ(w.anchors, points);  // no closing edge back to the start
    // Bounds take in half the line's width.
    EXPECT_EQ(shape.bounds, (swf::Rect{-80, 480, -80, 480}));
}

TEST(ShapeRecorder, EachDrawingKeepsItsOwnStyleGroup) {
    // Two overlapping discs of one colour: in one style group SWF would fill
    // their overlap even-odd and leave a hole.
    ShapeRecorder recorder;
    record(recorder, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, 0), 10, 10);
        p.drawEllipse(QPointF(5, 0), 10, 10);
    });
    const swf::DefineShape shape = recorder.toShape(1);
    // Counts only the style groups that start partway through the records; the shape's opening
    // styles are not among them.
    int groups = 0;
    for (const auto& rec : shape.records)
        if (const auto* sc = std::get_if<StyleChange>(&rec); sc && sc->newStyles) {
            ++groups;
            ASSERT_EQ(sc->newStyles->fills.size(), 1u);
            // A new group brings its own style list, so numbering starts at 1 again.
            EXPECT_EQ(sc->fill0, 1u);
        }
    EXPECT_EQ(groups, 1);  // the second disc; the first uses the shape's own styles
    EXPECT_EQ(shape.styles.fills.size(), 1u);
}

TEST(ShapeRecorder, CrossingOutlinesUnderNonzeroAreMerged) {
    // A plus sign made of two bars: filled even-odd, as SWF fills, the
    // square where they cross would be a hole.
    auto movesIn = [](const swf::DefineShape& shape) {
        // Each outline begins with a move, so counting moves counts outlines.
        return std::count_if(shape.records.begin(), shape.records.end(), [](const swf::ShapeRecord& r) {
            const auto* sc = std::get_if<StyleChange>(&r);
            return sc && sc->moveX;
        });
    };
    // The bars cross in the square from (10, 10) to (20, 20), which both cover: a winding count of
    // 2 is filled under nonzero, while two crossings leave it empty under even-odd.
    auto plus = [](Qt::FillRule rule) {
        QPainterPath path;
        path.addRect(QRectF(0, 10, 30, 10));
        path.addRect(QRectF(10, 0, 10, 30));
        path.setFillRule(rule);
        return path;
    };
    ShapeRecorder nonzero, evenOdd;
    record(nonzero, [&](QPainter& p) { p.fillPath(plus(Qt::WindingFill), Qt::black); });
    record(evenOdd, [&](QPainter& p) { p.fillPath(plus(Qt::OddEvenFill), Qt::black); });
    EXPECT_EQ(movesIn(nonzero.toShape(1)), 1);  // one outline around the whole plus
    EXPECT_EQ(movesIn(evenOdd.toShape(1)), 2);  // the hole is wanted: bars kept as drawn

    // Nested outlines: under nonzero, one running against its outer outline
    // is a hole (a ring, kept with its curves); one running the same way
    // fills in (an overlapping glyph stroke) and must not become a hole.
    auto nested = [](bool innerReversed) {
        // Both ellipses are built the same way round, so their windings add up to 2 in the middle.
        // Reversing the inner one makes it 1 - 1 = 0, which nonzero leaves empty.
        QPainterPath inner;
        inner.addEllipse(QPointF(0, 0), 10, 10);
        QPainterPath path;
        path.addEllipse(QPointF(0, 0), 20, 20);
        path.addPath(innerReversed ? inner.toReversed() : inner);
        // A QPainterPath starts out even-odd, under which the inner circle would be a hole
        // whichever way it ran.
        path.setFillRule(Qt::WindingFill);
        return path;
    };
    ShapeRecorder ring, disc;
    record(ring, [&](QPainter& p) { p.fillPath(nested(true), Qt::black); });
    record(disc, [&](QPainter& p) { p.fillPath(nested(false), Qt::black); });
    EXPECT_EQ(movesIn(ring.toShape(1)), 2);
    EXPECT_FALSE(walk(ring.toShape(1)).curves.empty());
    EXPECT_EQ(movesIn(disc.toShape(1)), 1);  // one outline: no hole in the middle
}

TEST(ShapeRecorder, AuthoredSvgKeepsGradientsAndStrokes) {
    ShapeRecorder recorder;
    record(recorder, [](QPainter& p) { paintSvg(p, QStringLiteral(KESTRIMO_TEST_FIXTURES "/gradients.svg")); });
    EXPECT_TRUE(recorder.problems().empty());
    const swf::DefineShape shape = recorder.toShape(1);
    std::set<swf::FillType> fills;
    int lines = 0;
    // Styles sit in two places, the shape itself and each later style group, so both go through
    // here; reading only the first would miss what later drawings add.
    auto collect = [&](const swf::Styles& s) {
        for (const auto& f : s.fills) fills.insert(f.type);
        lines += static_cast<int>(s.lines.size());
    };
    collect(shape.styles);
    for (const auto& rec : shape.records)
        if (const auto* sc = std::get_if<StyleChange>(&rec); sc && sc->newStyles) collect(*sc->newStyles);
    EXPECT_TRUE(fills.count(swf::FillType::Solid));
    EXPECT_TRUE(fills.count(swf::FillType::LinearGradient));
    EXPECT_TRUE(fills.count(swf::FillType::RadialGradient));
    EXPECT_GT(lines, 0);
    // The view box is 130 x 200 with its origin at the top left; strokes may
    // reach a little past it.
    EXPECT_GE(shape.bounds.xMin, -100);
    // The view box's width, 130 * 20 = 2600 twips, plus 100 twips (5 pixels) for strokes; the
    // height allows 200 * 20 = 4000 plus the same.
    EXPECT_LE(shape.bounds.xMax, 2700);
    EXPECT_GE(shape.bounds.yMin, -100);
    EXPECT_LE(shape.bounds.yMax, 4100);
    // The limits above would also pass a drawing shrunk to almost nothing; this asks for more than
    // 90 of the 130 pixels in width.
    EXPECT_GT(shape.bounds.xMax - shape.bounds.xMin, 1800);
}

TEST(Lettering, MixesChineseAndLatinOutlines) {
    // Both faces must be found: a missing one throws.
    const QPainterPath mixed = letteringPath(QStringLiteral("Z =重拳"), 20);
    // The same text without its Chinese characters, at the same size, so the extra outline
    // elements and width in the mixed path come from those characters.
    const QPainterPath latin = letteringPath(QStringLiteral("Z ="), 20);
    EXPECT_GT(latin.elementCount(), 0);
    EXPECT_GT(mixed.elementCount(), latin.elementCount());
    EXPECT_GT(mixed.boundingRect().width(), latin.boundingRect().width());
    // Centred on the origin.
    EXPECT_NEAR(mixed.boundingRect().center().x(), 0, 0.01);
    EXPECT_NEAR(mixed.boundingRect().center().y(), 0, 0.01);
}

}  // namespace
}  // namespace kestrimo::assets
