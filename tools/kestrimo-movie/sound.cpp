// sound MOVIE ID OUT.wav: decodes one sound of a movie as the player does
// and writes it as a WAV file at its own rate, to be listened to and
// measured (sox OUT.wav -n stat; sox OUT.wav -n spectrogram -o OUT.png).
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "game/player/services/sound.h"
#include "game/player/swf/swf.h"
#include "tools/kestrimo-movie/modes.h"
#include "tools/kestrimo-movie/wav_file.h"

namespace kestrimo::movie_tool {

namespace {

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "kestrimo-movie sound: %s\n", message.c_str());
    return code;
}

}  // namespace

int runSound(const std::vector<std::string>& args) {
    if (args.size() != 3) return fail(kExitUsage, "usage: kestrimo-movie sound MOVIE ID OUT.wav");
    const std::string& path = args[0];
    unsigned id = 0;
    const std::string& idText = args[1];
    const auto [end, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
    if (ec != std::errc{} || end != idText.data() + idText.size() || id > 0xFFFF)
        return fail(kExitUsage, "'" + idText + "' is not a character id");

    auto movie = swf::readFile(path);
    if (!movie.ok()) return fail(kExitBadFile, path + ": " + movie.error().message());
    const swf::DefineSound* found = nullptr;
    for (const swf::Tag& tag : movie->tags)
        if (const auto* s = std::get_if<swf::DefineSound>(&tag); s && s->id == id) found = s;
    if (!found) return fail(kExitBadFile, path + " has no sound " + idText);

    const player::DecodedSound sound = player::decodeSound(*found);
    if (sound.status != player::SoundStatus::Ok)
        return fail(kExitBadFile, sound.error + " (" + player::toString(sound.status) + ")");
    const int rate = static_cast<int>(sound.sampleRate);
    WavFile wav(args[2], rate, sound.channels);
    wav.append(sound.samples.data(), sound.frames());
    if (!wav.close()) return fail(kExitBadFile, wav.error());
    std::printf("sound %u: %zu samples, %d Hz, %s, %.2f s -> %s\n", id, sound.frames(), rate,
                sound.channels == 1 ? "mono" : "stereo", static_cast<double>(sound.frames()) / sound.sampleRate,
                args[2].c_str());
    return kExitOk;
}

}  // namespace kestrimo::movie_tool
