// Dandy, the second opponent: tall and lanky, slaps open-handed with a
// flourish.
#include "assets/opponents/figure.h"

namespace kestrimo::assets::opponents {

using rig::Ease;

Figure dandy() {
    Figure f;
    f.rig = frontRig(QStringLiteral("dandy"), {.hips = {0, 40},
                                               .waist = {0, -8},
                                               .shoulder = {34, -92},
                                               .neck = {0, -104},
                                               .face = {0, -20},
                                               .upperArm = 34,
                                               .forearm = 32,
                                               .openHand = true,
                                               .scale = 1.15,
                                               .origin = {0, 42}});
    const rig::Rig& r = f.rig;
    auto pose = [&](const Body& b, const Hand& right, const Hand& left) { return frontPose(r, b, right, left); };
    // A showy guard: the right glove high by the chin, the left lower and out.
    const Hand gR{.at = {24, -88}, .aim = 165, .bend = -1};
    const Hand gL{.at = {-30, -80}, .aim = 200, .bend = 1};
    const auto guardPose = pose({}, gR, gL);

    // Idle: a loose bounce with a tilt of the head.
    f.idle = {{1, guardPose},
              {6,
               pose({.bob = 3, .lean = 2, .rise = 1, .head = 4, .headY = 1}, {.at = {25, -84}, .aim = 168, .bend = -1},
                    {.at = {-31, -76}, .aim = 204, .bend = 1}),
               Ease::InOut},
              {11, pose({.bob = 0.5, .head = 1}, gR, gL), Ease::InOut}};

    // Sway: the long body bends over to its side and back.
    const Body out{.x = 80, .bob = 3, .hips = 4, .lean = 16, .shift = 8, .head = 14, .headX = 2};
    const Hand oR{.at = {28, -84}, .aim = 170, .bend = -1};
    const Hand oL{.at = {-24, -88}, .aim = 196, .bend = 1};
    f.sway = {{1, guardPose},
              {6, pose(out, oR, oL), Ease::Out},
              {14, pose(out, oR, oL), Ease::Linear},
              {20, guardPose, Ease::InOut}};

    // Punch: the right hand flicks up and open (2-3), slaps across to land
    // on 4 by the player's head, carries through, and twirls back to the
    // chin with a flourish.
    const Hand flick{.at = {44, -110}, .aim = 200, .look = 1, .bend = -1};
    const Hand up{.at = {56, -130}, .aim = 230, .look = 1, .bend = -1};
    const Hand land{.at = {48, -66}, .aim = 58, .size = 1.8, .look = 1, .bend = -1, .stretch = 0.6};
    const Hand through{.at = {-4, -70}, .aim = 82, .size = 1.5, .look = 1, .bend = -1, .stretch = 0.8};
    const Hand twirl{.at = {44, -118}, .aim = 270, .size = 1.1, .look = 1, .bend = -1};
    const Hand spun{.at = {30, -104}, .aim = 530, .look = 1, .bend = -1};
    const Body lean{.bob = 1, .lean = 12, .shift = -6, .head = 8, .headX = -2};
    f.punch = {{1, guardPose},
               {2, pose({.bob = 1, .lean = -6, .shift = 4, .head = -8}, flick, gL), Ease::Out},
               {3, pose({.bob = 2, .lean = -10, .shift = 6, .head = -10, .headX = 2}, up, gL), Ease::Out},
               {4, pose(lean, land, gL), Ease::In},
               {6, pose({.bob = 2, .lean = 16, .shift = -8, .head = 12, .headX = -3}, through, gL), Ease::Out},
               {9, pose({.bob = 1, .lean = 2, .head = -4}, twirl, gL), Ease::InOut},
               {11, pose({.head = -2}, spun, gL), Ease::InOut},
               {12, guardPose, Ease::Snap},
               {13, guardPose}};

    // Guard: both gloves up before the face, peering over them.
    const auto cover = pose({.bob = 3, .rise = 3, .headY = 5}, {.at = {12, -104}, .aim = 176, .size = 1.1, .bend = -1},
                            {.at = {-12, -104}, .aim = 184, .size = 1.1, .bend = 1});
    f.guard = {{1, guardPose}, {2, cover, Ease::Out}, {7, cover, Ease::Linear}, {9, guardPose, Ease::InOut}};

    // Hit: the head whips round, the pompadour with it.
    const Body rocked{.bob = 2, .lean = -12, .shift = -6, .head = -28, .headX = -6, .headY = 3, .face = kHurt};
    f.hit = {{1, pose(rocked, {.at = {58, -74}, .aim = -60, .bend = -1}, {.at = {-58, -112}, .aim = 150, .bend = 1}),
              Ease::Snap},
             {3,
              pose({.bob = 3, .lean = -10, .shift = -5, .head = -22, .headX = -5, .headY = 2, .face = kHurt},
                   {.at = {52, -78}, .aim = -80, .bend = -1}, {.at = {-50, -104}, .aim = 170, .bend = 1}),
              Ease::Out},
             {6, pose({.bob = 1, .lean = -4, .head = -6}, gR, gL), Ease::InOut},
             {9, guardPose, Ease::InOut}};

    // Knockdown: wobbling like a reed, arms hanging.
    auto wobble = [&](double s, double c) {
        return pose({.x = 5 * s,
                     .bob = 5 + 2 * c,
                     .lean = 9 * s,
                     .shift = 4 * s,
                     .head = 16 * s,
                     .headX = 3 * s,
                     .headY = 3,
                     .face = kDazed},
                    {.at = {38 + 2 * c, -34}, .aim = 10 - 8 * s, .bend = 1},
                    {.at = {-38 + 2 * c, -34}, .aim = -10 - 8 * s, .bend = -1});
    };
    f.down = {{1, wobble(0, 1)}, {8, wobble(1, 0)}, {15, wobble(0, -1)}, {22, wobble(-1, 0)}, {28, wobble(-0.1, 1)}};

    f.face = {0, -92};
    f.crown = {0, -138};
    f.floor = 226;
    f.effectSize = 1;
    f.guardFlash = {0, -82};
    return f;
}

}  // namespace kestrimo::assets::opponents
