/*
 * Plays a recorded game again without a window and reads the score from the post the game itself
 * makes. Prover::prove first checks the text's size, its movie and its length, then feeds the
 * recorded input tick by tick to a player whose posts are recorded instead of sent. Exactly one
 * post must fall at or after the game's start tick, it must parse, and its score must equal the
 * claim if there is one. Each check that fails returns a refusal text and no proven game. Player,
 * poster and random source are made anew for every call.
 */
#include "portal/proof.h"

#include <charconv>
#include <ctime>
#include <sstream>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/hold_to_rise.h"
#include "game/player/movie.h"
#include "game/player/player.h"
#include "game/player/services/form_post.h"
#include "game/player/services/host.h"
#include "playback/playback.h"

namespace kestrimo::portal {

namespace {

// The game posts only to a portal host it accepts; the post goes nowhere
// but into the recording below.
constexpr const char* kProofHost = "proof.invalid";
// How often the CPU time is looked at, in ticks.
constexpr long kCpuCheckEvery = 64;

// Counts the calling thread's CPU time only, so waiting and proofs on other threads cost nothing.
// Two readings can be compared only when taken on the same thread.
std::chrono::microseconds threadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_nsec / 1000);
}

template <class Int>
std::optional<Int> wholeNumber(std::string_view text) {
    // The whole text has to be the number: "12" and "-3" pass, while "12a", " 12", "+12", an empty
    // text and a value too large for Int give nullopt.
    Int value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Keeps every post the game makes, with the tick it was made on; answers
// none (the game does not look at the answer).
class RecordingPoster final : public player::FormPoster {
public:
    struct Post {
        long tick;
        std::string url;
        player::FormFields fields;
    };
    // Refers to the caller's pointer, not to a player, because the poster has to exist before the
    // player does. While that pointer is null, posts are noted at tick 0.
    explicit RecordingPoster(const player::Player*& player) : player_(player) {}
    void post(const std::string& url, const player::FormFields& fields, Done) override {
        posts.push_back({player_ ? long(player_->tickCount()) : 0, url, fields});
    }
    std::vector<Post> posts;

private:
    const player::Player*& player_;
};

// The score post's `ran`, from its address ".../all/end.php?ran=N".
std::optional<int> ranOf(const std::string& url) {
    constexpr std::string_view kQuery = "/all/end.php?ran=";
    const auto at = url.find(kQuery);
    if (at == std::string::npos) return std::nullopt;
    // Everything after "ran=" must be the number: "ran=57" gives 57, "ran=57&x=1" nothing.
    return wholeNumber<int>(std::string_view(url).substr(at + kQuery.size()));
}

ProofResult refused(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

Prover::Prover(std::shared_ptr<const player::MovieDef> movie, std::string identity, ProofLimits limits)
    : movie_(std::move(movie)), identity_(std::move(identity)), limits_(limits) {}

ProofResult Prover::prove(std::string_view text, std::optional<std::int64_t> claimed) const {
    const auto started = threadCpu();
    if (text.size() > limits_.maxBytes)
        return refused("the replay is larger than " + std::to_string(limits_.maxBytes) + " bytes");
    std::string error;
    std::istringstream in{std::string(text)};
    auto replay = playback::readReplay(in, "replay", error);
    if (!replay) return refused(error);
    if (replay->movie.empty())
        return refused("the replay does not name the movie it was played on (a 'movie sha256:...' line)");
    if (replay->movie != identity_)
        return refused("the replay was played on another movie (" + replay->movie +
                       "); this portal proves games played on " + identity_);
    if (replay->end > limits_.maxTicks)
        return refused("the replay runs " + std::to_string(replay->end) + " ticks, more than the " +
                       std::to_string(limits_.maxTicks) + " this portal plays");

    auto random = playback::makeRandom(*replay->input.random);
    const player::Player* watched = nullptr;
    RecordingPoster poster(watched);
    player::LoadVarsService posts(poster);
    player::NullTraceSink quiet;
    // Declared after the poster, the services and the random source it is given pointers to, so it
    // is destroyed before them.
    player::Player player(movie_);
    watched = &player;
    player.setTraceSink(&quiet);
    player.setRandom(random.get());
    player.setLoadVars(&posts);
    if (const auto problems = game::bindGame(player, {.portalHost = kProofHost}); !problems.empty())
        return refused("the portal's movie does not fit the game: " + problems.front());
    game::setHoldToRise(player, replay->input.holdToRise);

    // Ticks count from 1 and include the end. Input goes in before the tick of the same number, or
    // the game would see it one tick late.
    for (long t = 1; t <= replay->end; ++t) {
        playback::applyInput(replay->input, t, player);
        player.tick();
        // The time runs from the start of prove(), reading included. It is looked at on ticks 64,
        // 128 and so on, so a play can overrun by up to 64 ticks, and one shorter than that is not
        // checked.
        if (t % kCpuCheckEvery == 0 && threadCpu() - started > limits_.maxCpu)
            return refused("proving took more than " + std::to_string(limits_.maxCpu.count()) +
                           " ms of CPU time; stopped at tick " + std::to_string(t));
    }

    // The posts before the game line belong to the games before it.
    std::vector<const RecordingPoster::Post*> game;
    // The start tick itself counts: with a start of 500, a post at 499 is dropped and one at 500
    // kept. The pointers stay valid because no tick runs after this to add posts.
    for (const auto& p : poster.posts)
        if (p.tick >= replay->gameStart) game.push_back(&p);
    if (game.empty())
        return refused("the game does not reach its result panel by the replay's end (tick " +
                       std::to_string(replay->end) + ")");
    if (game.size() > 1) return refused("the replay holds more than one finished game after its 'game' line");

    const RecordingPoster::Post& post = *game.front();
    const std::string* score = post.fields.get("score");
    const std::string* gameId = post.fields.get("game_id");
    // A missing field and an unreadable one both end as nullopt, and the check below refuses
    // either.
    const auto scoreValue = score ? wholeNumber<std::int64_t>(*score) : std::nullopt;
    const auto gameValue = gameId ? wholeNumber<int>(*gameId) : std::nullopt;
    const auto ran = ranOf(post.url);
    if (!scoreValue || !gameValue || !ran)
        return refused("the game's post at tick " + std::to_string(post.tick) +
                       " is not a score post this portal reads");
    if (claimed && *claimed != *scoreValue)
        return refused("the game reaches " + std::to_string(*scoreValue) + ", not the " + std::to_string(*claimed) +
                       " the replay claims");

    ProvenGame proven;
    proven.score = *scoreValue;
    proven.gameId = *gameValue;
    proven.ran = *ran;
    proven.postTick = post.tick;
    proven.gameStart = replay->gameStart;
    proven.end = replay->end;
    proven.random = *replay->input.random;
    proven.cpu = threadCpu() - started;
    return {std::move(proven), {}};
}

}  // namespace kestrimo::portal
