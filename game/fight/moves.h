// The player's move clips, each shown on one frame of the player clip: the
// sway and the guard, which protect the player for most of their length and
// hand control back at their last frame; the Z and X punches, which face a
// random side; the victory pose, which stops on its last frame.
#pragma once

#include "game/player/bindings.h"

namespace kestrimo::game {

void bindMoves(player::Bindings& bindings);

}  // namespace kestrimo::game
