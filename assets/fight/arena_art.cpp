// The fight's drawings: the player's move clips (one boxer drawing each, for
// now), the player clip that holds them, the opponents and the ring. The
// structure they fill is in layout.cpp.
#include "assets/art_kit.h"
#include "assets/fight/layout.h"
#include "assets/layouts.h"
#include "assets/screens.h"
#include "game/characters.h"

namespace kestrimo::assets::fight {

namespace ch = game::character;

void defineArena(Dictionary& dict) {
    const std::uint16_t boxer = svgShape(dict, "boxer_back.svg");
    for (std::uint16_t move : {ch::kMoveStance, ch::kMoveSway, ch::kMovePunchZ, ch::kMovePunchX, ch::kMoveGuard,
                               ch::kMoveHit, ch::kMoveHit2, ch::kMoveSuperCombo, ch::kMoveVictory, ch::kMoveDazed}) {
        dict.add(stillSprite(move, boxer, layoutOf(move).frameCount));
    }
    const TimelineLayout& player = layoutOf(ch::kPlayerClip);
    dict.add(sprite(player, Frames(player.frameCount)));

    opponents::defineOpponents(dict);

    defineEffects(dict);
    const std::uint16_t ring = svgShape(dict, "arena.svg");
    Frames arena(layoutOf(ch::kArena).frameCount);
    arena[1].emplace_back(place({.depth = 1, .id = ring}));
    dict.add(sprite(layoutOf(ch::kArena), arena));
}

}  // namespace kestrimo::assets::fight
