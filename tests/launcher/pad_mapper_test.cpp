// Game controllers as keys, fed SDL's own event structures: no device.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/player/services/keys.h"
#include "launcher/pad_mapper.h"

namespace kestrimo::launcher {
namespace {

using player::KeyCode;
using Changes = std::vector<PadKeyChange>;

SDL_Event button(SDL_JoystickID pad, int b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = Uint8(b);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event stick(SDL_JoystickID pad, int axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = Uint8(axis);
    e.caxis.value = Sint16(value);
    return e;
}

SDL_Event removed(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}

PadKeyChange down(KeyCode k) { return {int(k), true}; }
PadKeyChange up(KeyCode k) { return {int(k), false}; }

TEST(PadMapper, ButtonsStandForTheGamesKeys) {
    struct Case {
        int button;
        int key;  // 0: none
    } const cases[] = {
        {SDL_CONTROLLER_BUTTON_A, int(KeyCode::Z)},
        {SDL_CONTROLLER_BUTTON_B, int(KeyCode::X)},
        {SDL_CONTROLLER_BUTTON_X, int(KeyCode::C)},
        {SDL_CONTROLLER_BUTTON_Y, int(KeyCode::C)},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, int(KeyCode::Left)},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, int(KeyCode::Right)},
        {SDL_CONTROLLER_BUTTON_START, int(KeyCode::Space)},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, int(KeyCode::Space)},
        {SDL_CONTROLLER_BUTTON_BACK, 0},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        PadMapper pad;
        const Changes pressed = pad.handle(button(0, c.button, true));
        const Changes released = pad.handle(button(0, c.button, false));
        if (c.key == 0) {
            EXPECT_TRUE(pressed.empty());
            EXPECT_TRUE(released.empty());
        } else {
            EXPECT_EQ(pressed, (Changes{{c.key, true}}));
            EXPECT_EQ(released, (Changes{{c.key, false}}));
        }
    }
}

TEST(PadMapper, AKeyHeldByTwoButtonsOrTwoPadsGoesUpWithTheLast) {
    PadMapper pad;
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_X, true)), Changes{down(KeyCode::C)});
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_Y, true)), Changes{});
    EXPECT_EQ(pad.handle(button(3, SDL_CONTROLLER_BUTTON_X, true)), Changes{});
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_X, false)), Changes{});
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_Y, false)), Changes{});
    EXPECT_EQ(pad.handle(button(3, SDL_CONTROLLER_BUTTON_X, false)), Changes{up(KeyCode::C)});
    // A release never pressed (a pad held before the program started).
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_A, false)), Changes{});
}

TEST(PadMapper, TheLeftStickSwaysPastItsMarkAndComesBackUnderTheLowerOne) {
    PadMapper pad;
    const int push = PadMapper::kStickPush, back = PadMapper::kStickRelease;
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -push + 1)), Changes{});
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -push)), Changes{down(KeyCode::Left)});
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -32768)), Changes{});
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -back)), Changes{}) << "between the marks: still held";
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -back + 1)), Changes{up(KeyCode::Left)});
    // Straight across in one event: left goes, right comes.
    pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -32768));
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, 32767)),
              (Changes{up(KeyCode::Left), down(KeyCode::Right)}));
    // Other axes do nothing; the stick and the d-pad hold one key together.
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTY, 32767)), Changes{});
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_RIGHTX, -32768)), Changes{});
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)), Changes{});
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, 0)), Changes{});
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false)), Changes{up(KeyCode::Right)});
}

TEST(PadMapper, APadPulledOutLetsItsKeysGo) {
    PadMapper pad;
    pad.handle(button(1, SDL_CONTROLLER_BUTTON_A, true));
    pad.handle(stick(1, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    pad.handle(button(2, SDL_CONTROLLER_BUTTON_B, true));
    pad.handle(button(2, SDL_CONTROLLER_BUTTON_A, true));
    EXPECT_EQ(pad.handle(removed(1)), Changes{up(KeyCode::Right)}) << "Z is still held by the other pad";
    Changes gone = pad.handle(removed(2));
    std::sort(gone.begin(), gone.end(), [](auto& a, auto& b) { return a.code < b.code; });
    EXPECT_EQ(gone, (Changes{up(KeyCode::X), up(KeyCode::Z)}));
    EXPECT_EQ(pad.handle(removed(7)), Changes{}) << "a pad never seen";
}

TEST(PadMapper, FocusLostLetsEverythingGoUntilItIsLetGoAndPressedAgain) {
    PadMapper pad;
    pad.handle(button(0, SDL_CONTROLLER_BUTTON_A, true));
    pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -32768));
    pad.handle(button(0, SDL_CONTROLLER_BUTTON_START, true));
    EXPECT_EQ(pad.releaseAll(), (Changes{up(KeyCode::Space), up(KeyCode::Left), up(KeyCode::Z)}));
    EXPECT_EQ(pad.releaseAll(), Changes{});
    // Still held: the stick wobbling and a repeated press report nothing.
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -30000)), Changes{});
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_A, true)), Changes{});
    // Let go (nothing to report) and pressed anew: a key again.
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_A, false)), Changes{});
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_A, true)), Changes{down(KeyCode::Z)});
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, 0)), Changes{});
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -32768)), Changes{down(KeyCode::Left)});
}

}  // namespace
}  // namespace kestrimo::launcher
