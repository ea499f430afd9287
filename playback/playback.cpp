/*
 * Turns the text of input scripts, replays and expected values into checked data, writes replays
 * back as text, and feeds recorded input to a player. Replay and input files come in whole through
 * readTextFile; eachLine then splits a text into words and hands them to a lambda in readInput,
 * readReplay or readExpected, which returns the problem, or "" for none. parseSetting and
 * parseEvent hold the syntax that scripts and replays share, and formatEvent writes lines that
 * parseEvent accepts. In play, applyInput is called with a tick's number just before that tick
 * runs, as LookAhead::step does.
 */
#include "playback/playback.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

#include "assets/layouts.h"
#include "game/characters.h"
#include "game/player/bounds.h"
#include "game/player/printable.h"

namespace kestrimo::playback {

namespace {

std::optional<long> parseCount(std::string_view text) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12" gives 12, while "12x", "", "+12", " 12", a negative
    // number and one too large for long give nullopt.
    if (ec != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::optional<double> parseNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        // A position must be a plain number: no "nan" or "inf".
        if (used != text.size() || !std::isfinite(value)) return std::nullopt;
        return value;
    } catch (...) {
        // std::stod throws both for text that starts with no number and for a value out of range
        // such as "1e999"; either one is just not a number here.
        return std::nullopt;
    }
}

std::vector<std::string> words(std::string_view line) {
    // The range from tab to carriage return takes in newline, vertical tab and form feed. A file
    // with CRLF line ends therefore reads the same as one with LF: the '\r' left at the end of a
    // line counts as space.
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::vector<std::string> out;
    for (std::size_t at = 0; at < line.size();) {
        if (space(line[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < line.size() && !space(line[at])) ++at;
        // A word holds at least one character, which lets callers look at w[0][0] once they know
        // the list is not empty.
        out.emplace_back(line.substr(start, at - start));
    }
    return out;
}

std::optional<long> tickOf(const std::string& word) {
    const auto tick = parseCount(word);
    // Ticks count from 1, so 0 is refused here although parseCount takes it.
    if (!tick || *tick < 1 || *tick > bounds::kMaxPlayTicks) return std::nullopt;
    return tick;
}

// A word of the file in a message: printable, and cut short when long.
std::string quoted(std::string_view word) {
    constexpr std::size_t kShown = 40;
    // The limit counts bytes of the word as read, before printable() has changed anything, so the
    // message can come out longer than 40 characters.
    if (word.size() <= kShown) return "'" + player::printable(word) + "'";
    return "'" + player::printable(word.substr(0, kShown)) + "...'";
}

std::string notATick(const std::string& word) {
    return quoted(word) + " is not a tick number from 1 to " + std::to_string(bounds::kMaxPlayTicks) +
           " (four hours of play)";
}

// Calls `line` with the words of every line that is neither blank nor a
// comment ('#'); the first problem it returns stops the reading and becomes
// `error`, "<name> line N: problem". Reads at most kMaxReplayBytes, in lines
// of at most kMaxReplayLineBytes.
template <class Fn>
bool eachLine(std::istream& in, const std::string& name, std::string& error, Fn line) {
    // Two bytes more than the longest line allowed: one for getline's closing NUL and one so that
    // a line a single byte too long is still read whole and then refused by its length.
    std::string text(bounds::kMaxReplayLineBytes + 2, '\0');
    std::size_t total = 0;
    int number = 0;
    const auto fail = [&](const std::string& problem) {
        error = player::printable(name) + " line " + std::to_string(number) + ": " + problem;
        return false;
    };
    while (in) {
        in.getline(text.data(), std::streamsize(text.size()));
        const auto got = std::size_t(in.gcount());
        // Nothing read at the end of the stream means the text ended with a newline, or was empty;
        // that is not one more line. A blank line in the middle still counts 1, for its newline,
        // and gets a number.
        if (got == 0 && in.eof()) break;
        ++number;
        total += got;
        // The line's end was not found within the buffer: it is too long.
        const bool cut = in.fail() && !in.eof();
        // gcount() includes the newline that getline took out but did not store. A last line
        // without one, and a line that was cut, have no such byte to subtract. So "ab\n" has got =
        // 3 and length = 2, while a final "ab" has 2 and 2.
        const std::size_t length = in.eof() ? got : got - (cut ? 0 : 1);
        if (cut || length > bounds::kMaxReplayLineBytes)
            return fail("longer than " + std::to_string(bounds::kMaxReplayLineBytes) + " bytes");
        // The total includes newlines, blank lines and comments, so a text made of nothing but
        // comments is bounded too.
        if (total > bounds::kMaxReplayBytes)
            return fail("the text goes past " + std::to_string(bounds::kMaxReplayBytes) + " bytes");
        const auto w = words(std::string_view(text.data(), length));
        if (w.empty() || w[0][0] == '#') continue;
        const std::string problem = line(w);
        if (!problem.empty()) return fail(problem);
    }
    return true;
}

// The whole of a text file that may be read as a replay or an input
// script: a regular file (not a FIFO or a device, which could hold the
// reading up or never end) of at most kMaxReplayBytes.
std::optional<std::string> readTextFile(const std::string& path, const char* what, std::string& error) {
    const auto fail = [&](const std::string& why) {
        error = std::string(what) + " " + player::printable(path) + ": " + why;
        return std::nullopt;
    };
    // Not held up by a FIFO with no writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(std::string("cannot open it: ") + std::strerror(errno));
    // Closes the descriptor on every return below, the failures included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asked of the open descriptor and not of the path, so the file checked is the very one read,
    // even if another takes its name in between.
    if (::fstat(fd, &st) != 0) return fail(std::string("cannot read it: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    const std::string tooLarge = "larger than " + std::to_string(bounds::kMaxReplayBytes) + " bytes";
    if (std::uint64_t(st.st_size) > bounds::kMaxReplayBytes) return fail(tooLarge);
    std::string text;
    text.reserve(std::size_t(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal that arrives before any data was read is no error; the read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::string("cannot read it: ") + std::strerror(errno));
        if (n == 0) break;
        // A file that grew past the bound since it was looked at.
        if (text.size() + std::size_t(n) > bounds::kMaxReplayBytes) return fail(tooLarge);
        text.append(buffer, std::size_t(n));
    }
    return text;
}

}  // namespace

namespace {

// The catalogue's name of a character as a word of the script: lower case,
// a '-' for each space.
std::string scriptName(std::string_view catalogued) {
    // A name such as "Two Words" becomes "two-words". It has to be one word, as words() would
    // split it at a space. The cast to unsigned char is needed because tolower() is undefined for
    // negative values.
    std::string name(catalogued);
    for (char& c : name) c = c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

std::optional<std::pair<double, double>> targetPlace(std::string_view name) {
    for (const game::CharacterEntry& entry : game::kBoundCharacters) {
        // Only buttons can be targets. The name is compared in its script form, and the first
        // button that matches settles the answer.
        if (entry.kind != player::CharacterKind::Button || scriptName(entry.name) != name) continue;
        return assets::stagePlace(entry.id);
    }
    return std::nullopt;
}

std::vector<std::string> targetNames() {
    // In catalogue order and in the same form targetPlace() compares with, so each name can be
    // passed straight to it. LookAhead makes its ways from this list and parseEvent quotes it in
    // an error.
    std::vector<std::string> names;
    for (const game::CharacterEntry& entry : game::kBoundCharacters)
        if (entry.kind == player::CharacterKind::Button) names.push_back(scriptName(entry.name));
    return names;
}

std::optional<int> keyCode(std::string_view name) {
    using player::KeyCode;
    struct Named {
        std::string_view name;
        KeyCode code;
    };
    // keyName() is the reverse of this table, and the two must list the same keys. A key known
    // here but not there could be read from a script, yet writeReplay would leave its events out.
    static constexpr Named kKeys[] = {{"space", KeyCode::Space}, {"left", KeyCode::Left}, {"right", KeyCode::Right},
                                      {"c", KeyCode::C},         {"x", KeyCode::X},       {"z", KeyCode::Z}};
    for (const Named& k : kKeys)
        if (k.name == name) return static_cast<int>(k.code);
    return std::nullopt;
}

// Each call makes a new source, and a null result means the mode is unknown. parseSetting relies
// on that to check a mode, and LookAhead::startWay takes a new source for each way it plays.
std::unique_ptr<player::RandomSource> makeRandom(std::string_view mode) {
    if (mode == "min") return std::make_unique<player::FixedRandom>(player::FixedRandom::Mode::Min);
    if (mode == "max") return std::make_unique<player::FixedRandom>(player::FixedRandom::Mode::Max);
    if (mode.starts_with("seed:")) {
        std::uint64_t seed = 0;
        // Past the five characters of "seed:".
        const char* begin = mode.data() + 5;
        const char* end = mode.data() + mode.size();
        const auto [stop, ec] = std::from_chars(begin, end, seed);
        // The digits must fill the rest of the word: "seed:12" gives the seed 12, while "seed:",
        // "seed:1x", "seed:-1" and a number beyond 64 bits fall through to null.
        if (ec == std::errc{} && stop == end && begin != end) return std::make_unique<player::SeededRandom>(seed);
    }
    return nullptr;
}

namespace {

// The words of one event line after its tick; "" when they make an event,
// else what is wrong.
std::string parseEvent(const std::vector<std::string>& w, InputEvent& ev) {
    // w[0] is the tick, which the caller has checked already, so a key event is three words, as in
    // "12 down left".
    if (w.size() == 3 && (w[1] == "down" || w[1] == "up")) {
        const auto key = keyCode(w[2]);
        if (!key) return "unknown key " + quoted(w[2]) + " (space left right c x z)";
        ev.kind = w[1] == "down" ? InputEvent::Kind::Down : InputEvent::Kind::Up;
        ev.key = *key;
        return {};
    }
    const bool pointer = w.size() >= 3 && (w[1] == "click" || w[1] == "move" || w[1] == "press" || w[1] == "release");
    if (pointer && (w.size() == 3 || w.size() == 4)) {
        // The word count tells the two forms apart: three words name a target and four give X and
        // Y. A lone number, as in "5 click 10", is therefore looked up as a target and reported as
        // unknown.
        if (w.size() == 3) {
            const auto place = targetPlace(w[2]);
            if (!place) {
                std::string known;
                for (const std::string& name : targetNames()) known += (known.empty() ? "" : " ") + name;
                return w[1] + " needs a target (" + known + ") or two numbers, X and Y: no target " + quoted(w[2]);
            }
            ev.x = place->first;
            ev.y = place->second;
        } else {
            const auto x = parseNumber(w[2]), y = parseNumber(w[3]);
            if (!x || !y) return w[1] + " needs two numbers, X and Y";
            ev.x = *x;
            ev.y = *y;
        }
        // `pointer` has already limited w[1] to these four words, so the last branch can only be
        // "release".
        ev.kind = w[1] == "click"   ? InputEvent::Kind::Click
                  : w[1] == "move"  ? InputEvent::Kind::Move
                  : w[1] == "press" ? InputEvent::Kind::Press
                                    : InputEvent::Kind::Release;
        return {};
    }
    return "expected 'TICK down KEY', 'TICK up KEY' or 'TICK click|move|press|release X Y|TARGET'";
}

// The lines input scripts and replays share: the random mode and the
// hold-to-rise option. Sets `handled` when the line was one of them.
std::string parseSetting(const std::vector<std::string>& w, InputScript& script, bool& handled) {
    // Set before the checks, so that a faulty line of either kind still counts as handled. The
    // caller then reports its problem instead of trying to read the word as a tick.
    handled = true;
    if (w[0] == "random") {
        // The source made here is thrown away; it only shows that the mode is valid. The script
        // keeps the text, from which the real source is made later.
        if (w.size() != 2 || !makeRandom(w[1])) return "expected 'random seed:N', 'random min' or 'random max'";
        if (script.random) return "the random mode is already set";
        script.random = w[1];
        return {};
    }
    if (w[0] == "hold-to-rise") {
        if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return "expected 'hold-to-rise on' or 'hold-to-rise off'";
        // Unlike the random mode, this may be given more than once; the last line counts.
        script.holdToRise = w[1] == "on";
        return {};
    }
    handled = false;
    return {};
}

// Writes a position so that it reads back as the same double: the fewest
// significant digits that do (17 always do), in the C locale whatever the
// program's. Not std::to_chars, which the web build's standard library lacks
// for doubles.
std::string number(double v) {
    std::string text;
    // For 12.5, one digit gives "1e+01", which reads back as 10, and two give a whole number;
    // three give "12.5", which matches and ends the loop. The exponent form is no trouble, as
    // parseNumber reads it too.
    for (int digits = 1; digits <= 17; ++digits) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out.precision(digits);
        out << v;
        text = out.str();
        std::istringstream back(text);
        back.imbue(std::locale::classic());
        double read = 0;
        if (back >> read && read == v) break;
    }
    return text;
}

}  // namespace

std::string_view keyName(int code) {
    using player::KeyCode;
    switch (static_cast<KeyCode>(code)) {
    case KeyCode::Space: return "space";
    case KeyCode::Left: return "left";
    case KeyCode::Right: return "right";
    case KeyCode::C: return "c";
    case KeyCode::X: return "x";
    case KeyCode::Z: return "z";
    }
    // Reached for a code that is none of the six keys; formatEvent takes the empty name as a sign
    // that the event cannot be written.
    return {};
}

std::string formatEvent(long tick, const InputEvent& ev) {
    const std::string t = std::to_string(tick);
    switch (ev.kind) {
    case InputEvent::Kind::Down:
    case InputEvent::Kind::Up: {
        const std::string_view name = keyName(ev.key);
        // The format has no word for this key, so there is no line; writeReplay skips an empty
        // one.
        if (name.empty()) return {};
        return t + (ev.kind == InputEvent::Kind::Down ? " down " : " up ") + std::string(name);
    }
    case InputEvent::Kind::Click: return t + " click " + number(ev.x) + " " + number(ev.y);
    case InputEvent::Kind::Move: return t + " move " + number(ev.x) + " " + number(ev.y);
    case InputEvent::Kind::Press: return t + " press " + number(ev.x) + " " + number(ev.y);
    case InputEvent::Kind::Release: return t + " release " + number(ev.x) + " " + number(ev.y);
    }
    return {};
}

std::optional<InputScript> readInput(std::istream& in, const std::string& name, std::string& error) {
    InputScript script;
    const bool ok = eachLine(in, name, error, [&](const std::vector<std::string>& w) -> std::string {
        bool setting = false;
        // Once `setting` is true the line is dealt with, and `problem` is returned even when
        // empty, which eachLine takes as success.
        if (std::string problem = parseSetting(w, script, setting); setting) return problem;
        const auto tick = tickOf(w[0]);
        if (!tick) return notATick(w[0]);
        InputEvent ev;
        if (std::string problem = parseEvent(w, ev); !problem.empty()) return problem;
        // Filed under its tick. Lines of an input script may stand in any order of ticks, whereas
        // readReplay insists that they do not go back.
        script.events.emplace(*tick, ev);
        return {};
    });
    if (!ok) return std::nullopt;
    return script;
}

bool isMovieIdentity(std::string_view text) {
    constexpr std::string_view kPrefix = "sha256:";
    // The length is checked together with the prefix, so exactly 64 characters are left for the
    // test below. Upper-case hex digits are refused, which leaves one spelling for each identity.
    if (!text.starts_with(kPrefix) || text.size() != kPrefix.size() + 64) return false;
    const std::string_view hex = text.substr(kPrefix.size());
    return std::all_of(hex.begin(), hex.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<Replay> readReplay(std::istream& in, const std::string& name, std::string& error) {
    Replay replay;
    // These three carry over from line to line: the last tick seen, for the order check, and
    // whether the end and game lines have come. The lambda changes them by reference.
    long last = 0;
    bool ended = false, gameMarked = false;
    const bool ok = eachLine(in, name, error, [&](const std::vector<std::string>& w) -> std::string {
        if (ended) return "nothing may follow the end line";
        if (w[0] == "movie") {
            if (w.size() != 2 || !isMovieIdentity(w[1])) return "expected 'movie sha256:' and 64 hex digits";
            if (!replay.movie.empty()) return "the movie is already named";
            if (!replay.input.events.empty()) return "settings come before the first event";
            replay.movie = w[1];
            return {};
        }
        bool setting = false;
        if (std::string problem = parseSetting(w, replay.input, setting); setting) {
            // A faulty setting reports its own problem first; only a well-formed one that comes
            // after an event is refused for its place.
            if (problem.empty() && !replay.input.events.empty()) return "settings come before the first event";
            return problem;
        }
        const auto tick = tickOf(w[0]);
        if (!tick) return notATick(w[0]);
        // Equal ticks are allowed, since several events can fall on one tick. The game and end
        // lines are held to the same order as the events.
        if (*tick < last)
            return "tick " + std::to_string(*tick) + " comes after tick " + std::to_string(last) +
                   " (ticks must not go back)";
        last = *tick;
        if (w.size() == 2 && w[1] == "end") {
            replay.end = *tick;
            ended = true;
            return {};
        }
        if (w.size() == 2 && w[1] == "game") {
            if (gameMarked) return "a second 'game' line";
            gameMarked = true;
            replay.gameStart = *tick;
            return {};
        }
        InputEvent ev;
        if (std::string problem = parseEvent(w, ev); !problem.empty()) return problem;
        replay.input.events.emplace(*tick, ev);
        return {};
    });
    if (!ok) return std::nullopt;
    // An input script may leave the random mode out, but a replay may not: without it the same
    // input could lead to a different game.
    if (!replay.input.random) {
        error = player::printable(name) + ": no 'random' line: the replay does not say how its game was seeded";
        return std::nullopt;
    }
    // The end line is how a file that stopped partway is told from a whole one, as every line
    // before the break may be valid.
    if (!ended) {
        error = player::printable(name) + ": no 'TICK end' line: the replay is cut short";
        return std::nullopt;
    }
    return replay;
}

std::string writeReplay(const Replay& replay, std::string_view comment) {
    std::string text;
    // Each line of the comment gets its own "# ", or its second line would be read as an event:
    // "a\nb" becomes "# a" and "# b". An empty comment writes nothing.
    while (!comment.empty()) {
        const auto newline = comment.find('\n');
        text += "# " + std::string(comment.substr(0, newline)) + "\n";
        comment = newline == std::string_view::npos ? std::string_view() : comment.substr(newline + 1);
    }
    // The movie and the settings go before the events, because readReplay refuses them after one.
    if (!replay.movie.empty()) text += "movie " + replay.movie + "\n";
    if (replay.input.random) text += "random " + *replay.input.random + "\n";
    if (replay.input.holdToRise) text += "hold-to-rise on\n";
    bool gameWritten = false;
    const auto gameLine = [&] {
        text += std::to_string(replay.gameStart) + " game\n";
        gameWritten = true;
    };
    for (const auto& [tick, event] : replay.input.events) {
        // The game line goes in before the first event at or after its tick, so that the ticks
        // never go back. With gameStart 5 and events at 3 and 9, the order is 3, "5 game", 9.
        if (!gameWritten && tick >= replay.gameStart) gameLine();
        const std::string line = formatEvent(tick, event);
        if (!line.empty()) text += line + "\n";
    }
    // With no events, or with all of them before the game's start, the loop never reached the
    // place for this line.
    if (!gameWritten) gameLine();
    // For the text to read back, `end` must not be less than the last event's tick or gameStart,
    // since readReplay checks the order here too.
    text += std::to_string(replay.end) + " end\n";
    return text;
}

std::string replayEndLine(player::Player& player, long tick) {
    // Gives the word "end", the tick and then the three values, each as path=value.
    return "end " + printRow(player, tick, {"_root._currentframe", "_root.lv", "_root.sco"});
}

std::optional<Replay> readReplayFile(const std::string& path, std::string& error) {
    const auto text = readTextFile(path, "replay file", error);
    if (!text) return std::nullopt;
    // The file is already in memory and within the size bound here. The path is passed on as the
    // name, so that a problem in a line is reported with it.
    std::istringstream in(*text);
    return readReplay(in, path, error);
}

std::optional<InputScript> readInputFile(const std::string& path, std::string& error) {
    const auto text = readTextFile(path, "input file", error);
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    return readInput(in, path, error);
}

void applyEvent(const InputEvent& ev, player::Player& player) {
    switch (ev.kind) {
    case InputEvent::Kind::Down: player.keyDown(ev.key); break;
    case InputEvent::Kind::Up: player.keyUp(ev.key); break;
    case InputEvent::Kind::Click: player.click(ev.x, ev.y); break;
    case InputEvent::Kind::Move: player.pointerMove(ev.x, ev.y); break;
    case InputEvent::Kind::Press: player.pointerPress(ev.x, ev.y); break;
    case InputEvent::Kind::Release: player.pointerRelease(ev.x, ev.y); break;
    }
}

void applyInput(const InputScript& script, long tick, player::Player& player) {
    // A tick without events gives an empty range, and nothing is done. The player is not advanced
    // here; the caller runs the tick afterwards, so that it sees this input.
    const auto [first, last] = script.events.equal_range(tick);
    for (auto it = first; it != last; ++it) applyEvent(it->second, player);
}

std::string printRow(player::Player& player, long tick, const std::vector<std::string>& paths) {
    // Builds "TICK path=value path=value", the same form readExpected takes apart, with the values
    // in the order of `paths`.
    std::string line = std::to_string(tick);
    for (const auto& path : paths) {
        line += ' ';
        line += path;
        line += '=';
        line += player::formatValue(player.read(path));
    }
    return line;
}

std::optional<std::vector<ExpectedRow>> readExpected(std::istream& in, const std::string& name, std::string& error) {
    std::vector<ExpectedRow> rows;
    const bool ok = eachLine(in, name, error, [&](const std::vector<std::string>& w) -> std::string {
        const auto tick = tickOf(w[0]);
        if (!tick) return notATick(w[0]);
        ExpectedRow row{*tick, {}};
        for (std::size_t i = 1; i < w.size(); ++i) {
            // Split at the first '=', so a value may contain more of them: "a=b=c" is the path "a"
            // with the value "b=c". An empty path is refused, but "a=" is accepted and expects an
            // empty value.
            const auto eq = w[i].find('=');
            if (eq == std::string::npos || eq == 0) return quoted(w[i]) + " is not path=value";
            row.values.emplace_back(w[i].substr(0, eq), w[i].substr(eq + 1));
        }
        if (row.values.empty()) return "a tick with no path=value";
        // Rows stay in the order of the file; ticks may repeat or go back, as only their range is
        // checked.
        rows.push_back(std::move(row));
        return {};
    });
    if (!ok) return std::nullopt;
    return rows;
}

}  // namespace kestrimo::playback
