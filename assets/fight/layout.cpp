#include "assets/fight/layout.h"

#include "game/characters.h"

namespace kestrimo::assets::fight {

namespace ch = game::character;

namespace {

// The move clips, by the player clip's frame (1 to 10), with their lengths.
struct Move {
    std::uint16_t id;
    int frames;
};
constexpr Move kMoves[] = {{ch::kMoveStance, 11}, {ch::kMoveSway, 19}, {ch::kMovePunchZ, 12},
                           {ch::kMovePunchX, 15}, {ch::kMoveGuard, 16}, {ch::kMoveHit, 8},
                           {ch::kMoveHit2, 9},    {ch::kMoveSuperCombo, 17}, {ch::kMoveVictory, 60},
                           {ch::kMoveDazed, 30}};

std::vector<TimelineLayout> makeSprites() {
    std::vector<TimelineLayout> all = effectSprites();
    for (const Move& m : kMoves) all.push_back({.id = m.id, .frameCount = m.frames});

    // Each frame of the player clip shows its move clip at depth 1, a new
    // instance whenever the frame is entered.
    TimelineLayout player{.id = ch::kPlayerClip, .frameCount = static_cast<int>(std::size(kMoves))};
    for (int f = 1; f <= player.frameCount; ++f) {
        FrameLayout frame{.frame = f, .places = {{.depth = 1, .id = kMoves[f - 1].id}}};
        if (f > 1) frame.removes = {1};
        player.frames.push_back(std::move(frame));
    }
    all.push_back(std::move(player));

    // The arena: the four opponents off stage to the right, the player in front.
    all.push_back({.id = ch::kArena,
                   .frameCount = 1,
                   .frames = {{.frame = 1,
                               .places = {
                                   {.depth = 12, .id = ch::kOpponent1, .x = 749.05, .y = 221.85, .scaleX = 1.2, .scaleY = 1.2, .name = "e1"},
                                   {.depth = 14, .id = ch::kOpponent2, .x = 781.70, .y = 270.40, .scaleX = 1.2, .scaleY = 1.2, .name = "e2"},
                                   {.depth = 16, .id = ch::kOpponent3, .x = 912.55, .y = 268.00, .scaleX = 1.2, .scaleY = 1.2, .name = "e3"},
                                   {.depth = 18, .id = ch::kOpponent4, .x = 1146.90, .y = 180.15, .scaleX = 1.2, .scaleY = 1.2, .name = "e4"},
                                   {.depth = 20, .id = ch::kPlayerClip, .x = 320, .y = 380.5, .scaleX = 1.2, .scaleY = 1.2, .name = "mc"},
                                   // The effect clips: the backdrop behind both boxers, the rest above the player.
                                   {.depth = 2, .id = ch::kBackdrop, .x = -234.55, .y = 41.45, .name = "jmv"},
                                   {.depth = 22, .id = ch::kCountDisplay, .x = 511.95, .y = 254.45, .name = "cnm"},
                                   {.depth = 30, .id = ch::kMashGauge, .x = 319.55, .y = 418.95, .name = "grog"},
                                   {.depth = 42, .id = ch::kHitTrigger, .x = -222, .y = 101, .name = "pch"},
                                   {.depth = 44, .id = ch::kCountTrigger, .x = -163.5, .y = 84.95, .name = "cns"},
                                   {.depth = 46, .id = ch::kBellTrigger, .x = -162, .y = 229.25, .name = "tmup"},
                                   {.depth = 48, .id = ch::kSuperCutIn, .x = 351.95, .y = 240, .name = "supera"},
                               }}}});
    return all;
}

}  // namespace

const std::vector<TimelineLayout>& sprites() {
    static const std::vector<TimelineLayout> all = makeSprites();
    return all;
}

}  // namespace kestrimo::assets::fight
