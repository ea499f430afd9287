// A scripted player for whole games on the built movie: after each tick it
// looks at what the screen shows and chooses the input for the next tick,
// as a person at the keyboard would. Every key is tapped (down for one tick,
// up the next), so each press is a fresh one. The events it chooses are
// also kept in the input script's format, so a game it played can be
// played again from the file alone.
#pragma once

#include <string>
#include <vector>

#include "assets/layouts.h"
#include "game/characters.h"
#include "game/fight/arena.h"
#include "game/fight/fight_state.h"
#include "game/fight/player_clip.h"
#include "game/fight/player_frames.h"
#include "game/opponents/opponent.h"
#include "game/opponents/opponent_frames.h"
#include "game/player/player.h"
#include "game/shell/announcement_frames.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"
#include "playback/playback.h"

namespace kestrimo::game::test {

class ScriptedPlayer {
public:
    enum class Style {
        Boxer,  // punches, guards when the opponent starts a punch, fires the super, mashes to get up
        Idle,   // only what the screens ask for: start, fight, the round prompts
    };
    explicit ScriptedPlayer(Style style) : style_(style) {}

    // The events to hand the player before tick `tick` (the one about to
    // run), chosen from the state the ticks before it left.
    std::vector<playback::InputEvent> next(player::Player& p, long tick) {
        std::vector<playback::InputEvent> out;
        if (held_ != 0) {  // a tap lasts one tick
            out.push_back({playback::InputEvent::Kind::Up, held_});
            held_ = 0;
        } else if (const int key = choose(p); key != 0) {
            out.push_back({playback::InputEvent::Kind::Down, key});
            held_ = key;
        } else if (p.root().currentFrame() == root_frames::kTitle && !started_) {
            const auto [startX, startY] = assets::stagePlace(character::kStartButton);
            out.push_back({playback::InputEvent::Kind::Click, 0, startX, startY});
            started_ = true;
        }
        if (p.root().currentFrame() != root_frames::kTitle) started_ = false;
        for (const auto& e : out) script_ += playback::formatEvent(tick, e) + "\n";
        return out;
    }
    // Finishing blows with X (the opponent at 3 energy or less) instead of
    // Z: the road of the case folder of an X punch cut short by a hit.
    bool finishWithX = false;
    // Every event chosen so far, one line each.
    const std::string& script() const { return script_; }

private:
    static constexpr int kSpace = static_cast<int>(player::KeyCode::Space);
    static constexpr int kZ = static_cast<int>(player::KeyCode::Z);
    static constexpr int kC = static_cast<int>(player::KeyCode::C);
    static constexpr int kX = static_cast<int>(player::KeyCode::X);

    int choose(player::Player& p) {
        switch (p.root().currentFrame()) {
        case root_frames::kIntroduction: return kSpace;  // the fight button, once it is there
        case root_frames::kMatch: return inMatch(p);
        default: return 0;
        }
    }
    int inMatch(player::Player& p) {
        if (p.clipAt("rrr").currentFrame() == round_frames::kPrompt) return kSpace;
        if (style_ == Style::Idle) return 0;
        const auto& mc = p.clipAt("zone.mc").vars<PlayerClip>();
        if (mc.mko == knockdown::kCounting) return kSpace;
        if (mc.ilok != 0) return 0;
        const int opponent = p.clipAt("zone.enm").currentFrame();
        if (opponent == opponent_frames::kPunch || opponent == opponent_frames::kPunch + 1) return kC;
        const auto& zone = p.clipAt("zone").vars<Arena>();
        if (zone.jyu == kFullSuperGauge) return kSpace;
        return finishWithX && zone.enme <= 3 ? kX : kZ;
    }

    Style style_;
    int held_ = 0;
    bool started_ = false;
    std::string script_;
};

}  // namespace kestrimo::game::test
