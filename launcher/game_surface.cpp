#include "launcher/game_surface.h"

#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <variant>

#include "game/game.h"
#include "game/hold_to_rise.h"
#include "game/player/audio/live_mix.h"
#include "game/player/net/http_form_poster.h"
#include "game/player/player.h"
#include "game/player/render/movie_art.h"
#include "game/player/render/stage_view.h"
#include "game/player/services/form_post.h"
#include "game/player/swf/swf.h"
#include "game/shell/progress.h"
#include "game/shell/root_frames.h"
#include "launcher/gamepad.h"
#include "launcher/key_bindings.h"
#include "launcher/play_settings.h"
#include "launcher/portal_link.h"
#include "launcher/record_book.h"
#include "launcher/replay_recorder.h"
#include "launcher/sound_settings.h"
#include "launcher/startup_trace.h"

namespace kestrimo::launcher {

using playback::InputEvent;

namespace {

// Ticks a frame while a replay skips the games before its own: ten seconds
// of play each frame.
constexpr long kFastForwardTicks = 300;

// What the drawing finds wrong with the movie's art goes where the movie's
// load warnings go.
class StderrWarnings final : public player::TraceSink {
public:
    void trace(std::string_view line) override {
        std::fprintf(stderr, "kestrimo: movie: %.*s\n", static_cast<int>(line.size()), line.data());
    }
};

}  // namespace

GameSurface::GameSurface(GameSurfaceOptions options)
    : options_(std::move(options)), poster_(std::make_unique<player::HttpFormPoster>()),
      watcher_(
          std::make_unique<ScorePostWatcher>(*poster_, [this](const player::FormFields& f) { return scorePosted(f); })),
      loadVars_(std::make_unique<player::LoadVarsService>(*watcher_)), signs_([this] {
          if (host_) host_->redraw();
      }) {
    if (options_.soundSettings)
        QObject::connect(options_.soundSettings, &SoundSettings::mutedChanged, &connections_, [this](bool muted) {
            signs_.showMoment(muted ? QStringLiteral("静音") : QStringLiteral("声音已打开"));
        });
    if (options_.gamepad) options_.gamepad->setSink([this](Action action, bool down) { padAction(action, down); });
}

GameSurface::~GameSurface() {
    // The sounds of the next movie are not held by this one's pause.
    if (options_.sound && paused_) options_.sound->setHeld(false);
    if (options_.gamepad) options_.gamepad->clearSink();
    if (mode_ == SurfaceMode::Playing) writeGame(&ReplayRecorder::finish);
    // Sounds of a movie no longer shown stop with it.
    if (options_.sound) options_.sound->stopAll();
}

std::function<void()> GameSurface::scorePosted(const player::FormFields& fields) {
    PortalLink* portal = options_.portal;
    if (!portal || !portal->set() || !options_.recorder || !player_ || mode_ != SurfaceMode::Playing) return {};
    // The game up to the tick that posted: what the portal plays again.
    std::string replay = options_.recorder->gameSoFar(long(player_->tickCount()));
    const std::string* score = fields.get("score");
    return [portal, replay = std::move(replay), score = score ? *score : std::string()]() mutable {
        portal->gameFinished(std::move(replay), std::move(score));
    };
}

QString GameSurface::load(swf::Movie movie) {
    startupMark("movie-parsed");
    // The old movie's player goes before the new movie is read, and its
    // sounds with it; its game, if recorded, is written.
    if (mode_ == SurfaceMode::Playing) writeGame(&ReplayRecorder::finish);
    mode_ = SurfaceMode::Idle;
    ahead_.stop();
    player_.reset();
    view_.reset();
    if (options_.sound) options_.sound->stopAll();
    const swf::StageSize stage = swf::stageSize(movie.frameSize);
    std::vector<std::string> warnings;
    try {
        // One movie, shared by the dictionary and the art: never copied
        // (and its sprites' timelines kept once, as the dictionary's).
        def_ = player::MovieDef::load(std::move(movie), &warnings);
        art_ = std::make_unique<player::render::MovieArt>(def_->sharedSource());
        const auto rows = game::deviceRowBitmaps();
        art_->cache().setDeviceRowBitmaps({rows.begin(), rows.end()});
        static StderrWarnings artWarnings;
        art_->setWarnings(&artWarnings);
    } catch (const std::bad_alloc&) {
        art_.reset();
        def_.reset();
        return QStringLiteral("memory ran out while loading the movie");
    }
    // A hostile movie can have thousands of these; the first few tell the story.
    constexpr std::size_t kWarningsShown = 20;
    for (std::size_t i = 0; i < warnings.size() && i < kWarningsShown; ++i)
        std::fprintf(stderr, "kestrimo: movie: %s\n", warnings[i].c_str());
    if (warnings.size() > kWarningsShown)
        std::fprintf(stderr, "kestrimo: movie: ... and %zu more warnings\n", warnings.size() - kWarningsShown);
    view_ = std::make_unique<player::render::StageView>(*art_, QSizeF(stage.width, stage.height));
    // The replay given plays on the first start only; a reload starts a game.
    replay_ = std::exchange(options_.replay, std::nullopt);
    // The game does not start on a movie its scripts do not fit: a missing
    // frame or child would only show up as a wrong turn mid-game.
    std::vector<std::string> problems;
    try {
        problems = replay_ ? startReplay() : startGame();
    } catch (const std::bad_alloc&) {
        problems = {"memory ran out while starting the movie"};
    }
    if (!problems.empty()) {
        mode_ = SurfaceMode::Idle;
        player_.reset();
        view_.reset();
        art_.reset();
        def_.reset();
        writeGame(&ReplayRecorder::finish);
        QString reason = QStringLiteral("the game's scripts do not fit this movie:");
        for (const auto& p : problems) reason += QStringLiteral("\n  ") + QString::fromStdString(p);
        return reason;
    }
    firstPaint_ = true;
    startupMark("player-ready");
    return {};
}

std::vector<std::string> GameSurface::makePlayer(player::RandomSource& random, bool holdToRise, bool postScores) {
    player_.reset();
    if (options_.sound) options_.sound->stopAll();
    auto player = std::make_unique<player::Player>(def_);
    player->setRandom(&random);
    // A replayed game was posted when it was played.
    player->setLoadVars(postScores ? loadVars_.get() : nullptr);
    player->setAudioOut(options_.sound);
    auto problems = game::bindGame(*player, postScores ? game::GameSettings::fromEnvironment() : game::GameSettings{});
    if (!problems.empty()) return problems;
    game::setHoldToRise(*player, holdToRise);
    treeTick_ = ~0ull;
    pendingMove_.reset();
    lastRootFrame_ = 0;
    outcome_.reset();
    keyboardHeld_.reset();
    padHeld_.reset();
    player_ = std::move(player);
    return {};
}

std::vector<std::string> GameSurface::startGame() {
    const std::uint64_t seed = QRandomGenerator::global()->generate64();
    auto random = std::make_unique<player::SeededRandom>(seed);
    const bool holdToRise = options_.playSettings && options_.playSettings->holdToRise();
    auto problems = makePlayer(*random, holdToRise, true);
    random_ = std::move(random);
    if (!problems.empty()) return problems;
    mode_ = SurfaceMode::Playing;
    if (options_.recorder) options_.recorder->startRun(seed, holdToRise, options_.movieIdentity);
    ahead_.startGame(def_, "seed:" + std::to_string(seed), holdToRise);
    return {};
}

std::vector<std::string> GameSurface::startReplay() {
    auto random = playback::makeRandom(*replay_->input.random);
    auto problems = makePlayer(*random, replay_->input.holdToRise, false);
    random_ = std::move(random);
    if (!problems.empty()) return problems;
    mode_ = SurfaceMode::Replaying;
    replaySpeed_ = 1;
    showReplaySign();
    ahead_.startReplay(def_, replay_->input);
    return {};
}

void GameSurface::endReplay() {
    replay_.reset();
    signs_.setReplay(std::nullopt);
    startGame();
}

bool GameSurface::watchReplay(playback::Replay replay) {
    if (!def_) return false;
    // The game in progress ends here, and is written as a reload writes it.
    if (mode_ == SurfaceMode::Playing) writeGame(&ReplayRecorder::finish);
    replay_ = std::move(replay);
    if (!startReplay().empty()) {
        endReplay();
        return false;
    }
    return true;
}

void GameSurface::setReplaySpeed(int times) {
    if (mode_ != SurfaceMode::Replaying || (times != 1 && times != 2 && times != 4)) return;
    replaySpeed_ = times;
    showReplaySign();
}

void GameSurface::stopReplay() {
    if (mode_ == SurfaceMode::Replaying) endReplay();
}

void GameSurface::skipToNextScreen() {
    if (mode_ != SurfaceMode::Replaying || paused_) return;
    const game::Screen from = game::currentScreen(*player_);
    // Quietly: what the screens skipped would start is not heard.
    player_->setAudioOut(nullptr);
    while (mode_ == SurfaceMode::Replaying && game::currentScreen(*player_) == from) tickOnce();
    if (mode_ != SurfaceMode::Replaying) return;
    if (options_.sound) options_.sound->stopAll();
    player_->setAudioOut(options_.sound);
}

void GameSurface::showReplaySign() {
    signs_.setReplay(QStringLiteral("replay ×%1　　1 2 4 速度　N 下一画面　S 停止").arg(replaySpeed_));
}

bool GameSurface::replayKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_1: setReplaySpeed(1); return true;
    case Qt::Key_2: setReplaySpeed(2); return true;
    case Qt::Key_4: setReplaySpeed(4); return true;
    case Qt::Key_N: skipToNextScreen(); return true;
    case Qt::Key_S: stopReplay(); return true;
    default: return false;
    }
}

void GameSurface::tickOnce() {
    if (!player_ || paused_) return;
    const long next = long(player_->tickCount()) + 1;
    if (mode_ == SurfaceMode::Replaying) {
        playback::applyInput(replay_->input, next, *player_);
        player_->tick();
        ahead_.ticked(*player_, view_.get());
        // Played to its end: the replay is done with, and the movie starts
        // over at the title.
        if (long(player_->tickCount()) >= replay_->end) endReplay();
        return;
    }
    flushPointerMove();
    player_->tick();
    ahead_.ticked(*player_, view_.get());
    const int frame = player_->root().currentFrame();
    const int before = std::exchange(lastRootFrame_, frame);
    if (frame == game::root_frames::kTitle && before != frame) startupMark("title");
    if (!outcome_) {
        outcome_ = game::finishedGame(*player_);
        if (outcome_) tellIfBest(*outcome_);
    }
    if (options_.recorder) options_.recorder->ticked(next);
    // A finished game that comes back to the title ends its replay; the
    // next game begins.
    if (frame == game::root_frames::kTitle && before > game::root_frames::kTitle) writeGame(&ReplayRecorder::nextGame);
}

void GameSurface::writeGame(void (ReplayRecorder::*write)()) {
    const auto outcome = std::exchange(outcome_, std::nullopt);
    signs_.setBanner({});
    ReplayRecorder* recorder = options_.recorder;
    if (!recorder) return;
    const QString before = recorder->lastWritten();
    (recorder->*write)();
    // A game played to its result panel is kept with its replay, if the
    // replay was written.
    if (!outcome || !options_.records || recorder->lastWritten() == before) return;
    QString error;
    if (!options_.records->keep(recorder->lastWritten(), {outcome->score, outcome->opponent, outcome->won}, error))
        std::fprintf(stderr, "kestrimo: the record of this game is not kept: %s\n", error.toLocal8Bit().constData());
}

void GameSurface::tellIfBest(const game::GameOutcome& outcome) {
    if (!options_.records || outcome.score <= 0) return;
    const std::optional<int> best = options_.records->bestScore();
    if (!best || outcome.score > *best) signs_.setBanner(QStringLiteral("新纪录！%1 分").arg(outcome.score));
}

void GameSurface::advance(int ticks) {
    // What the pads did since the last tick, in time for this one.
    if (options_.gamepad) options_.gamepad->poll();
    if (!player_ || paused_) return;
    // The games before the recorded one in its run go by fast, many ticks
    // a frame, so that even a long run does not hold the window up.
    if (mode_ == SurfaceMode::Replaying && long(player_->tickCount()) + 1 < replay_->gameStart) {
        const long left = replay_->gameStart - 1 - long(player_->tickCount());
        for (long i = 0; i < std::min(left, kFastForwardTicks) && mode_ == SurfaceMode::Replaying; ++i) tickOnce();
        return;
    }
    // A replay that ends within its ticks leaves the rest: the game at the
    // title starts at its own pace.
    const SurfaceMode mode = mode_;
    const int due = mode == SurfaceMode::Replaying ? ticks * replaySpeed_ : ticks;
    for (int i = 0; i < due && player_ && mode_ == mode; ++i) tickOnce();
}

void GameSurface::idle(std::chrono::steady_clock::time_point until) {
    // Nothing ahead before the movie's first frame is on screen: start-up
    // first.
    if (player_ && view_ && !paused_ && !firstPaint_) ahead_.idle(until, *view_);
}

bool GameSurface::gettingReady() const { return ahead_.busy() || (view_ && view_->workLeftAhead() > 0); }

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
    signs_.paint(painter, target);
    // Once the movie's first frame is on screen, what it did not need
    // starts: the sounds decode on another core (the title music, a few
    // ticks later, is ready by then on all but a crowded machine, where its
    // tick waits for it), the pads are looked for. Calls that do their
    // work once.
    if (player_->tickCount() > 0) {
        player_->decodeSoundsInBackground();
        if (options_.gamepad) options_.gamepad->start();
    }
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

void GameSurface::input(const InputEvent& event) {
    if (!player_ || mode_ != SurfaceMode::Playing || paused_) return;
    if (options_.recorder) options_.recorder->event(long(player_->tickCount()) + 1, event);
    ahead_.event(long(player_->tickCount()) + 1, event);
    playback::applyEvent(event, *player_);
}

void GameSurface::flushPointerMove() {
    if (!pendingMove_) return;
    const QPointF at = *pendingMove_;
    pendingMove_.reset();
    input({.kind = InputEvent::Kind::Move, .x = at.x(), .y = at.y()});
}

void GameSurface::sourceKey(KeySource source, int code, bool down) {
    if (!player_ || mode_ != SurfaceMode::Playing || paused_ || code < 0 || code >= int(keyboardHeld_.size())) return;
    std::bitset<256>& mine = source == KeySource::Keyboard ? keyboardHeld_ : padHeld_;
    if (mine.test(code) == down) return;
    const bool heldBefore = keyboardHeld_.test(code) || padHeld_.test(code);
    mine.set(code, down);
    const bool heldNow = keyboardHeld_.test(code) || padHeld_.test(code);
    if (heldNow != heldBefore) input({.kind = down ? InputEvent::Kind::Down : InputEvent::Kind::Up, .key = code});
}

void GameSurface::keyDown(int code) { sourceKey(KeySource::Keyboard, code, true); }

void GameSurface::keyUp(int code) { sourceKey(KeySource::Keyboard, code, false); }

void GameSurface::padKey(int code, bool down) { sourceKey(KeySource::Pad, code, down); }

void GameSurface::padAction(Action action, bool down) {
    if (const int code = movieKey(action)) return padKey(code, down);
    if (down) controlAction(action);
}

std::optional<Action> GameSurface::actionForKey(int qtKey) const {
    return options_.bindings ? options_.bindings->actionForKey(qtKey) : KeyBindings::defaultActionForKey(qtKey);
}

int GameSurface::keyCode(int qtKey) const {
    // A replay takes no keys: each goes to the controls.
    if (mode_ == SurfaceMode::Replaying) return 0;
    const auto action = actionForKey(qtKey);
    return action ? movieKey(*action) : 0;
}

void GameSurface::releaseAllKeys() {
    // The pads let go as the keyboard does; the replay's script has no
    // "release all", so each held key is let go on its own.
    if (options_.gamepad) options_.gamepad->releaseAll();
    if (!player_ || mode_ != SurfaceMode::Playing) return;
    for (int code = 0; code < int(keyboardHeld_.size()); ++code) {
        if (keyboardHeld_.test(code)) keyUp(code);
        if (padHeld_.test(code)) padKey(code, false);
    }
    player_->keys().releaseAll();
}

bool GameSurface::controlKey(int qtKey) {
    if (mode_ == SurfaceMode::Replaying && replayKey(qtKey)) return true;
    const auto action = actionForKey(qtKey);
    return action && controlAction(*action);
}

bool GameSurface::controlAction(Action action) {
    switch (action) {
    case Action::Pause: togglePause(); return true;
    case Action::Mute:
        if (!options_.soundSettings) return false;
        options_.soundSettings->toggleMute();
        return true;
    default: return false;
    }
}

void GameSurface::mousePress(QPointF stage) {
    flushPointerMove();
    input({.kind = InputEvent::Kind::Press, .x = stage.x(), .y = stage.y()});
}

void GameSurface::mouseRelease(QPointF stage) {
    flushPointerMove();
    input({.kind = InputEvent::Kind::Release, .x = stage.x(), .y = stage.y()});
}

void GameSurface::mouseMove(QPointF stage) {
    if (player_ && mode_ == SurfaceMode::Playing && !paused_) pendingMove_ = stage;
}

}  // namespace kestrimo::launcher

namespace kestrimo::launcher {

runtime::Pointer GameSurface::pointer() const {
    const bool clickable = player_ && mode_ == SurfaceMode::Playing && !paused_ && player_->pointerOverButton();
    return clickable ? runtime::Pointer::Hand : runtime::Pointer::Arrow;
}

void GameSurface::setHost(runtime::SurfaceHost* host) {
    host_ = host;
    if (host_) host_->setPaused(paused_);
}

void GameSurface::windowLeft(runtime::WindowLeave how) {
    if (how == runtime::WindowLeave::FocusLost && options_.playSettings && !options_.playSettings->pauseOnFocusLoss())
        return;
    setPaused(true);
}

QString GameSurface::howToGoOn() const {
    const int key = options_.bindings ? options_.bindings->key(Action::Pause) : KeyBindings::defaultKey(Action::Pause);
    return QStringLiteral("按 %1 继续").arg(keyLabel(key));
}

void GameSurface::setPaused(bool paused) {
    if (paused == paused_) return;
    // Let go while input is still taken, so the recording has the releases.
    if (paused) releaseAllKeys();
    pendingMove_.reset();
    paused_ = paused;
    if (options_.sound) options_.sound->setHeld(paused);
    if (host_) host_->setPaused(paused);
    signs_.setPaused(paused ? std::optional(howToGoOn()) : std::nullopt);
}

}  // namespace kestrimo::launcher
