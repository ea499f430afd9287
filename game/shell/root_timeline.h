// The root timeline's scripts and the buttons that move it: start settings
// and the host command on frame 1, the title's variables on frame 2, the
// jump of frame 5, the stops of frames 6 and 7 and the round reset of 7.
#pragma once

#include <array>
#include <string>

#include "game/player/bindings.h"
#include "game/player/script.h"

namespace kestrimo::game {

// Root frames by number (frames count from 1).
namespace root_frame {
inline constexpr int kStart = 1;
inline constexpr int kTitle = 2;
inline constexpr int kToIntroduction = 5;  // its script jumps on to 6
inline constexpr int kIntroduction = 6;
inline constexpr int kMatch = 7;
}  // namespace root_frame

inline constexpr int kGameNumber = 67;

// The root's variables. A variable nothing has written reads as 0 (or an
// empty string for `url`).
class RootScript : public player::ScriptFields<RootScript> {
public:
    explicit RootScript(std::string portalHost = {}) : portalHost_(std::move(portalHost)) {}

    int lv = 0;        // level: the current opponent, 1 to 4; 5 after the fourth
    int sco = 0;       // score in points; carries from one opponent to the next
    int rond = 0;      // round number, 1 at the start of every match
    int game_num = 0;  // the game's number at the portal
    int i = 0;         // the digit counter of the root's number display routine
    std::string url;   // the portal host

    static auto fields() {
        using F = player::Field<RootScript>;
        return std::array{F{"lv", &RootScript::lv},         F{"sco", &RootScript::sco},
                          F{"rond", &RootScript::rond},     F{"game_num", &RootScript::game_num},
                          F{"i", &RootScript::i},           F{"url", &RootScript::url}};
    }

    void frame(player::Clip& self, int frame) override;

private:
    std::string portalHost_;
};

// Binds the root's script and the two buttons that move the root on: the
// title's start button (to the introduction) and the introduction's fight
// button, by release or by Space (to the match).
void bindRootTimeline(player::Bindings& bindings, const std::string& portalHost);

}  // namespace kestrimo::game
