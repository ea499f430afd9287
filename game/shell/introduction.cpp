#include "game/shell/introduction.h"

#include "game/characters.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

void PortraitStrip::bind(player::Bindings& bindings) { bindings.bindSymbol<PortraitStrip>(character::kPortraitStrip); }

// Both portraits rest in their places.
void PortraitStrip::rest() { self().stop(); }

void OpponentPortrait::bind(player::Bindings& bindings) {
    bindings.bindSymbol<OpponentPortrait>(character::kOpponentPortrait);
    bindings.bindPlacement<OpponentPortrait>(
        {character::kPortraitStrip, portrait_strip_depths::kOpponentPortrait, character::kOpponentPortrait},
        {.load = &OpponentPortrait::showLevel});
}

void OpponentPortrait::rest() { self().stop(); }

// Frame k is the opponent of level k.
void OpponentPortrait::showLevel() { self().gotoAndStop(root_->lv); }

void VsBurst::bind(player::Bindings& bindings) {
    bindings.bindSymbol<VsBurst>(character::kVsBurst);
    bindings.bindButton(character::kFightButton, player::ButtonEvent::Release, &VsBurst::fightButton);
    bindings.bindButtonKey(character::kFightButton, player::KeyCode::Space, &VsBurst::fightButton);
}

// The emblem at rest; the fight button waits.
void VsBurst::rest() { self().stop(); }

void VsBurst::fightButton() { root_.clip().gotoAndStop(root_frames::kMatch); }

}  // namespace kestrimo::game
