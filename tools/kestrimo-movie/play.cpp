// play MOVIE [options]: runs a movie without a window, the game's scripts
// bound (or none with --bare), and prints values by path as it goes; it can
// trace which scripts ran, and write pictures of chosen ticks and the run's
// sound (play_outputs.h). With --replay it plays a game the launcher
// recorded, tick for tick, and prints where that game ended.
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/hold_to_rise.h"
#include "game/player/net/http_form_poster.h"
#include "game/player/player.h"
#include "game/player/printable.h"
#include "game/player/render/movie_art.h"
#include "game/player/services/form_post.h"
#include "game/player/swf/swf.h"
#include "game/shell/score_post.h"
#include "playback/playback.h"
#include "tools/kestrimo-movie/modes.h"
#include "tools/kestrimo-movie/play_outputs.h"

namespace kestrimo::movie_tool {

namespace {

const std::string kUsage =
    std::string("usage: kestrimo-movie play MOVIE [--random seed:N|min|max] [--ticks N] [--input FILE]\n"
                "                          [--replay FILE] [--print PATH,...] [--every N] [--trace] [--bare]\n") +
    kOutputUsage;

// What a replay prints at its end: the root's frame, level and score.
struct Options {
    std::string movie;
    // Stays empty without --random, so that runPlay can fall back to the input script's own choice
    // and then to seed:0.
    std::optional<std::string> random;
    long ticks = 30;
    long every = 1;
    std::string input;
    std::string replay;
    std::vector<std::string> paths;
    bool trace = false;
    bool bare = false;
    // Tells an explicit "--ticks 30" from the default of 30; the replay and picture checks treat
    // the two differently.
    bool ticksGiven = false;
    OutputOptions outputs;
};

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "kestrimo-movie play: %s\n", message.c_str());
    return code;
}

// The whole text has to be a number: "12x", "" and a value too large for long are refused, and so
// is "-3", which parses but is below zero. Zero passes, so --ticks 0 is a run without ticks.
std::optional<long> parseCount(const std::string& text) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--bare") {
            o.bare = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (isOutputOption(a)) {
            const std::string* v = value();
            if (!v || !parseOutputOption(a, *v, o.outputs, error)) return std::nullopt;
        } else if (a == "--random" || a == "--ticks" || a == "--input" || a == "--print" || a == "--every" ||
                   a == "--replay") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            if (a == "--random") {
                o.random = *v;
            } else if (a == "--input") {
                o.input = *v;
            } else if (a == "--replay") {
                o.replay = *v;
            } else if (a == "--print") {
                std::stringstream list(*v);
                for (std::string p; std::getline(list, p, ',');) {
                    if (!p.empty()) o.paths.push_back(p);
                }
            } else {
                const auto n = parseCount(*v);
                if (!n || (a == "--every" && *n < 1)) {
                    error = a + " needs a whole number" + (a == "--every" ? " of 1 or more" : "");
                    return std::nullopt;
                }
                (a == "--ticks" ? o.ticks : o.every) = *n;
                if (a == "--ticks") o.ticksGiven = true;
            }
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else if (o.movie.empty()) {
            o.movie = a;
        } else {
            error = "one movie only";
            return std::nullopt;
        }
    }
    if (o.movie.empty()) {
        error = "no movie given";
        return std::nullopt;
    }
    // A replay carries its own input, seed and length.
    if (!o.replay.empty() && (!o.input.empty() || o.random || o.ticksGiven || o.bare)) {
        error = "--replay takes no --input, --random, --ticks or --bare";
        return std::nullopt;
    }
    // Without --ticks the run lasts until the last picture asked for.
    if (!o.outputs.pictureTicks.empty()) {
        const long last = *o.outputs.pictureTicks.rbegin();
        if (!o.ticksGiven) o.ticks = std::max(o.ticks, last);
        if (last > o.ticks) {
            error = "--png-at " + std::to_string(last) + " is past the run's last tick (--ticks " +
                    std::to_string(o.ticks) + ")";
            return std::nullopt;
        }
    }
    return o;
}

class StderrTrace final : public player::TraceSink {
public:
    void trace(std::string_view line) override {
        // A string_view need not end in a null character, so its length is passed along. Using
        // stderr keeps these lines apart from the values on stdout.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
};

// --trace: one line for every script and handler that runs,
// "TICK ran KIND [FRAME] TARGET (CLASS)".
class RunPrinter final : public player::RunObserver {
public:
    // Keeps a reference, because ran reads the current tick number from the player each time; the
    // player must outlive calls to this observer.
    explicit RunPrinter(const player::Player& player) : player_(player) {}
    void ran(player::RunKind kind, const player::Clip& clip, const player::ScriptClass& cls, int frame) override {
        const std::string what(player::toString(kind));
        const std::string at = kind == player::RunKind::FrameScript ? " " + std::to_string(frame) : "";
        std::printf("%llu ran %s%s %s (%s)\n", static_cast<unsigned long long>(player_.tickCount()), what.c_str(),
                    at.c_str(), clip.target().c_str(), cls.name.c_str());
    }

private:
    const player::Player& player_;
};

// The score post over HTTP, as the window makes it: an event loop for the
// network, the poster and the service that hands replies to the player.
class ScorePosting {
public:
    ScorePosting() : app_(argc_, argv_), service_(poster_) {}
    player::LoadVarsService& service() { return service_; }

    // Network events that came in since the last call.
    void poll() { QCoreApplication::processEvents(); }

    // Before the program ends: posts still in flight get up to two seconds
    // to go out, their replies delivered as they come; then failures are
    // reported and whatever is still out is left behind.
    void finish() {
        QTimer guard;
        guard.setSingleShot(true);
        guard.start(2000);
        while (service_.inFlight() > 0 && guard.isActive()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            service_.deliverPending();
        }
        for (const player::PostResult& failed : service_.takeFailures())
            std::fprintf(stderr, "score post failed (%s): %s\n", player::toString(failed.status),
                         player::printable(failed.error).c_str());
        if (const std::size_t left = service_.inFlight())
            std::fprintf(stderr, "score post: %zu without an answer after two seconds; not waiting\n", left);
    }

private:
    // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are
    // static rather than locals of a constructor.
    static inline int argc_ = 1;
    static inline char name_[] = "kestrimo-movie";
    static inline char* argv_[] = {name_, nullptr};
    // Declaration order matters: the application must exist before the network poster, and the
    // service is built on the poster. Destruction runs the other way round.
    QCoreApplication app_;
    player::HttpFormPoster poster_;
    player::LoadVarsService service_;
};

}  // namespace

int runPlay(const std::vector<std::string>& args) {
    std::string error;
    const auto options = parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "kestrimo-movie play: %s\n%s", error.c_str(), kUsage.c_str());
        return kExitUsage;
    }
    playback::InputScript input;
    long ticks = options->ticks;
    const bool replaying = !options->replay.empty();
    if (!options->input.empty()) {
        auto read = playback::readInputFile(options->input, error);
        if (!read) return fail(kExitBadFile, error);
        input = std::move(*read);
    } else if (replaying) {
        auto read = playback::readReplayFile(options->replay, error);
        if (!read) return fail(kExitBadFile, "cannot replay: " + error);
        input = std::move(read->input);
        ticks = read->end;
        if (!options->outputs.pictureTicks.empty() && *options->outputs.pictureTicks.rbegin() > ticks)
            return fail(kExitUsage, "--png-at is past the replay's last tick, " + std::to_string(ticks));
    }
    // --random wins over the input script's random line.
    auto random = playback::makeRandom(options->random.value_or(input.random.value_or("seed:0")));
    if (!random) {
        std::fprintf(stderr, "kestrimo-movie play: --random takes seed:N, min or max\n%s", kUsage.c_str());
        return kExitUsage;
    }

    auto parsed = swf::readFile(options->movie);
    if (!parsed) {
        return fail(kExitBadFile, "cannot play " + options->movie + ": " + parsed.error().message());
    }
    std::vector<std::string> loadWarnings;
    std::shared_ptr<const swf::Movie> movie;
    std::unique_ptr<player::Player> loaded;
    try {
        movie = std::make_shared<const swf::Movie>(std::move(*parsed));
        loaded = std::make_unique<player::Player>(player::MovieDef::load(movie, &loadWarnings));
    } catch (const std::bad_alloc&) {
        return fail(kExitBadFile, "cannot play " + options->movie + ": memory ran out while loading it");
    }
    player::Player& player = *loaded;
    // A hostile movie can have thousands of these; the first few tell the story.
    constexpr std::size_t kWarningsShown = 20;
    for (std::size_t i = 0; i < loadWarnings.size() && i < kWarningsShown; ++i)
        std::fprintf(stderr, "warning: %s\n", loadWarnings[i].c_str());
    if (loadWarnings.size() > kWarningsShown)
        std::fprintf(stderr, "warning: ... and %zu more\n", loadWarnings.size() - kWarningsShown);
    StderrTrace trace;
    player.setTraceSink(&trace);
    player.setRandom(random.get());
    RunPrinter printer(player);
    if (options->trace) player.setRunObserver(&printer);
    std::unique_ptr<ScorePosting> posting;
    if (!options->bare) {
        // A replay posts no score: its game was posted when it was played.
        const game::GameSettings settings = replaying ? game::GameSettings{} : game::GameSettings::fromEnvironment();
        if (!settings.portalHost.empty()) {
            posting = std::make_unique<ScorePosting>();
            player.setLoadVars(&posting->service());
        }
        const auto problems = game::bindGame(player, settings);
        if (!problems.empty()) {
            std::string message =
                "the game's scripts do not fit " + options->movie + " (--bare plays it without them):";
            for (const auto& p : problems) message += "\n  " + p;
            return fail(kExitBadFile, message);
        }
        game::setHoldToRise(player, input.holdToRise);
    }

    std::unique_ptr<StagePictures> pictures;
    if (!options->outputs.pictureTicks.empty()) {
        const swf::StageSize stage = swf::stageSize(movie->frameSize);
        pictures = std::make_unique<StagePictures>(movie, stage.width, stage.height, options->outputs, &trace);
        // Drawn as the window draws the game.
        if (!options->bare) {
            const auto rows = game::deviceRowBitmaps();
            pictures->art().cache().setDeviceRowBitmaps({rows.begin(), rows.end()});
        }
        if (!pictures->prepare(error)) return fail(kExitBadFile, error);
    }
    std::unique_ptr<WavRecorder> wav;
    if (!options->outputs.wav.empty()) {
        // Divided, not multiplied: a length that wraps past 2^64 must not pass.
        if (std::uint64_t(ticks) > WavFile::maxFrames(player::kMixChannels) / player::kFramesPerTick)
            return fail(kExitUsage, "--wav: " + std::to_string(ticks) + " ticks are too long for a WAV file");
        wav = std::make_unique<WavRecorder>(options->outputs.wav);
        if (!wav->file().ok()) return fail(kExitBadFile, "--wav: " + wav->file().error());
        player.setAudioOut(wav.get());
    }

    for (long t = 1; t <= ticks; ++t) {
        playback::applyInput(input, t, player);
        player.tick();
        if (posting) posting->poll();
        if (pictures && !pictures->afterTick(t, player, error)) return fail(kExitBadFile, error);
        if (options->paths.empty() || t % options->every != 0) continue;
        std::printf("%s\n", playback::printRow(player, t, options->paths).c_str());
    }
    if (replaying) std::printf("%s\n", playback::replayEndLine(player, ticks).c_str());
    if (wav && !wav->file().close()) return fail(kExitBadFile, "--wav: " + wav->file().error());
    if (posting) posting->finish();
    return kExitOk;
}

}  // namespace kestrimo::movie_tool
