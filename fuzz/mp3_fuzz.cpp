// The sound decoder on any MP3 bytes and header fields: a sound or a typed
// failure, bounded by the declared length. The same sound streamed (kept as
// MP3, decoded by a voice's cursor as it plays) has the same status and
// length, and its cursor gives the same frames, read forward and again from
// the start.
#include <cstddef>
#include <cstdint>

#include "game/player/bounds.h"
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

    SoundLibrary library(kestrimo::bounds::kMaxAllSoundSamples, 0);  // every MP3 streamed
    library.add(sound);
    const auto streamed = library.get(sound.id);
    if (streamed->status != decoded.status || streamed->frames() != decoded.frames()) __builtin_trap();
    if (!streamed->streamed() || streamed->frames() < 2) return 0;
    const std::size_t channels = std::size_t(decoded.channels);
    StreamCursor cursor;
    for (std::size_t from : {std::size_t{0}, streamed->frames() / 2, std::size_t{1}}) {
        for (std::size_t i = from; i + 1 < streamed->frames(); ++i) {
            const std::int16_t* frames = cursor.framesAt(*streamed, i);
            for (std::size_t k = 0; k < 2 * channels; ++k)
                if (frames[k] != decoded.samples[i * channels + k]) __builtin_trap();
        }
    }
    return 0;
}
