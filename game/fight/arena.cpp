#include "game/fight/arena.h"

#include "game/characters.h"
#include "game/fight/arena_frames.h"
#include "game/fight/fight_state.h"
#include "game/opponents/opponent.h"
#include "game/player/clip.h"
#include "game/player/env.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

namespace {

constexpr int kShakeSpan = 8;  // offsets -4 to 3
constexpr int kShakeLow = 4;

// A row's value for `lv`; a level outside the table reads 0, as an unset
// element would.
int at(const LevelRow& row, int lv) {
    return lv >= 0 && lv < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(lv)] : 0;
}

}  // namespace

void bindArena(player::Bindings& bindings) {
    bindings.bindSymbol<Arena>(character::kArena, {{arena_frames::kSetUp, &Arena::setUp}});
    bindings.bindPlacement<Arena>({player::Bindings::kRootTimeline, root_depths::kArena, character::kArena},
                                  {.load = &Arena::placed, .enterFrame = &Arena::shake});
}

// Runs once, after the arena's children are placed.
void Arena::setUp() {
    nowj = 0;
    mce = kFullEnergy;
    jyu = 0;
    ar1 = kKnockdownsToWin;
    ar2 = kPunchDamage;
    ar3 = kActChance;
    ar4 = kPunchChance;
    ar5 = kEvadeChance;
    ar6 = kHurryThreshold;
    ar7 = kOpponentEnergy;
    const int lv = root_->lv;
    enml = at(ar1, lv);
    cnt = 0;
    wasj = 0;
    times = kRoundSeconds;

    // The level's opponent comes to the middle and answers to `enm` from now
    // on; the other three stay off stage under their own names. With a level
    // outside 1 to 4 no opponent is chosen and nothing below finds `enm`.
    if (roster_.has(lv)) {
        player::Clip& chosen = roster_[lv]->self();
        chosen.setX(kStageCentreX);
        chosen.setName("enm");
    }
    Opponent& enm = *enm_;
    enm.powr = at(ar2, lv);
    enm.maxe = at(ar7, lv);
    enme = at(ar7, lv);
    enm.pan = kIdleWait;
    enm.st = 0;
    enm.ay = 0;
    enm.i = 0;
    enm.movp = at(ar3, lv);
    enm.attp = at(ar4, lv);
    enm.banp = at(ar5, lv);
    enm.spdp = at(ar6, lv);
    enm_.clip().setEnterFrame(&Opponent::behave);
}

void Arena::placed() {
    i = 0;
    self().setY(0);
    self().setX(0);
}

// The shake: while `i` runs down, the whole arena jumps by a few pixels each
// tick; on the tick it reaches 0 it stands straight again.
void Arena::shake() {
    if (i <= 0) return;
    --i;
    self().setX(env().random(kShakeSpan) - kShakeLow);
    self().setY(env().random(kShakeSpan) - kShakeLow);
    if (i == 0) {
        self().setY(0);
        self().setX(0);
    }
}

}  // namespace kestrimo::game
