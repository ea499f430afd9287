// A short soak on the built movie: a few thousand ticks of seeded random
// play, every tick checked as the soak benchmark checks a million.
#include <gtest/gtest.h>

#include "playback/soak.h"
#include "tests/game/built_game.h"

namespace kestrimo::game::test {
namespace {

class RoadSoak : public BuiltGame {};

TEST_F(RoadSoak, RandomPlayStaysOnTheRoadWithinItsRanges) {
    player::SeededRandom random(7);
    player_->setRandom(&random);
    const auto report = playback::soak(*player_, playback::gameSoakOptions(7, 20000));
    for (const auto& f : report.faults) ADD_FAILURE() << f;
    // The random clicks take it past the title and the introduction.
    EXPECT_GT(report.ticksOnFrame.count(7), 0u);
    EXPECT_GE(report.titleVisits, 1);
}

}  // namespace
}  // namespace kestrimo::game::test
