// Every timeline's structure, from all areas: what the builder lays out and
// what the tests read.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "assets/timeline.h"

namespace kestrimo::assets {

// The root, then the sprites of every area.
std::vector<const TimelineLayout*> allLayouts();
// The structure of timeline `id` (0 the root); throws std::out_of_range
// when no area has one.
const TimelineLayout& layoutOf(std::uint16_t id);

// Where a placement of `id` stands on the stage, in stage pixels: placed by
// the root, or by a sprite the root places (the buttons inside the panels
// and the VS burst). Throws std::out_of_range when no structure places it.
std::pair<double, double> stagePlace(std::uint16_t id);

}  // namespace kestrimo::assets
