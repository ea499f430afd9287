// The movie's fifteen sounds: their character ids, named once here for the
// timelines that start them, and what each must be (rate, length). Every one
// is MP3, mono, 16-bit, an event sound started by a frame or a button.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/characters.h"

namespace kestrimo::assets::sound {

inline constexpr std::uint16_t kSwish = game::character::kSwishSound;  // exported as "huk"
inline constexpr std::uint16_t kRollOver = 107;
inline constexpr std::uint16_t kTitleMusic = 118;
inline constexpr std::uint16_t kPanel = 128;
inline constexpr std::uint16_t kIntroduction = 189;
inline constexpr std::uint16_t kHit = 347;
inline constexpr std::uint16_t kCombo = 363;
inline constexpr std::uint16_t kBell = 374;
inline constexpr std::uint16_t kCount = 415;
inline constexpr std::uint16_t kSuper = 425;
inline constexpr std::uint16_t kUnheard = 459;  // on a frame of the super cut-in that play never reaches
inline constexpr std::uint16_t kGameOver = 496;
inline constexpr std::uint16_t kGameOverTune = 497;
inline constexpr std::uint16_t kFight = 502;
inline constexpr std::uint16_t kMatchMusic = 544;  // the title music's recording, stored again

struct SoundRow {
    std::uint16_t id;
    int rate;  // 11025 or 44100
    std::uint32_t samples;
    std::string_view name;
};

// In the order the movie defines them: the swish first, so that its export
// can follow it at once.
inline constexpr std::array<SoundRow, 15> kSounds = {{
    {kSwish, 11025, 1632, "swish"},
    {kRollOver, 11025, 377, "roll-over"},
    {kTitleMusic, 11025, 1713600, "title music"},
    {kPanel, 11025, 2799, "panel"},
    {kIntroduction, 44100, 77184, "introduction"},
    {kHit, 11025, 2872, "hit"},
    {kCombo, 44100, 64512, "combo"},
    {kBell, 44100, 35712, "bell"},
    {kCount, 44100, 25344, "count"},
    {kSuper, 11025, 10818, "super"},
    {kUnheard, 11025, 4144, "power-down"},
    {kGameOver, 44100, 35712, "game-over"},
    {kGameOverTune, 11025, 12732, "game-over tune"},
    {kFight, 44100, 54144, "fight"},
    {kMatchMusic, 11025, 1713600, "match music"},
}};

constexpr const SoundRow* findSound(std::uint16_t id) {
    for (const SoundRow& s : kSounds)
        if (s.id == id) return &s;
    return nullptr;
}

}  // namespace kestrimo::assets::sound
