// The portal's proof of a long game: a game of ten minutes or more, played
// here by the scripted boxer of the tests (who only guards until the
// minute given, then boxes to the end), written as the window writes its
// replays, then proven again and again as the portal proves it. Prints the
// game's length and score and the proof's wall and CPU time.
//     portal_proof [MINUTES_GUARDING=5] [RUNS=20]   (5: a game of ten minutes and more)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/player/player.h"
#include "game/player/services/form_post.h"
#include "game/player/services/host.h"
#include "game/shell/root_frames.h"
#include "launcher/movie_array.h"
#include "playback/playback.h"
#include "portal/carried_movie.h"
#include "portal/proof.h"
#include "tests/game/scripted_player.h"

namespace {

using namespace kestrimo;

// Records the game's score post: when it came, the game reached its result panel.
class PostSeen final : public player::FormPoster {
public:
    void post(const std::string&, const player::FormFields&, Done) override { posted = true; }
    bool posted = false;
};

// Plays one game: the boxer's punches are held back until `punchFrom`.
std::string longGame(const std::shared_ptr<const player::MovieDef>& movie, long punchFrom, long& ticks) {
    const std::uint64_t seed = 20261102;
    player::SeededRandom random(seed);
    PostSeen seen;
    player::LoadVarsService posts(seen);
    player::NullTraceSink quiet;
    player::Player p(movie);
    p.setTraceSink(&quiet);
    p.setRandom(&random);
    p.setLoadVars(&posts);
    if (!game::bindGame(p, {.portalHost = "bench.invalid"}).empty()) std::abort();
    game::test::ScriptedPlayer boxer(game::test::ScriptedPlayer::Style::Boxer);
    std::string text =
        "movie " + std::string(launcher::movieIdentity()) + "\nrandom seed:" + std::to_string(seed) + "\n";
    int heldBack = 0;  // a punch held back: its key's up goes too
    constexpr long kMostTicks = 30L * 60 * 30;
    for (long t = 1; t <= kMostTicks && !seen.posted; ++t) {
        for (const playback::InputEvent& e : boxer.next(p, t)) {
            const bool punch = e.key == int(player::KeyCode::Z) || e.key == int(player::KeyCode::X);
            if (t < punchFrom && punch && e.kind == playback::InputEvent::Kind::Down) {
                heldBack = e.key;
                continue;
            }
            if (heldBack != 0 && e.key == heldBack && e.kind == playback::InputEvent::Kind::Up) {
                heldBack = 0;
                continue;
            }
            playback::applyEvent(e, p);
            text += playback::formatEvent(t, e) + "\n";
        }
        p.tick();
        ticks = t;
    }
    text += std::to_string(ticks) + " end\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const double guarding = argc > 1 ? std::atof(argv[1]) : 5;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
    const auto movie = portal::carriedMovie();
    long ticks = 0;
    const std::string replay = longGame(movie, long(guarding * 60 * 30), ticks);
    const portal::Prover prover(movie, std::string(launcher::movieIdentity()));

    std::vector<double> wall, cpu;
    portal::ProofResult last;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        last = prover.prove(replay);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(last.proven ? last.proven->cpu.count() / 1000.0 : 0);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("game: %ld ticks (%.1f minutes), %zu bytes of replay\n", ticks, ticks / 1800.0, replay.size());
    if (!last.proven) {
        std::printf("not proven: %s\n", last.refusal.c_str());
        return 1;
    }
    std::printf("proven: score %lld\n", static_cast<long long>(last.proven->score));
    std::printf("proof over %d runs: wall min %.1f ms, median %.1f ms, max %.1f ms; CPU median %.1f ms\n", runs,
                wall.front(), wall[wall.size() / 2], wall.back(), cpu[cpu.size() / 2]);
    std::printf("target (10-minute game in <= 50 ms): %s\n",
                ticks >= 18000 && wall[wall.size() / 2] <= 50 ? "met" : "NOT met");
    return 0;
}
