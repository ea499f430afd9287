// The two stores, one set of tests: ranks as posts come, proofs claiming
// the posts they prove, the board's periods, and text from outside kept as
// it came.
#include <gtest/gtest.h>

#include <memory>

#include "portal/store.h"
#include "tests/portal/test_stores.h"

namespace kestrimo::portal {
namespace {

using test::ScratchStore;
using test::StoreKind;

constexpr int kGame = 67;
constexpr std::int64_t kNow = 1'800'000'000'000;  // ms

ScorePost post(std::int64_t score, int ran = 1, std::int64_t at = kNow, int game = kGame) {
    return {.gameId = game, .score = score, .ran = ran, .address = "127.0.0.1", .receivedAt = at};
}

ProofRecord proof(std::int64_t score, int ran, std::string random, std::int64_t at = kNow) {
    return {.gameId = kGame,
            .score = score,
            .ran = ran,
            .name = "pat",
            .replay = "random " + random + "\n9 end\n",
            .random = random,
            .gameStart = 1,
            .end = 9,
            .movie = "sha256:" + std::string(64, 'a'),
            .address = "127.0.0.1",
            .receivedAt = at,
            .cpuMicros = 1};
}

std::vector<std::int64_t> scores(const std::vector<BoardEntry>& list) {
    std::vector<std::int64_t> out;
    for (const auto& e : list) out.push_back(e.score);
    return out;
}

std::vector<int> ranks(const std::vector<BoardEntry>& list) {
    std::vector<int> out;
    for (const auto& e : list) out.push_back(e.rank);
    return out;
}

class Stores : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        scratch_ = std::make_unique<ScratchStore>(GetParam());
        if (!scratch_->skipReason().empty()) GTEST_SKIP() << scratch_->skipReason();
        store_ = openStore(scratch_->db());
    }
    std::unique_ptr<ScratchStore> scratch_;
    std::unique_ptr<Store> store_;
};

TEST_P(Stores, EachPostIsRankedAgainstThePostsBeforeItOfItsGame) {
    // 1 is the best; equal scores share a rank; another game's scores do not count.
    EXPECT_EQ(store_->addScores({post(100), post(300), post(9999, 1, kNow, 68), post(200)}),
              (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(store_->addScores({post(300)}), (std::vector<int>{1}));
    EXPECT_EQ(store_->addScores({post(50), post(200)}), (std::vector<int>{5, 3}));

    const Board b = store_->board(kGame, 0, 100);
    EXPECT_TRUE(b.proven.empty());
    EXPECT_EQ(scores(b.unproven), (std::vector<std::int64_t>{300, 300, 200, 200, 100, 50}));
    EXPECT_EQ(ranks(b.unproven), (std::vector<int>{1, 1, 3, 3, 5, 6}));
    // The first of equal scores is the one that came first.
    EXPECT_LT(b.unproven[0].id, b.unproven[1].id);
    EXPECT_EQ(store_->board(kGame, 0, 2).unproven.size(), 2u);
}

TEST_P(Stores, AProofClaimsThePostItProvesOrStandsAsAPostOfItsOwn) {
    store_->addScores({post(16050, 7, kNow - 1000), post(16050, 8, kNow - 1000), post(900, 7, kNow - 1000)});
    const StoredProof first = store_->addProof(proof(16050, 7, "seed:1"));
    EXPECT_FALSE(first.already);
    EXPECT_EQ(first.rank, 1);

    Board b = store_->board(kGame, 0, 100);
    ASSERT_EQ(b.proven.size(), 1u);
    EXPECT_EQ(b.proven[0].id, first.id);
    EXPECT_EQ(b.proven[0].name, "pat");
    // The post with the same `ran` is the proof's; the other one is not.
    EXPECT_EQ(scores(b.unproven), (std::vector<std::int64_t>{16050, 900}));

    // The same game again: its proof, nothing added.
    const StoredProof again = store_->addProof(proof(16050, 7, "seed:1"));
    EXPECT_TRUE(again.already);
    EXPECT_EQ(again.id, first.id);
    // A post older than the claim window is not claimed: the proof counts
    // as a post of its own, ranked with the rest.
    store_->addScores({post(20000, 3, kNow - kClaimWindowMs - 1000)});
    const StoredProof late = store_->addProof(proof(20000, 3, "seed:2"));
    EXPECT_EQ(late.rank, 1);
    b = store_->board(kGame, 0, 100);
    EXPECT_EQ(scores(b.proven), (std::vector<std::int64_t>{20000, 16050}));
    EXPECT_EQ(scores(b.unproven), (std::vector<std::int64_t>{20000, 16050, 900}));
    EXPECT_EQ(store_->addScores({post(17000)}), (std::vector<int>{3}));  // both 20000s above it

    EXPECT_EQ(store_->replay(first.id), "random seed:1\n9 end\n");
    EXPECT_EQ(store_->replay(first.id + 1000), std::nullopt);
}

TEST_P(Stores, TheBoardOfAPeriodHoldsWhatCameSinceItsStart) {
    store_->addScores({post(500, 1, kNow - 10 * 86'400'000LL), post(400, 1, kNow - 3'600'000), post(300, 1, kNow)});
    store_->addProof(proof(700, 1, "seed:9", kNow - 10 * 86'400'000LL));
    EXPECT_EQ(scores(store_->board(kGame, kNow - 86'400'000, 100).unproven), (std::vector<std::int64_t>{400, 300}));
    EXPECT_TRUE(store_->board(kGame, kNow - 86'400'000, 100).proven.empty());
    EXPECT_EQ(scores(store_->board(kGame, 0, 100).proven), (std::vector<std::int64_t>{700}));
}

TEST_P(Stores, TextFromOutsideIsKeptAsItCameAndChangesNoStatement) {
    ProofRecord p = proof(10, 1, "seed:3");
    p.name = "'); DROP TABLE scores; -- <b>&\"名\"</b>";
    p.replay = "random seed:3\n# ' OR 1=1 --\n9 end\n";
    ScorePost hostile = post(5);
    hostile.bubi1 = "' OR '1'='1";
    hostile.userId = "\"; DELETE FROM proofs; --";
    store_->addScores({hostile});
    const StoredProof stored = store_->addProof(p);
    const Board b = store_->board(kGame, 0, 100);
    ASSERT_EQ(b.proven.size(), 1u);
    EXPECT_EQ(b.proven[0].name, p.name);
    EXPECT_EQ(store_->replay(stored.id), p.replay);
    EXPECT_EQ(scores(b.unproven), (std::vector<std::int64_t>{5}));
}

TEST_P(Stores, WhatWasCommittedIsThereWhenTheStoreIsOpenedAgain) {
    store_->addScores({post(42)});
    const StoredProof p = store_->addProof(proof(43, 1, "seed:5"));
    store_.reset();
    // Opening it again finds its schema current and changes nothing.
    store_ = openStore(scratch_->db());
    const Board b = store_->board(kGame, 0, 100);
    EXPECT_EQ(scores(b.unproven), (std::vector<std::int64_t>{42}));
    ASSERT_EQ(b.proven.size(), 1u);
    EXPECT_EQ(b.proven[0].id, p.id);
    // Two stores on one database (two portal processes): ranks count each
    // other's posts.
    auto second = openStore(scratch_->db());
    EXPECT_EQ(second->addScores({post(44)}), (std::vector<int>{1}));
    EXPECT_EQ(store_->addScores({post(43)}), (std::vector<int>{2}));
}

INSTANTIATE_TEST_SUITE_P(Portal, Stores, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgresql),
                         [](const auto& info) { return std::string(test::toString(info.param)); });

TEST(StoreAddress, ANameThatIsNoStoreIsRefused) {
    EXPECT_THROW(openStore("sqlite:"), StoreError);
    EXPECT_THROW(openStore("sqlite:/nonexistent-folder/x/scores.db"), StoreError);
    EXPECT_THROW(openStore("postgresql:///nodb?host=/nonexistent-socket-folder"), StoreError);
}

}  // namespace
}  // namespace kestrimo::portal
