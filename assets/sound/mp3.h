// MP3 encoding with LAME into a DefineSound whose seek field and sample
// count make it decode to exactly the samples given.
#pragma once

#include <cstdint>
#include <vector>

#include "game/player/swf/types.h"

namespace kestrimo::assets::sound {

enum class Ending {
    Once,   // the sound plays once: silence before and after it
    Loops,  // the sound repeats: its end runs on into its start
};

// How `kbps` is kept: every frame at that bit rate, or frames of the
// neighbouring rates that average it (quiet passages take fewer bits).
enum class Bitrate { Constant, Average };

// Encodes mono 16-bit `samples` at `rate` (11025 or 44100) at `kbps`. The seek field skips the codec's lead-in (and, for a loop, a
// stretch of the sound's own end put before its start so the first frames
// decode as the piece's continuation); frames past the last sample are left
// out, so the stream ends within one frame of the sound. Throws
// std::runtime_error when LAME fails.
swf::DefineSound encodeMp3(std::uint16_t id, const std::vector<std::int16_t>& samples, int rate, int kbps,
                           Ending ending = Ending::Once, Bitrate bitrate = Bitrate::Constant);

// Samples per MP3 frame at `rate`: 1152 for MPEG-1 rates, 576 below.
int mp3FrameSamples(int rate);

}  // namespace kestrimo::assets::sound
