#include "game/shell/introduction.h"

#include "game/characters.h"
#include "game/player/clip.h"
#include "game/player/refs.h"
#include "game/shell/introduction_frames.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"
#include "game/shell/vs_burst_frames.h"

namespace kestrimo::game {

namespace {

// One frame per level; it stops on frame 1, and its placement in the
// portrait strip sends it to the level's frame as it loads.
class OpponentPortrait : public player::TimelineScript<OpponentPortrait> {
public:
    // Frame k is the opponent of level k.
    void showLevel() { self().gotoAndStop(root_->lv); }

private:
    player::Ref<RootTimeline> root_{this, "_root"};
};

// The emblem rests on its last frame while the fight button waits.
class VsBurst : public player::TimelineScript<VsBurst> {
public:
    void fightButton() { root_.clip().gotoAndStop(root_frames::kMatch); }

private:
    player::Ref<RootTimeline> root_{this, "_root"};
};

}  // namespace

void bindIntroduction(player::Bindings& bindings) {
    // Both portraits rest in their places.
    bindings.bindStops(character::kPortraitStrip, {portrait_strip_frames::kRest});
    bindings.bindSymbol<OpponentPortrait>(character::kOpponentPortrait,
                                          {{opponent_portrait_frames::kFirst, player::stops}});
    bindings.bindPlacement<OpponentPortrait>(
        {character::kPortraitStrip, portrait_strip_depths::kOpponentPortrait, character::kOpponentPortrait},
        {.load = &OpponentPortrait::showLevel});
    bindings.bindSymbol<VsBurst>(character::kVsBurst, {{vs_burst_frames::kFightButton, player::stops}});
    bindings.bindButton(character::kFightButton, player::ButtonEvent::Release, &VsBurst::fightButton);
    bindings.bindButtonKey(character::kFightButton, player::KeyCode::Space, &VsBurst::fightButton);
}

}  // namespace kestrimo::game
