#include "web/session.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <sstream>
#include <utility>

#include "game/game.h"
#include "game/hold_to_rise.h"
#include "game/player/swf/swf.h"
#include "game/shell/root_frames.h"

namespace kestrimo::web {

using playback::InputEvent;

namespace {

// Ticks a call while a replay skips the games before its own: ten seconds
// of play each frame, as the window does.
constexpr long kFastForwardTicks = 300;
// Mixed ticks kept for a page that has not taken them: past this the oldest
// go, so a page that stopped asking does not pile up sound.
constexpr std::size_t kMaxKeptTicks = 8;

}  // namespace

// Each tick's mix, kept until the page takes it.
class Session::MixOut final : public player::AudioOut {
public:
    bool wantsMix() const override { return wanted_; }
    void write(const std::int16_t* samples, std::size_t frames) override {
        const std::size_t limit = kMaxKeptTicks * player::kFramesPerTick * player::kMixChannels;
        const std::size_t n = frames * player::kMixChannels;
        if (kept_.size() + n > limit)
            kept_.erase(kept_.begin(), kept_.begin() + std::ptrdiff_t(kept_.size() + n - limit));
        kept_.insert(kept_.end(), samples, samples + n);
    }
    void setWanted(bool wanted) {
        wanted_ = wanted;
        if (!wanted) kept_.clear();
    }
    std::span<const std::int16_t> take() {
        given_.swap(kept_);
        kept_.clear();
        return given_;
    }

private:
    bool wanted_ = false;
    std::vector<std::int16_t> kept_, given_;
};

Session::Session(SessionOptions options) : options_(std::move(options)), sound_(std::make_unique<MixOut>()) {
    if (options_.poster) loadVars_ = std::make_unique<player::LoadVarsService>(*options_.poster);
}

Session::~Session() = default;

std::string Session::setReplay(std::string_view text, const std::string& name) {
    std::istringstream in{std::string(text)};
    std::string error;
    auto replay = playback::readReplay(in, name, error);
    if (!replay) return error;
    if (!playback::makeRandom(*replay->input.random))
        return name + ": the random mode '" + *replay->input.random + "' is not one this page plays";
    replay_ = std::move(replay);
    return {};
}

std::string Session::load(std::span<const std::uint8_t> file, std::uint64_t seed) {
    mode_ = SessionMode::Empty;
    player_.reset();
    def_.reset();
    seed_ = seed;
    if (file.size() > swf::kMaxFileLength)
        return "the file is " + std::to_string(file.size()) + " bytes long, more than the " +
               std::to_string(swf::kMaxFileLength >> 20) + " MiB a movie may have";
    std::vector<std::string> warnings;
    try {
        swf::Result<swf::Movie> movie = swf::read(file);
        if (!movie) return "it is not a movie that can be played: " + movie.error().message();
        def_ = player::MovieDef::load(std::move(movie.value()), &warnings);
    } catch (const std::bad_alloc&) {
        def_.reset();
        return "memory ran out while loading the movie";
    }
    // A hostile movie can have thousands of these; the first few tell the story.
    constexpr std::size_t kWarningsShown = 20;
    for (std::size_t i = 0; i < warnings.size() && i < kWarningsShown; ++i)
        std::fprintf(stderr, "kestrimo: movie: %s\n", warnings[i].c_str());
    std::vector<std::string> problems;
    try {
        problems = replay_ ? startReplay() : startGame(seed);
    } catch (const std::bad_alloc&) {
        problems = {"memory ran out while starting the movie"};
    }
    if (problems.empty()) return {};
    mode_ = SessionMode::Empty;
    player_.reset();
    def_.reset();
    std::string reason = "the game's scripts do not fit this movie:";
    for (const auto& p : problems) reason += "\n  " + p;
    return reason;
}

std::vector<std::string> Session::makePlayer(player::RandomSource& random, bool holdToRise, bool postScores) {
    player_.reset();
    auto player = std::make_unique<player::Player>(def_);
    player->setRandom(&random);
    // A replayed game was posted when it was played.
    const bool posting = postScores && loadVars_ && !options_.portalHost.empty();
    player->setLoadVars(posting ? loadVars_.get() : nullptr);
    player->setAudioOut(sound_.get());
    game::GameSettings settings;
    if (posting) settings.portalHost = options_.portalHost;
    auto problems = game::bindGame(*player, settings);
    if (!problems.empty()) return problems;
    game::setHoldToRise(*player, holdToRise);
    pendingTicks_ = 0;
    pendingMove_.reset();
    held_.reset();
    lastRootFrame_ = 0;
    player_ = std::move(player);
    return {};
}

std::vector<std::string> Session::startGame(std::uint64_t seed) {
    auto random = std::make_unique<player::SeededRandom>(seed);
    auto problems = makePlayer(*random, false, true);
    random_ = std::move(random);
    if (!problems.empty()) return problems;
    mode_ = SessionMode::Playing;
    recording_ = {};
    recording_.movie = options_.movieIdentity;
    recording_.input.random = "seed:" + std::to_string(seed);
    gameFirstEvent_ = 0;
    return {};
}

std::vector<std::string> Session::startReplay() {
    auto random = playback::makeRandom(*replay_->input.random);
    auto problems = makePlayer(*random, replay_->input.holdToRise, false);
    random_ = std::move(random);
    if (!problems.empty()) return problems;
    mode_ = SessionMode::Replaying;
    replayEnd_.clear();
    return {};
}

void Session::tickOnce() {
    if (!player_) return;
    // The movie does not look at a failed post; the console says why.
    if (loadVars_)
        for (const player::PostResult& failed : loadVars_->takeFailures())
            std::fprintf(stderr, "kestrimo: the score post failed: %s\n", failed.error.c_str());
    const long next = long(player_->tickCount()) + 1;
    if (mode_ == SessionMode::Replaying) {
        playback::applyInput(replay_->input, next, *player_);
        player_->tick();
        if (next >= replay_->end) {
            // Played to its end: where it stands is kept for the page, and
            // the movie starts over at the title for a game of one's own.
            replayEnd_ = playback::replayEndLine(*player_, next);
            replay_.reset();
            startGame(seed_);
        }
        return;
    }
    flushPointerMove();
    player_->tick();
    recording_.end = next;
    // A finished game that comes back to the title ends its game in the
    // recording; the next begins here.
    const int frame = player_->root().currentFrame();
    if (frame == game::root_frames::kTitle && lastRootFrame_ > game::root_frames::kTitle) {
        recording_.gameStart = next;
        gameFirstEvent_ = recording_.input.events.size();
    }
    lastRootFrame_ = frame;
}

int Session::advance(double seconds) {
    if (!player_) return 0;
    if (mode_ == SessionMode::Replaying && long(player_->tickCount()) + 1 < replay_->gameStart) {
        const long left = replay_->gameStart - 1 - long(player_->tickCount());
        const long n = std::min(left, kFastForwardTicks);
        for (long i = 0; i < n && mode_ == SessionMode::Replaying; ++i) tickOnce();
        return int(n);
    }
    pendingTicks_ += std::max(0.0, seconds) * player::kTicksPerSecond;
    int due = int(pendingTicks_);
    if (due > kMaxTicks) {
        due = kMaxTicks;
        pendingTicks_ = 0;
    } else {
        pendingTicks_ -= due;
    }
    for (int i = 0; i < due && player_; ++i) tickOnce();
    return due;
}

void Session::input(const InputEvent& event) {
    if (!player_ || mode_ != SessionMode::Playing) return;
    const long tick = long(player_->tickCount()) + 1;
    recording_.input.events.emplace(tick, event);
    playback::applyEvent(event, *player_);
}

void Session::flushPointerMove() {
    if (!pendingMove_) return;
    const auto [x, y] = *pendingMove_;
    pendingMove_.reset();
    input({.kind = InputEvent::Kind::Move, .x = x, .y = y});
}

void Session::key(int code, bool down) {
    // Only the keys a replay can name reach the player, so that a replay
    // of the game holds everything the game was given.
    if (!player_ || mode_ != SessionMode::Playing || playback::keyName(code).empty()) return;
    if (held_.test(code) == down) return;  // a key repeat, or a release of a key not held
    held_.set(code, down);
    input({.kind = down ? InputEvent::Kind::Down : InputEvent::Kind::Up, .key = code});
}

void Session::releaseAllKeys() {
    if (!player_ || mode_ != SessionMode::Playing) return;
    // Each one let go on its own, so that the recording says so too.
    for (int code = 0; code < int(held_.size()); ++code)
        if (held_.test(code)) key(code, false);
    player_->keys().releaseAll();
}

void Session::pointerMove(double x, double y) {
    // Moves between two ticks come down to the last one, so the player and
    // the recording see the same events.
    if (player_ && mode_ == SessionMode::Playing) pendingMove_ = {x, y};
}

void Session::pointerPress(double x, double y) {
    flushPointerMove();
    input({.kind = InputEvent::Kind::Press, .x = x, .y = y});
}

void Session::pointerRelease(double x, double y) {
    flushPointerMove();
    input({.kind = InputEvent::Kind::Release, .x = x, .y = y});
}

void Session::setSoundWanted(bool wanted) { sound_->setWanted(wanted); }

std::span<const std::int16_t> Session::takeMix() { return sound_->take(); }

std::string Session::replayText() const {
    // A game nobody touched holds nothing worth replaying.
    if (mode_ != SessionMode::Playing || recording_.input.events.size() <= gameFirstEvent_) return {};
    return playback::writeReplay(recording_, "kestrimo replay, played in a web browser: kestrimo --replay FILE, "
                                             "or kestrimo-movie play MOVIE --replay FILE");
}

bool Session::resultShown() { return player_ && game::resultPanelShown(*player_); }

}  // namespace kestrimo::web
