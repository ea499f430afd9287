// Game controllers as the player's actions, fed SDL's own event structures:
// no device.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include "launcher/pad_mapper.h"

namespace kestrimo::launcher {
namespace {

using Changes = std::vector<PadKeyChange>;

// Builds a controller button event with type and state in agreement, as SDL sends them. SDL_Event
// is a union, so only the cbutton part may be filled for these types. The pad is named by its
// instance id, which the tests choose freely.
SDL_Event button(SDL_JoystickID pad, int b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = Uint8(b);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// Builds an axis event. The value is cast to 16 bits, so callers must keep within -32768 to 32767.
SDL_Event stick(SDL_JoystickID pad, int axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = Uint8(axis);
    e.caxis.value = Sint16(value);
    return e;
}

// For a removal, SDL puts the instance id in which, the same id that button and axis events carry,
// so the mapper can match it to what that pad holds.
SDL_Event removed(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}

PadKeyChange down(Action a) { return {a, true}; }
PadKeyChange up(Action a) { return {a, false}; }

TEST(PadMapper, ButtonsStandForTheirActionsAsBound) {
    QTemporaryDir dir;
    KeyBindings rebound(std::make_shared<SettingsFile>(dir.filePath(QStringLiteral("s.ini"))));
    // Moves PunchZ from A to the left shoulder, which is why the table expects A to do nothing
    // afterwards while the other rows stay as they were.
    ASSERT_TRUE(rebound.bindPadButton(Action::PunchZ, PadButton::LeftShoulder).ok());
    // One button and the action it should report under each set of bindings; nullopt means that
    // neither press nor release reports anything. SDL_CONTROLLER_BUTTON_MAX is one past SDL's last
    // button, so that row covers a number outside the range.
    struct Case {
        int button;
        std::optional<Action> byDefault, afterRebinding;
    } const cases[] = {
        {SDL_CONTROLLER_BUTTON_A, Action::PunchZ, std::nullopt},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, std::nullopt, Action::PunchZ},
        {SDL_CONTROLLER_BUTTON_B, Action::PunchX, Action::PunchX},
        {SDL_CONTROLLER_BUTTON_X, Action::Guard, Action::Guard},
        {SDL_CONTROLLER_BUTTON_Y, Action::Guard, Action::Guard},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Action::SwayLeft, Action::SwayLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Action::SwayRight, Action::SwayRight},
        {SDL_CONTROLLER_BUTTON_START, Action::Space, Action::Space},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Action::Space, Action::Space},
        {SDL_CONTROLLER_BUTTON_BACK, Action::Pause, Action::Pause},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, std::nullopt, std::nullopt},
        {SDL_CONTROLLER_BUTTON_GUIDE, std::nullopt, std::nullopt},
        {SDL_CONTROLLER_BUTTON_MAX, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A null pointer selects the default bindings. The cast fixes the pair's first type as
        // const KeyBindings*; with a bare nullptr the second entry, &rebound, could not convert to
        // it.
        for (const auto& [bindings, expected] :
             {std::pair{(const KeyBindings*)nullptr, c.byDefault}, {&rebound, c.afterRebinding}}) {
            // A new mapper for each row and binding, so no held key carries over.
            PadMapper pad(bindings);
            const Changes pressed = pad.handle(button(0, c.button, true));
            const Changes released = pad.handle(button(0, c.button, false));
            EXPECT_EQ(pressed, expected ? Changes{down(*expected)} : Changes{});
            EXPECT_EQ(released, expected ? Changes{up(*expected)} : Changes{});
        }
    }
}

// A key goes down with its first holder and up with its last. Guard's holders here go 1, 2, 3 as
// pad 0's X and Y and pad 3's X are pressed, then 2, 1, 0, so only the first press and the last
// release report.
TEST(PadMapper, AnActionHeldByTwoButtonsOrTwoPadsGoesUpWithTheLast) {
    PadMapper pad;
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_X, true)), Changes{down(Action::Guard)});
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_Y, true)), Changes{});
    EXPECT_EQ(pad.handle(button(3, SDL_CONTROLLER_BUTTON_X, true)), Changes{});
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_X, false)), Changes{});
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_Y, false)), Changes{});
    EXPECT_EQ(pad.handle(button(3, SDL_CONTROLLER_BUTTON_X, false)), Changes{up(Action::Guard)});
    // A release never pressed (a pad held before the program started).
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_A, false)), Changes{});
}

// Two marks keep a stick resting near one of them from flickering. A sway starts at exactly
// kStickPush and lasts down to and including kStickRelease; one step nearer the centre ends it.
// Each is tried at the mark and one step inside.
TEST(PadMapper, TheLeftStickSwaysPastItsMarkAndComesBackUnderTheLowerOne) {
    PadMapper pad;
    const int push = PadMapper::kStickPush, back = PadMapper::kStickRelease;
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -push + 1)), Changes{});
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -push)), Changes{down(Action::SwayLeft)});
    // Full left is -32768, whose positive counterpart does not fit in 16 bits. The sway is already
    // down, so nothing is reported again.
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -32768)), Changes{});
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -back)), Changes{}) << "between the marks: still held";
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -back + 1)), Changes{up(Action::SwayLeft)});
    // Straight across in one event: left goes, right comes.
    pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -32768));
    // Changes is a vector, so the order counts: the old side must go up before the new one comes
    // down.
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, 32767)),
              (Changes{up(Action::SwayLeft), down(Action::SwayRight)}));
    // Other axes do nothing; the stick and the d-pad hold one key together.
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTY, 32767)), Changes{});
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_RIGHTX, -32768)), Changes{});
    // The stick is still full right from the crossing above, so the d-pad joins as a second
    // holder. Centring the stick then leaves the d-pad holding, and its release is the one
    // reported.
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)), Changes{});
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, 0)), Changes{});
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false)), Changes{up(Action::SwayRight)});
}

TEST(PadMapper, APadPulledOutLetsItsKeysGo) {
    PadMapper pad;
    pad.handle(button(1, SDL_CONTROLLER_BUTTON_A, true));
    pad.handle(stick(1, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    pad.handle(button(2, SDL_CONTROLLER_BUTTON_B, true));
    pad.handle(button(2, SDL_CONTROLLER_BUTTON_A, true));
    // Pad 1 held PunchZ and SwayRight. Only SwayRight loses its last holder.
    EXPECT_EQ(pad.handle(removed(1)), Changes{up(Action::SwayRight)}) << "Z is still held by the other pad";
    Changes gone = pad.handle(removed(2));
    // Sorted because the order in which a pad's keys go up is not part of what is tested. The
    // expected list follows the order of the Action values.
    std::sort(gone.begin(), gone.end(), [](auto& a, auto& b) { return a.action < b.action; });
    EXPECT_EQ(gone, (Changes{up(Action::PunchZ), up(Action::PunchX)}));
    EXPECT_EQ(pad.handle(removed(7)), Changes{}) << "a pad never seen";
}

TEST(PadMapper, FocusLostLetsEverythingGoUntilItIsLetGoAndPressedAgain) {
    PadMapper pad;
    pad.handle(button(0, SDL_CONTROLLER_BUTTON_A, true));
    pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -32768));
    pad.handle(button(0, SDL_CONTROLLER_BUTTON_START, true));
    // Compared unsorted, so the order matters; here it is also the order of the presses.
    EXPECT_EQ(pad.releaseAll(), (Changes{up(Action::PunchZ), up(Action::SwayLeft), up(Action::Space)}));
    // Everything is already up, so a second call must not report it again.
    EXPECT_EQ(pad.releaseAll(), Changes{});
    // Still held: the stick wobbling and a repeated press report nothing.
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -30000)), Changes{});
    // The button has not been released since releaseAll, so another press does not bring the key
    // back.
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_A, true)), Changes{});
    // Let go (nothing to report) and pressed anew: a key again.
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_A, false)), Changes{});
    EXPECT_EQ(pad.handle(button(0, SDL_CONTROLLER_BUTTON_A, true)), Changes{down(Action::PunchZ)});
    // Centring the stick is its letting go: nothing is reported as the key is already up, but the
    // next full push counts as new.
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, 0)), Changes{});
    EXPECT_EQ(pad.handle(stick(0, SDL_CONTROLLER_AXIS_LEFTX, -32768)), Changes{down(Action::SwayLeft)});
}

}  // namespace
}  // namespace kestrimo::launcher
