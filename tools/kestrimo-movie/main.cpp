// kestrimo-movie MODE ARGS...: a command-line look inside movie files.
// Adding a mode: declare its run function in modes.h, give it its own source
// file and one line in kModes below.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/kestrimo-movie/modes.h"

namespace {

using namespace kestrimo::movie_tool;

// Picks a mode by the first command-line word and hands the rest of the line to that mode's
// function. One constant table drives both the lookup in main and the help text in usage, so a new
// entry is found and listed without further changes. The function's return value becomes the exit
// code of the process; a missing or unknown mode prints the help to standard error and returns the
// usage code.
struct Mode {
    std::string_view name;
    std::string_view arguments;
    std::string_view summary;
    int (*run)(const std::vector<std::string>& args);
};

constexpr Mode kModes[] = {
    {"info", "FILE", "print the header and a summary of tags, characters and the root timeline", runInfo},
    {"play",
     "MOVIE [--random seed:N|min|max] [--ticks N] [--input FILE] [--print PATH,...] [--every N] [--trace] [--bare]\n"
     "      [--replay FILE] [--png-at TICKS] [--png-size WxH] [--png-dir DIR] [--wav FILE]",
     "run the movie without a window, the game's scripts bound, printing values by path;\n"
     "      write pictures of chosen ticks and the run's sound; --replay plays a recorded game\n"
     "      and prints its last tick's root frame, lv and sco",
     runPlay},
    {"sound", "MOVIE ID OUT.wav", "write one sound of the movie, decoded, as a WAV file", runSound},
    {"strip", "MOVIE OUT.png ID@X,Y,SX[,SY] ... [--frames N] [--crop X,Y,W,H] [--columns C] [--cell-scale S]",
     "draw chosen clips' frames side by side, each clip placed at X,Y and scaled, no script bound", runStrip},
};

int usage() {
    std::fprintf(stderr, "usage: kestrimo-movie MODE ARGS...\n\nmodes:\n");
    // A string_view need not end in a null byte, so each is printed with an explicit length, which
    // printf expects as an int.
    for (const Mode& m : kModes)
        std::fprintf(stderr, "  %.*s %.*s\n      %.*s\n", static_cast<int>(m.name.size()), m.name.data(),
                     static_cast<int>(m.arguments.size()), m.arguments.data(), static_cast<int>(m.summary.size()),
                     m.summary.data());
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string_view name = argv[1];
    // The arguments start at argv[2], so a mode sees neither the program's name nor its own. With
    // argc of 2 the vector is simply empty, and the mode judges that itself.
    for (const Mode& m : kModes)
        if (m.name == name) return m.run(std::vector<std::string>(argv + 2, argv + argc));
    std::fprintf(stderr, "kestrimo-movie: unknown mode '%s'\n\n", argv[1]);
    return usage();
}
