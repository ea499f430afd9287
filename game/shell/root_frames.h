// The root timeline's frames by number, for its scripts and for the builder
// that lays the timeline out. Frames count from 1.
#pragma once

namespace kestrimo::game::root_frames {

inline constexpr int kStart = 1;           // start settings, host command; the scanline overlay
inline constexpr int kTitle = 2;           // the title screen; waits for the start button
inline constexpr int kTitleGone = 3;       // every title item but the hint line goes
inline constexpr int kToIntroduction = 5;  // the knockout's way back: moves on to 6 at once
inline constexpr int kIntroduction = 6;    // the opponent introduction; waits for the fight button
inline constexpr int kMatch = 7;           // the arena under the HUD
inline constexpr int kCount = 7;

}  // namespace kestrimo::game::root_frames
