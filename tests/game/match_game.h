// The built movie on its match frame: the fight state by name, keys pressed
// for one tick, and the fight call waited out, so that a test starts with
// both boxers free and the clock running.
#pragma once

#include "game/fight/arena.h"
#include "game/fight/player_clip.h"
#include "game/opponents/opponent.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"
#include "tests/game/built_game.h"

namespace kestrimo::game::test {

class MatchGame : public BuiltGame {
protected:
    // The match of level `lv`, ticked until the fight call has freed the
    // player. `random` stays the source for the whole test.
    void enterMatch(int lv, player::RandomSource& random) {
        player_->setRandom(&random);
        ticks(2);  // the title
        root().lv = lv;
        player_->root().gotoAndStop(root_frames::kMatch);
        for (int n = 0; n < 200 && !(mc().ilok == 0 && mc().gott == 1); ++n) ticks(1);
        ASSERT_EQ(mc().ilok, 0) << "the fight call never freed the player";
    }
    RootTimeline& root() { return player_->root().vars<RootTimeline>(); }
    Arena& zone() { return player_->clipAt("zone").vars<Arena>(); }
    PlayerClip& mc() { return player_->clipAt("zone.mc").vars<PlayerClip>(); }
    Opponent& enm() { return player_->clipAt("zone.enm").vars<Opponent>(); }
    player::Clip& clip(std::string_view path) { return player_->clipAt(path); }
    // Down for one tick, up on the next.
    void press(player::KeyCode key) {
        player_->keyDown(key);
        ticks(1);
        player_->keyUp(key);
    }
    // Ticks until `done` holds, at most `limit`; false if it never did.
    template <class F>
    bool tickUntil(F done, int limit) {
        for (int n = 0; n < limit; ++n) {
            if (done()) return true;
            ticks(1);
        }
        return done();
    }

    player::FixedRandom passive_{player::FixedRandom::Mode::Max};  // never evades, never acts
    player::FixedRandom eager_{player::FixedRandom::Mode::Min};    // always evades, always punches
};

}  // namespace kestrimo::game::test
