// kestrimo-build-sounds OUT.swf SOUNDFONT
// Makes every sound of the movie and writes them as a sound bank for the
// movie builder. The file is replaced only once the new one is whole.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "assets/sound/make_sounds.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrimo-build-sounds OUT.swf SOUNDFONT\n");
        return 2;
    }
    try {
        const auto bytes = kestrimo::assets::sound::writeSoundBank(kestrimo::assets::sound::makeSounds(argv[2]));
        const std::filesystem::path out = argv[1];
        std::filesystem::path part = out;
        part += ".part";
        {
            std::ofstream file(part, std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!file.flush()) throw std::runtime_error("cannot write " + part.string());
        }
        std::filesystem::rename(part, out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrimo-build-sounds: %s\n", e.what());
        return 1;
    }
    return 0;
}
