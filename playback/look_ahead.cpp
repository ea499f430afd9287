#include "playback/look_ahead.h"

#include "game/game.h"
#include "game/hold_to_rise.h"

namespace kestrimo::playback {

LookAhead::LookAhead(Game game, Reach reach, bool known) : game_(std::move(game)), reach_(reach), known_(known) {
    if (known_) {
        ways_.push_back(Way{});
    } else {
        for (const std::string& name : targetNames())
            if (const auto place = targetPlace(name)) ways_.push_back(Way{*place});
        ways_.push_back(Way{});
    }
    if (!startWay()) state_ = State::Failed;
}

LookAhead::~LookAhead() = default;

// A fresh player for the next way, bound as the game's own is (scores are
// not posted, sounds go nowhere). It catches up in step().
bool LookAhead::startWay() {
    player_.reset();
    random_ = makeRandom(game_.random);
    if (!random_ || !game_.movie) return false;
    auto player = std::make_unique<player::Player>(game_.movie);
    player->setRandom(random_.get());
    if (!game::bindGame(*player, game::GameSettings{}).empty()) return false;
    game::setHoldToRise(*player, game_.holdToRise);
    player_ = std::move(player);
    ahead_ = 0;
    firstFrame_ = 0;
    changedAt_ = -1;
    lastFrame_ = 0;
    lastChange_ = 0;
    return true;
}

LookAhead::State LookAhead::step(Clock::time_point until, std::vector<Shown>& out, std::size_t most) {
    // Ticks between two looks at the clock: a few dozen microseconds.
    constexpr int kTicksPerLook = 32;
    const std::size_t had = out.size();
    while (state_ == State::Working) {
        for (int i = 0; i < kTicksPerLook && state_ == State::Working && out.size() - had < most; ++i) {
            player::Player& p = *player_;
            const long tick = long(p.tickCount()) + 1;
            if (tick <= game_.now) {
                // Catching up with the game.
                applyInput(game_.input, tick, p);
                p.tick();
                continue;
            }
            if (firstFrame_ == 0) firstFrame_ = lastFrame_ = p.root().currentFrame();
            ++ahead_;
            const Way& way = ways_[way_];
            if (known_) {
                applyInput(game_.input, tick, p);
            } else if (way.click && changedAt_ < 0) {
                p.click(way.click->first, way.click->second);
            }
            p.tick();
            const int frame = p.root().currentFrame();
            if (changedAt_ < 0 && frame != firstFrame_) changedAt_ = ahead_;
            // A screen that passes on to the next at once (a knockout's to
            // the introduction) makes that one's first frame a first too.
            if (frame != lastFrame_) lastChange_ = ahead_;
            lastFrame_ = frame;
            if (changedAt_ >= 0) {
                out.emplace_back();
                p.buildRenderTree(out.back().tree);
                out.back().sinceChange = int(ahead_ - lastChange_);
            }
            const bool shownAll = changedAt_ >= 0 && ahead_ - changedAt_ + 1 >= reach_.shown;
            const bool gaveUp = changedAt_ < 0 && ahead_ >= reach_.untilChange;
            if (!shownAll && !gaveUp) continue;
            if (++way_ == ways_.size()) {
                player_.reset();
                state_ = State::Done;
            } else if (!startWay()) {
                state_ = State::Failed;
            }
        }
        if (Clock::now() >= until || out.size() - had >= most) break;
    }
    return state_;
}

}  // namespace kestrimo::playback
