// The introduction's portrait timelines by frame number, for their scripts
// and for the builder. Frames count from 1. (The VS burst has its own
// header, vs_burst_frames.h.)
#pragma once

#include <cstdint>

namespace kestrimo::game::portrait_strip_frames {

inline constexpr int kEnter = 1;     // both portraits placed off to the sides; the introduction sound
inline constexpr int kSettled = 17;  // the last move: both portraits in their places
inline constexpr int kRest = 34;     // stops
inline constexpr int kCount = 35;    // its frame 35 would remove both portraits, and is never reached

}  // namespace kestrimo::game::portrait_strip_frames

namespace kestrimo::game::opponent_portrait_frames {

inline constexpr int kFirst = 1;  // frame k is the opponent of level k; frame 1 stops
inline constexpr int kCount = 4;

}  // namespace kestrimo::game::opponent_portrait_frames

// Where the portrait strip keeps its two portraits.
namespace kestrimo::game::portrait_strip_depths {
inline constexpr std::uint16_t kOpponentPortrait = 1;
inline constexpr std::uint16_t kPlayerPortrait = 4;
}  // namespace kestrimo::game::portrait_strip_depths
