#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "game/player/services/random.h"

namespace kestrimo::player {
namespace {

TEST(FixedRandom, MinAndMaxModesGiveTheEndsOfTheRange) {
    FixedRandom lo = FixedRandom::min(), hi = FixedRandom::max();
    for (int n : {1, 2, 7, 100, 1000, INT_MAX}) {
        EXPECT_EQ(lo.next(n), 0) << n;
        EXPECT_EQ(hi.next(n), n - 1) << n;
    }
    for (int n : {0, -1, INT_MIN}) {
        EXPECT_EQ(lo.next(n), 0) << n;
        EXPECT_EQ(hi.next(n), 0) << n;
    }
}

// Published outputs of xoshiro256** started from the state {1, 2, 3, 4}: a
// change to the generator would break every recorded replay.
TEST(SeededRandom, MatchesTheAlgorithmsPublishedOutputs) {
    SeededRandom r = SeededRandom::fromState({1, 2, 3, 4});
    const std::uint64_t expected[] = {11520u, 0u, 1509978240u, 1215971899390074240u};
    for (std::uint64_t e : expected) EXPECT_EQ(r.nextU64(), e);
}

TEST(SeededRandom, StaysInRangeAndHandlesEmptyRanges) {
    SeededRandom r(42);
    for (int n : {1, 2, 3, 7, 100, 1000, INT_MAX}) {
        for (int i = 0; i < 2000; ++i) {
            const int v = r.next(n);
            ASSERT_GE(v, 0) << n;
            ASSERT_LT(v, n) << n;
        }
    }
    EXPECT_EQ(r.next(0), 0);
    EXPECT_EQ(r.next(-5), 0);
}

// Chi-square over 100 buckets (99 degrees of freedom: mean 99, deviation
// about 14). 170 is five deviations out: a fair generator passes, while a
// bias of a few percent on a handful of values fails.
TEST(SeededRandom, DrawsAreRoughlyEquallyLikely) {
    for (int n : {2, 3, 100}) {
        SeededRandom r(20261215 + n);
        const int draws = 200000;
        std::vector<int> counts(n, 0);
        for (int i = 0; i < draws; ++i) ++counts[r.next(n)];
        const double expected = double(draws) / n;
        double chi2 = 0;
        for (int c : counts) chi2 += (c - expected) * (c - expected) / expected;
        const double dof = n - 1;
        EXPECT_LT(chi2, dof + 5 * std::sqrt(2 * dof)) << "n=" << n;
    }
}

TEST(SeededRandom, SameSeedReplaysDifferentSeedDiffers) {
    SeededRandom a(7), b(7), c(8);
    std::vector<int> sa, sb, sc;
    for (int i = 0; i < 100; ++i) {
        sa.push_back(a.next(1000));
        sb.push_back(b.next(1000));
        sc.push_back(c.next(1000));
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
}

TEST(TruncToInt, TruncatesTowardZeroAndSaturates) {
    struct Case {
        double in;
        int out;
    };
    const Case cases[] = {
        {0.0, 0},         {2.9, 2},          {-2.9, -2}, {-0.5, 0},           {99.999, 99},
        {1e300, INT_MAX}, {-1e300, INT_MIN}, {NAN, 0},   {INFINITY, INT_MAX}, {-INFINITY, INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(truncToInt(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kestrimo::player
