// The sound decoder on any MP3 bytes and header fields: a sound or a typed
// failure, bounded by the declared length.
#include <cstddef>
#include <cstdint>

#include "game/player/services/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace swf = kestrimo::swf;
    using namespace kestrimo::player;
    if (size < 3) return 0;
    swf::DefineSound sound;
    sound.id = 1;
    // The first bytes pick the header fields; the declared length stays small
    // enough that a run does not spend itself filling silence.
    sound.format = (data[0] & 0x80) ? swf::SoundFormat::UncompressedLittleEndian : swf::SoundFormat::Mp3;
    sound.rate = data[0] & 0x03;
    sound.stereo = (data[0] & 0x04) != 0;
    sound.is16Bit = (data[0] & 0x08) != 0;
    sound.sampleCount = (std::uint32_t(data[1]) << 8 | data[2]) * 16u;
    sound.data.assign(data + 3, data + size);
    const DecodedSound decoded = decodeSound(sound);
    if (decoded.status == SoundStatus::Ok && decoded.frames() > sound.sampleCount) __builtin_trap();
    return 0;
}
