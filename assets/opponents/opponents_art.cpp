// The opponents' drawings: one drawing in four colourings, worn by the
// arena's opponent clips and by the introduction's portrait. The structure
// of the clips is in layout.cpp.
#include "assets/art_kit.h"
#include "assets/layouts.h"
#include "assets/screens.h"
#include "game/characters.h"

namespace kestrimo::assets::opponents {

namespace ch = game::character;

std::array<swf::ColorTransform, 4> colours() {
    return {tint(256, 200, 160, 40, 0, 0), tint(160, 256, 160, 0, 30, 0), tint(160, 190, 256, 0, 0, 40),
            tint(200, 120, 220, 30, 0, 30)};
}

void defineOpponents(Dictionary& dict) {
    const std::uint16_t body = svgShape(dict, "opponent.svg");
    const std::uint16_t ids[] = {ch::kOpponent1, ch::kOpponent2, ch::kOpponent3, ch::kOpponent4};
    const auto tints = colours();
    for (std::size_t k = 0; k < 4; ++k) {
        const TimelineLayout& layout = layoutOf(ids[k]);
        Frames poses(layout.frameCount);
        poses[1].emplace_back(place({.depth = 1, .id = body, .color = tints[k]}));
        dict.add(sprite(layout, poses));
    }
}

}  // namespace kestrimo::assets::opponents
