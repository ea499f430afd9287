#include "bench/scenes.h"

#include "assets/layouts.h"
#include "game/characters.h"
#include "game/player/services/keys.h"

namespace kestrimo::bench {

namespace {

using Kind = ScriptedEvent::Kind;
using player::KeyCode;

// The title's start button, and the introduction's fight button, clicked
// on every tick of the introduction's first second and a half: it goes to
// the match on the first tick the button is there.
constexpr int kStartTick = 3;
constexpr int kFightTicks = 45;

ScriptedEvent key(int tick, Kind kind, KeyCode code) { return {tick, kind, static_cast<int>(code), 0, 0}; }

void press(std::vector<ScriptedEvent>& out, int tick, KeyCode code, int held) {
    out.push_back(key(tick, Kind::Down, code));
    out.push_back(key(tick + held, Kind::Up, code));
}

}  // namespace

std::vector<Scene> scenes() {
    std::vector<Scene> all;
    all.push_back({"title", 300, {}, {}});
    const auto [startX, startY] = assets::stagePlace(game::character::kStartButton);
    const auto [fightX, fightY] = assets::stagePlace(game::character::kFightButton);
    all.push_back({"introduction", 300, {{kStartTick, Kind::Click, 0, startX, startY}}, {}});

    // The match: into it as a player gets there, then one round of boxing:
    // jabs and hooks, guards, sways both ways, and Space mashed as if down.
    Scene match{"match", 900, {{kStartTick, Kind::Click, 0, startX, startY}}, {}};
    for (int t = kStartTick + 1; t <= kStartTick + kFightTicks; ++t)
        match.input.push_back({t, Kind::Click, 0, fightX, fightY});
    for (int t = 60; t + 40 < match.ticks; t += 40) {
        press(match.input, t, KeyCode::Z, 3);
        press(match.input, t + 8, KeyCode::X, 3);
        press(match.input, t + 16, KeyCode::C, 6);
        press(match.input, t + 24, (t / 40) % 2 ? KeyCode::Left : KeyCode::Right, 5);
        press(match.input, t + 32, KeyCode::Space, 1);
        press(match.input, t + 35, KeyCode::Space, 1);
    }
    all.push_back(std::move(match));
#ifdef KESTRIMO_REPLAYS_DIR
    all.push_back({"game", 0, {}, KESTRIMO_REPLAYS_DIR "/won_game.txt"});
#endif
    return all;
}

}  // namespace kestrimo::bench
