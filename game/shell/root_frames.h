// The root timeline's frames by number and the depths of its items, for its
// scripts and for the builder that lays the timeline out. Frames count from 1.
#pragma once

#include <cstdint>

namespace kestrimo::game::root_frames {

inline constexpr int kStart = 1;           // start settings, host command; the scanline overlay
inline constexpr int kTitle = 2;           // the title screen; waits for the start button
inline constexpr int kTitleGone = 3;       // every title item but the hint line goes
inline constexpr int kToIntroduction = 5;  // the knockout's way back: moves on to 6 at once
inline constexpr int kIntroduction = 6;    // the opponent introduction; waits for the fight button
inline constexpr int kMatch = 7;           // the arena under the HUD
inline constexpr int kCount = 7;

}  // namespace kestrimo::game::root_frames

// Where the root's frames place their items (depths), for the scripts bound
// to them, the builder and the tests. Each screen reuses the depths the one
// before it freed.
namespace kestrimo::game::root_depths {

// The title (root frame 2).
inline constexpr std::uint16_t kCloudLoop = 1;
inline constexpr std::uint16_t kTitleGirl = 4;
inline constexpr std::uint16_t kTitleCaption = 12;
inline constexpr std::uint16_t kStartButton = 14;
inline constexpr std::uint16_t kHintLine = 18;
inline constexpr std::uint16_t kHowToPlayButton = 20;
inline constexpr std::uint16_t kTitleMusicHolder = 24;  // `intm`
inline constexpr std::uint16_t kHowToPlayPanel = 26;    // `how`

// The introduction (root frame 6).
inline constexpr std::uint16_t kIntroBackground = 1;
inline constexpr std::uint16_t kFlashingRays = 2;
inline constexpr std::uint16_t kPortraitStrip = 4;
inline constexpr std::uint16_t kVsBurst = 9;

// The match (root frame 7): the arena under the HUD.
inline constexpr std::uint16_t kArena = 1;  // `zone`
inline constexpr std::uint16_t kPlayerGauge = 50;
inline constexpr std::uint16_t kOpponentGauge = 59;
inline constexpr std::uint16_t kClockMedallion = 72;
inline constexpr std::uint16_t kClockDisplay = 73;  // `tim`
inline constexpr std::uint16_t kBottomBar = 79;
inline constexpr std::uint16_t kLogoPicture = 80;
inline constexpr std::uint16_t kLogoCaption = 82;
inline constexpr std::uint16_t kSuperDial = 84;
inline constexpr std::uint16_t kReadyLamp = 93;
inline constexpr std::uint16_t kGameOver = 95;           // `ovm`
inline constexpr std::uint16_t kFightCall = 97;          // `fht`
inline constexpr std::uint16_t kRoundAnnouncement = 99;  // `rrr`
inline constexpr std::uint16_t kResultPanel = 105;       // `res`
inline constexpr std::uint16_t kKnockout = 120;          // `kom`
inline constexpr std::uint16_t kScoreLabel = 122;
inline constexpr std::uint16_t kScoreDisplay = 124;      // `scom`
inline constexpr std::uint16_t kMatchMusicHolder = 146;  // `mbgm`
inline constexpr std::uint16_t kPaperOverlay = 148;

// The scanline overlay, placed on frame 1: above everything any frame places.
inline constexpr std::uint16_t kScanline = 150;

}  // namespace kestrimo::game::root_depths
