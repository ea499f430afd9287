#include "assets/sound/mp3.h"

#include <lame/lame.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace kestrimo::assets::sound {

namespace {

// mpg123, like every decoder after the reference one, hands out its first
// sample 528 + 1 samples late; LAME's own delay comes on top.
constexpr int kDecoderDelay = 529;

// Bytes of the MP3 frame that starts at `p`, or 0 when no frame header is there.
std::size_t frameBytes(const unsigned char* p, std::size_t left) {
    if (left < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0 || ((p[1] >> 1) & 3) != 1) return 0;  // layer III only
    static constexpr int kRatesMpeg1[] = {44100, 48000, 32000};
    static constexpr int kKbpsMpeg1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int kKbpsMpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    const int version = (p[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int bitrateIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
    if (version == 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    const int divisor = version == 3 ? 1 : version == 2 ? 2 : 4;
    const int rate = kRatesMpeg1[rateIndex] / divisor;
    const int kbps = version == 3 ? kKbpsMpeg1[bitrateIndex] : kKbpsMpeg2[bitrateIndex];
    const int slots = (version == 3 ? 144 : 72) * kbps * 1000 / rate;
    return static_cast<std::size_t>(slots + padding);
}

}  // namespace

int mp3FrameSamples(int rate) { return rate >= 32000 ? 1152 : 576; }

swf::DefineSound encodeMp3(std::uint16_t id, const std::vector<std::int16_t>& samples, int rate, int kbps,
                           Ending ending, Bitrate bitrate) {
    std::uint8_t rateCode = 0;
    switch (rate) {
    case 11025: rateCode = 1; break;
    case 22050: rateCode = 2; break;
    case 44100: rateCode = 3; break;
    default: throw std::runtime_error("no SWF sound rate " + std::to_string(rate));
    }
    const int frame = mp3FrameSamples(rate);

    // A loop is encoded with two frames of its end before it and two of its
    // start after it, so the codec meets each edge mid-stream.
    std::vector<std::int16_t> input;
    std::size_t preRoll = 0;
    if (ending == Ending::Loops && samples.size() >= std::size_t(2 * frame)) {
        preRoll = std::size_t(2 * frame);
        input.assign(samples.end() - static_cast<long>(preRoll), samples.end());
        input.insert(input.end(), samples.begin(), samples.end());
        input.insert(input.end(), samples.begin(), samples.begin() + static_cast<long>(preRoll));
    } else {
        input = samples;
    }

    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    if (!lame) throw std::runtime_error("LAME could not start");
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_in_samplerate(lame.get(), rate);
    lame_set_out_samplerate(lame.get(), rate);
    if (bitrate == Bitrate::Average) {
        lame_set_VBR(lame.get(), vbr_abr);
        lame_set_VBR_mean_bitrate_kbps(lame.get(), kbps);
    } else {
        lame_set_brate(lame.get(), kbps);
    }
    lame_set_quality(lame.get(), 2);
    lame_set_bWriteVbrTag(lame.get(), 0);            // no info frame: only sound frames
    lame_set_write_id3tag_automatic(lame.get(), 0);  // no tags
    if (lame_init_params(lame.get()) < 0) throw std::runtime_error("LAME refused its settings");
    if (lame_get_framesize(lame.get()) != frame) throw std::runtime_error("LAME chose an unexpected frame size");

    std::vector<unsigned char> mp3(static_cast<std::size_t>(1.25 * static_cast<double>(input.size()) + 7200));
    const int written = lame_encode_buffer(lame.get(), input.data(), input.data(), static_cast<int>(input.size()),
                                           mp3.data(), static_cast<int>(mp3.size()));
    if (written < 0) throw std::runtime_error("LAME could not encode");
    const int flushed = lame_encode_flush(lame.get(), mp3.data() + written, static_cast<int>(mp3.size()) - written);
    if (flushed < 0) throw std::runtime_error("LAME could not flush");
    mp3.resize(static_cast<std::size_t>(written + flushed));

    const std::size_t seek = static_cast<std::size_t>(lame_get_encoder_delay(lame.get()) + kDecoderDelay) + preRoll;
    if (seek > 32767) throw std::runtime_error("the lead-in does not fit the seek field");
    // Keep the frames that decode up to the sound's last sample: later ones
    // carry only the encoder's padding (and a loop's post-roll).
    const std::size_t framesNeeded = (seek + samples.size() + static_cast<std::size_t>(frame) - 1) / frame;
    std::size_t end = 0;
    for (std::size_t kept = 0; kept < framesNeeded; ++kept) {
        const std::size_t bytes = frameBytes(mp3.data() + end, mp3.size() - end);
        if (bytes == 0 || end + bytes > mp3.size()) throw std::runtime_error("LAME wrote too few frames");
        end += bytes;
    }
    mp3.resize(end);

    swf::DefineSound sound;
    sound.id = id;
    sound.format = swf::SoundFormat::Mp3;
    sound.rate = rateCode;
    sound.is16Bit = true;
    sound.stereo = false;
    sound.sampleCount = static_cast<std::uint32_t>(samples.size());
    sound.data.reserve(mp3.size() + 2);
    sound.data.push_back(static_cast<std::uint8_t>(seek & 0xFF));  // seek samples, SI16 little-endian
    sound.data.push_back(static_cast<std::uint8_t>(seek >> 8));
    sound.data.insert(sound.data.end(), mp3.begin(), mp3.end());
    return sound;
}

}  // namespace kestrimo::assets::sound
