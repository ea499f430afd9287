// The drawings of each area, defined into the dictionary in file order: the
// characters game code binds to (game/characters.h) and the art beneath
// them. The structure of the timelines they fill is in each area's
// layout.h; the root timeline places them (movie.cpp).
#pragma once

#include <array>

#include "assets/art_kit.h"
#include "assets/boxer_effects.h"

namespace kestrimo::assets {

namespace shell {
void defineTitle(Dictionary& dict);
void defineIntroduction(Dictionary& dict);
// The HUD and the announcements; `placeholder` marks their empty frames.
void defineHud(Dictionary& dict, std::uint16_t placeholder);
}  // namespace shell

namespace fight {
// The move clips, the player clip, the opponents (through
// opponents::defineOpponents) and the arena.
void defineArena(Dictionary& dict);
// The arena's effect clips (before the arena, which places them; after the
// HUD, whose clock digits the count display shows).
void defineEffects(Dictionary& dict);
}  // namespace fight

namespace opponents {
void defineOpponents(Dictionary& dict, const effects::Shapes& fx);
// The introduction's portrait of the opponent of `level` (1 to 4): the
// boxer of the match in its idle loop, a sprite with an id of its own.
std::uint16_t definePortrait(Dictionary& dict, int level);
}  // namespace opponents

}  // namespace kestrimo::assets
