// The arena's effect clips: the three sound triggers, the count display, the
// mash gauge, the moving backdrop and the super cut-in that runs the super
// attack from its start to its end script.
#pragma once

#include "game/player/bindings.h"

namespace kestrimo::game {

void bindEffects(player::Bindings& bindings);

}  // namespace kestrimo::game
