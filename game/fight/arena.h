// The arena `zone`: the match's shared numbers, its set-up script (the
// opponent of the level becomes `enm` with its row of the difficulty table)
// and the handlers of its placement on the match frame (start place, shake).
#pragma once

#include <array>
#include <string_view>

#include "game/opponents/opponent.h"
#include "game/opponents/roster.h"
#include "game/player/bindings.h"
#include "game/player/refs.h"
#include "game/player/script.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

class Arena : public player::TimelineScript<Arena> {
public:
    player::Var<int> mce{this, "mce"};      // the player's energy, 0 to 100
    player::Var<int> enme{this, "enme"};    // the opponent's energy, 0 to its maxe
    player::Var<int> jyu{this, "jyu"};      // the super gauge, 0 to 100
    player::Var<int> nowj{this, "nowj"};    // 1 while the super attack runs
    player::Var<int> wasj{this, "wasj"};    // 1 when the opponent's latest knockdown came from the super attack
    player::Var<int> enml{this, "enml"};    // knockdowns still needed to win
    player::Var<int> cnt{this, "cnt"};      // the count shown while somebody is down, 0 to 10
    player::Var<int> times{this, "times"};  // seconds left in the round
    player::Var<int> retrt{this, "retrt"};  // the mash gauge, 0 to 100
    player::Var<int> i{this, "i"};          // ticks the arena still shakes
    // The difficulty table as the set-up builds it, indexed by `lv`.
    LevelRow ar1{}, ar2{}, ar3{}, ar4{}, ar5{}, ar6{}, ar7{};

    // The set-up renames the chosen opponent.
    static constexpr std::array<std::string_view, 1> kRuntimeChildNames{"enm"};

private:
    friend void bindArena(player::Bindings& bindings);
    void setUp();
    void placed();
    void shake();

    player::Ref<RootTimeline> root_{this, "_parent"};
    player::RefFamily<Opponent> roster_{this, "e", 1, kLevels};
    player::Ref<Opponent> enm_{this, "enm"};
};

void bindArena(player::Bindings& bindings);

}  // namespace kestrimo::game
