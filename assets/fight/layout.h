// The structure of the fight's timelines: the arena `zone`, the player clip
// `mc` and its move clips.
#pragma once

#include <vector>

#include "assets/timeline.h"

namespace kestrimo::assets::fight {

const std::vector<TimelineLayout>& sprites();

}  // namespace kestrimo::assets::fight
