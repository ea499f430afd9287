#include "game/hold_to_rise.h"

#include <variant>

#include "game/fight/fight_state.h"

namespace kestrimo::game {

namespace {
// Where the player's knockdown stage (knockdown::) lives.
constexpr const char* kPlayerKnockdownPath = "zone.mc.mko";
}  // namespace

void setHoldToRise(player::Player& player, bool on) {
    const int space = static_cast<int>(player::KeyCode::Space);
    if (!on) {
        player.keys().setPulse(space, {});
        return;
    }
    player.keys().setPulse(space, [&player] {
        // Read by path: before the match, or on a movie without the arena,
        // the path does not resolve and nothing pulses.
        const player::Value v = player.read(kPlayerKnockdownPath);
        const double* state = std::get_if<double>(&v);
        return state && *state == knockdown::kCounting;
    });
}

}  // namespace kestrimo::game
