// The replay and input-script readers on any text. What a reader takes must
// hold within the bounds, and a replay it takes, written out again line by
// line, must read back the same.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "game/player/bounds.h"
#include "playback/playback.h"

namespace {

using namespace kestrimo::playback;

// A trap, unlike assert, still stops the run when NDEBUG is defined.
void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Turns a replay back into text: settings first, then events in iteration order with the game line
// merged in, then the end line. `random` is dereferenced unchecked, so it must be set.
std::string written(const Replay& r) {
    std::string text;
    if (!r.movie.empty()) text += "movie " + r.movie + "\n";
    text += "random " + *r.input.random + "\n";
    if (r.input.holdToRise) text += "hold-to-rise on\n";
    bool gameWritten = false;
    for (const auto& [tick, event] : r.input.events) {
        // The game line goes before the first event at or after gameStart: with gameStart 5 and
        // events at 3, 5 and 9, the ticks written are 3, 5 (game), 5, 9.
        if (!gameWritten && tick >= r.gameStart) {
            text += std::to_string(r.gameStart) + " game\n";
            gameWritten = true;
        }
        text += formatEvent(tick, event) + "\n";
    }
    // Reached when there are no events or all come before gameStart.
    if (!gameWritten) text += std::to_string(r.gameStart) + " game\n";
    return text + std::to_string(r.end) + " end\n";
}

bool same(const Replay& a, const Replay& b) {
    if (a.movie != b.movie || a.input.random != b.input.random || a.input.holdToRise != b.input.holdToRise ||
        a.gameStart != b.gameStart || a.end != b.end || a.input.events.size() != b.input.events.size())
        return false;
    // The loop tests only `i` against its end; the size comparison above keeps `j` in range.
    // Events sharing a tick must also match in order.
    for (auto i = a.input.events.begin(), j = b.input.events.begin(); i != a.input.events.end(); ++i, ++j) {
        const InputEvent &x = i->second, &y = j->second;
        if (i->first != j->first || x.kind != y.kind || x.key != y.key || x.x != y.x || x.y != y.y) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    {
        std::istringstream in(text);
        if (const auto script = readInput(in, "fuzz", error)) {
            for (const auto& [tick, event] : script->events)
                check(tick >= 1 && tick <= kestrimo::bounds::kMaxPlayTicks);
        }
    }
    // A fresh stream, as the first reader has consumed its own.
    std::istringstream in(text);
    const auto replay = readReplay(in, "fuzz", error);
    if (!replay) {
        // Every refusal says why, in text fit for a terminal.
        check(!error.empty());
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and fail
        // the test.
        for (const char c : error) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        return 0;
    }
    check(replay->end >= 1 && replay->end <= kestrimo::bounds::kMaxPlayTicks);
    check(replay->gameStart >= 1 && replay->gameStart <= replay->end);
    for (const auto& [tick, event] : replay->input.events) check(tick <= replay->end);
    std::istringstream again(written(*replay));
    std::string second;
    const auto back = readReplay(again, "fuzz", second);
    // `back` is tested first, so a failed reread traps before it is dereferenced.
    check(back && same(*replay, *back));
    return 0;
}
