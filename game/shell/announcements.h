// The match announcements over the arena: the round announcement `rrr` with
// its round digits and Space key button, the fight call `fht` that frees the
// boxers, the knockout `kom` that moves on to the next opponent, the game
// over `ovm`, the result panel `res` with the score post and the restart
// button, and the match music holder `mbgm`.
#pragma once

#include "game/player/bindings.h"

namespace kestrimo::game {

void bindAnnouncements(player::Bindings& bindings);

}  // namespace kestrimo::game
