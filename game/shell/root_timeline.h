// The root timeline: start settings and the host command on frame 1, the
// title's variables on frame 2, the jump of frame 5, the stops of frames 6
// and 7 and the round reset of 7; the title's start button.
#pragma once

#include <array>
#include <string>

#include "game/player/bindings.h"
#include "game/player/script.h"
#include "game/shell/root_frames.h"

namespace kestrimo::game {

inline constexpr int kGameNumber = 67;

// The root's variables. A variable nothing has written reads as 0 (or an
// empty string for `url`).
class RootTimeline : public player::TimelineScript<RootTimeline> {
public:
    int lv = 0;        // level: the current opponent, 1 to 4; 5 after the fourth
    int sco = 0;       // score in points; carries from one opponent to the next
    int rond = 0;      // round number, 1 at the start of every match
    int game_num = 0;  // the game's number at the portal
    int i = 0;         // the digit counter of the root's number display routine
    std::string url;   // the portal host

    static auto fields() {
        using F = player::Field<RootTimeline>;
        return std::array{F{"lv", &RootTimeline::lv},         F{"sco", &RootTimeline::sco},
                          F{"rond", &RootTimeline::rond},     F{"game_num", &RootTimeline::game_num},
                          F{"i", &RootTimeline::i},           F{"url", &RootTimeline::url}};
    }
    static auto frames() {
        using F = player::FrameScript<RootTimeline>;
        return std::array{F{root_frames::kStart, &RootTimeline::start},
                          F{root_frames::kTitle, &RootTimeline::title},
                          F{root_frames::kToIntroduction, &RootTimeline::toIntroduction},
                          F{root_frames::kIntroduction, &RootTimeline::introduction},
                          F{root_frames::kMatch, &RootTimeline::match}};
    }

    // Binds the class to the root and the start button's action to it.
    static void bind(player::Bindings& bindings, const std::string& portalHost);

private:
    void start();
    void title();
    void toIntroduction();
    void introduction();
    void match();
    void startButton();

    std::string portalHost_;  // a setting of the game, not a variable of the movie
};

}  // namespace kestrimo::game
