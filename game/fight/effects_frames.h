// The arena's effect clips by frame number, for their scripts and for the
// builder. Frames count from 1.
#pragma once

#include <cstdint>

// `supera`: the super cut-in and the end of the super attack.
namespace kestrimo::game::super_frames {
inline constexpr int kRest = 1;      // nothing on stage; stops
inline constexpr int kStart = 2;     // the cut-in begins: the super attack runs
inline constexpr int kSound = 3;     // the super sound starts
inline constexpr int kToCombo = 29;  // the player's combo takes over
inline constexpr int kAfter = 30;    // sent here by the combo's last frame
inline constexpr int kSkip = 34;     // on to the end script
inline constexpr int kEnd = 59;      // the end script; rests here after a super attack
inline constexpr int kCount = 59;
}  // namespace kestrimo::game::super_frames

// `jmv`: the moving backdrop behind both boxers.
namespace kestrimo::game::backdrop_frames {
inline constexpr int kRest = 1;   // nothing on stage; stops
inline constexpr int kRun = 2;    // the backdrop comes in and drifts
inline constexpr int kLast = 84;  // clears and stops
inline constexpr int kCount = 84;
}  // namespace kestrimo::game::backdrop_frames

// `pch`, `cns`, `tmup`: sound triggers off stage.
namespace kestrimo::game::trigger_frames {
inline constexpr int kReady = 1;  // stops
inline constexpr int kSound = 2;  // starts the sound
inline constexpr int kCount = 2;
}  // namespace kestrimo::game::trigger_frames

// `cnm` and `grog`: shown while somebody is down.
namespace kestrimo::game::overlay_frames {
inline constexpr int kHidden = 1;  // empty; stops
inline constexpr int kShown = 2;
inline constexpr int kCount = 2;
}  // namespace kestrimo::game::overlay_frames

// The count display's digits and the mash gauge's mask, whose placements
// have handlers of their own.
namespace kestrimo::game::count_display_depths {
inline constexpr std::uint16_t kDigits = 2;  // `tim2`
}

namespace kestrimo::game::mash_gauge_depths {
inline constexpr std::uint16_t kMask = 2;
}
