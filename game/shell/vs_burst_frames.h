// The VS burst's frames by number (the introduction's emblem, which holds
// the fight button), for its scripts and for the builder. Frames count from 1.
#pragma once

namespace kestrimo::game::vs_burst_frames {

inline constexpr int kHidden = 1;        // placeholders off the stage
inline constexpr int kEmblem = 2;        // the emblem first shows, four times its size, white
inline constexpr int kFightButton = 14;  // the emblem at rest; the fight button is placed; stops
inline constexpr int kCount = 14;

}  // namespace kestrimo::game::vs_burst_frames
