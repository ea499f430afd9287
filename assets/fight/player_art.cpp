#include "assets/fight/player_art.h"

#include <functional>

#include "assets/layouts.h"
#include "game/characters.h"
#include "game/fight/player_frames.h"

namespace kestrimo::assets::fight {

namespace ch = game::character;
using rig::Ease;
using rig::Key;
using rig::Pose;

namespace {

// The figure's size in its clip and how far below the clip's origin her
// hips are.
constexpr double kSize = 0.9;
constexpr double kDrop = 30;
// The ponytail hangs a little to one side, so it shows beside the head.
constexpr double kTailRest = 22;

QString art(const char* name) {
    return QStringLiteral("boxers/player/") + QLatin1String(name) + QStringLiteral(".svg");
}

// One arm's angles: the upper arm turned from hanging straight down, the
// forearm from the upper arm, the glove from the forearm; lengths and the
// glove's size below 1 foreshorten what reaches away from the viewer.
// Given for the right arm; the left one is its mirror image.
struct Arm {
    double up = -24, fore = 194, glove = 0;
    double upLen = 1, foreLen = 1, size = 1;
};

// The body: the hips bob, the back leans (degrees) and shifts, the head
// turns and moves, the ponytail swings.
struct Body {
    double bob = 0, hips = 0, lean = 0, shift = 0, rise = 0;
    double head = 0, headX = 0, headY = 0, tail = 0;
    double legs = 0;
};

Pose pose(const Body& b, const Arm& r = {}, const Arm& l = {}) {
    return {
        {"legs", {.dx = b.legs}},
        {"trunks", {.rot = b.hips, .dy = b.bob}},
        {"torso", {.rot = b.lean, .dx = b.shift, .dy = b.rise}},
        {"head", {.rot = b.head, .dx = b.headX, .dy = b.headY}},
        {"ponytail", {.rot = kTailRest + b.tail}},
        {"upperArmR", {.rot = r.up, .sy = r.upLen}},
        {"forearmR", {.rot = r.fore, .sy = r.foreLen}},
        {"gloveR", {.rot = r.glove, .sx = r.size, .sy = r.size}},
        {"upperArmL", {.rot = -l.up, .sy = l.upLen}},
        {"forearmL", {.rot = -l.fore, .sy = l.foreLen}},
        {"gloveL", {.rot = -l.glove, .sx = l.size, .sy = l.size}},
    };
}

const Pose kStance = pose({});

// A straight punch of the right arm, reaching up past the head to the
// opponent's face, the glove smaller as it goes away.
// Stretched a little past its length on the blow, a cartoon's reach, so the
// glove meets the opponent's face high above her head.
const Arm kReach{.up = 174, .fore = 2, .glove = 0, .upLen = 1.25, .foreLen = 1.3, .size = 0.92};
// The arm drawn back and low before a heavy punch.
const Arm kCocked{.up = -34, .fore = 212, .glove = 10, .upLen = 1, .foreLen = 0.95, .size = 1.05};

std::vector<Key> stance() {
    // Breathing and bouncing on the toes: down and back up over the loop.
    const Arm low{.up = -22, .fore = 196};
    return {{1, kStance},
            {6, pose({.bob = 3, .rise = 1, .headY = 1, .tail = 4}, low, low), Ease::InOut},
            {11, pose({.bob = 0.5, .tail = 1}), Ease::InOut}};
}

std::vector<Key> sway() {
    // Out to the left (the clip is mirrored for the right): the back leans
    // and slides over, the head ducks, arms kept up.
    const Body out{
        .bob = 4, .hips = -5, .lean = -16, .shift = -26, .rise = 4, .head = -12, .headX = -4, .tail = 18, .legs = -8};
    const Arm guardR{.up = -10, .fore = 200};
    const Arm guardL{.up = -30, .fore = 188};
    const Pose outPose = pose(out, guardR, guardL);
    Body deeper = out;
    deeper.shift = -30;
    deeper.lean = -18;
    deeper.tail = 24;
    return {{1, kStance},
            {2,
             pose({.bob = 3,
                   .hips = -4,
                   .lean = -12,
                   .shift = -20,
                   .rise = 3,
                   .head = -9,
                   .headX = -3,
                   .tail = 8,
                   .legs = -6},
                  guardR, guardL),
             Ease::Out},
            {4, pose(deeper, guardR, guardL), Ease::Out},
            {9, outPose, Ease::InOut},
            {13, pose(deeper, guardR, guardL), Ease::InOut},
            {17, pose({.bob = 1, .lean = 2, .shift = 3, .head = 2, .tail = -6}), Ease::InOut},
            {18, kStance, Ease::Out},
            {19, kStance}};
}

std::vector<Key> punchZ() {
    // The heavy right: the arm drawn back and the body turned away (2-4),
    // the swish as it starts (3), the blow lands fully stretched on 7, the
    // follow-through carries on a little, then back to guard.
    const Body windUp{.bob = 3, .hips = 3, .lean = 6, .shift = 6, .rise = 2, .head = 4, .headX = 2, .tail = -10};
    const Body strike{.bob = -8, .hips = -3, .lean = -5, .shift = -4, .rise = -12, .head = -8, .headX = -5, .tail = 16};
    const Arm guardL{.up = -30, .fore = 186};
    const Arm mid{.up = 100, .fore = 50, .glove = 0, .upLen = 0.95, .foreLen = 0.95, .size = 0.92};
    Arm over = kReach;
    over.up = 176;
    over.size = 0.76;
    return {{1, kStance},
            {3, pose(windUp, kCocked, guardL), Ease::Out},
            {4, pose(windUp, kCocked, guardL), Ease::Linear},
            {5, pose({.lean = -2, .shift = -2, .rise = -2, .head = -3, .tail = 6}, mid, guardL), Ease::In},
            {7, pose(strike, kReach, guardL), Ease::In},
            {8, pose(strike, over, guardL), Ease::Out},
            {9, pose(strike, kReach, guardL), Ease::Out},
            {12, kStance, Ease::Back}};
}

std::vector<Key> punchX() {
    // The quick jab of the left: a small dip (2-3), straight out from the
    // swish (4) to the contact (7), a brief hold and a springy return.
    const Body dip{.bob = 2, .lean = 2, .shift = 2, .head = 2, .tail = -4};
    const Body jab{.bob = -6, .hips = 2, .lean = 4, .shift = 3, .rise = -10, .head = 5, .headX = 2, .tail = -10};
    Arm reach = kReach;
    reach.up = 171;
    reach.size = 0.84;
    const Arm guardR{.up = -28, .fore = 186};
    const Arm drawn{.up = -30, .fore = 204};
    return {{1, kStance},
            {3, pose(dip, guardR, drawn), Ease::Out},
            {4, pose(dip, guardR, drawn), Ease::Linear},
            {7, pose(jab, guardR, reach), Ease::In},
            {9, pose(jab, guardR, reach), Ease::Linear},
            {13, pose({.bob = 1, .lean = -1, .tail = 3}), Ease::Out},
            {15, kStance, Ease::InOut}};
}

// Both gloves up in front of the face, elbows in, chin tucked.
const Pose kCover =
    pose({.bob = 3, .rise = 3, .head = 0, .headY = 5, .tail = -3}, {.up = -6, .fore = 184, .glove = 6, .size = 1.05},
         {.up = -6, .fore = 184, .glove = 6, .size = 1.05});

std::vector<Key> guard() {
    return {
        {1, kStance},
        {2, kCover, Ease::Out},
        {10, kCover, Ease::Linear},
        {11, pose({.bob = 2, .rise = 2, .headY = 3}, {.up = -10, .fore = 188}, {.up = -10, .fore = 188}), Ease::InOut},
        {15, kStance, Ease::InOut},
        {16, kStance}};
}

std::vector<Key> hit() {
    // Struck from the left (mirrored for the right): the head snaps over,
    // the back twists, the gloves fly apart; the blow's sound on 5; she
    // shakes it off and comes back to guard.
    const Body snapped{
        .bob = 2, .hips = 4, .lean = 12, .shift = 14, .rise = 6, .head = 24, .headX = 6, .headY = 3, .tail = -30};
    const Arm flungR{.up = -50, .fore = 150, .glove = 20};
    const Arm flungL{.up = -8, .fore = 210, .glove = -10};
    return {
        {1, pose(snapped, flungR, flungL), Ease::Snap},
        {3,
         pose({.bob = 3, .hips = 3, .lean = 9, .shift = 10, .rise = 5, .head = 18, .headX = 5, .headY = 3, .tail = -22},
              flungR, flungL),
         Ease::Out},
        {5,
         pose({.bob = 2, .hips = 2, .lean = 6, .shift = 7, .rise = 3, .head = 8, .headX = 3, .tail = 10},
              {.up = -36, .fore = 170}, {.up = -14, .fore = 200}),
         Ease::InOut},
        {8, kStance, Ease::Out}};
}

std::vector<Key> hit2() {
    // Struck straight on: knocked back and down, head thrown back, arms
    // dropped, then up again.
    const Body rocked{.bob = 8, .lean = 0, .rise = 10, .head = 0, .headY = 6, .tail = -20};
    const Arm dropped{.up = -40, .fore = 120, .glove = 0};
    return {{1, pose(rocked, dropped, dropped), Ease::Snap},
            {4, pose({.bob = 6, .rise = 8, .headY = 4, .tail = 10}, {.up = -34, .fore = 150}, {.up = -34, .fore = 150}),
             Ease::Out},
            {9, kStance, Ease::InOut}};
}

std::vector<Key> superCombo() {
    // Two huge blows: a rising right that lands on 6 and a left that lands
    // on 14, each with the body thrown behind it.
    const Body coilR{.bob = 6, .hips = 6, .lean = 10, .shift = 10, .rise = 6, .head = 6, .headX = 3, .tail = -14};
    const Body throwR{
        .bob = -2, .hips = -6, .lean = -12, .shift = -12, .rise = -10, .head = -10, .headX = -6, .tail = 24};
    const Body coilL{.bob = 6, .hips = -6, .lean = -10, .shift = -10, .rise = 6, .head = -6, .headX = -3, .tail = 14};
    const Body throwL{.bob = -2, .hips = 6, .lean = 12, .shift = 12, .rise = -10, .head = 10, .headX = 6, .tail = -24};
    const Arm low{.up = -40, .fore = 226, .glove = 14, .size = 1.08};
    Arm upper = kReach;
    upper.up = 166;
    upper.size = 0.82;
    const Arm guardArm{.up = -28, .fore = 188};
    return {{1, kStance},
            {4, pose(coilR, low, guardArm), Ease::Out},
            {6, pose(throwR, upper, guardArm), Ease::In},
            {8, pose(throwR, upper, guardArm), Ease::Linear},
            {12, pose(coilL, guardArm, low), Ease::InOut},
            {14, pose(throwL, guardArm, upper), Ease::In},
            {15, pose(throwL, guardArm, upper), Ease::Linear},
            {17, kStance, Ease::Out}};
}

std::vector<Key> victory() {
    // The right fist punched up high, then both, bouncing with joy; the
    // last frame holds both arms up.
    const Arm high{.up = 172, .fore = -6, .glove = 0, .upLen = 1, .foreLen = 1, .size = 1};
    const Arm highL{.up = 160, .fore = 8};
    const Arm guardArm{.up = -24, .fore = 194};
    const Body up{.bob = -4, .rise = -6, .head = -4, .headY = -2, .tail = 10};
    const Body down{.bob = 3, .rise = 1, .head = 2, .headY = 1, .tail = -6};
    std::vector<Key> keys = {{1, kStance},
                             {5, pose(up, high, guardArm), Ease::Out},
                             {12, pose(down, high, guardArm), Ease::InOut},
                             {18, pose(up, high, highL), Ease::InOut}};
    for (int f = 24, k = 0; f <= 54; f += 6, ++k)
        keys.push_back({f, pose(k % 2 ? up : down, high, highL), Ease::InOut});
    keys.push_back({60, pose(up, high, highL), Ease::Out});
    return keys;
}

std::vector<Key> dazed() {
    // Arms hanging, swaying on her feet round a slow circle, the head
    // lolling a beat behind the body.
    const Arm hangR{.up = -24, .fore = 10, .glove = 4};
    const Arm hangL{.up = -18, .fore = 6, .glove = -4};
    auto at = [&](double s, double c) {
        return pose({.bob = 4 + 2 * c,
                     .lean = 8 * s,
                     .shift = 8 * s,
                     .rise = 4,
                     .head = 14 * s + 4 * c,
                     .headX = 3 * s,
                     .headY = 4,
                     .tail = -16 * s},
                    hangR, hangL);
    };
    return {{1, at(0, 1)}, {8, at(1, 0)}, {16, at(0, -1)}, {23, at(-1, 0)}, {30, at(-0.2, 0.95)}};
}

}  // namespace

rig::Rig playerRig() {
    rig::Rig r{{
        {"legs", "", {0, 0}, {art("legs")}},
        {"trunks", "legs", {0, 0}, {art("trunks")}},
        {"forearmL", "upperArmL", {0, 28}, {art("forearm")}, true},
        {"gloveL", "forearmL", {0, 30}, {art("glove")}, true},
        {"forearmR", "upperArmR", {0, 28}, {art("forearm")}},
        {"gloveR", "forearmR", {0, 30}, {art("glove")}},
        {"torso", "trunks", {0, -6}, {art("torso")}},
        {"upperArmL", "torso", {-36, -47}, {art("upper_arm")}, true},
        {"upperArmR", "torso", {36, -47}, {art("upper_arm")}},
        {"head", "torso", {0, -58}, {art("head")}},
        {"ponytail", "head", {0, -37}, {art("ponytail")}},
    }};
    // Low in the foreground, so the opponent's face stays in view above her.
    r.base = QTransform::fromScale(kSize, kSize) * QTransform::fromTranslate(0, kDrop);
    return r;
}

void definePlayerMoves(Dictionary& dict, const effects::Shapes& fx) {
    const rig::Boxer boxer = rig::defineBoxer(dict, playerRig());
    // Effects are placed by the figure's own units, through its base.
    auto at = [&](double x, double y) { return boxer.rig.base.map(QPointF(x, y)); };
    auto still = [](QPointF p) { return [p](int) { return p; }; };
    // A point on the head, carried along as the head moves through `keys`.
    auto onHead = [&](const std::vector<Key>& keys, double x, double y) {
        return [&boxer, keys, p = at(x, y)](int frame) { return rig::follow(boxer.rig, keys, "head", p, frame); };
    };
    auto define = [&](std::uint16_t id, const std::vector<Key>& keys, const std::function<void(Frames&)>& extra = {}) {
        const TimelineLayout& layout = layoutOf(id);
        Frames frames = rig::animate(boxer, keys, layout.frameCount);
        if (extra) extra(frames);
        dict.add(sprite(layout, frames));
    };
    define(ch::kMoveStance, stance());
    define(ch::kMoveSway, sway());
    define(ch::kMovePunchZ, punchZ(), [&](Frames& f) {
        // The arc of the swing over the two frames before the contact, fading on it.
        constexpr int kContact = game::punch_z_frames::kContact, kFrom = kContact - 2;
        effects::placeOver(f, rig::kFirstEffectDepth, fx.speedArc, kFrom, kContact, [&](int frame) {
            effects::Look l;
            l.at = at(4, -88);
            l.scaleX = l.scaleY = kSize * (0.8 + 0.1 * (frame - kFrom));
            l.rotation = -20 + 10 * (frame - kFrom);
            l.alpha = frame == kContact ? 140 : 230;
            return l;
        });
    });
    define(ch::kMovePunchX, punchX());
    define(ch::kMoveGuard, guard(), [&](Frames& f) {
        effects::guardFlash(f, fx, dict, rig::kFirstEffectDepth, game::guard_frames::kFlash, at(0, -96), 1.6 * kSize);
    });
    define(ch::kMoveHit, hit(), [&](Frames& f) {
        effects::impactBurst(f, fx, rig::kFirstEffectDepth, 1, 4, onHead(hit(), -20, -92), kSize);
    });
    define(ch::kMoveHit2, hit2(), [&](Frames& f) {
        effects::impactBurst(f, fx, rig::kFirstEffectDepth, 1, 4, onHead(hit2(), 0, -100), 1.1 * kSize);
    });
    define(ch::kMoveSuperCombo, superCombo(), [&](Frames& f) {
        namespace sf = game::super_combo_frames;
        for (int blow : {sf::kFirstBlow, sf::kSecondBlow}) {
            const double side = blow == sf::kFirstBlow ? 1 : -1;
            effects::placeOver(f, rig::kFirstEffectDepth, fx.speedArc, blow - 2, blow, [&, side](int frame) {
                effects::Look l;
                l.at = at(8 * side, -92);
                l.scaleX = side * kSize * (1 + 0.15 * (frame - blow + 2));
                l.scaleY = kSize * (1 + 0.15 * (frame - blow + 2));
                l.rotation = side * (-30 + 15 * (frame - blow + 2));
                return l;
            });
            effects::impactBurst(f, fx, static_cast<std::uint16_t>(rig::kFirstEffectDepth + 2), blow, blow + 2,
                                 still(at(-10 * side, -138)), 1.3 * kSize);
        }
    });
    define(ch::kMoveVictory, victory());
    define(ch::kMoveDazed, dazed(),
           [&](Frames& f) { effects::starRing(f, fx, rig::kFirstEffectDepth, onHead(dazed(), 0, -112), 1.2 * kSize); });
}

}  // namespace kestrimo::assets::fight
