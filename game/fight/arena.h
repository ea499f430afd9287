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
    int mce = 0;    // the player's energy, 0 to 100
    int enme = 0;   // the opponent's energy, 0 to its maxe
    int jyu = 0;    // the super gauge, 0 to 100
    int nowj = 0;   // 1 while the super attack runs
    int wasj = 0;   // 1 when the opponent's latest knockdown came from the super attack
    int enml = 0;   // knockdowns still needed to win
    int cnt = 0;    // the count shown while somebody is down, 0 to 10
    int times = 0;  // seconds left in the round
    int retrt = 0;  // the mash gauge, 0 to 100
    int i = 0;      // ticks the arena still shakes
    // The difficulty table as the set-up builds it, indexed by `lv`.
    LevelRow ar1{}, ar2{}, ar3{}, ar4{}, ar5{}, ar6{}, ar7{};

    static auto fields() {
        using F = player::Field<Arena>;
        return std::array{F{"mce", &Arena::mce},   F{"enme", &Arena::enme},   F{"jyu", &Arena::jyu},
                          F{"nowj", &Arena::nowj}, F{"wasj", &Arena::wasj},   F{"enml", &Arena::enml},
                          F{"cnt", &Arena::cnt},   F{"times", &Arena::times}, F{"retrt", &Arena::retrt},
                          F{"i", &Arena::i}};
    }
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
