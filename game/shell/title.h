// The title's timelines with behaviour: the how-to-play panel `how`, which
// opens over five ticks and closes at once at its return button, and the
// title music holder `intm`. The start and how-to-play buttons stand on the
// root, so their actions are the root's (root_timeline.h).
#pragma once

#include "game/player/bindings.h"

namespace kestrimo::game {

void bindTitle(player::Bindings& bindings);

}  // namespace kestrimo::game
