// The cut-out rig: where parts land for a pose, the two-part reach, the
// easing between keys, and the frames a clip gets from a table of keys.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/rig.h"

namespace kestrimo::assets::rig {
namespace {

constexpr double kNear = 1e-6;

void expectPoint(QPointF got, QPointF want, const char* what, double near = kNear) {
    EXPECT_NEAR(got.x(), want.x(), near) << what;
    EXPECT_NEAR(got.y(), want.y(), near) << what;
}

// An arm: the upper part hangs from (10, 0), its child joins 20 below its
// origin, and a hand 15 below that.
Rig arm() {
    return {
        .parts = {{"upper", "", {10, 0}, {}}, {"lower", "upper", {0, 20}, {}}, {"hand", "lower", {0, 15}, {}, true}},
        .base = {}};
}

TEST(Rig, PartsFollowTheirParentsTurnButNotItsScale) {
    const Pose pose{{"upper", {.rot = 90, .sy = 0.5}}, {"lower", {.sx = 2}}};
    const auto drawn = solve(arm(), pose);
    ASSERT_EQ(drawn.size(), 3u);
    expectPoint(drawn[0].map(QPointF(0, 0)), {10, 0}, "upper at its joint");
    // Turned a quarter clockwise, the upper part points left; its scale
    // halves its length, so the lower joint is 10 to the left.
    expectPoint(drawn[0].map(QPointF(0, 20)), {10 - 20 * 0.5, 0}, "upper drawn scaled");
    expectPoint(drawn[1].map(QPointF(0, 0)), {0, 0}, "lower joint moved by the parent's scale");
    // The lower part's own scale stretches its x, turned with its parent.
    expectPoint(drawn[1].map(QPointF(1, 0)), {0, 2}, "lower drawn at its own scale");
    expectPoint(drawn[1].map(QPointF(0, 1)), {-1, 0}, "lower not squashed by the parent");
    // A mirrored part is drawn flipped about its own joint.
    expectPoint(drawn[2].map(QPointF(0, 0)), {-15, 0}, "hand at the lower part's end");
    expectPoint(drawn[2].map(QPointF(1, 0)), {-15, -1}, "hand mirrored");

    Rig placed = arm();
    placed.base = QTransform::fromScale(2, 2) * QTransform::fromTranslate(100, 50);
    expectPoint(solve(placed, {})[2].map(QPointF(0, 0)), {120, 120}, "the base places the whole figure");
}

TEST(Rig, ReachPutsTheEndOnTheTargetBendingAsAsked) {
    const Rig r = arm();
    const struct {
        QPointF target;
        int bend;
    } cases[] = {{{30, 20}, 1}, {{30, 20}, -1}, {{-5, 25}, 1}, {{10, 30}, -1}, {{25, -10}, 1}};
    for (const auto& c : cases) {
        Pose pose{{"upper", {.dx = 0}}, {"lower", {}}};
        reach(r, pose, "upper", "lower", "hand", c.target, c.bend);
        const auto drawn = solve(r, pose);
        const QPointF shoulder = drawn[0].map(QPointF(0, 0)), elbow = drawn[1].map(QPointF(0, 0)),
                      wrist = drawn[2].map(QPointF(0, 0));
        expectPoint(wrist, c.target, "wrist on the target");
        // Which side of the shoulder-to-target line the elbow lies on.
        const QPointF line = c.target - shoulder, out = elbow - shoulder;
        const double side = line.x() * out.y() - line.y() * out.x();
        EXPECT_EQ(side < 0 ? -1 : 1, -c.bend) << "target " << c.target.x() << "," << c.target.y();
    }
    // Out of reach: the arm stretches straight towards it.
    Pose pose;
    reach(r, pose, "upper", "lower", "hand", {10, 100}, 1);
    expectPoint(solve(r, pose)[2].map(QPointF(0, 0)), {10, 35}, "full length along the line", 0.01);
    // Reaching across the body, a little above and a little below the
    // shoulder's height: the angles stay within one turn, so easing between
    // the two poses moves the arm a little, not round the long way.
    Pose above, below;
    reach(r, above, "upper", "lower", "hand", {-15, -3}, 1);
    reach(r, below, "upper", "lower", "hand", {-15, 3}, 1);
    EXPECT_LT(std::abs(above["upper"].rot - below["upper"].rot), 90);
    EXPECT_LT(std::abs(above["lower"].rot - below["lower"].rot), 90);
    // Foreshortened: the lengths follow the parts' sy.
    Pose shortened{{"upper", {.sy = 0.5}}, {"lower", {.sy = 0.5}}};
    reach(r, shortened, "upper", "lower", "hand", {10, 100}, 1);
    expectPoint(solve(r, shortened)[2].map(QPointF(0, 0)), {10, 17.5}, "half length", 0.01);
}

TEST(Rig, FollowCarriesAPointOnAPartThroughTheKeys) {
    Rig r = arm();
    r.base = QTransform::fromTranslate(100, 0);
    // The lower part turns a quarter clockwise by frame 3: a point at its
    // end, (110, 35) at rest, swings round its joint (110, 20) to the left.
    const std::vector<Key> keys = {{1, {}}, {3, {{"lower", {.rot = 90}}}, Ease::Linear}};
    expectPoint(follow(r, keys, "lower", {110, 35}, 1), {110, 35}, "at rest on frame 1");
    expectPoint(follow(r, keys, "lower", {110, 35}, 3), {95, 20}, "turned with its part");
    expectPoint(follow(r, keys, "hand", {110, 35}, 3), {95, 20}, "a child part carries it the same way");
    EXPECT_THROW(follow(r, keys, "foot", {0, 0}, 1), std::logic_error);
}

TEST(Rig, KeysAreEasedBetweenAndHeldOutside) {
    auto keys = [](Ease ease) {
        return std::vector<Key>{{3, {{"p", {.rot = 0, .look = 0}}}}, {7, {{"p", {.rot = 100, .look = 1}}}, ease}};
    };
    const struct {
        Ease ease;
        double mid;  // at frame 5, halfway
    } cases[] = {{Ease::Linear, 50}, {Ease::InOut, 50}, {Ease::In, 12.5}, {Ease::Out, 75}, {Ease::Snap, 0}};
    for (const auto& c : cases) {
        const auto k = keys(c.ease);
        EXPECT_DOUBLE_EQ(jointAt(k, "p", 1).rot, 0) << "held before the first key";
        EXPECT_DOUBLE_EQ(jointAt(k, "p", 5).rot, c.mid);
        EXPECT_EQ(jointAt(k, "p", 6).look, 0) << "the drawing changes on the key";
        EXPECT_DOUBLE_EQ(jointAt(k, "p", 7).rot, 100);
        EXPECT_EQ(jointAt(k, "p", 7).look, 1);
        EXPECT_DOUBLE_EQ(jointAt(k, "p", 12).rot, 100) << "held after the last key";
    }
    // Back overshoots on its way and settles on the key.
    const auto back = keys(Ease::Back);
    EXPECT_GT(jointAt(back, "p", 6).rot, 100);
    EXPECT_EQ(jointAt(keys(Ease::Linear), "q", 5).rot, 0) << "a part no key names stands at rest";
}

TEST(Rig, AnimatePlacesOnceThenMovesOnlyWhatChanges) {
    Boxer b{{.parts = {{"body", "", {0, 0}, {}}, {"arm", "body", {5, 0}, {}}}, .base = {}}, {{101, 102}, {103}}};
    const std::vector<Key> keys = {{1, {}},
                                   {3, {{"arm", {.rot = 90}}}, Ease::Linear},
                                   {4, {{"arm", {.rot = 90}}, {"body", {.look = -1}}}},
                                   {5, {{"arm", {.rot = 90}}, {"body", {.look = 1}}}}};
    const Frames frames = animate(b, keys, 5);
    auto places = [&](int f) {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> out;  // depth, id (0: a move)
        for (const swf::Tag& t : frames[f]) {
            if (const auto* p = std::get_if<swf::PlaceObject>(&t))
                out.emplace_back(p->depth, p->characterId.value_or(0));
            if (const auto* r = std::get_if<swf::RemoveObject2>(&t)) out.emplace_back(r->depth, 0xFFFF);
        }
        return out;
    };
    using V = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
    const std::uint16_t body = kFirstPartDepth, armDepth = kFirstPartDepth + 1;
    EXPECT_EQ(places(1), (V{{body, 101}, {armDepth, 103}}));
    EXPECT_EQ(places(2), (V{{armDepth, 0}})) << "only the turning arm moves";
    EXPECT_EQ(places(3), (V{{armDepth, 0}}));
    EXPECT_EQ(places(4), (V{{body, 0xFFFF}})) << "hidden: removed";
    EXPECT_EQ(places(5), (V{{body, 102}})) << "shown again in its second drawing";
}

}  // namespace
}  // namespace kestrimo::assets::rig
