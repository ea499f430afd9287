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

// Boxing from tick `from` to the scene's end, every key in turn every 40
// ticks: jabs and hooks, a guard, a sway each way, and, if `mash`, Space
// mashed as if down.
void box(Scene& scene, int from, bool mash) {
    for (int t = from; t + 40 < scene.ticks; t += 40) {
        press(scene.input, t, KeyCode::Z, 3);
        press(scene.input, t + 8, KeyCode::X, 3);
        press(scene.input, t + 16, KeyCode::C, 6);
        press(scene.input, t + 24, (t / 40) % 2 ? KeyCode::Left : KeyCode::Right, 5);
        if (!mash) continue;
        press(scene.input, t + 32, KeyCode::Space, 1);
        press(scene.input, t + 35, KeyCode::Space, 1);
    }
}

}  // namespace

std::vector<Scene> scenes() {
    std::vector<Scene> all;
    all.push_back({"title", 300, {}, {}});
    const auto [startX, startY] = assets::stagePlace(game::character::kStartButton);
    const auto [fightX, fightY] = assets::stagePlace(game::character::kFightButton);
    all.push_back({"introduction", 300, {{kStartTick, Kind::Click, 0, startX, startY}}, {}});

    // The match: into it as a player gets there, then one round of boxing.
    Scene match{"match", 900, {{kStartTick, Kind::Click, 0, startX, startY}}, {}};
    for (int t = kStartTick + 1; t <= kStartTick + kFightTicks; ++t)
        match.input.push_back({t, Kind::Click, 0, fightX, fightY});
    box(match, 60, true);
    all.push_back(std::move(match));

    // The same road at a player's pace: two seconds on the title, a second
    // on the introduction before the fight button, then the match boxed as
    // above. The screens that come are got ready while these wait. The long
    // road waits 15 s and 10 s, longer than what nothing draws from is kept.
    auto road = [&](std::string name, int titleWait, int introductionWait) {
        const int fight = titleWait + introductionWait;
        Scene scene{std::move(name), fight + 810, {{titleWait, Kind::Click, 0, startX, startY}}, {}};
        for (int t = fight; t <= fight + kFightTicks; ++t) scene.input.push_back({t, Kind::Click, 0, fightX, fightY});
        box(scene, fight + 90, false);
        return scene;
    };
    all.push_back(road("road", 60, 30));
    all.push_back(road("long-road", 450, 300));
#ifdef KESTRIMO_REPLAYS_DIR
    all.push_back({"game", 0, {}, KESTRIMO_REPLAYS_DIR "/won_game.txt"});
#endif
    return all;
}

}  // namespace kestrimo::bench
