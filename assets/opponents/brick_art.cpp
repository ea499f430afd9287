// Brick, the third opponent: square and compact, throws two short low
// punches, one with each taped fist.
#include "assets/opponents/figure.h"

namespace kestrimo::assets::opponents {

using rig::Ease;

Figure brick() {
    Figure f;
    f.rig = frontRig(QStringLiteral("brick"), {.hips = {0, 20},
                                               .waist = {0, -6},
                                               .shoulder = {46, -60},
                                               .neck = {0, -72},
                                               .face = {0, -14},
                                               .upperArm = 24,
                                               .forearm = 22,
                                               .scale = 1.25,
                                               .origin = {0, 46}});
    const rig::Rig& r = f.rig;
    auto pose = [&](const Body& b, const Hand& right, const Hand& left) { return frontPose(r, b, right, left); };
    // A low, tight guard: fists beside the chin, elbows tucked.
    const Hand gR{.at = {30, -50}, .aim = 170, .bend = -1};
    const Hand gL{.at = {-30, -50}, .aim = 190, .bend = 1};
    const auto guardPose = pose({}, gR, gL);

    // Idle: a heavy, short bob, shoulders rolling.
    f.idle = {{1, guardPose},
              {6,
               pose({.bob = 3, .lean = -2, .rise = 1, .head = -2, .headY = 1},
                    {.at = {31, -46}, .aim = 172, .bend = -1}, {.at = {-31, -46}, .aim = 188, .bend = 1}),
               Ease::InOut},
              {11, pose({.bob = 0.5, .lean = 1}, gR, gL), Ease::InOut}};

    // Sway: a low duck and slide to its side and back.
    const Body out{.x = 70, .bob = 8, .hips = 4, .lean = 12, .shift = 4, .rise = 4, .head = 8, .headY = 2};
    const Hand oR{.at = {32, -46}, .aim = 172, .bend = -1};
    const Hand oL{.at = {-26, -54}, .aim = 196, .bend = 1};
    f.sway = {{1, guardPose},
              {5, pose(out, oR, oL), Ease::Out},
              {12, pose(out, oR, oL), Ease::Linear},
              {18, guardPose, Ease::InOut}};

    // Punch: right low on 3, left low on 6, short and fast, crouched in;
    // each fist comes at the viewer beside the player's shoulder.
    const Hand lowR{.at = {44, -24}, .aim = -20, .size = 1.7, .bend = -1};
    const Hand lowL{.at = {-44, -24}, .aim = 20, .size = 1.7, .bend = 1};
    const Body crouchR{.bob = 6, .lean = 8, .shift = -4, .rise = 3, .head = 4, .headY = 3};
    const Body crouchL{.bob = 6, .lean = -8, .shift = 4, .rise = 3, .head = -4, .headY = 3};
    f.punch = {{1, guardPose},
               {2, pose({.bob = 4, .lean = -4, .rise = 2, .headY = 2}, {.at = {36, -40}, .aim = 150, .bend = -1}, gL),
                Ease::Out},
               {3, pose(crouchR, lowR, gL), Ease::In},
               {4,
                pose({.bob = 5, .lean = 2, .rise = 2, .headY = 2}, {.at = {32, -44}, .aim = 160, .bend = -1},
                     {.at = {-36, -40}, .aim = 210, .bend = 1}),
                Ease::Out},
               {6, pose(crouchL, gR, lowL), Ease::In},
               {7, pose({.bob = 3, .lean = -3, .rise = 1, .headY = 1}, gR, {.at = {-32, -44}, .aim = 200, .bend = 1}),
                Ease::Out},
               {8, guardPose, Ease::InOut}};

    // Guard: a shell, forearms up in front of the face.
    const auto cover = pose({.bob = 4, .rise = 3, .headY = 4}, {.at = {12, -62}, .aim = 176, .size = 1.1, .bend = -1},
                            {.at = {-12, -62}, .aim = 184, .size = 1.1, .bend = 1});
    f.guard = {{1, guardPose}, {2, cover, Ease::Out}, {6, cover, Ease::Linear}, {8, guardPose, Ease::InOut}};

    // Hit: a hard jolt, quickly shrugged off.
    const Body rocked{.bob = 2, .lean = -10, .shift = -4, .head = -20, .headX = -5, .headY = 2, .face = kHurt};
    f.hit = {{1, pose(rocked, {.at = {48, -30}, .aim = -60, .bend = -1}, {.at = {-46, -66}, .aim = 150, .bend = 1}),
              Ease::Snap},
             {2,
              pose({.bob = 3, .lean = -8, .shift = -3, .head = -16, .headX = -4, .headY = 2, .face = kHurt},
                   {.at = {44, -34}, .aim = -80, .bend = -1}, {.at = {-40, -62}, .aim = 170, .bend = 1}),
              Ease::Out},
             {5, pose({.bob = 1, .lean = -2, .head = -4}, gR, gL), Ease::InOut},
             {7, guardPose, Ease::InOut}};

    // Knockdown: rooted like a post, the top half reeling round.
    auto wobble = [&](double s, double c) {
        return pose({.x = 3 * s,
                     .bob = 5 + 2 * c,
                     .lean = 6 * s,
                     .shift = 3 * s,
                     .head = 12 * s,
                     .headX = 2 * s,
                     .headY = 2,
                     .face = kDazed},
                    {.at = {46 + 2 * c, -10}, .aim = 10 - 8 * s, .bend = 1},
                    {.at = {-46 + 2 * c, -10}, .aim = -10 - 8 * s, .bend = -1});
    };
    f.down = {{1, wobble(0, 1)}, {9, wobble(1, 0)}, {17, wobble(0, -1)}, {25, wobble(-1, 0)}, {32, wobble(-0.12, 1)}};

    f.face = {0, -72};
    f.crown = {0, -98};
    f.floor = 140;
    f.effectSize = 1;
    f.guardFlash = {0, -64};
    return f;
}

}  // namespace kestrimo::assets::opponents
