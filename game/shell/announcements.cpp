#include "game/shell/announcements.h"

#include "game/characters.h"
#include "game/fight/arena.h"
#include "game/fight/fight_state.h"
#include "game/fight/player_clip.h"
#include "game/opponents/opponent.h"
#include "game/opponents/roster.h"
#include "game/player/clip.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

void bindAnnouncements(player::Bindings& bindings) {
    bindings.bindSymbol<RoundAnnouncement>(character::kRoundAnnouncement);
    bindings.bindButtonKey(character::kSpaceKeyButton, player::KeyCode::Space, &RoundAnnouncement::spaceKey);
    bindings.bindSymbol<RoundDigit>(character::kDigitsRound);
    for (std::uint16_t depth : {round_depths::kFirstDigit, round_depths::kSecondDigit}) {
        bindings.bindPlacement<RoundDigit>({character::kRoundAnnouncement, depth, character::kDigitsRound},
                                           {.load = &RoundDigit::showRound});
    }
    bindings.bindSymbol<FightCall>(character::kFightCall);
    bindings.bindSymbol<Knockout>(character::kKnockout);
    bindings.bindSymbol<GameOver>(character::kGameOver);
    bindings.bindSymbol<ResultPanel>(character::kResultPanel);
    bindings.bindButton(character::kRestartButton, player::ButtonEvent::Release, &ResultPanel::restart);
    bindings.bindSymbol<MatchMusicHolder>(character::kMatchMusicHolder);
}

// ---- round announcement ----

void RoundAnnouncement::call() {
    fht_.clip().gotoAndPlay(fight_call_frames::kStart);
    self().stop();
}

void RoundAnnouncement::prompt() { self().stop(); }

// Only frame 38 holds the key button, so only there does Space start the
// round's announcement again.
void RoundAnnouncement::spaceKey() { self().gotoAndPlay(round_frames::kCaption); }

void RoundDigit::showRound() { self().gotoAndStop(root_->rond + 1); }

// ---- fight call ----

void FightCall::rest() { self().stop(); }

// The boxers are free and the clock runs; the match music starts unless it
// already plays. No stop: the next tick wraps to frame 1, which stops.
void FightCall::free() {
    mc_->ilok = 0;
    mc_->gott = clock_state::kRunning;
    enm_->wit = 0;
    mc_->wit = 0;
    enm_->st = 1;
    mbgm_.clip().gotoAndStop(match_music_frames::kOn);
}

// ---- knockout ----

void Knockout::rest() { self().stop(); }
void Knockout::start() { mbgm_.clip().gotoAndStop(match_music_frames::kOff); }

// The next opponent's introduction, or the result after the fourth. A level
// already past the fourth (never reached by play) also ends the game.
void Knockout::next() {
    RootTimeline& root = *root_;
    root.lv += 1;
    if (root.lv >= kLevelAfterLast) {
        res_.clip().gotoAndStop(result_frames::kShown);
    } else {
        root_.clip().gotoAndStop(root_frames::kToIntroduction);
    }
}

// ---- game over ----

void GameOver::rest() { self().stop(); }
void GameOver::start() { mbgm_.clip().gotoAndStop(match_music_frames::kOff); }
void GameOver::result() { res_.clip().gotoAndStop(result_frames::kShown); }

// ---- result panel ----

void ResultPanel::rest() { self().stop(); }
void ResultPanel::shown() { root_->SaveRank(); }
void ResultPanel::restart() { root_.clip().gotoAndStop(root_frames::kTitle); }

// ---- match music ----

void MatchMusicHolder::rest() { self().stop(); }

}  // namespace kestrimo::game
