// play MOVIE [options]: runs a movie without a window, the game's scripts
// bound (or none with --bare), and prints values by path as it goes; it can
// write pictures of chosen ticks and the run's sound (play_outputs.h).
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/player/player.h"
#include "game/player/swf/swf.h"
#include "tools/kestrimo-movie/modes.h"
#include "tools/kestrimo-movie/play_outputs.h"

namespace kestrimo::movie_tool {

namespace {

const std::string kUsage = std::string(
    "usage: kestrimo-movie play MOVIE [--random seed:N|min|max] [--ticks N] [--input FILE]\n"
    "                          [--print PATH,...] [--every N] [--bare]\n") + kOutputUsage;

struct InputEvent {
    enum class Kind { Down, Up, Click };
    Kind kind = Kind::Down;
    int key = 0;
    double x = 0, y = 0;
};

struct Options {
    std::string movie;
    std::string random = "seed:0";
    long ticks = 30;
    long every = 1;
    std::string input;
    std::vector<std::string> paths;
    bool bare = false;
    bool ticksGiven = false;
    OutputOptions outputs;
};

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "kestrimo-movie play: %s\n", message.c_str());
    return code;
}

std::optional<long> parseCount(const std::string& text) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::optional<double> parseNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        if (used != text.size()) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<int> keyCode(const std::string& name) {
    using player::KeyCode;
    static const std::map<std::string, KeyCode> codes = {
        {"space", KeyCode::Space}, {"left", KeyCode::Left}, {"right", KeyCode::Right},
        {"c", KeyCode::C},         {"x", KeyCode::X},       {"z", KeyCode::Z}};
    auto it = codes.find(name);
    if (it == codes.end()) return std::nullopt;
    return static_cast<int>(it->second);
}

// Reads the input file: "TICK down KEY", "TICK up KEY", "TICK click X Y";
// blank lines and lines starting with '#' are skipped.
bool readInput(const std::string& path, std::multimap<long, InputEvent>& events,
               std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open input file " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty() || w[0][0] == '#') continue;
        const std::string where = path + " line " + std::to_string(number) + ": ";
        const auto tick = parseCount(w[0]);
        if (!tick || *tick < 1) {
            error = where + "'" + w[0] + "' is not a tick number (1 or more)";
            return false;
        }
        InputEvent ev;
        if ((w.size() == 3) && (w[1] == "down" || w[1] == "up")) {
            const auto key = keyCode(w[2]);
            if (!key) {
                error = where + "unknown key '" + w[2] + "' (space left right c x z)";
                return false;
            }
            ev.kind = w[1] == "down" ? InputEvent::Kind::Down : InputEvent::Kind::Up;
            ev.key = *key;
        } else if (w.size() == 4 && w[1] == "click") {
            const auto x = parseNumber(w[2]), y = parseNumber(w[3]);
            if (!x || !y) {
                error = where + "click needs two numbers, X and Y";
                return false;
            }
            ev.kind = InputEvent::Kind::Click;
            ev.x = *x;
            ev.y = *y;
        } else {
            error = where + "expected 'TICK down KEY', 'TICK up KEY' or 'TICK click X Y'";
            return false;
        }
        events.emplace(*tick, ev);
    }
    return true;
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
        } else if (isOutputOption(a)) {
            const std::string* v = value();
            if (!v || !parseOutputOption(a, *v, o.outputs, error)) return std::nullopt;
        } else if (a == "--random" || a == "--ticks" || a == "--input" || a == "--print" ||
                   a == "--every") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            if (a == "--random") {
                o.random = *v;
            } else if (a == "--input") {
                o.input = *v;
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

std::unique_ptr<player::RandomSource> makeRandom(const std::string& mode) {
    if (mode == "min") return std::make_unique<player::FixedRandom>(player::FixedRandom::Mode::Min);
    if (mode == "max") return std::make_unique<player::FixedRandom>(player::FixedRandom::Mode::Max);
    if (mode.rfind("seed:", 0) == 0) {
        std::uint64_t seed = 0;
        const char* begin = mode.data() + 5;
        const char* end = mode.data() + mode.size();
        const auto [stop, ec] = std::from_chars(begin, end, seed);
        if (ec == std::errc{} && stop == end && begin != end) {
            return std::make_unique<player::SeededRandom>(seed);
        }
    }
    return nullptr;
}

class StderrTrace final : public player::TraceSink {
public:
    void trace(std::string_view line) override {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
};

}  // namespace

int runPlay(const std::vector<std::string>& args) {
    std::string error;
    const auto options = parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "kestrimo-movie play: %s\n%s", error.c_str(), kUsage.c_str());
        return kExitUsage;
    }
    auto random = makeRandom(options->random);
    if (!random) {
        std::fprintf(stderr, "kestrimo-movie play: --random takes seed:N, min or max\n%s", kUsage.c_str());
        return kExitUsage;
    }
    std::multimap<long, InputEvent> events;
    if (!options->input.empty() && !readInput(options->input, events, error)) {
        return fail(kExitBadFile, error);
    }

    auto parsed = swf::readFile(options->movie);
    if (!parsed) {
        return fail(kExitBadFile, "cannot play " + options->movie + ": " + parsed.error().message());
    }
    std::vector<std::string> loadWarnings;
    player::Player player(player::MovieDef::load(*parsed, &loadWarnings));
    for (const auto& w : loadWarnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    StderrTrace trace;
    player.setTraceSink(&trace);
    player.setRandom(random.get());
    if (!options->bare) {
        const auto problems = game::bindGame(player, game::GameSettings::fromEnvironment());
        if (!problems.empty()) {
            std::string message = options->movie +
                                  " lacks the game's characters (--bare plays it without the "
                                  "game's scripts):";
            for (const auto& p : problems) message += "\n  " + p;
            return fail(kExitBadFile, message);
        }
    }

    std::unique_ptr<StagePictures> pictures;
    if (!options->outputs.pictureTicks.empty()) {
        pictures = std::make_unique<StagePictures>(*parsed, player.movie().stageWidth(),
                                                   player.movie().stageHeight(), options->outputs);
        if (!pictures->prepare(error)) return fail(kExitBadFile, error);
    }
    std::unique_ptr<WavRecorder> wav;
    if (!options->outputs.wav.empty()) {
        if (std::uint64_t(options->ticks) * player::kFramesPerTick > WavFile::maxFrames(player::kMixChannels))
            return fail(kExitUsage, "--wav: " + std::to_string(options->ticks) + " ticks are too long for a WAV file");
        wav = std::make_unique<WavRecorder>(options->outputs.wav);
        if (!wav->file().ok()) return fail(kExitBadFile, "--wav: " + wav->file().error());
        player.setAudioOut(wav.get());
    }

    std::string line;
    for (long t = 1; t <= options->ticks; ++t) {
        const auto [first, last] = events.equal_range(t);
        for (auto it = first; it != last; ++it) {
            const InputEvent& ev = it->second;
            switch (ev.kind) {
                case InputEvent::Kind::Down: player.keyDown(ev.key); break;
                case InputEvent::Kind::Up: player.keyUp(ev.key); break;
                case InputEvent::Kind::Click: player.click(ev.x, ev.y); break;
            }
        }
        player.tick();
        if (pictures && !pictures->afterTick(t, player, error)) return fail(kExitBadFile, error);
        if (options->paths.empty() || t % options->every != 0) continue;
        line = std::to_string(t);
        for (const auto& path : options->paths) {
            line += ' ';
            line += path;
            line += '=';
            line += player::formatValue(player.read(path));
        }
        std::printf("%s\n", line.c_str());
    }
    if (wav && !wav->file().close()) return fail(kExitBadFile, "--wav: " + wav->file().error());
    return kExitOk;
}

}  // namespace kestrimo::movie_tool
