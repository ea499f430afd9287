// Where the arena `zone` keeps its children (depths), and its one frame,
// for the scripts and for the builder.
#pragma once

#include <cstdint>

namespace kestrimo::game::arena_depths {

inline constexpr std::uint16_t kBackground = 1;
inline constexpr std::uint16_t kBackdrop = 2;        // `jmv`
inline constexpr std::uint16_t kFirstOpponent = 12;  // e1 at 12, e2 at 14, e3 at 16, e4 at 18
inline constexpr std::uint16_t kOpponentStep = 2;
inline constexpr std::uint16_t kPlayer = 20;        // `mc`
inline constexpr std::uint16_t kCountDisplay = 22;  // `cnm`
inline constexpr std::uint16_t kMashGauge = 30;     // `grog`
inline constexpr std::uint16_t kHitSound = 42;      // `pch`
inline constexpr std::uint16_t kCountSound = 44;    // `cns`
inline constexpr std::uint16_t kBellSound = 46;     // `tmup`
inline constexpr std::uint16_t kSuperCutIn = 48;    // `supera`

}  // namespace kestrimo::game::arena_depths

namespace kestrimo::game::arena_frames {
inline constexpr int kSetUp = 1;  // the arena's only frame: the set-up script
inline constexpr int kCount = 1;
}  // namespace kestrimo::game::arena_frames
