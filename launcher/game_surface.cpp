#include "launcher/game_surface.h"

#include <QPainter>

#include <cstdio>

#include "game/game.h"
#include "game/player/net/http_form_poster.h"
#include "game/player/player.h"
#include "game/player/render/movie_art.h"
#include "game/player/services/form_post.h"

namespace kestrimo::launcher {

GameSurface::GameSurface()
    : poster_(std::make_unique<player::HttpFormPoster>()),
      loadVars_(std::make_unique<player::LoadVarsService>(*poster_)) {}

GameSurface::~GameSurface() = default;

void GameSurface::load(swf::Movie movie) {
    // The old movie's player goes before the new movie is read.
    player_.reset();
    art_ = std::make_unique<player::render::MovieArt>(movie);
    std::vector<std::string> warnings;
    auto def = player::MovieDef::load(movie, &warnings);
    for (const auto& w : warnings) std::fprintf(stderr, "kestrimo: movie: %s\n", w.c_str());
    stageWidth_ = def->stageWidth();
    stageHeight_ = def->stageHeight();
    player_ = std::make_unique<player::Player>(std::move(def));
    player_->setLoadVars(loadVars_.get());
    // A movie without the game's characters still plays its timelines, so
    // any movie file opens; say once why the game is not in it.
    bindProblems_ = game::bindGame(*player_, game::GameSettings::fromEnvironment());
    for (const auto& p : bindProblems_)
        std::fprintf(stderr, "kestrimo: playing without the game's scripts: %s\n", p.c_str());
}

void GameSurface::advance(std::chrono::nanoseconds elapsed) {
    if (player_) player_->advance(std::chrono::duration<double>(elapsed).count());
}

void GameSurface::paint(QPainter& painter, const QRectF& target) {
    if (!player_ || !art_) return;
    QTransform fit = player::render::MovieArt::fitStage({stageWidth_, stageHeight_}, target.size());
    fit *= QTransform::fromTranslate(target.left(), target.top());
    const QRectF stage = fit.mapRect(QRectF(0, 0, stageWidth_, stageHeight_));
    painter.fillRect(stage, art_->background().value_or(Qt::white));
    player_->buildRenderTree(tree_);
    painter.save();
    painter.setClipRect(stage, Qt::IntersectClip);
    art_->drawTree(painter, tree_, fit);
    painter.restore();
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
