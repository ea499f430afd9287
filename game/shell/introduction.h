// The opponent introduction: the portrait strip, whose opponent portrait
// shows the current level's opponent, and the VS burst, whose fight button
// (release or Space) starts the match.
#pragma once

#include "game/player/bindings.h"

namespace kestrimo::game {

void bindIntroduction(player::Bindings& bindings);

}  // namespace kestrimo::game
