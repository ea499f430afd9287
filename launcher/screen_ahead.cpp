#include "launcher/screen_ahead.h"

#include <utility>

#include "game/player/render/stage_view.h"

namespace kestrimo::launcher {

namespace {

// How far a look ahead goes: a player's screen changes at a click (the
// introduction listens after 13 ticks), a recorded game's when its input
// says, within a round or so; then two seconds of the new screen, its
// round announcement included.
constexpr playback::LookAhead::Reach kPlayed{.untilChange = 60, .shown = 60};
constexpr playback::LookAhead::Reach kRecorded{.untilChange = 1800, .shown = 60};
constexpr long kSettleTicks = 8;

}  // namespace

void ScreenAhead::startGame(std::shared_ptr<const player::MovieDef> movie, std::string random, bool holdToRise) {
    stop();
    movie_ = std::move(movie);
    input_.random = std::move(random);
    input_.holdToRise = holdToRise;
}

void ScreenAhead::startReplay(std::shared_ptr<const player::MovieDef> movie, const playback::InputScript& input) {
    stop();
    movie_ = std::move(movie);
    input_ = input;
    known_ = true;
}

void ScreenAhead::stop() {
    movie_.reset();
    input_ = {};
    known_ = false;
    now_ = 0;
    screen_ = 0;
    changedAt_ = -1;
    started_ = false;
    look_.reset();
    shown_.clear();
}

void ScreenAhead::event(long tick, const playback::InputEvent& event) {
    if (movie_ && !known_) input_.events.emplace(tick, event);
}

void ScreenAhead::ticked(player::Player& game, player::render::StageView* view) {
    if (!movie_) return;
    now_ = long(game.tickCount());
    if (changedAt_ >= 0 && now_ - changedAt_ >= kPlayed.shown) {
        changedAt_ = -1;
        if (view) view->screenSettled();
    }
    const int frame = game.root().currentFrame();
    if (frame == screen_) return;
    // A new screen: what was looked ahead for the last one is done with.
    screen_ = frame;
    changedAt_ = now_;
    look_.reset();
    shown_.clear();
    if (view) view->screenChanged();
    started_ = true;
}

void ScreenAhead::idle(Clock::time_point until, player::render::StageView& view) {
    // A new screen first keeps what it draws itself (the view's rasters
    // need a frame or two to earn their place); the work ahead fills what
    // room is left.
    if (started_ && now_ - changedAt_ < kSettleTicks) return;
    if (started_) {
        started_ = false;
        look_ = std::make_unique<playback::LookAhead>(
            playback::LookAhead::Game{movie_, input_.random.value_or(""), input_.holdToRise, input_, now_},
            known_ ? kRecorded : kPlayed, known_);
    }
    if (look_ && look_->step(until, shown_) != playback::LookAhead::State::Working) look_.reset();
    // The pictures looked ahead become work for the view, as time allows
    // (each is flattened once to find what it needs).
    std::size_t handed = 0;
    while (handed < shown_.size() && Clock::now() < until) {
        const playback::LookAhead::Shown& frame = shown_[handed++];
        view.prepareAhead(frame.tree, frame.sinceChange == 0);
    }
    shown_.erase(shown_.begin(), shown_.begin() + std::ptrdiff_t(handed));
    view.workAhead(until);
}

}  // namespace kestrimo::launcher
