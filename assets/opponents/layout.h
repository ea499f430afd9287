// The structure of the opponents' timelines: four opponent clips of eight
// pose frames.
#pragma once

#include <vector>

#include "assets/timeline.h"

namespace kestrimo::assets::opponents {

const std::vector<TimelineLayout>& sprites();

}  // namespace kestrimo::assets::opponents
