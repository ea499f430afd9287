// The opponents' drawings: each opponent's rig posed by its tables into its
// six pose clips (figure.h, one file per opponent), the effects they add,
// and the opponent clips that show them. The structure of the clips is in
// layout.cpp.
#include "assets/art_kit.h"
#include "assets/boxer_effects.h"
#include "assets/layouts.h"
#include "assets/opponents/figure.h"
#include "assets/screens.h"
#include "game/characters.h"
#include "game/opponents/roster.h"

namespace kestrimo::assets::opponents {

namespace {

// Below the rig's parts.
constexpr std::uint16_t kShadowDepth = 5;

// The opponent of each level, drawn in its clips.
void definePoses(Dictionary& dict, const effects::Shapes& fx, const Figure& fig, const game::OpponentClips& c) {
    const rig::Boxer boxer = rig::defineBoxer(dict, fig.rig);
    const std::uint16_t shadow = floorShadow(dict);
    auto define = [&](const game::PoseClip& p, const std::vector<rig::Key>& keys,
                      const std::function<void(Frames&)>& extra = {}) {
        const TimelineLayout& layout = layoutOf(p.id);
        Frames frames = rig::animate(boxer, keys, layout.frameCount);
        // The shadow on the floor goes where the legs go.
        effects::ride(
            frames, kShadowDepth, shadow,
            [&](int frame) {
                return rig::follow(fig.rig, keys, "legs", {0, fig.floor}, frame);
            },
            fig.rig.base.m11() / 1.3);
        if (extra) extra(frames);
        dict.add(sprite(layout, frames));
    };
    define(c.idle, fig.idle);
    define(c.sway, fig.sway);
    define(c.punch, fig.punch, [&](Frames& f) {
        if (fig.punchExtra) fig.punchExtra(f, fx);
    });
    // The effects are placed in the clip, where the figure's base puts its face.
    const QTransform& base = fig.rig.base;
    const double size = fig.effectSize * base.m11();
    define(c.guard, fig.guard, [&](Frames& f) {
        effects::guardFlash(f, fx, dict, rig::kFirstEffectDepth, 2, base.map(fig.guardFlash), 1.6 * size, true);
    });
    define(c.hit, fig.hit, [&](Frames& f) {
        const QPointF face = base.map(fig.face + QPointF(-8, 0));
        effects::impactBurst(
            f, fx, rig::kFirstEffectDepth, 1, 4,
            [&](int frame) { return rig::follow(fig.rig, fig.hit, "head", face, frame); }, 1.1 * size);
    });
    define(c.down, fig.down, [&](Frames& f) {
        const QPointF crown = base.map(fig.crown + QPointF(0, -13 * fig.effectSize));
        effects::starRing(
            f, fx, rig::kFirstEffectDepth,
            [&](int frame) { return rig::follow(fig.rig, fig.down, "head", crown, frame); }, size);
    });
    // Which pose clip each frame shows, at which scale and facing, is structure.
    const TimelineLayout& clip = layoutOf(c.id);
    dict.add(sprite(clip, Frames(clip.frameCount)));
}

Figure figureOf(int level) {
    switch (level) {
    case 1: return bun();
    case 2: return dandy();
    case 3: return brick();
    default: return blaze();
    }
}

}  // namespace

void defineOpponents(Dictionary& dict, const effects::Shapes& fx) {
    for (int level = 1; level <= game::kLevels; ++level)
        definePoses(dict, fx, figureOf(level), game::opponentClips(level));
}

std::uint16_t definePortrait(Dictionary& dict, int level) {
    const Figure figure = figureOf(level);
    const rig::Boxer boxer = rig::defineBoxer(dict, figure.rig);
    const std::uint16_t id = dict.newId();
    dict.add(sprite(id, rig::animate(boxer, figure.idle, layoutOf(game::opponentClips(level).idle.id).frameCount)));
    return id;
}

}  // namespace kestrimo::assets::opponents
