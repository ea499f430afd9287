// Sounds built as values for the mixer's tests and the audio output's.
#pragma once

#include <cstdint>
#include <vector>

#include "game/player/swf/types.h"

namespace kestrimo::player {

// Uncompressed 16-bit sound data holding `values` (interleaved when stereo).
inline swf::DefineSound pcmSound(std::uint16_t id, std::uint8_t rate, const std::vector<std::int16_t>& values,
                                 bool stereo = false) {
    swf::DefineSound s;
    s.id = id;
    s.format = swf::SoundFormat::UncompressedLittleEndian;
    s.rate = rate;
    s.is16Bit = true;
    s.stereo = stereo;
    s.sampleCount = static_cast<std::uint32_t>(values.size() / (stereo ? 2 : 1));
    for (std::int16_t v : values) {
        s.data.push_back(static_cast<std::uint8_t>(v & 0xFF));
        s.data.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return s;
}

}  // namespace kestrimo::player
