// Proving a score by its replay on the movie the portal carries: the
// recorded games proven at the scores they end on, and doctored replays
// refused with a reason.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <iterator>
#include <regex>

#include "game/shell/root_timeline.h"
#include "launcher/movie_array.h"
#include "portal/carried_movie.h"
#include "portal/proof.h"

namespace kestrimo::portal {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A recorded game as the window now writes it: naming its movie.
std::string recorded(const std::string& name) {
    return "movie " + std::string(launcher::movieIdentity()) + "\n" +
           readFile(std::string(KESTRIMO_REPLAYS) + "/" + name);
}

const Prover& prover() {
    static const Prover p(carriedMovie(), std::string(launcher::movieIdentity()));
    return p;
}

TEST(Proof, RecordedGamesAreProvenAtTheScoresTheirResultPanelsShow) {
    const ProofResult won = prover().prove(recorded("won_game.txt"), 16050);
    ASSERT_TRUE(won.proven) << won.refusal;
    EXPECT_EQ(won.proven->score, 16050);
    EXPECT_EQ(won.proven->gameId, game::kGameNumber);
    EXPECT_GE(won.proven->ran, 0);
    EXPECT_LT(won.proven->ran, 1000);
    EXPECT_EQ(won.proven->random, "seed:1");
    EXPECT_EQ(won.proven->end, 8228);
    EXPECT_LE(won.proven->postTick, 8228);

    // Counted out in the first fight: the score so far, nothing.
    const ProofResult lost = prover().prove(recorded("lost_game.txt"));
    ASSERT_TRUE(lost.proven) << lost.refusal;
    EXPECT_EQ(lost.proven->score, 0);
}

// Edits a replay's text by a regular expression, once.
std::string doctor(const std::string& text, const std::string& pattern, const std::string& with) {
    const std::string out =
        std::regex_replace(text, std::regex(pattern), with, std::regex_constants::format_first_only);
    EXPECT_NE(out, text) << pattern;
    return out;
}

TEST(Proof, DoctoredReplaysAreRefusedWithTheReason) {
    const std::string won = recorded("won_game.txt");
    const std::string other = "sha256:" + std::string(64, '0');
    struct Case {
        const char* what;
        std::string replay;
        std::optional<std::int64_t> claimed;
        std::string reason;  // a part of the refusal
    } const cases[] = {
        {"the score it claims changed", won, 16100, "reaches 16050, not the 16100"},
        // The first punch a few ticks late: another fight, which the rest of
        // the recorded keys no longer win the same way.
        {"a key moved", doctor(won, "\n90 down z\n91 up z\n", "\n97 down z\n98 up z\n"), 16050, ""},
        {"an event past its end", won + "8229 down z\n", 16050, "nothing may follow the end"},
        {"an end before its last events", doctor(won, "\n8228 end", "\n7000 end"), 16050, "ticks must not go back"},
        {"cut short before the result panel", doctor(won, "7871 down z[\\s\\S]*", "7871 end\n"), std::nullopt,
         "does not reach its result panel"},
        {"another movie", doctor(won, "sha256:[0-9a-f]+", other), 16050, "played on another movie (" + other},
        {"no movie named", readFile(std::string(KESTRIMO_REPLAYS) + "/won_game.txt"), 16050, "does not name the movie"},
        {"damaged", doctor(won, "\n102 down z", "\n102 down q"), 16050, "unknown key 'q'"},
        {"not a replay", "<html>hello</html>", std::nullopt, "replay line 1"},
        {"no seed", doctor(won, "random seed:1\n", ""), 16050, "no 'random' line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProofResult r = prover().prove(c.replay, c.claimed);
        EXPECT_FALSE(r.proven);
        EXPECT_FALSE(r.refusal.empty());
        EXPECT_NE(r.refusal.find(c.reason), std::string::npos) << r.refusal;
    }
}

TEST(Proof, ReplaysPastTheBoundsAreRefusedBeforeOrWhilePlaying) {
    const std::string won = recorded("won_game.txt");
    const Prover shortTicks(carriedMovie(), std::string(launcher::movieIdentity()), {.maxTicks = 8000});
    EXPECT_NE(shortTicks.prove(won).refusal.find("runs 8228 ticks, more than the 8000"), std::string::npos);

    const Prover small(carriedMovie(), std::string(launcher::movieIdentity()), {.maxBytes = 1000});
    EXPECT_NE(small.prove(won).refusal.find("larger than 1000 bytes"), std::string::npos);

    // No time to play it: stopped part way.
    const Prover hurried(carriedMovie(), std::string(launcher::movieIdentity()),
                         {.maxCpu = std::chrono::milliseconds(1)});
    const ProofResult r = hurried.prove(won);
    EXPECT_FALSE(r.proven);
    EXPECT_NE(r.refusal.find("ms of CPU time; stopped at tick"), std::string::npos) << r.refusal;
}

TEST(Proof, TheGameBeforeTheGameLineIsNotTheOneProven) {
    // The won game, then a second game begun the tick after: the file of
    // that second game, which never reaches a result panel of its own.
    std::string second = doctor(recorded("won_game.txt"), "\n8228 end\n", "\n8229 game\n9000 end\n");
    const ProofResult r = prover().prove(second);
    EXPECT_FALSE(r.proven);
    EXPECT_NE(r.refusal.find("does not reach its result panel"), std::string::npos) << r.refusal;
}

TEST(Proof, ProofsAtOnceOnOneMovieAgree) {
    const std::string won = recorded("won_game.txt");
    std::vector<std::future<ProofResult>> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(std::async(std::launch::async, [&] { return prover().prove(won); }));
    for (auto& f : runs) {
        const ProofResult r = f.get();
        ASSERT_TRUE(r.proven) << r.refusal;
        EXPECT_EQ(r.proven->score, 16050);
    }
}

}  // namespace
}  // namespace kestrimo::portal
