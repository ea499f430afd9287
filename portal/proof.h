// Proving a score by its replay. The game a replay records is played again
// headless, tick for tick, with the same player core, the same game and the
// portal's own copy of the movie; the score is the one the game itself posts
// when its result panel comes up. The portal knows no rule of the game: it
// reads the post the game makes, as it reads the window's.
//
// Bounded three ways: the replay's size, its length in ticks, and the CPU
// time its play may take. Anything wrong refuses the replay with a reason
// for people, and nothing is proven.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestrimo::player {
class MovieDef;
}

namespace kestrimo::portal {

struct ProofLimits {
    std::size_t maxBytes = 512 * 1024;  // the replay's text
    long maxTicks = 30L * 60 * 30;      // half an hour of play, from the movie's start
    std::chrono::milliseconds maxCpu{2000};
};

// What a proven replay shows: the post its game made at its result panel.
struct ProvenGame {
    std::int64_t score = 0;
    int gameId = 0;
    int ran = 0;        // the post's `ran`
    long postTick = 0;  // the tick the game posted on
    long gameStart = 1;
    long end = 0;
    std::string random;  // the replay's random mode, "seed:N"
    std::chrono::microseconds cpu{0};
};

struct ProofResult {
    std::optional<ProvenGame> proven;
    std::string refusal;  // why not, when not proven
};

class Prover {
public:
    // Proves games played on `movie`, named `identity` as replays name it.
    Prover(std::shared_ptr<const player::MovieDef> movie, std::string identity, ProofLimits limits = {});

    // Plays `replay` and, when given, holds the score it reaches against
    // `claimed`. Safe to call from several threads at once: each call plays
    // a player of its own over the shared, unchanging movie.
    ProofResult prove(std::string_view replay, std::optional<std::int64_t> claimed = std::nullopt) const;

    const std::string& identity() const { return identity_; }
    const ProofLimits& limits() const { return limits_; }

private:
    std::shared_ptr<const player::MovieDef> movie_;
    std::string identity_;
    ProofLimits limits_;
};

}  // namespace kestrimo::portal
