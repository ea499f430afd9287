#include <gtest/gtest.h>

#include "game/player/services/keys.h"

namespace kestrimo::player {
namespace {

TEST(KeyState, TheTickSeesOnlyTheLastSample) {
    KeyState keys;
    keys.down(KeyCode::Z);
    EXPECT_FALSE(keys.isDown(KeyCode::Z)) << "not sampled yet";
    EXPECT_TRUE(keys.isHeldNow(90));
    keys.sample();
    EXPECT_TRUE(keys.isDown(KeyCode::Z));
    keys.up(KeyCode::Z);
    EXPECT_TRUE(keys.isDown(KeyCode::Z)) << "the snapshot holds until the next sample";
    keys.sample();
    EXPECT_FALSE(keys.isDown(KeyCode::Z));
}

TEST(KeyState, APressReleasedBetweenSamplesIsStillSeenAsAPress) {
    KeyState keys;
    keys.sample();
    keys.down(KeyCode::Space);
    keys.up(KeyCode::Space);
    keys.sample();
    EXPECT_FALSE(keys.isDown(KeyCode::Space));
    EXPECT_TRUE(keys.pressedSinceLastSample(KeyCode::Space));
    keys.sample();
    EXPECT_FALSE(keys.pressedSinceLastSample(KeyCode::Space)) << "a press counts once";
}

TEST(KeyState, AHeldKeyAndItsAutoRepeatArePressedOnlyOnce) {
    KeyState keys;
    keys.down(KeyCode::Left);
    keys.sample();
    EXPECT_TRUE(keys.pressedSinceLastSample(KeyCode::Left));
    keys.down(KeyCode::Left);  // auto-repeat
    keys.sample();
    EXPECT_TRUE(keys.isDown(KeyCode::Left));
    EXPECT_FALSE(keys.pressedSinceLastSample(KeyCode::Left));
    EXPECT_FALSE(keys.isDown(KeyCode::Right));
}

TEST(KeyState, ReleaseAllAndCodesOutOfRange) {
    KeyState keys;
    keys.down(KeyCode::C);
    keys.down(KeyCode::X);
    keys.down(-1);
    keys.down(100000);
    keys.sample();
    EXPECT_TRUE(keys.isDown(KeyCode::C));
    EXPECT_TRUE(keys.isDown(KeyCode::X));
    EXPECT_FALSE(keys.isDown(-1));
    EXPECT_FALSE(keys.isDown(100000));
    keys.releaseAll();
    keys.sample();
    EXPECT_FALSE(keys.isDown(KeyCode::C));
    EXPECT_FALSE(keys.isDown(KeyCode::X));
}

}  // namespace
}  // namespace kestrimo::player
