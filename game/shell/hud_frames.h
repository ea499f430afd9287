// The HUD's timelines by frame number, for their scripts and for the
// builder. Frames count from 1.
#pragma once

#include <cstdint>

namespace kestrimo::game::ready_lamp_frames {

inline constexpr int kUnlit = 1;  // a small still flame; stops
inline constexpr int kLit = 2;    // the large flame and the Space caption, pulsing
inline constexpr int kCount = 2;

}  // namespace kestrimo::game::ready_lamp_frames

namespace kestrimo::game::paper_overlay_frames {

inline constexpr int kCount = 11;  // a loop of alpha steps: a faint flicker

}  // namespace kestrimo::game::paper_overlay_frames

// The super dial's mask, which its script turns.
namespace kestrimo::game::super_dial_depths {
inline constexpr std::uint16_t kMask = 2;
}
