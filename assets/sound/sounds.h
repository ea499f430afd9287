// The movie's fifteen sounds (their character ids are in game/characters.h)
// and what each must be (rate, length). Every one
// is MP3, mono, 16-bit, an event sound started by a frame or a button.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/characters.h"

namespace kestrimo::assets::sound {

namespace ch = game::character;

struct SoundRow {
    std::uint16_t id;
    int rate;  // 11025 or 44100
    std::uint32_t samples;
    std::string_view name;
};

// In the order the movie defines them: the swish first, so that its export
// can follow it at once.
inline constexpr std::array<SoundRow, 15> kSounds = {{
    {ch::kSwishSound, 11025, 1632, "swish"},
    {ch::kRollOverSound, 11025, 377, "roll-over"},
    {ch::kTitleMusic, 11025, 1713600, "title music"},
    {ch::kPanelSound, 11025, 2799, "panel"},
    {ch::kIntroductionSound, 44100, 77184, "introduction"},
    {ch::kHitSound, 11025, 2872, "hit"},
    {ch::kComboSound, 44100, 64512, "combo"},
    {ch::kBellSound, 44100, 35712, "bell"},
    {ch::kCountSound, 44100, 25344, "count"},
    {ch::kSuperSound, 11025, 10818, "super"},
    {ch::kUnheardSound, 11025, 4144, "power-down"},
    {ch::kGameOverSound, 44100, 35712, "game-over"},
    {ch::kGameOverTune, 11025, 12732, "game-over tune"},
    {ch::kFightSound, 44100, 54144, "fight"},
    {ch::kMatchMusic, 11025, 1713600, "match music"},
}};

constexpr const SoundRow* findSound(std::uint16_t id) {
    for (const SoundRow& s : kSounds)
        if (s.id == id) return &s;
    return nullptr;
}

}  // namespace kestrimo::assets::sound
