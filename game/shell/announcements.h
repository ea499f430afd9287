// The match announcements over the arena: the round announcement `rrr` with
// its round digits and Space key button, the fight call `fht` that frees the
// boxers, the knockout `kom` that moves on to the next opponent, the game
// over `ovm`, the result panel `res` with the score post and the restart
// button, and the match music holder `mbgm`.
#pragma once

#include <array>

#include "game/player/bindings.h"
#include "game/player/refs.h"
#include "game/player/script.h"
#include "game/shell/announcement_frames.h"

namespace kestrimo::game {

class RootTimeline;
class PlayerClip;
class Opponent;
class FightCall;
class ResultPanel;
class MatchMusicHolder;

class RoundAnnouncement : public player::TimelineScript<RoundAnnouncement> {
public:
    static auto frames() {
        using F = player::FrameScript<RoundAnnouncement>;
        return std::array{F{round_frames::kCall, &RoundAnnouncement::call},
                          F{round_frames::kPrompt, &RoundAnnouncement::prompt}};
    }

private:
    friend void bindAnnouncements(player::Bindings&);
    void call();
    void prompt();
    void spaceKey();
    player::Ref<FightCall> fht_{this, "_parent.fht"};
};

// The round digits: each shows the root's round number as it loads (a round
// past 9 goes past the last frame and shows 9).
class RoundDigit : public player::TimelineScript<RoundDigit> {
private:
    friend void bindAnnouncements(player::Bindings&);
    void showRound();
    player::Ref<RootTimeline> root_{this, "_root"};
};

class FightCall : public player::TimelineScript<FightCall> {
public:
    static auto frames() {
        using F = player::FrameScript<FightCall>;
        return std::array{F{fight_call_frames::kRest, &FightCall::rest}, F{fight_call_frames::kFree, &FightCall::free}};
    }

private:
    void rest();
    void free();
    player::Ref<PlayerClip> mc_{this, "_parent.zone.mc"};
    player::Ref<Opponent> enm_{this, "_parent.zone.enm"};
    player::Ref<MatchMusicHolder> mbgm_{this, "_parent.mbgm"};
};

class Knockout : public player::TimelineScript<Knockout> {
public:
    static auto frames() {
        using F = player::FrameScript<Knockout>;
        return std::array{F{knockout_frames::kRest, &Knockout::rest}, F{knockout_frames::kStart, &Knockout::start},
                          F{knockout_frames::kNext, &Knockout::next}};
    }

private:
    void rest();
    void start();
    void next();
    player::Ref<RootTimeline> root_{this, "_parent"};
    player::Ref<ResultPanel> res_{this, "_parent.res"};
    player::Ref<MatchMusicHolder> mbgm_{this, "_parent.mbgm"};
};

class GameOver : public player::TimelineScript<GameOver> {
public:
    static auto frames() {
        using F = player::FrameScript<GameOver>;
        return std::array{F{game_over_frames::kRest, &GameOver::rest}, F{game_over_frames::kStart, &GameOver::start},
                          F{game_over_frames::kResult, &GameOver::result}};
    }

private:
    void rest();
    void start();
    void result();
    player::Ref<ResultPanel> res_{this, "_parent.res"};
    player::Ref<MatchMusicHolder> mbgm_{this, "_parent.mbgm"};
};

class ResultPanel : public player::TimelineScript<ResultPanel> {
public:
    static auto frames() {
        using F = player::FrameScript<ResultPanel>;
        return std::array{F{result_frames::kRest, &ResultPanel::rest}, F{result_frames::kShown, &ResultPanel::shown}};
    }

private:
    friend void bindAnnouncements(player::Bindings&);
    void rest();
    void shown();
    void restart();
    player::Ref<RootTimeline> root_{this, "_parent"};
};

class MatchMusicHolder : public player::TimelineScript<MatchMusicHolder> {
public:
    static auto frames() {
        using F = player::FrameScript<MatchMusicHolder>;
        return std::array{F{match_music_frames::kRest, &MatchMusicHolder::rest},
                          F{match_music_frames::kOff, &MatchMusicHolder::rest}};
    }

private:
    void rest();
};

void bindAnnouncements(player::Bindings& bindings);

}  // namespace kestrimo::game
