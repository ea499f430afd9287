// Bun, the first opponent: short and round, slaps with an open glove.
#include "assets/opponents/figure.h"

namespace kestrimo::assets::opponents {

using rig::Ease;

namespace {
// Bun's drawings are enlarged this much in his clips.
constexpr double kScale = 1.3;
}  // namespace

Figure bun() {
    Figure f;
    f.rig = frontRig(QStringLiteral("bun"), {.hips = {0, 80},
                                             .waist = {0, -6},
                                             .shoulder = {46, -72},
                                             .neck = {0, -86},
                                             .face = {0, -20},
                                             .upperArm = 22,
                                             .forearm = 20,
                                             .openHand = true,
                                             .scale = kScale,
                                             .origin = {0, 35}});
    const rig::Rig& r = f.rig;
    auto pose = [&](const Body& b, const Hand& right, const Hand& left) { return frontPose(r, b, right, left); };
    // Guard: both fists up beside the chin.
    const Hand gR{.at = {30, -64}, .aim = 165, .bend = -1};
    const Hand gL{.at = {-30, -64}, .aim = 195, .bend = 1};
    const auto guardPose = pose({}, gR, gL);

    // Idle: a springy bob, fists raised.
    f.idle = {{1, guardPose},
              {6,
               pose({.bob = 4, .rise = 1, .headY = 1.5}, {.at = {31, -60}, .aim = 168, .bend = -1},
                    {.at = {-31, -60}, .aim = 192, .bend = 1}),
               Ease::InOut},
              {11, pose({.bob = 0.5}, gR, gL), Ease::InOut}};

    // Sway: the whole body slides over to its side, 90 units of its clip
    // by frame 6, holds until 12 and is back by 17.
    const Body out{.x = 90 / kScale, .bob = 3, .hips = 6, .lean = 10, .shift = 4, .head = 10, .headX = 2};
    const Hand oR{.at = {32, -60}, .aim = 170, .bend = -1};
    const Hand oL{.at = {-26, -68}, .aim = 200, .bend = 1};
    f.sway = {{1, guardPose},
              {6, pose(out, oR, oL), Ease::Out},
              {12, pose(out, oR, oL), Ease::Linear},
              {17, guardPose, Ease::InOut}};

    // Punch: a slap of the open right glove, drawn back wide (2-3), swung
    // across to land on 5 by the player's head, carried through and back.
    const Hand back{.at = {70, -96}, .aim = -120, .look = 1, .bend = -1};
    // On the contact frame the arm points at the viewer, short and
    // foreshortened, the big open glove against the side of the player's head.
    const Hand land{.at = {48, -64}, .aim = 62, .size = 1.7, .look = 1, .bend = -1, .stretch = 0.45};
    const Hand through{.at = {-8, -58}, .aim = 88, .size = 1.5, .look = 1, .bend = -1, .stretch = 0.7};
    f.punch = {{1, guardPose},
               {3, pose({.bob = 2, .lean = -8, .shift = 4, .head = -6, .headX = 2}, back, gL), Ease::Out},
               {5, pose({.bob = 1, .lean = 12, .shift = -4, .head = 8, .headX = -2}, land, gL), Ease::In},
               {7, pose({.bob = 2, .lean = 16, .shift = -6, .head = 10, .headX = -3}, through, gL), Ease::Out},
               {9, pose({.bob = 1, .lean = 8, .head = 4}, {.at = {30, -70}, .aim = 120, .bend = -1}, gL), Ease::InOut},
               {13, guardPose, Ease::InOut}};

    // Guard: covered up behind both gloves, chin tucked.
    const auto cover = pose({.bob = 3, .rise = 2, .headY = 4}, {.at = {14, -80}, .aim = 176, .size = 1.1, .bend = -1},
                            {.at = {-14, -80}, .aim = 184, .size = 1.1, .bend = 1});
    f.guard = {{1, guardPose}, {2, cover, Ease::Out}, {6, cover, Ease::Linear}, {8, guardPose, Ease::InOut}};

    // Hit: the head snaps away, the face screws up, the arms fly; back by 9.
    const Body rocked{.bob = 2, .lean = -14, .shift = -6, .head = -24, .headX = -6, .headY = 2, .face = kHurt};
    f.hit = {{1, pose(rocked, {.at = {58, -52}, .aim = -60, .bend = -1}, {.at = {-52, -90}, .aim = 150, .bend = 1}),
              Ease::Snap},
             {4,
              pose({.bob = 3, .lean = -10, .shift = -4, .head = -16, .headX = -4, .face = kHurt},
                   {.at = {50, -56}, .aim = -90, .bend = -1}, {.at = {-44, -84}, .aim = 170, .bend = 1}),
              Ease::Out},
             {7, pose({.bob = 1, .lean = -3, .head = -4}, gR, gL), Ease::InOut},
             {9, guardPose, Ease::InOut}};

    // Knockdown: dazed on its feet, arms dangling, wobbling round in a loop.
    auto wobble = [&](double s, double c) {
        return pose({.x = 4 * s,
                     .bob = 5 + 2 * c,
                     .lean = 7 * s,
                     .shift = 3 * s,
                     .head = 14 * s,
                     .headX = 2 * s,
                     .headY = 3,
                     .face = kDazed},
                    {.at = {44 + 2 * c, -20}, .aim = 10 - 8 * s, .bend = 1},
                    {.at = {-44 + 2 * c, -20}, .aim = -10 - 8 * s, .bend = -1});
    };
    f.down = {{1, wobble(0, 1)}, {8, wobble(1, 0)}, {15, wobble(0, -1)}, {22, wobble(-1, 0)}, {29, wobble(-0.15, 1)}};

    f.face = {0, -32};
    f.crown = {0, -60};
    f.floor = 208;
    f.effectSize = 1;
    f.guardFlash = {0, -30};
    return f;
}

}  // namespace kestrimo::assets::opponents
