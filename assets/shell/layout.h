// The structure of the shell's timelines: the root and the sprites of the
// title, the introduction, the HUD and the announcements.
#pragma once

#include <vector>

#include "assets/timeline.h"

namespace kestrimo::assets::shell {

// The scanline overlay's depth: above everything any frame places.
inline constexpr std::uint16_t kScanlineDepth = 150;

// The root timeline: frame 1 the overlay, then each screen's items.
const TimelineLayout& root();
// The sprites of the shell's screens.
const std::vector<TimelineLayout>& sprites();

}  // namespace kestrimo::assets::shell
