// A window whose browser box plays the built movie with the game bound, for
// the tests of the window's game: the box, its game surface, the player, and
// stage points in the box's pixels. The box's clock runs only while the
// event loop does; a test that runs each tick itself (tickOnce, advance)
// keeps out of it.
#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>

#include <memory>

#include "game/player/player.h"
#include "launcher/game_surface.h"
#include "launcher/runtime/browser_box.h"

namespace kestrimo::test {

struct GameWindow {
    QWidget window;
    runtime::BrowserBox* box = new runtime::BrowserBox(&window);
    launcher::GameSurface* game = nullptr;

    explicit GameWindow(launcher::GameSurfaceOptions options, QSize size = {640, 480}) {
        auto owned = std::make_unique<launcher::GameSurface>(std::move(options));
        game = owned.get();
        box->setSurface(std::move(owned));
        window.resize(size);
        box->resize(size);
        window.show();
        box->setFocus();
        box->navigate(QStringLiteral(KESTRIMO_MOVIE_FILE));
    }
    player::Player& player() const { return *game->player(); }
    // A point of the stage, in the box's pixels.
    QPoint onStage(double x, double y) const {
        const QRectF r = box->stageRect();
        return (r.topLeft() + QPointF(x, y) * (r.width() / 640.0)).toPoint();
    }
};

}  // namespace kestrimo::test
