// The movie's frame clock rate: every playing timeline moves one frame a tick.
#pragma once

namespace kestrimo::player {

constexpr int kTicksPerSecond = 30;

}  // namespace kestrimo::player
