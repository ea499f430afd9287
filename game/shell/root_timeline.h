// The root timeline: start settings and the host command on frame 1, the
// title's variables and `SaveRank` on frame 2, the jump of frame 5, the stops
// of frames 6 and 7 and the round reset of 7; the title's start and
// how-to-play buttons, which stand on the root.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "game/player/bindings.h"
#include "game/player/refs.h"
#include "game/player/script.h"

namespace kestrimo::player {
struct LoadVars;
}

namespace kestrimo::game {

inline constexpr int kGameNumber = 67;

// Shows `value` on the digit clips b0 (units) to b<legs - 1> of `row`,
// leading zeros included; digits above `legs` are not shown. `counter` is
// the caller's loop variable, which the digit routines count in.
void showDigits(player::Clip& row, int value, int legs, int& counter);

// The root's variables. A variable nothing has written reads as 0, or as an
// empty string for the text ones.
class RootTimeline : public player::TimelineScript<RootTimeline> {
public:
    player::Var<int> lv{this, "lv"};              // level: the current opponent, 1 to 4; 5 after the fourth
    player::Var<int> sco{this, "sco"};            // score in points; carries from one opponent to the next
    player::Var<int> rond{this, "rond"};          // round number, 1 at the start of every match
    player::Var<int> game_num{this, "game_num"};  // the game's number at the portal
    player::Var<int> i{this, "i"};                // the digit counter of the root's number display routine
    player::Var<std::string> url{this, "url"};    // the portal host: a host name with an optional port
    // Fields of the score post that nothing sets.
    player::Var<std::string> bubi1{this, "bubi1"};
    player::Var<std::string> bubi2{this, "bubi2"};
    player::Var<std::string> user_id{this, "user_id"};
    player::Var<std::string> ranking{this, "ranking"};  // the portal's answer to the last score post
    // The request of the score post in flight; its reply handler drops it.
    std::shared_ptr<player::LoadVars> result_lv;

    // The score post of a finished game, which the result panel asks for:
    // posts the score to the portal host in `url` and returns at once; the
    // reply, whenever it comes, sets `ranking` and drops `result_lv`. With
    // no valid host, posts nothing and traces one line saying why.
    void SaveRank();

    // Shows `ints` on the digit clips b0 (units) to b<legs - 1> of the root's
    // child named `tgt`, leading zeros included; digits above `legs` are not
    // shown. Counts its digits in the root's `i`.
    void numv(int ints, std::string_view tgt, int legs);

private:
    friend void bindRoot(player::Bindings& bindings, const std::string& portalHost);
    void start();
    void title();
    void toIntroduction();
    void match();
    void startButton();
    void howToPlayButton();
    void rankingArrived(const player::LoadVars& reply);

    std::string portalHost_;  // a setting of the game, not a variable of the movie
    player::Ref<> how_{this, "how"};
};

// Binds the class to the root and the title buttons' actions to it.
// `portalHost` is the score post's host (empty: no post).
void bindRoot(player::Bindings& bindings, const std::string& portalHost);

}  // namespace kestrimo::game
