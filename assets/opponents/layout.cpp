#include "assets/opponents/layout.h"

#include "game/characters.h"

namespace kestrimo::assets::opponents {

namespace ch = game::character;

const std::vector<TimelineLayout>& sprites() {
    static const std::vector<TimelineLayout> all = {
        {.id = ch::kOpponent1, .frameCount = 8},
        {.id = ch::kOpponent2, .frameCount = 8},
        {.id = ch::kOpponent3, .frameCount = 8},
        {.id = ch::kOpponent4, .frameCount = 8},
    };
    return all;
}

}  // namespace kestrimo::assets::opponents
