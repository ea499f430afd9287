// The real movie's figures against the bounds of game/player/bounds.h: what
// reading it takes (tags, parsed records), what its dictionary and sounds
// hold, and over a seeded run of random play how many clips live at once
// and how much display-list work a tick takes at most. The bounds are set
// far above these; run this after the movie grows to see that they still are.
// Usage: movie_figures [TICKS] [SEED]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "assets/layouts.h"
#include "game/characters.h"
#include "game/game.h"
#include "game/player/bounds.h"
#include "game/player/player.h"
#include "game/player/swf/swf.h"

namespace {

using namespace kestrimo;

void row(const char* what, double value, double bound) {
    std::printf("%-34s %14.0f   bound %14.0f   (%.1fx)\n", what, value, bound, value > 0 ? bound / value : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    const long ticks = argc > 1 ? std::atol(argv[1]) : 100000;
    const unsigned seed = argc > 2 ? unsigned(std::atoi(argv[2])) : 1;
    auto bytes = swf::readFileBytes(KESTRIMO_MOVIE_FILE);
    if (!bytes) return std::fprintf(stderr, "%s\n", bytes.error().message().c_str()), 1;
    swf::ReadFigures read;
    auto movie = swf::read(*bytes, &read);
    if (!movie) return std::fprintf(stderr, "%s\n", movie.error().message().c_str()), 1;
    const std::uint32_t declared =
        (*bytes)[4] | (*bytes)[5] << 8 | (*bytes)[6] << 16 | std::uint32_t((*bytes)[7]) << 24;
    row("file bytes", double(bytes->size()), bounds::kMaxMovieBytes);
    row("declared length", declared, bounds::kMaxMovieBytes);
    row("tags", double(read.tags), bounds::kMaxTags);
    row("parsed record bytes", double(read.parsedBytes), bounds::kMaxParsedBytes);

    auto def = player::MovieDef::load(std::make_shared<const swf::Movie>(std::move(*movie)));
    std::size_t changes = 0, longest = 0, frames = 0;
    auto count = [&](const player::TimelineDef& t) {
        std::size_t mine = 0;
        for (const auto& f : t.frames) mine += f.changes.size();
        changes += mine;
        longest = std::max(longest, mine);
        frames = std::max<std::size_t>(frames, std::size_t(t.frameCount()));
    };
    count(def->root());
    for (const auto& s : def->sprites()) count(s);
    std::printf("%-34s %14zu\n%-34s %14zu\n%-34s %14zu\n", "display-list changes, all timelines", changes,
                "changes of the longest timeline", longest, "frames of the longest timeline", frames);

    player::Player p(def);
    game::GameSettings settings;
    if (const auto problems = game::bindGame(p, settings); !problems.empty())
        return std::fprintf(stderr, "%s\n", problems.front().c_str()), 1;
    // Every sound decoded, as the player ends up with them (it decodes them
    // behind the first frame, or when first started).
    std::size_t longestSound = 0;
    player::SoundLibrary sounds;
    for (const swf::Tag& tag : def->source().tags) {
        if (auto* s = std::get_if<swf::DefineSound>(&tag)) {
            longestSound = std::max<std::size_t>(longestSound, s->sampleCount);
            sounds.add(*s);
        }
    }
    sounds.decodeAll();
    row("frames of the longest sound", double(longestSound), bounds::kMaxSoundFrames);
    row("decoded sound samples, all sounds", double(sounds.decodedSamples()), bounds::kMaxAllSoundSamples);
    std::printf("%-34s %14zu\n", "MP3 bytes of the streamed sounds", sounds.streamedBytes());

    // Random play: the title's start button, the fight button, and the
    // match's keys pressed and released at random.
    std::mt19937 rng(seed);
    player::SeededRandom random(seed);
    p.setRandom(&random);
    const int keys[] = {32, 37, 39, 67, 88, 90};
    std::size_t maxClips = 0, maxWork = 0;
    const auto [startX, startY] = assets::stagePlace(game::character::kStartButton);
    const auto [fightX, fightY] = assets::stagePlace(game::character::kFightButton);
    for (long t = 1; t <= ticks; ++t) {
        const unsigned r = rng() % 100;
        if (r < 3)
            p.click(startX, startY);
        else if (r < 6)
            p.click(fightX, fightY);
        else if (r < 40)
            p.keyDown(keys[rng() % 6]);
        else if (r < 75)
            p.keyUp(keys[rng() % 6]);
        p.tick();
        maxClips = std::max(maxClips, p.clipsAlive());
        maxWork = std::max(maxWork, p.listWork());
    }
    std::printf("over %ld ticks of random play (seed %u):\n", ticks, seed);
    row("clips alive at once, most", double(maxClips), bounds::kMaxClips);
    row("display-list steps in a tick, most", double(maxWork), bounds::kMaxListWorkPerTick);
    return 0;
}
