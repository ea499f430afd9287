// The movie's long sounds played streamed against played from whole PCM:
// what the library holds each way, the time to render each through a voice,
// the longest catch-up (a voice moved on to near its end, then mixed), the
// allocations a running streamed voice makes per render, and whether the
// two give the same samples.
// Usage: music_stream [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <vector>

#include "bench/alloc_count.h"
#include "game/player/bounds.h"
#include "game/player/services/sound.h"
#include "game/player/swf/swf.h"

namespace {

using namespace kestrimo;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Plays `id` from the start for `ticks` ticks, `loops` times, mixing
// every tick; returns the output and the time the mixing took.
std::vector<std::int16_t> render(player::SoundLibrary& library, std::uint16_t id, std::size_t ticks, double& ms,
                                 std::uint16_t loops = 1) {
    player::SoundMixer mixer{library};
    swf::SoundInfo info;
    info.loopCount = loops;
    mixer.start(id, info);
    std::vector<std::int16_t> out(ticks * player::kFramesPerTick * player::kMixChannels);
    const auto t = Clock::now();
    for (std::size_t i = 0; i < ticks; ++i)
        mixer.mix(out.data() + i * player::kFramesPerTick * player::kMixChannels, player::kFramesPerTick);
    ms = msSince(t);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    auto bytes = swf::readFileBytes(KESTRIMO_MOVIE_FILE);
    if (!bytes) return std::fprintf(stderr, "%s\n", bytes.error().message().c_str()), 1;
    auto movie = swf::read(*bytes);
    if (!movie) return std::fprintf(stderr, "%s\n", movie.error().message().c_str()), 1;

    player::SoundLibrary whole(bounds::kMaxAllSoundSamples, SIZE_MAX);
    player::SoundLibrary streamed;
    std::vector<std::uint16_t> longOnes;
    for (const swf::Tag& tag : movie->tags) {
        if (auto* s = std::get_if<swf::DefineSound>(&tag)) {
            whole.add(*s);
            streamed.add(*s);
        }
    }
    whole.decodeAll();
    auto t = Clock::now();
    streamed.decodeAll();
    const double learnMs = msSince(t);
    // One id for each streamed decoding (ids with the same bytes share one).
    std::vector<const player::DecodedSound*> seen;
    for (const swf::Tag& tag : movie->tags) {
        if (auto* s = std::get_if<swf::DefineSound>(&tag)) {
            const auto sound = streamed.get(s->id);
            if (sound->streamed() && std::find(seen.begin(), seen.end(), sound.get()) == seen.end()) {
                seen.push_back(sound.get());
                longOnes.push_back(s->id);
            }
        }
    }
    std::printf("decoded samples held, whole     %10zu (%zu bytes)\n", whole.decodedSamples(),
                2 * whole.decodedSamples());
    std::printf("decoded samples held, streamed  %10zu (%zu bytes)\n", streamed.decodedSamples(),
                2 * streamed.decodedSamples());
    std::printf("MP3 bytes held for streaming    %10zu\n", streamed.streamedBytes());
    std::printf("decoding all sounds (streamed ones only counted): %.1f ms\n", learnMs);

    for (std::uint16_t id : longOnes) {
        const auto sound = streamed.get(id);
        const double seconds = double(sound->frames()) / sound->sampleRate;
        const std::size_t ticks = std::size_t(seconds * 30) + 2;
        std::printf("sound %u: %zu frames, %d channel(s), %.0f Hz, %.1f s\n", id, sound->frames(), sound->channels,
                    sound->sampleRate, seconds);
        double best[2] = {1e9, 1e9};
        bool same = true;
        for (int r = 0; r < rounds; ++r) {
            double ms[2];
            const auto a = render(whole, id, ticks, ms[0]);
            const auto b = render(streamed, id, ticks, ms[1]);
            same = same && a == b;
            best[0] = std::min(best[0], ms[0]);
            best[1] = std::min(best[1], ms[1]);
        }
        std::printf("  rendering it all through a voice: whole PCM %.1f ms, streamed %.1f ms (best of %d)\n", best[0],
                    best[1], rounds);
        std::printf("  the same samples: %s\n", same ? "yes" : "NO");
        double ms[2];
        const bool loopsSame = render(whole, id, 2 * ticks, ms[0], 2) == render(streamed, id, 2 * ticks, ms[1], 2);
        std::printf("  played twice over, the same samples: %s\n", loopsSame ? "yes" : "NO");

        // The longest catch-up: moved on to the last tick, then mixed.
        double worst = 0;
        for (int r = 0; r < rounds; ++r) {
            player::SoundMixer mixer{streamed};
            mixer.start(id, {});
            mixer.advance((ticks - 3) * player::kFramesPerTick);
            std::vector<std::int16_t> out(player::kFramesPerTick * player::kMixChannels);
            const auto c = Clock::now();
            mixer.mix(out.data(), player::kFramesPerTick);
            worst = std::max(worst, msSince(c));
        }
        std::printf("  catching up from the start to its last tick: %.1f ms (worst of %d)\n", worst, rounds);

        // Allocations of a running voice: after its first tick, and across
        // the wrap of a loop (which starts its decoder over).
        player::SoundMixer mixer{streamed};
        swf::SoundInfo forever;
        forever.loopCount = player::kLoopForever;
        mixer.start(id, forever);
        std::vector<std::int16_t> out(player::kFramesPerTick * player::kMixChannels);
        const auto before = bench::allocationCount();
        const std::size_t heapBefore = mallinfo2().uordblks;
        mixer.mix(out.data(), player::kFramesPerTick);
        const auto first = bench::allocationCount() - before;
        std::printf("  a playing voice's decoder and window: %zu bytes\n", mallinfo2().uordblks - heapBefore);
        const auto running = bench::allocationCount();
        for (std::size_t i = 0; i < 3 * ticks; ++i) mixer.mix(out.data(), player::kFramesPerTick);
        std::printf("  allocations: first tick %llu, the next %zu ticks (three times through) %llu\n",
                    (unsigned long long)first, 3 * ticks, (unsigned long long)(bench::allocationCount() - running));
    }
    return 0;
}
