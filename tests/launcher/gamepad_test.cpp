// Pads in the game: a virtual pad through SDL, the gamepad and the game
// surface to the player's keys, and the game surface holding a key while
// the keyboard or a pad holds it.
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "game/player/audio/live_mix.h"
#include "game/player/player.h"
#include "game/player/services/keys.h"
#include "launcher/game_surface.h"
#include "launcher/gamepad.h"
#include "launcher/key_bindings.h"
#include "launcher/pad_mapper.h"
#include "launcher/play_settings.h"
#include "launcher/runtime/browser_box.h"
#include "launcher/settings_dialog.h"
#include "launcher/sound_settings.h"
#include "tests/game/root_movie.h"
#include "tests/launcher/game_window.h"

namespace kestrimo::launcher {
namespace {

using player::KeyCode;

// A pad as SDL sees a real one: a virtual joystick of the standard layout
// (SDL maps its buttons and axes as a game controller's), added while the
// program runs, opened by the gamepad as a controller; its buttons and its
// stick reach the game as the keys they are bound to, and a button bound
// anew in the settings dialog by pressing it does what it was bound to.
TEST(Gamepad, AVirtualPadPlaysAsItsBoundKeysAndIsReboundByPressingAButton) {
    QTemporaryDir dir;
    const auto file = std::make_shared<SettingsFile>(dir.filePath(QStringLiteral("s.conf")));
    KeyBindings bindings(file);
    PlaySettings play(file);
    player::audio::LiveMix mix;
    SoundSettings sound(mix, file);
    Gamepad pad(&bindings);
    EXPECT_FALSE(pad.available()) << "started only when asked";

    test::GameWindow w(GameSurfaceOptions{.gamepad = &pad, .bindings = &bindings});
    GameSurface& game = *w.game;
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window)) << "the program active, as when the player is at it";
    ASSERT_EQ(w.box->state(), runtime::BoxState::Playing);
    w.box->setPaused(true);  // the test runs the ticks it needs itself
    pad.start();
    if (!pad.available()) GTEST_SKIP() << "SDL's controller support does not start here";

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Kestrimo test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index)) << "a standard mapping";
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    pad.poll();
    EXPECT_EQ(pad.padCount(), 1) << "opened as a controller when it came";

    player::KeyState& keys = game.player()->keys();
    const auto button = [&](SDL_GameControllerButton b, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0), 0) << SDL_GetError();
        pad.poll();
    };
    const auto axis = [&](SDL_GameControllerAxis a, int value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, a, Sint16(value)), 0) << SDL_GetError();
        pad.poll();
    };
    const int z = int(KeyCode::Z), c = int(KeyCode::C), left = int(KeyCode::Left);

    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(keys.isHeldNow(z)) << "A is Z";
    button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_FALSE(keys.isHeldNow(z));
    button(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_TRUE(keys.isHeldNow(c)) << "Y guards";
    button(SDL_CONTROLLER_BUTTON_Y, false);
    axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    EXPECT_TRUE(keys.isHeldNow(left)) << "the stick sways";
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_FALSE(keys.isHeldNow(left));
    // A tick reads the pads before it runs: what was pressed since the last
    // one is in it.
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1), 0) << SDL_GetError();
    game.advance(1);
    EXPECT_TRUE(keys.isHeldNow(z)) << "read by the tick";
    button(SDL_CONTROLLER_BUTTON_A, false);
    button(SDL_CONTROLLER_BUTTON_BACK, true);
    button(SDL_CONTROLLER_BUTTON_BACK, false);
    EXPECT_TRUE(game.paused()) << "Back pauses";
    button(SDL_CONTROLLER_BUTTON_BACK, true);
    button(SDL_CONTROLLER_BUTTON_BACK, false);
    EXPECT_FALSE(game.paused());

    // Z's pad button bound anew by pressing the left shoulder in the dialog.
    {
        SettingsDialog dialog({.sound = &sound, .play = &play, .bindings = &bindings, .gamepad = &pad});
        dialog.show();
        auto* punch = dialog.findChild<QPushButton*>(QStringLiteral("pad:punch_z"));
        ASSERT_NE(punch, nullptr);
        ASSERT_TRUE(punch->isEnabled());
        QTest::mouseClick(punch, Qt::LeftButton);
        ASSERT_EQ(dialog.waiting(), SettingsDialog::Waiting::PadButton);
        button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
        button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
        EXPECT_EQ(dialog.waiting(), SettingsDialog::Waiting::Nothing);
        EXPECT_EQ(punch->text(), QStringLiteral("LB"));
        EXPECT_FALSE(keys.isHeldNow(z)) << "the press bound the button and played nothing";
        // A button another action has is refused.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("pad:punch_x")), Qt::LeftButton);
        button(SDL_CONTROLLER_BUTTON_START, true);
        button(SDL_CONTROLLER_BUTTON_START, false);
        EXPECT_EQ(bindings.padButtons(Action::PunchX), std::vector<PadButton>{PadButton::B});
        EXPECT_TRUE(dialog.message().contains(actionLabel(Action::Space))) << dialog.message().toStdString();
    }
    button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    EXPECT_TRUE(keys.isHeldNow(z)) << "the left shoulder is Z now";
    button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_FALSE(keys.isHeldNow(z)) << "A is nothing now";
    button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(
        KeyBindings(std::make_shared<SettingsFile>(dir.filePath(QStringLiteral("s.conf")))).padButtons(Action::PunchZ),
        std::vector<PadButton>{PadButton::LeftShoulder})
        << "kept";

    // Pulled out: held keys go, and the pad is closed.
    button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_TRUE(keys.isHeldNow(int(KeyCode::X)));
    SDL_JoystickClose(stick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    pad.poll();
    EXPECT_FALSE(keys.isHeldNow(int(KeyCode::X)));
    EXPECT_EQ(pad.padCount(), 0);
}

TEST(GameSurface, AKeyHeldOnTheKeyboardAndAPadGoesUpWithTheLast) {
    GameSurface surface;
    ASSERT_EQ(surface.load(game::test::rootShapedMovie()), QString());
    player::KeyState& keys = surface.player()->keys();
    const int z = int(KeyCode::Z);
    surface.keyDown(z);
    surface.padKey(z, true);
    surface.keyUp(z);
    EXPECT_TRUE(keys.isHeldNow(z)) << "the pad still holds it";
    surface.padKey(z, false);
    EXPECT_FALSE(keys.isHeldNow(z));
    // Focus lost with both holding keys: all let go; the late releases
    // change nothing.
    surface.padKey(int(KeyCode::Left), true);
    surface.keyDown(int(KeyCode::C));
    surface.releaseAllKeys();
    EXPECT_FALSE(keys.isHeldNow(int(KeyCode::Left)));
    EXPECT_FALSE(keys.isHeldNow(int(KeyCode::C)));
    surface.keyDown(int(KeyCode::C));
    EXPECT_TRUE(keys.isHeldNow(int(KeyCode::C))) << "pressed again after the focus came back";
}

}  // namespace
}  // namespace kestrimo::launcher
