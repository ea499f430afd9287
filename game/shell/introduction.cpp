#include "game/shell/introduction.h"

#include "game/characters.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

void VsBurst::bind(player::Bindings& bindings) {
    bindings.bindSymbol<VsBurst>(character::kVsBurst);
    bindings.bindButton(character::kFightButton, player::ButtonEvent::Release, &VsBurst::fightButton);
    bindings.bindButtonKey(character::kFightButton, player::KeyCode::Space, &VsBurst::fightButton);
}

void VsBurst::fightButton() { root_.clip().gotoAndStop(root_frames::kMatch); }

}  // namespace kestrimo::game
