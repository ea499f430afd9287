// The player clip `mc` and its move clips by frame number, for their scripts
// and for the builder. Frames count from 1.
#pragma once

#include <cstdint>

namespace kestrimo::game::player_frames {

inline constexpr int kStance = 1;  // stops; the key step starts moves from here
inline constexpr int kSway = 2;
inline constexpr int kPunchZ = 3;
inline constexpr int kPunchX = 4;
inline constexpr int kGuard = 5;
inline constexpr int kHit = 6;   // an opponent punch landed
inline constexpr int kHit2 = 7;  // never entered in a match
inline constexpr int kSuperCombo = 8;
inline constexpr int kVictory = 9;
inline constexpr int kDazed = 10;  // down
inline constexpr int kCount = 10;

}  // namespace kestrimo::game::player_frames

// Each frame of the player clip shows its move clip here.
namespace kestrimo::game::player_clip_depths {
inline constexpr std::uint16_t kMove = 1;
}

namespace kestrimo::game::stance_frames {
inline constexpr int kCount = 11;  // loops
}

namespace kestrimo::game::sway_frames {
inline constexpr int kSwish = 4;
inline constexpr int kGuardOff = 16;  // protected on frames 1 to 15
inline constexpr int kEnd = 19;
inline constexpr int kCount = 19;
}  // namespace kestrimo::game::sway_frames

namespace kestrimo::game::punch_z_frames {
inline constexpr int kSwish = 3;
inline constexpr int kContact = 7;
inline constexpr int kEnd = 12;
inline constexpr int kCount = 12;
}  // namespace kestrimo::game::punch_z_frames

namespace kestrimo::game::punch_x_frames {
inline constexpr int kSwish = 4;
inline constexpr int kContact = 7;
inline constexpr int kEnd = 15;
inline constexpr int kCount = 15;
}  // namespace kestrimo::game::punch_x_frames

namespace kestrimo::game::guard_frames {
inline constexpr int kFlash = 2;      // the flash around the gloves, fading over 3 to 7
inline constexpr int kGuardOff = 11;  // protected on frames 1 to 10
inline constexpr int kEnd = 16;
inline constexpr int kCount = 16;
}  // namespace kestrimo::game::guard_frames

namespace kestrimo::game::hit_reaction_frames {
inline constexpr int kBlow = 5;  // energy, gauge, shake; the hit sound
inline constexpr int kEnd = 8;
inline constexpr int kCount = 8;
}  // namespace kestrimo::game::hit_reaction_frames

namespace kestrimo::game::second_hit_frames {
inline constexpr int kCount = 9;
}

namespace kestrimo::game::super_combo_frames {
inline constexpr int kBackdrop = 2;  // the moving backdrop; the combo sound
inline constexpr int kFirstBlow = 6;
inline constexpr int kSecondBlow = 14;
inline constexpr int kEnd = 17;
inline constexpr int kCount = 17;
}  // namespace kestrimo::game::super_combo_frames

namespace kestrimo::game::victory_frames {
inline constexpr int kBell = 2;
inline constexpr int kLast = 60;  // stops here
inline constexpr int kCount = 60;
}  // namespace kestrimo::game::victory_frames

namespace kestrimo::game::dazed_frames {
inline constexpr int kCount = 30;  // loops under the ring of stars
}
