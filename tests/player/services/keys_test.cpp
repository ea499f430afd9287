/*
 * Checks how raw key events become what a game tick sees. Calls to down and up change the live
 * state, and sample freezes it into the snapshot that isDown and pressedSinceLastSample read, so
 * each test depends on where its samples fall between the events. The last test adds a pulse, a
 * condition asked while the key is held that makes it read as up and down in turn.
 */
#include <gtest/gtest.h>

#include "game/player/services/keys.h"

namespace kestrimo::player {
namespace {

TEST(KeyState, TheTickSeesOnlyTheLastSample) {
    KeyState keys;
    keys.down(KeyCode::Z);
    EXPECT_FALSE(keys.isDown(KeyCode::Z)) << "not sampled yet";
    // isHeldNow reads the live state, so it is already true before the first sample; 90 is the
    // integer code of Z.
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
    // Both events fall between two samples, so the key is up again when sampled. The press has to
    // be remembered apart from the level, or a quick tap would be lost.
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
    // Codes outside the table must be ignored and must not disturb the valid keys held beside
    // them.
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

TEST(KeyState, APulsedKeyHeldWhileItsConditionHoldsIsPressedEveryOtherTick) {
    KeyState keys;
    bool down = false;
    int asked = 0;
    keys.setPulse(static_cast<int>(KeyCode::Space), [&] {
        ++asked;
        return down;
    });
    struct Step {
        bool condition, held, isDown, pressed;
    };
    const Step steps[] = {
        {false, true, true, true},   // held, condition off: an ordinary press
        {false, true, true, false},  // still held: no new press
        {true, true, false, false},  // condition on: the pulse starts from the last sample
        {true, true, true, true},    // down again: a fresh press
        {true, true, false, false},  {true, true, true, true},
        {false, true, true, false},   // condition off: plainly held again, no press
        {true, false, false, false},  // released: nothing pulses
    };
    int tick = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++tick);
        down = s.condition;
        if (s.held)
            keys.down(KeyCode::Space);
        else
            keys.up(KeyCode::Space);
        keys.sample();
        EXPECT_EQ(keys.isDown(KeyCode::Space), s.isDown);
        EXPECT_EQ(keys.pressedSinceLastSample(KeyCode::Space), s.pressed);
    }
    // Seven of the eight steps hold the key; the released one must not reach the callback.
    EXPECT_EQ(asked, 7) << "the condition is asked only while the key is held";

    // Off again: the held key reads as held.
    keys.setPulse(static_cast<int>(KeyCode::Space), {});
    // With the condition true, a pulse still in place would read down at the first sample and up
    // at the second.
    down = true;
    keys.down(KeyCode::Space);
    keys.sample();
    keys.sample();
    EXPECT_TRUE(keys.isDown(KeyCode::Space));
    EXPECT_FALSE(keys.pressedSinceLastSample(KeyCode::Space));
}

}  // namespace
}  // namespace kestrimo::player
