// The structure of the fight's timelines: the arena `zone`, the player clip
// `mc` and its move clips.
#pragma once

#include <vector>

#include "assets/timeline.h"

namespace kestrimo::assets::fight {

const std::vector<TimelineLayout>& sprites();

// Pictures the effect clips' structure places but no script addresses: the
// art gives each one's character under its key (Placement::art).
namespace count_display {
inline constexpr const char* kBacking = "count backing";
}  // namespace count_display
namespace mash_gauge {
inline constexpr const char* kFrame = "gauge frame";
inline constexpr const char* kBar = "gauge bar";
inline constexpr const char* kCover = "gauge cover";
inline constexpr const char* kLabel = "gauge label";
// The bar spans kBarLeft to -kBarLeft across the gauge's origin.
inline constexpr double kBarLeft = -80;
inline constexpr double kBarHeight = 14;
}  // namespace mash_gauge

// The effect clips of the arena (part of sprites()).
std::vector<TimelineLayout> effectSprites();

}  // namespace kestrimo::assets::fight
