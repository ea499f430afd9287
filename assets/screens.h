// The characters of each screen, defined into the dictionary in file order:
// the ids game code binds to (game/characters.h) and the art beneath them.
// The root timeline places them (movie.cpp).
#pragma once

#include <array>

#include "assets/timeline.h"

namespace kestrimo::assets {

void defineTitle(Dictionary& dict);
void defineIntroduction(Dictionary& dict);
void defineMatch(Dictionary& dict);

// The four opponents' colourings of their one drawing, by level: the
// introduction's portrait and the arena's opponents wear the same.
std::array<swf::ColorTransform, 4> opponentColours();

}  // namespace kestrimo::assets
