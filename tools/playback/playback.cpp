/*
 * Turns line-based text into input events and rows of expected values, feeds those events to a
 * player and prints player values in the same row format. Both readers share one line loop, which
 * splits lines into words, skips blanks and comments and stops at the first problem; each reader
 * supplies a lambda that checks one line and returns an empty string when it is good. Events are
 * stored by tick, so a caller reads the script once and then applies each tick's events before
 * running that tick. A failed read yields no partial result, just the error text.
 */
#include "tools/playback/playback.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace kestrimo::playback {

namespace {

// The whole text must be a number: from_chars stops at the first character it cannot use, so "12x"
// leaves `end` short of the text's end and is refused. Empty text, a leading '+' and a value too
// large for long are refused too.
std::optional<long> parseCount(std::string_view text) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// stod throws on text with no number and on values out of range, and both become nullopt. It also
// accepts a valid prefix, so `used` is compared with the length: "1.5px" uses 3 of 5 characters
// and is refused.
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

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Ticks count from 1, so "0" is refused here although parseCount takes it.
std::optional<long> tickOf(const std::string& word) {
    const auto tick = parseCount(word);
    if (!tick || *tick < 1) return std::nullopt;
    return tick;
}

// Calls `line` with the words of every line that is neither blank nor a
// comment ('#'); the first problem it returns stops the reading and becomes
// `error`, "<name> line N: problem".
template <class Fn>
bool eachLine(std::istream& in, const std::string& name, std::string& error, Fn line) {
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Skipped lines count as well, so the number in the error is the line's real place in the
        // text.
        ++number;
        const auto w = words(text);
        // The order matters: w[0] exists only when the line has a word, and a word read with >>
        // has at least one character. Only a '#' that starts the first word makes a comment; one
        // later in the line reaches `line` as an ordinary word.
        if (w.empty() || w[0][0] == '#') continue;
        const std::string problem = line(w);
        if (!problem.empty()) {
            error = name + " line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<int> keyCode(std::string_view name) {
    using player::KeyCode;
    struct Named {
        std::string_view name;
        KeyCode code;
    };
    static constexpr Named kKeys[] = {{"space", KeyCode::Space}, {"left", KeyCode::Left}, {"right", KeyCode::Right},
                                      {"c", KeyCode::C},         {"x", KeyCode::X},       {"z", KeyCode::Z}};
    for (const Named& k : kKeys)
        if (k.name == name) return static_cast<int>(k.code);
    return std::nullopt;
}

// A seed must be all digits and fit in 64 bits: "seed:42" gives a seeded source, while "seed:",
// "seed:-1" and "seed:4x" give nullptr. readInput also uses this function to check a mode.
std::unique_ptr<player::RandomSource> makeRandom(std::string_view mode) {
    if (mode == "min") return std::make_unique<player::FixedRandom>(player::FixedRandom::Mode::Min);
    if (mode == "max") return std::make_unique<player::FixedRandom>(player::FixedRandom::Mode::Max);
    if (mode.starts_with("seed:")) {
        std::uint64_t seed = 0;
        // 5 is the length of "seed:".
        const char* begin = mode.data() + 5;
        const char* end = mode.data() + mode.size();
        const auto [stop, ec] = std::from_chars(begin, end, seed);
        if (ec == std::errc{} && stop == end && begin != end) return std::make_unique<player::SeededRandom>(seed);
    }
    return nullptr;
}

std::optional<InputScript> readInput(std::istream& in, const std::string& name, std::string& error) {
    InputScript script;
    const bool ok = eachLine(in, name, error, [&](const std::vector<std::string>& w) -> std::string {
        if (w[0] == "random") {
            // The source made here is thrown away; the call only tests that the mode is valid. The
            // script keeps the mode as text, from which a source can be made later.
            if (w.size() != 2 || !makeRandom(w[1])) return "expected 'random seed:N', 'random min' or 'random max'";
            if (script.random) return "the random mode is already set";
            script.random = w[1];
            return {};
        }
        const auto tick = tickOf(w[0]);
        if (!tick) return "'" + w[0] + "' is not a tick number (1 or more)";
        InputEvent ev;
        // The word count is tested along with the verb, so w[2] and w[3] are read only on lines
        // that have them. A known verb with too few or too many words ends in the general message
        // below.
        if (w.size() == 3 && (w[1] == "down" || w[1] == "up")) {
            const auto key = keyCode(w[2]);
            if (!key) return "unknown key '" + w[2] + "' (space left right c x z)";
            ev.kind = w[1] == "down" ? InputEvent::Kind::Down : InputEvent::Kind::Up;
            ev.key = *key;
        } else if (w.size() == 4 && (w[1] == "click" || w[1] == "move" || w[1] == "press" || w[1] == "release")) {
            const auto x = parseNumber(w[2]), y = parseNumber(w[3]);
            if (!x || !y) return w[1] + " needs two numbers, X and Y";
            ev.kind = w[1] == "click"  ? InputEvent::Kind::Click
                      : w[1] == "move" ? InputEvent::Kind::Move
                      : w[1] == "press" ? InputEvent::Kind::Press
                                        : InputEvent::Kind::Release;
            ev.x = *x;
            ev.y = *y;
        } else {
            return "expected 'TICK down KEY', 'TICK up KEY' or 'TICK click|move|press|release X Y'";
        }
        // Lines need not be in tick order. The multimap sorts by tick and puts a new event after
        // those already held for the same tick, so a "down" and then an "up" of one tick keep
        // their file order.
        script.events.emplace(*tick, ev);
        return {};
    });
    if (!ok) return std::nullopt;
    return script;
}

std::optional<InputScript> readInputFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open input file " + path;
        return std::nullopt;
    }
    return readInput(in, path, error);
}

void applyInput(const InputScript& script, long tick, player::Player& player) {
    // A tick without events gives an empty range, and nothing is called. The script is not
    // changed, so it can be applied again to another player.
    const auto [first, last] = script.events.equal_range(tick);
    for (auto it = first; it != last; ++it) {
        const InputEvent& ev = it->second;
        switch (ev.kind) {
            case InputEvent::Kind::Down: player.keyDown(ev.key); break;
            case InputEvent::Kind::Up: player.keyUp(ev.key); break;
            case InputEvent::Kind::Click: player.click(ev.x, ev.y); break;
            case InputEvent::Kind::Move: player.pointerMove(ev.x, ev.y); break;
            case InputEvent::Kind::Press: player.pointerPress(ev.x, ev.y); break;
            case InputEvent::Kind::Release: player.pointerRelease(ev.x, ev.y); break;
        }
    }
}

// For tick 12 and the paths a and b this gives "12 a=1 b=2", with no space at the end.
// readExpected can split such a row again as long as neither paths nor values hold spaces.
std::string printRow(player::Player& player, long tick, const std::vector<std::string>& paths) {
    std::string line = std::to_string(tick);
    for (const auto& path : paths) {
        line += ' ';
        line += path;
        line += '=';
        line += player::formatValue(player.read(path));
    }
    return line;
}

std::optional<std::vector<ExpectedRow>> readExpected(std::istream& in, const std::string& name,
                                                     std::string& error) {
    std::vector<ExpectedRow> rows;
    const bool ok = eachLine(in, name, error, [&](const std::vector<std::string>& w) -> std::string {
        const auto tick = tickOf(w[0]);
        if (!tick) return "'" + w[0] + "' is not a tick number (1 or more)";
        ExpectedRow row{*tick, {}};
        for (std::size_t i = 1; i < w.size(); ++i) {
            // The split is at the first '=', so "a=b=c" is path "a" with value "b=c". An empty
            // value ("a=") is accepted, an empty path ("=3") is not.
            const auto eq = w[i].find('=');
            if (eq == std::string::npos || eq == 0) return "'" + w[i] + "' is not path=value";
            row.values.emplace_back(w[i].substr(0, eq), w[i].substr(eq + 1));
        }
        if (row.values.empty()) return "a tick with no path=value";
        // Rows stay in file order; ticks are neither sorted nor checked for repeats.
        rows.push_back(std::move(row));
        return {};
    });
    if (!ok) return std::nullopt;
    return rows;
}

}  // namespace kestrimo::playback
