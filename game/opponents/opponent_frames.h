// The opponent clip's frames by number, for the scripts and for the builder.
// Frames count from 1; every frame but the first is entered by a jump.
#pragma once

#include <cstdint>

namespace kestrimo::game::opponent_frames {

inline constexpr int kIdle = 1;  // its script applies the time-up hold, then stops
inline constexpr int kSway = 2;
inline constexpr int kPunch = 3;
inline constexpr int kPunchAgain = 4;  // the punch clip of frame 3, kept
inline constexpr int kGuard = 5;
inline constexpr int kHitZ = 6;  // the hit clip
inline constexpr int kHitX = 7;  // the hit clip of frame 6, kept
inline constexpr int kDown = 8;  // the knockdown clip, looping
inline constexpr int kCount = 8;

}  // namespace kestrimo::game::opponent_frames

// Each frame of an opponent clip shows its pose clip here.
namespace kestrimo::game::opponent_depths {
inline constexpr std::uint16_t kPose = 1;
}
