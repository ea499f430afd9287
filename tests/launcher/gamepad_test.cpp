// Pads in the game: SDL's queue read by the gamepad and handed on as keys,
// and the game surface holding a key while the keyboard or a pad holds it.
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "game/player/player.h"
#include "game/player/services/keys.h"
#include "launcher/game_surface.h"
#include "launcher/gamepad.h"
#include "launcher/pad_mapper.h"
#include "tests/game/root_movie.h"

namespace kestrimo::launcher {
namespace {

using player::KeyCode;

TEST(Gamepad, EventsInSdlsQueueReachTheSinkAsKeys) {
    // The program active, as when the player is at the window.
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Gamepad pad;
    EXPECT_FALSE(pad.available()) << "started only when asked";
    pad.start();
    if (!pad.available()) GTEST_SKIP() << "SDL's controller support does not start here";
    std::vector<PadKeyChange> got;
    pad.setSink([&](Action action, bool down) { got.push_back({action, down}); });
    pad.poll();  // whatever SDL had queued
    got.clear();
    for (const auto& [button, down] : {std::pair{SDL_CONTROLLER_BUTTON_A, true},
                                       {SDL_CONTROLLER_BUTTON_START, true},
                                       {SDL_CONTROLLER_BUTTON_A, false}}) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = 12345;
        e.cbutton.button = Uint8(button);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    pad.poll();
    EXPECT_EQ(got, (std::vector<PadKeyChange>{{Action::PunchZ, true}, {Action::Space, true}, {Action::PunchZ, false}}));
    // Focus lost: Space, still held, is let go.
    got.clear();
    pad.releaseAll();
    EXPECT_EQ(got, (std::vector<PadKeyChange>{{Action::Space, false}}));
    EXPECT_EQ(pad.padCount(), 0) << "an event is no device";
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
