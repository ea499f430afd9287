#include "launcher/game_surface.h"

#include <QPainter>

#include <cstdio>

#include "game/game.h"
#include "game/player/audio/live_mix.h"
#include "game/player/net/http_form_poster.h"
#include "game/player/player.h"
#include "game/player/render/movie_art.h"
#include "game/player/render/stage_view.h"
#include "game/player/services/form_post.h"
#include "game/player/swf/swf.h"
#include "launcher/sound_settings.h"
#include "launcher/startup_trace.h"

namespace kestrimo::launcher {

GameSurface::GameSurface(player::audio::LiveMix* sound, SoundSettings* settings)
    : sound_(sound),
      settings_(settings),
      poster_(std::make_unique<player::HttpFormPoster>()),
      loadVars_(std::make_unique<player::LoadVarsService>(*poster_)) {}

GameSurface::~GameSurface() {
    // Sounds of a movie no longer shown stop with it.
    if (sound_) sound_->stopAll();
}

QString GameSurface::load(swf::Movie movie) {
    startupMark("movie-parsed");
    // The old movie's player goes before the new movie is read, and its
    // sounds with it.
    player_.reset();
    view_.reset();
    if (sound_) sound_->stopAll();
    std::vector<std::string> warnings;
    auto def = player::MovieDef::load(movie, &warnings);
    const swf::StageSize stage = swf::stageSize(movie.frameSize);
    art_ = std::make_unique<player::render::MovieArt>(std::move(movie));
    art_->prepareInBackground();
    for (const auto& w : warnings) std::fprintf(stderr, "kestrimo: movie: %s\n", w.c_str());
    auto player = std::make_unique<player::Player>(std::move(def));
    player->setLoadVars(loadVars_.get());
    player->setAudioOut(sound_);
    // The game does not start on a movie its scripts do not fit: a missing
    // frame or child would only show up as a wrong turn mid-game.
    const auto problems = game::bindGame(*player, game::GameSettings::fromEnvironment());
    if (!problems.empty()) {
        art_.reset();
        QString reason = QStringLiteral("the game's scripts do not fit this movie:");
        for (const auto& p : problems) reason += QStringLiteral("\n  ") + QString::fromStdString(p);
        return reason;
    }
    view_ = std::make_unique<player::render::StageView>(*art_, QSizeF(stage.width, stage.height));
    treeTick_ = ~0ull;
    player_ = std::move(player);
    firstPaint_ = true;
    startupMark("player-ready");
    return {};
}

void GameSurface::advance(std::chrono::nanoseconds elapsed) {
    if (player_) player_->advance(std::chrono::duration<double>(elapsed).count());
}

const player::RenderNode& GameSurface::tree() {
    if (treeTick_ != player_->tickCount()) {
        player_->buildRenderTree(tree_);
        treeTick_ = player_->tickCount();
    }
    return tree_;
}

void GameSurface::paint(QPainter& painter, const QRectF& target) {
    if (!player_ || !view_) return;
    view_->paint(painter, tree(), target);
    // The movie's first frame is on screen once a tick has run.
    if (firstPaint_ && player_->tickCount() > 0) {
        firstPaint_ = false;
        startupMark("first-frame");
    }
}

QRect GameSurface::changedArea(const QRectF& target, double dpr) {
    if (!player_ || !view_) return target.toAlignedRect();
    return view_->damage(tree(), target, dpr);
}

void GameSurface::keyDown(int code) {
    if (player_) player_->keyDown(code);
}

void GameSurface::keyUp(int code) {
    if (player_) player_->keyUp(code);
}

void GameSurface::releaseAllKeys() {
    if (player_) player_->keys().releaseAll();
}

bool GameSurface::controlKey(int qtKey) {
    if (qtKey != kMuteKey || !settings_) return false;
    settings_->toggleMute();
    return true;
}

void GameSurface::mousePress(QPointF stage) {
    if (player_) player_->pointerPress(stage.x(), stage.y());
}

void GameSurface::mouseRelease(QPointF stage) {
    if (player_) player_->pointerRelease(stage.x(), stage.y());
}

void GameSurface::mouseMove(QPointF stage) {
    if (player_) player_->pointerMove(stage.x(), stage.y());
}

}  // namespace kestrimo::launcher
