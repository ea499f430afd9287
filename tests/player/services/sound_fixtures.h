// Sounds built as values for the mixer's tests and the audio output's.
#pragma once

#include <gtest/gtest.h>
#include <lame/lame.h>

#include <algorithm>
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

// An MP3 sound at 11,025 Hz made with LAME from `pcm` (interleaved when
// stereo), with the seek field set to the encoder's and decoder's lead-in so
// the decoded samples line up with `pcm`.
inline swf::DefineSound mp3Sound(std::uint16_t id, const std::vector<std::int16_t>& pcm, bool stereo = false) {
    const int channels = stereo ? 2 : 1;
    const int frames = int(pcm.size()) / channels;
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, 11025);
    lame_set_out_samplerate(lame, 11025);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, stereo ? JOINT_STEREO : MONO);
    lame_set_brate(lame, 32);
    lame_set_bWriteVbrTag(lame, 0);
    EXPECT_GE(lame_init_params(lame), 0);
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200);
    std::vector<std::int16_t> input = pcm;  // LAME takes non-const buffers
    int n = stereo ? lame_encode_buffer_interleaved(lame, input.data(), frames, mp3.data(), int(mp3.size()))
                   : lame_encode_buffer(lame, input.data(), input.data(), frames, mp3.data(), int(mp3.size()));
    EXPECT_GE(n, 0);
    int m = lame_encode_flush(lame, mp3.data() + n, int(mp3.size()) - n);
    EXPECT_GE(m, 0);
    const int leadIn = lame_get_encoder_delay(lame) + 529;  // 529: the decoder's delay
    lame_close(lame);

    swf::DefineSound s;
    s.id = id;
    s.format = swf::SoundFormat::Mp3;
    s.rate = 1;  // 11,025 Hz
    s.is16Bit = true;
    s.stereo = stereo;
    s.sampleCount = static_cast<std::uint32_t>(frames);
    s.data.assign(2 + std::size_t(n + m), 0);
    s.data[0] = static_cast<std::uint8_t>(leadIn & 0xFF);
    s.data[1] = static_cast<std::uint8_t>(leadIn >> 8);
    std::copy(mp3.begin(), mp3.begin() + n + m, s.data.begin() + 2);
    return s;
}

}  // namespace kestrimo::player
