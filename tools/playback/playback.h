// Driving a player headless from text: the input script that
// `kestrimo-movie play --input` and the case folders share, the random modes,
// and the "TICK path=value ..." rows that `play --print` writes and a case's
// expected.txt lists.
//
// Input script, one line each (blank lines and lines starting with '#' are
// skipped):
//     random seed:N | min | max     the random source (at most once)
//     TICK down KEY                 KEY: space left right c x z
//     TICK up KEY
//     TICK click X Y                stage pixels: move, press and release
//     TICK move|press|release X Y   one pointer event: a press on a button
//                                   released elsewhere, a roll-over
// An event of tick t reaches the player before its tick t runs.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/player/player.h"

namespace kestrimo::playback {

struct InputEvent {
    enum class Kind { Down, Up, Click, Move, Press, Release };
    Kind kind = Kind::Down;
    int key = 0;
    double x = 0, y = 0;
};

struct InputScript {
    std::multimap<long, InputEvent> events;  // by tick, in file order
    std::optional<std::string> random;       // the random mode, when the script names one
};

// Reads an input script. On a bad line, returns nullopt and sets `error` to
// "<name> line N: what is wrong".
std::optional<InputScript> readInput(std::istream& in, const std::string& name, std::string& error);
std::optional<InputScript> readInputFile(const std::string& path, std::string& error);

// The key code for a key name of the script (space left right c x z).
std::optional<int> keyCode(std::string_view name);

// The random source for a mode: "seed:N", "min" or "max"; nullptr for
// anything else.
std::unique_ptr<player::RandomSource> makeRandom(std::string_view mode);

// Hands the events of `tick` to the player (call before player.tick()).
void applyInput(const InputScript& script, long tick, player::Player& player);

// "TICK path=value path=value ..." for the given paths, values as
// player::formatValue writes them.
std::string printRow(player::Player& player, long tick, const std::vector<std::string>& paths);

// One row of expected values.
struct ExpectedRow {
    long tick = 0;
    std::vector<std::pair<std::string, std::string>> values;  // path, value
};

// Reads rows in the print format (values hold no spaces); '#' lines and
// blank lines are skipped. Nullopt and `error` on a bad line.
std::optional<std::vector<ExpectedRow>> readExpected(std::istream& in, const std::string& name,
                                                     std::string& error);

}  // namespace kestrimo::playback
