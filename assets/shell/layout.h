// The structure of the shell's timelines: the root and the sprites of the
// title, the introduction, the HUD and the announcements.
#pragma once

#include <vector>

#include "assets/timeline.h"

namespace kestrimo::assets::shell {

// Pictures the structure places and moves but no script addresses: the art
// gives each one's character under its key (Placement::art).
namespace how_panel {
inline constexpr const char* kBackdrop = "backdrop";
inline constexpr const char* kKeyZ = "key Z";
inline constexpr const char* kKeyX = "key X";
inline constexpr const char* kKeyC = "key C";
inline constexpr const char* kKeyLeft = "key Left";
inline constexpr const char* kKeyRight = "key Right";
inline constexpr const char* kKeySpace = "key Space";
inline constexpr const char* kLogo = "logo";
inline constexpr std::uint16_t kBackdropDepth = 2;
// The key caps stand at every other depth from here (6, 8, ... 16), their
// lines of text between them.
inline constexpr std::uint16_t kFirstKeyDepth = 6;
inline constexpr std::uint16_t kReturnDepth = 20;
inline constexpr std::uint16_t kLogoDepth = 22;
}  // namespace how_panel

namespace vs_burst {
inline constexpr const char* kEmblem = "emblem";
inline constexpr std::uint16_t kEmblemDepth = 2;
inline constexpr std::uint16_t kFightButtonDepth = 4;
}  // namespace vs_burst

namespace hud {
inline constexpr const char* kPaper = "paper";
}  // namespace hud

// The root timeline: frame 1 the overlay, then each screen's items.
const TimelineLayout& root();
// The sprites of the shell's screens.
const std::vector<TimelineLayout>& sprites();
// The buttons' sounds, each defined after its button.
const std::vector<swf::DefineButtonSound>& buttonSounds();

// Each screen's part of sprites().
std::vector<TimelineLayout> titleSprites();
std::vector<TimelineLayout> introductionSprites();
std::vector<TimelineLayout> hudSprites();

}  // namespace kestrimo::assets::shell
