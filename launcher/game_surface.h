// The surface that really plays the movie in the browser box: the player core
// with the game's scripts bound, drawn with QPainter, posting forms over HTTP,
// its sounds played by a live mix (when there is one) and muted with M.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/player/render_tree.h"
#include "launcher/runtime/movie_surface.h"

namespace kestrimo::player {
class Player;
class LoadVarsService;
class HttpFormPoster;
namespace render {
class MovieArt;
class StageView;
}
namespace audio {
class LiveMix;
}
}  // namespace kestrimo::player

namespace kestrimo::launcher {

class SoundSettings;

class GameSurface final : public runtime::MovieSurface {
public:
    // `sound` plays the game's sounds and `settings` takes the mute key;
    // either may be null (silent; no mute key). Neither is owned.
    explicit GameSurface(player::audio::LiveMix* sound = nullptr, SoundSettings* settings = nullptr);
    ~GameSurface() override;

    // Refuses a movie the game's scripts do not fit, naming every problem.
    QString load(swf::Movie movie) override;
    void advance(std::chrono::nanoseconds elapsed) override;
    void paint(QPainter& painter, const QRectF& target) override;
    QRect changedArea(const QRectF& target, double dpr) override;
    void keyDown(int code) override;
    void keyUp(int code) override;
    void releaseAllKeys() override;
    bool controlKey(int qtKey) override;
    void mousePress(QPointF stage) override;
    void mouseRelease(QPointF stage) override;
    void mouseMove(QPointF stage) override;

    // The view that draws the stage; null before the first load.
    player::render::StageView* view() const { return view_.get(); }
    // The player of the loaded movie; null before the first load and after
    // a refused one.
    player::Player* player() const { return player_.get(); }

private:
    player::audio::LiveMix* sound_;
    SoundSettings* settings_;
    std::unique_ptr<player::HttpFormPoster> poster_;
    std::unique_ptr<player::LoadVarsService> loadVars_;
    std::unique_ptr<player::render::MovieArt> art_;
    std::unique_ptr<player::render::StageView> view_;
    std::unique_ptr<player::Player> player_;
    // The render tree of the last tick, built once per tick that ran.
    const player::RenderNode& tree();
    player::RenderNode tree_;
    std::uint64_t treeTick_ = ~0ull;
    bool firstPaint_ = false;  // for the start-up mark of the movie's first frame on screen
};

}  // namespace kestrimo::launcher
