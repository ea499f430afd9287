// Writes the fuzzers' seed corpora: movies made by the writer (valid ones
// and the hostile kinds), MP3 sounds made with LAME, form replies, and the
// replays and input scripts of the source tree's tests.
// Usage: fuzz_seeds OUT_DIR SOURCE_DIR
//        (makes OUT_DIR/reader, play, mp3, form_reply, replay)
#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/hostile/hostile_movies.h"

namespace {

namespace fs = std::filesystem;
using kestrimo::swf::Bytes;

void save(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A short tone as the MP3 fuzzer reads its input: a header byte (rate,
// channels), a declared length in units of 16 samples, then a sound body
// (seek samples, then MP3 frames).
Bytes mp3Seed(int rate, int channels, int samples, std::uint8_t rateCode) {
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, 32);
    lame_set_bWriteVbrTag(lame, 0);
    lame_init_params(lame);
    std::vector<short> pcm(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) pcm[std::size_t(i)] = short(8000 * std::sin(i * 0.05));
    std::vector<unsigned char> mp3(std::size_t(samples) * 2 + 7200);
    int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), samples, mp3.data(), int(mp3.size()));
    n += lame_encode_flush(lame, mp3.data() + n, int(mp3.size()) - n);
    lame_close(lame);
    const int units = samples / 16;
    Bytes seed = {std::uint8_t(rateCode | (channels == 2 ? 0x04 : 0) | 0x08), std::uint8_t(units >> 8),
                  std::uint8_t(units), 0x40, 0x06};  // header; seek 1600
    seed.insert(seed.end(), mp3.begin(), mp3.begin() + n);
    return seed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT_DIR SOURCE_DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path source = argv[2];
    for (const char* sub : {"reader", "play", "mp3", "form_reply", "replay"}) fs::create_directories(out / sub);

    // The reader and the player start from the same movies. Those that cost
    // a second a run by design (inflating megabytes, reading up to the tag
    // bound) or pass 16 KB would only slow every run down; the suite has them.
    for (const auto& m : kestrimo::hostile::allHostileMovies()) {
        if (m.bytes.size() > 16 * 1024 || m.name == "tag-flood" || m.name == "zlib-bomb") continue;
        save(out / "reader" / (m.name + ".swf"), m.bytes);
        save(out / "play" / (m.name + ".swf"), m.bytes);
    }
    save(out / "mp3" / "mono-11k.bin", mp3Seed(11025, 1, 4000, 1));
    save(out / "mp3" / "stereo-44k.bin", mp3Seed(44100, 2, 3000, 3));
    save(out / "mp3" / "mono-22k.bin", mp3Seed(22050, 1, 2000, 2));
    const char* replies[] = {"ranking=3", "ranking=12&name=a%20b+c", "a=1&a=2&=x&b", "x=%E4%B8%AD&y=%ZZ\r\n"};
    int i = 0;
    for (const char* r : replies)
        save(out / "form_reply" / ("reply-" + std::to_string(i++) + ".txt"), Bytes(r, r + std::strlen(r)));
    // The recorded games, and every case folder's input script.
    int n = 0;
    for (const auto& file : fs::recursive_directory_iterator(source / "tests")) {
        const fs::path& p = file.path();
        const bool replay = p.parent_path().filename() == "replays" && p.extension() == ".txt";
        if (!file.is_regular_file() || (!replay && p.filename() != "input.txt")) continue;
        fs::copy_file(p, out / "replay" / (std::to_string(n++) + "-" + p.filename().string()),
                      fs::copy_options::overwrite_existing);
    }
    return 0;
}
