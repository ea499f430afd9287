#include "launcher/screen_ahead.h"

#include <utility>

#include "game/player/render/stage_view.h"
#include "launcher/memory_policy.h"

namespace kestrimo::launcher {

namespace {

// How far a look ahead goes: a player's screen changes at a click (the
// introduction listens after 13 ticks), a recorded game's when its input
// says, within a round or so; then two seconds of the new screen, its
// round announcement included.
constexpr playback::LookAhead::Reach kPlayed{.untilChange = 60, .shown = 60};
constexpr playback::LookAhead::Reach kRecorded{.untilChange = 1800, .shown = 60};
constexpr long kSettleTicks = 8;
// A recorded game's next screen is got ready when it is this near (three
// seconds), not as soon as it is seen, so that what is made for it is not
// held for the minute before it comes.
constexpr long kRecordedLead = 90;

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
    startAt_ = 0;
    started_ = false;
    working_ = false;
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
        // What the screen before held (its art, let go as the new one's
        // first frames went by, and what was got ready for ways not taken)
        // goes back to the system.
        returnFreedMemory();
    }
    const int frame = game.root().currentFrame();
    if (frame == screen_) return;
    // A new screen: what was looked ahead for the last one is done with.
    firstScreen_ = screen_ == 0;
    screen_ = frame;
    changedAt_ = now_;
    startAt_ = 0;
    look_.reset();
    shown_.clear();
    if (view) view->screenChanged();
    started_ = true;
}

void ScreenAhead::idle(Clock::time_point until, player::render::StageView& view) {
    // A new screen first keeps what it draws itself (the view's rasters
    // need a frame or two to earn their place); the work ahead fills what
    // room is left.
    // The movie's first screen has nothing before it to settle from, and
    // the one after it may come at once (the title, a tick later).
    const long settle = firstScreen_ ? 0 : kSettleTicks;
    if (started_ && (now_ - changedAt_ < settle || now_ < startAt_)) return;
    if (started_) {
        started_ = false;
        working_ = true;
        look_ = std::make_unique<playback::LookAhead>(
            playback::LookAhead::Game{movie_, input_.random.value_or(""), input_.holdToRise, input_, now_},
            known_ ? kRecorded : kPlayed, known_);
    }
    // The pictures looked ahead become work for the view one by one, as
    // they come (each is flattened once to find what it needs), so that no
    // more than one is held.
    while (Clock::now() < until) {
        if (!shown_.empty()) {
            const bool first = shown_.front().sinceChange == 0;
            view.prepareAhead(shown_.front().tree, first);
            shown_.clear();
            // A first frame's work is done before the look ahead goes on:
            // the screen it opens may come at the next tick.
            if (first) view.workAhead(until);
            continue;
        }
        if (!look_) break;
        const playback::LookAhead::State state = look_->step(until, shown_, 1);
        if (const auto in = look_->changeIn(); known_ && in && *in > kRecordedLead) {
            look_.reset();
            shown_.clear();
            started_ = true;
            startAt_ = now_ + *in - kRecordedLead;
            break;
        }
        if (state != playback::LookAhead::State::Working) look_.reset();
    }
    const bool left = view.workAhead(until);
    if (working_ && !started_ && !look_ && shown_.empty() && !left) {
        // Done until the next screen: what the work held to find what to
        // make, and the players it looked ahead on, go back to the system.
        working_ = false;
        view.finishAhead();
        returnFreedMemory();
    }
}

}  // namespace kestrimo::launcher
