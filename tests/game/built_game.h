// The built movie as the launcher writes it, read back from disk, with the
// game bound and a fixed random source: what the built-movie tests drive.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/game.h"
#include "game/player/player.h"
#include "tests/built_movie.h"

namespace kestrimo::game::test {

class BuiltGame : public ::testing::Test {
protected:
    void SetUp() override { startGame(); }
    // A fresh player on the built movie with the game bound.
    void startGame() {
        player_ = std::make_unique<player::Player>(builtMovie());
        player_->setRandom(&random_);
        const auto problems = bindGame(*player_, settings_);
        ASSERT_TRUE(problems.empty()) << problems.front();
    }
    int frame() { return player_->root().currentFrame(); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) player_->tick();
    }

    GameSettings settings_;
    player::FixedRandom random_{player::FixedRandom::Mode::Min};
    std::unique_ptr<player::Player> player_;
};

}  // namespace kestrimo::game::test
