// The fight's drawings: the player's move clips (player_art.cpp), the player
// clip that holds them, the opponents and the ring. The structure they fill
// is in layout.cpp.
#include "assets/art_kit.h"
#include "assets/boxer_effects.h"
#include "assets/fight/player_art.h"
#include "assets/fight/layout.h"
#include "assets/layouts.h"
#include "assets/screens.h"
#include "game/characters.h"

namespace kestrimo::assets::fight {

namespace ch = game::character;

void defineArena(Dictionary& dict) {
    const effects::Shapes fx = effects::define(dict);
    definePlayerMoves(dict, fx);
    const TimelineLayout& player = layoutOf(ch::kPlayerClip);
    dict.add(sprite(player, Frames(player.frameCount)));

    opponents::defineOpponents(dict, fx);

    defineEffects(dict);
    const std::uint16_t ring = svgShape(dict, "arena.svg");
    Frames arena(layoutOf(ch::kArena).frameCount);
    arena[1].emplace_back(place({.depth = 1, .id = ring}));
    dict.add(sprite(layoutOf(ch::kArena), arena));
}

}  // namespace kestrimo::assets::fight
