#include "game/shell/announcements.h"

#include "game/characters.h"
#include "game/fight/fight_state.h"
#include "game/fight/player_clip.h"
#include "game/opponents/opponent.h"
#include "game/opponents/roster.h"
#include "game/player/clip.h"
#include "game/player/refs.h"
#include "game/shell/announcement_frames.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

namespace {

class RoundAnnouncement : public player::TimelineScript<RoundAnnouncement> {
public:
    void call() {
        fht_->gotoAndPlay(fight_call_frames::kStart);
        self().stop();
    }
    // Only its last frame holds the key button, so only there does Space
    // start the round's announcement again.
    void spaceKey() { self().gotoAndPlay(round_frames::kCaption); }

private:
    player::Ref<> fht_{this, "_parent.fht"};
};

// The round digits: each shows the root's round number as it loads (a round
// past 9 goes past the last frame and shows 9).
class RoundDigit : public player::TimelineScript<RoundDigit> {
public:
    void showRound() { self().gotoAndStop(root_->rond + 1); }

private:
    player::Ref<RootTimeline> root_{this, "_root"};
};

class FightCall : public player::TimelineScript<FightCall> {
public:
    // The boxers are free and the clock runs; the match music starts unless
    // it already plays. No stop: the next tick wraps to frame 1, which stops.
    void free() {
        mc_->ilok = 0;
        mc_->gott = clock_state::kRunning;
        enm_->wit = 0;
        mc_->wit = 0;
        enm_->st = 1;
        mbgm_->gotoAndStop(match_music_frames::kOn);
    }

private:
    player::Ref<PlayerClip> mc_{this, "_parent.zone.mc"};
    player::Ref<Opponent> enm_{this, "_parent.zone.enm"};
    player::Ref<> mbgm_{this, "_parent.mbgm"};
};

class Knockout : public player::TimelineScript<Knockout> {
public:
    void start() { mbgm_->gotoAndStop(match_music_frames::kOff); }
    // The next opponent's introduction, or the result after the fourth. A
    // level already past the fourth (never reached by play) also ends the
    // game.
    void next() {
        RootTimeline& root = *root_;
        root.lv += 1;
        if (root.lv >= kLevelAfterLast) {
            res_->gotoAndStop(result_frames::kShown);
        } else {
            root_.clip().gotoAndStop(root_frames::kToIntroduction);
        }
    }

private:
    player::Ref<RootTimeline> root_{this, "_parent"};
    player::Ref<> res_{this, "_parent.res"};
    player::Ref<> mbgm_{this, "_parent.mbgm"};
};

class GameOver : public player::TimelineScript<GameOver> {
public:
    void start() { mbgm_->gotoAndStop(match_music_frames::kOff); }
    void result() { res_->gotoAndStop(result_frames::kShown); }

private:
    player::Ref<> res_{this, "_parent.res"};
    player::Ref<> mbgm_{this, "_parent.mbgm"};
};

class ResultPanel : public player::TimelineScript<ResultPanel> {
public:
    void shown() { root_->SaveRank(); }
    void restart() { root_.clip().gotoAndStop(root_frames::kTitle); }

private:
    player::Ref<RootTimeline> root_{this, "_parent"};
};

}  // namespace

void bindAnnouncements(player::Bindings& bindings) {
    namespace ch = character;
    bindings.bindSymbol<RoundAnnouncement>(ch::kRoundAnnouncement, {{round_frames::kCall, &RoundAnnouncement::call},
                                                                    {round_frames::kPrompt, player::stops}});
    bindings.bindButtonKey(ch::kSpaceKeyButton, player::KeyCode::Space, &RoundAnnouncement::spaceKey);
    bindings.bindSymbol<RoundDigit>(ch::kDigitsRound);
    for (std::uint16_t depth : {round_depths::kFirstDigit, round_depths::kSecondDigit}) {
        bindings.bindPlacement<RoundDigit>({ch::kRoundAnnouncement, depth, ch::kDigitsRound},
                                           {.load = &RoundDigit::showRound});
    }
    bindings.bindSymbol<FightCall>(
        ch::kFightCall, {{fight_call_frames::kRest, player::stops}, {fight_call_frames::kFree, &FightCall::free}});
    bindings.bindSymbol<Knockout>(ch::kKnockout, {{knockout_frames::kRest, player::stops},
                                                  {knockout_frames::kStart, &Knockout::start},
                                                  {knockout_frames::kNext, &Knockout::next}});
    bindings.bindSymbol<GameOver>(ch::kGameOver, {{game_over_frames::kRest, player::stops},
                                                  {game_over_frames::kStart, &GameOver::start},
                                                  {game_over_frames::kResult, &GameOver::result}});
    bindings.bindSymbol<ResultPanel>(
        ch::kResultPanel, {{result_frames::kRest, player::stops}, {result_frames::kShown, &ResultPanel::shown}});
    bindings.bindButton(ch::kRestartButton, player::ButtonEvent::Release, &ResultPanel::restart);
    bindings.bindStops(ch::kMatchMusicHolder, {match_music_frames::kRest, match_music_frames::kOff});
}

}  // namespace kestrimo::game
