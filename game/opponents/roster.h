// The four opponents and the difficulty table: what differs from one level
// to the next, for the arena's set-up, the opponents' clips and the builder.
#pragma once

#include <array>
#include <cstdint>

#include "game/characters.h"

namespace kestrimo::game {

inline constexpr int kLevels = 4;
inline constexpr int kLevelAfterLast = 5;  // `lv` once the fourth opponent is knocked out

// The difficulty table: seven arrays indexed by `lv`; element 0 is never used.
using LevelRow = std::array<int, kLevels + 1>;
inline constexpr LevelRow kKnockdownsToWin = {0, 1, 2, 3, 3};         // ar1 -> zone.enml
inline constexpr LevelRow kPunchDamage = {0, 3, 4, 5, 6};             // ar2 -> enm.powr
inline constexpr LevelRow kActChance = {0, 50, 60, 70, 85};           // ar3 -> enm.movp, percent
inline constexpr LevelRow kPunchChance = {0, 60, 70, 75, 80};         // ar4 -> enm.attp, percent
inline constexpr LevelRow kEvadeChance = {0, 40, 50, 50, 60};         // ar5 -> enm.banp, percent
inline constexpr LevelRow kHurryThreshold = {0, 40, 60, 70, 80};      // ar6 -> enm.spdp
inline constexpr LevelRow kOpponentEnergy = {0, 100, 130, 160, 200};  // ar7 -> enm.maxe, zone.enme

inline constexpr int kIdleWait = 10;  // enm.pan: ticks between two decisions
inline constexpr int kStageCentreX = 320;

// One pose clip of an opponent: its character and length in frames.
struct PoseClip {
    std::uint16_t id;
    int frames;
};

// An opponent clip and how it differs from the others. End frames are each
// clip's last frame.
struct OpponentClips {
    std::uint16_t id;
    PoseClip idle, sway, punch, guard, hit, down;
    int contact1, contact2;   // frames of the punch clip that reach the player (0: none)
    int gaugeFrame;           // frame of the hit clip that feeds the player's super gauge
    int facing;               // sway and punch clips face +-facing percent; the hit clip expects the same
    double clipScale;         // the scale its pose clips are placed at
    bool guardMirrored;       // its guard clip is placed mirrored
    double punchAgainShiftX;  // frame 4 moves the punch clip by this many units
};

namespace ch = character;
inline constexpr std::array<OpponentClips, kLevels> kOpponentClips = {{
    {.id = ch::kOpponent1,
     .idle = {ch::kOpponent1Idle, 11},
     .sway = {ch::kOpponent1Sway, 17},
     .punch = {ch::kOpponent1Punch, 13},
     .guard = {ch::kOpponent1Guard, 8},
     .hit = {ch::kOpponent1Hit, 9},
     .down = {ch::kOpponent1Down, 29},
     .contact1 = 5,
     .contact2 = 0,
     .gaugeFrame = 5,
     .facing = 130,
     .clipScale = 1.296,
     .guardMirrored = true,
     .punchAgainShiftX = 0},
    {.id = ch::kOpponent2,
     .idle = {ch::kOpponent2Idle, 11},
     .sway = {ch::kOpponent2Sway, 20},
     .punch = {ch::kOpponent2Punch, 13},
     .guard = {ch::kOpponent2Guard, 9},
     .hit = {ch::kOpponent2Hit, 9},
     .down = {ch::kOpponent2Down, 28},
     .contact1 = 4,
     .contact2 = 0,
     .gaugeFrame = 3,
     .facing = 130,
     .clipScale = 1.296,
     .guardMirrored = true,
     .punchAgainShiftX = 0},
    {.id = ch::kOpponent3,
     .idle = {ch::kOpponent3Idle, 11},
     .sway = {ch::kOpponent3Sway, 18},
     .punch = {ch::kOpponent3Punch, 8},
     .guard = {ch::kOpponent3Guard, 8},
     .hit = {ch::kOpponent3Hit, 7},
     .down = {ch::kOpponent3Down, 32},
     .contact1 = 3,
     .contact2 = 6,
     .gaugeFrame = 2,
     .facing = 130,
     .clipScale = 1.296,
     .guardMirrored = false,
     .punchAgainShiftX = -1},
    {.id = ch::kOpponent4,
     .idle = {ch::kOpponent4Idle, 13},
     .sway = {ch::kOpponent4Sway, 18},
     .punch = {ch::kOpponent4Punch, 10},
     .guard = {ch::kOpponent4Guard, 7},
     .hit = {ch::kOpponent4Hit, 9},
     .down = {ch::kOpponent4Down, 28},
     .contact1 = 4,
     .contact2 = 0,
     .gaugeFrame = 2,
     .facing = 100,
     .clipScale = 1.0,
     .guardMirrored = false,
     .punchAgainShiftX = 0},
}};

// The clips of opponent `level` (1 to 4).
constexpr const OpponentClips& opponentClips(int level) { return kOpponentClips[static_cast<std::size_t>(level - 1)]; }

}  // namespace kestrimo::game
