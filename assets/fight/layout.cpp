#include "assets/fight/layout.h"

#include "assets/sound/sounds.h"
#include "game/characters.h"
#include "game/fight/arena_frames.h"
#include "game/fight/player_frames.h"
#include "game/opponents/roster.h"

namespace kestrimo::assets::fight {

namespace ch = game::character;
namespace depth = game::arena_depths;

namespace {

// The move clips, by the player clip's frame (1 to 10), with their lengths.
struct Move {
    std::uint16_t id;
    int frames;
};
constexpr Move kMoves[] = {
    {ch::kMoveStance, game::stance_frames::kCount},   {ch::kMoveSway, game::sway_frames::kCount},
    {ch::kMovePunchZ, game::punch_z_frames::kCount},  {ch::kMovePunchX, game::punch_x_frames::kCount},
    {ch::kMoveGuard, game::guard_frames::kCount},     {ch::kMoveHit, game::hit_reaction_frames::kCount},
    {ch::kMoveHit2, game::second_hit_frames::kCount}, {ch::kMoveSuperCombo, game::super_combo_frames::kCount},
    {ch::kMoveVictory, game::victory_frames::kCount}, {ch::kMoveDazed, game::dazed_frames::kCount}};
static_assert(std::size(kMoves) == game::player_frames::kCount);

// The sound a move clip starts on one of its frames.
struct MoveSound {
    std::uint16_t move;
    int frame;
    std::uint16_t sound;
};
constexpr MoveSound kMoveSounds[] = {
    {ch::kMoveSway, game::sway_frames::kSwish, ch::kSwishSound},
    {ch::kMovePunchZ, game::punch_z_frames::kSwish, ch::kSwishSound},
    {ch::kMovePunchX, game::punch_x_frames::kSwish, ch::kSwishSound},
    {ch::kMoveHit, game::hit_reaction_frames::kBlow, ch::kHitSound},
    {ch::kMoveSuperCombo, game::super_combo_frames::kBackdrop, ch::kComboSound},
    {ch::kMoveVictory, game::victory_frames::kBell, ch::kBellSound},
};

TimelineLayout moveClip(const Move& m) {
    TimelineLayout clip{.id = m.id, .frameCount = m.frames};
    for (const MoveSound& s : kMoveSounds)
        if (s.move == m.id) clip.frames.push_back({.frame = s.frame, .sounds = {{.soundId = s.sound}}});
    return clip;
}

// The move clips are placed at 130 %, as the opponents' pose clips are at
// about that, so that a clip whose facing sets its horizontal scale to 130
// or -130 is only mirrored, not stretched.
constexpr double kMoveScale = 1.3;

// Each frame of the player clip shows its move clip, a new
// instance whenever the frame is entered.
TimelineLayout playerClip() {
    TimelineLayout player{.id = ch::kPlayerClip, .frameCount = game::player_frames::kCount};
    for (int f = 1; f <= player.frameCount; ++f) {
        FrameLayout frame{.frame = f,
                          .places = {{.depth = game::player_clip_depths::kMove,
                                      .id = kMoves[f - 1].id,
                                      .scaleX = kMoveScale,
                                      .scaleY = kMoveScale}}};
        if (f > 1) frame.removes = {game::player_clip_depths::kMove};
        player.frames.push_back(std::move(frame));
    }
    return player;
}

// The arena: the background, the four opponents off stage to the right, the
// player in front, the effect clips above.
TimelineLayout arena() {
    FrameLayout only{.frame = game::arena_frames::kSetUp};
    only.places.push_back({.depth = depth::kBackdrop, .id = ch::kBackdrop, .x = -234.55, .y = 41.45, .name = "jmv"});
    struct Seat {
        double x, y;
    };
    constexpr Seat kSeats[] = {{749.05, 221.85}, {781.70, 270.40}, {912.55, 268.00}, {1146.90, 180.15}};
    for (int level = 1; level <= game::kLevels; ++level) {
        const Seat& seat = kSeats[level - 1];
        only.places.push_back(
            {.depth = static_cast<std::uint16_t>(depth::kFirstOpponent + (level - 1) * depth::kOpponentStep),
             .id = game::opponentClips(level).id,
             .x = seat.x,
             .y = seat.y,
             .scaleX = 1.2,
             .scaleY = 1.2,
             .name = "e" + std::to_string(level)});
    }
    only.places.push_back({.depth = depth::kPlayer,
                           .id = ch::kPlayerClip,
                           .x = 320,
                           .y = 380.5,
                           .scaleX = 1.2,
                           .scaleY = 1.2,
                           .name = "mc"});
    only.places.push_back(
        {.depth = depth::kCountDisplay, .id = ch::kCountDisplay, .x = 511.95, .y = 254.45, .name = "cnm"});
    only.places.push_back({.depth = depth::kMashGauge, .id = ch::kMashGauge, .x = 319.55, .y = 418.95, .name = "grog"});
    only.places.push_back({.depth = depth::kHitSound, .id = ch::kHitTrigger, .x = -222, .y = 101, .name = "pch"});
    only.places.push_back(
        {.depth = depth::kCountSound, .id = ch::kCountTrigger, .x = -163.5, .y = 84.95, .name = "cns"});
    only.places.push_back({.depth = depth::kBellSound, .id = ch::kBellTrigger, .x = -162, .y = 229.25, .name = "tmup"});
    only.places.push_back(
        {.depth = depth::kSuperCutIn, .id = ch::kSuperCutIn, .x = 351.95, .y = 240, .name = "supera"});
    return {.id = ch::kArena, .frameCount = game::arena_frames::kCount, .frames = {std::move(only)}};
}

std::vector<TimelineLayout> makeSprites() {
    std::vector<TimelineLayout> all = effectSprites();
    for (const Move& m : kMoves) all.push_back(moveClip(m));
    all.push_back(playerClip());
    all.push_back(arena());
    return all;
}

}  // namespace

const std::vector<TimelineLayout>& sprites() {
    static const std::vector<TimelineLayout> all = makeSprites();
    return all;
}

}  // namespace kestrimo::assets::fight
