// The VS burst's frames by number (the introduction's emblem, which holds
// the fight button), for its scripts and for the builder. Frames count from 1.
#pragma once

namespace kestrimo::game::vs_burst_frames {

inline constexpr int kFightButton = 14;  // the emblem at rest; the fight button is placed
inline constexpr int kCount = 14;

}  // namespace kestrimo::game::vs_burst_frames
