#include "game/fight/player_clip.h"

#include "game/fight/arena.h"
#include "game/opponents/opponent.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

// Knockdowns, counts, getting up, the round clock and the round break are
// still to come here; until then the match never stops the clock.
void PlayerClip::refereeSteps() {}

}  // namespace kestrimo::game
