// Blaze, the fourth opponent: huge and menacing; his big swing trails
// flame on the frame it lands. His clips are placed at full size, not
// enlarged as the others' are, so he is drawn bigger.
#include "assets/opponents/figure.h"

namespace kestrimo::assets::opponents {

using rig::Ease;

Figure blaze() {
    Figure f;
    f.rig = frontRig(QStringLiteral("blaze"), {.hips = {0, 110},
                                               .waist = {0, -8},
                                               .shoulder = {76, -104},
                                               .neck = {0, -124},
                                               .face = {0, -18},
                                               .upperArm = 40,
                                               .forearm = 38,
                                               .scale = 1.25,
                                               .origin = {0, 33}});
    const rig::Rig& r = f.rig;
    auto pose = [&](const Body& b, const Hand& right, const Hand& left) { return frontPose(r, b, right, left); };
    // A wide, looming guard.
    const Hand gR{.at = {46, -104}, .aim = 165, .bend = -1};
    const Hand gL{.at = {-46, -104}, .aim = 195, .bend = 1};
    const auto guardPose = pose({}, gR, gL);

    // Idle: a slow, heavy heave of the shoulders.
    f.idle = {{1, guardPose},
              {7,
               pose({.bob = 4, .rise = 2, .headY = 2}, {.at = {48, -98}, .aim = 168, .bend = -1},
                    {.at = {-48, -98}, .aim = 192, .bend = 1}),
               Ease::InOut},
              {13, pose({.bob = 0.5}, gR, gL), Ease::InOut}};

    // Sway: the mass leans over and comes back.
    const Body out{.x = 80, .bob = 4, .hips = 4, .lean = 10, .shift = 6, .head = 8, .headX = 2};
    const Hand oR{.at = {50, -100}, .aim = 170, .bend = -1};
    const Hand oL{.at = {-40, -108}, .aim = 198, .bend = 1};
    f.sway = {{1, guardPose},
              {6, pose(out, oR, oL), Ease::Out},
              {12, pose(out, oR, oL), Ease::Linear},
              {18, guardPose, Ease::InOut}};

    // Punch: the right drawn far back (2-3), a huge swing that lands on 4
    // by the player's head with a trail of fire, and a slow recovery.
    const Hand cocked{.at = {118, -136}, .aim = -130, .size = 0.95, .bend = -1};
    const Hand land{.at = {66, -81}, .aim = 50, .size = 1.7, .bend = -1};
    const Hand through{.at = {10, -70}, .aim = 80, .size = 1.4, .bend = -1};
    f.punch = {{1, guardPose},
               {3, pose({.bob = 3, .lean = -12, .shift = 8, .head = -8, .headX = 3}, cocked, gL), Ease::Out},
               {4, pose({.bob = 2, .lean = 14, .shift = -8, .head = 10, .headX = -3}, land, gL), Ease::In},
               {6, pose({.bob = 3, .lean = 18, .shift = -10, .head = 12, .headX = -4}, through, gL), Ease::Out},
               {10, guardPose, Ease::InOut}};
    f.punchExtra = [](Frames& frames, const effects::Shapes& fx) {
        // The flame streams back along the swing from the glove (in the
        // clip's units), strongest on the landing frame, dying on the next.
        effects::placeOver(frames, rig::kFirstEffectDepth, fx.flame, 4, 5, [](int frame) {
            effects::Look l;
            l.at = QPointF(34, 100);
            l.rotation = -44;
            l.scaleX = frame == 4 ? 1.4 : 1.0;
            l.scaleY = frame == 4 ? 1.5 : 0.9;
            l.alpha = frame == 4 ? 256 : 140;
            return l;
        });
    };

    // Guard: a wall of forearms.
    const auto cover = pose({.bob = 4, .rise = 3, .headY = 5}, {.at = {18, -118}, .aim = 176, .size = 1.08, .bend = -1},
                            {.at = {-18, -118}, .aim = 184, .size = 1.08, .bend = 1});
    f.guard = {{1, guardPose}, {2, cover, Ease::Out}, {5, cover, Ease::Linear}, {7, guardPose, Ease::InOut}};

    // Hit: rocked, the small head snapping round on the big neck.
    const Body rocked{.bob = 2, .lean = -8, .shift = -5, .head = -24, .headX = -6, .headY = 2, .face = kHurt};
    f.hit = {{1, pose(rocked, {.at = {90, -70}, .aim = -60, .bend = -1}, {.at = {-86, -120}, .aim = 150, .bend = 1}),
              Ease::Snap},
             {2,
              pose({.bob = 3, .lean = -7, .shift = -4, .head = -20, .headX = -5, .headY = 2, .face = kHurt},
                   {.at = {84, -76}, .aim = -80, .bend = -1}, {.at = {-78, -114}, .aim = 170, .bend = 1}),
              Ease::Out},
             {6, pose({.bob = 1, .lean = -2, .head = -5}, gR, gL), Ease::InOut},
             {9, guardPose, Ease::InOut}};

    // Knockdown: the giant teeters, arms hanging.
    auto wobble = [&](double s, double c) {
        return pose({.x = 4 * s,
                     .bob = 6 + 2 * c,
                     .lean = 6 * s,
                     .shift = 4 * s,
                     .head = 14 * s,
                     .headX = 3 * s,
                     .headY = 3,
                     .face = kDazed},
                    {.at = {70 + 2 * c, -30}, .aim = 10 - 8 * s, .bend = 1},
                    {.at = {-70 + 2 * c, -30}, .aim = -10 - 8 * s, .bend = -1});
    };
    f.down = {{1, wobble(0, 1)}, {8, wobble(1, 0)}, {15, wobble(0, -1)}, {22, wobble(-1, 0)}, {28, wobble(-0.1, 1)}};

    f.face = {0, -40};
    f.crown = {0, -64};
    f.floor = 320;
    f.effectSize = 1.3;
    f.guardFlash = {0, -36};
    return f;
}

}  // namespace kestrimo::assets::opponents
