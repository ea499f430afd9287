// Driving a player from text: the input script that `kestrimo-movie play
// --input` and the case folders share, the replays the launcher records and
// plays back, the random modes, and the "TICK path=value ..." rows that
// `play --print` writes and a case's expected.txt lists.
//
// Input script, one line each (blank lines and lines starting with '#' are
// skipped):
//     random seed:N | min | max     the random source (at most once)
//     hold-to-rise on | off         while the player is down, a held Space
//                                   counts as a press every other tick
//     TICK down KEY                 KEY: space left right c x z
//     TICK up KEY
//     TICK click X Y                stage pixels: move, press and release
//     TICK move|press|release X Y   one pointer event: a press on a button
//                                   released elsewhere, a roll-over
//     TICK click|... TARGET         the same at a button named by its
//                                   place in the movie's structure:
//                                   start-button, fight-button, ...
//                                   (targetNames())
// An event of tick t reaches the player before its tick t runs.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
    bool holdToRise = false;
};

// Reads an input script. On a bad line, returns nullopt and sets `error` to
// "<name> line N: what is wrong".
std::optional<InputScript> readInput(std::istream& in, const std::string& name, std::string& error);
std::optional<InputScript> readInputFile(const std::string& path, std::string& error);

// A button an input script may name instead of a position, by its name in
// the game's catalogue ("start button" is `start-button`): where the movie's
// structure places it on the stage. Nullopt for a name that is none.
std::optional<std::pair<double, double>> targetPlace(std::string_view name);
// Every name targetPlace() knows, in the catalogue's order.
std::vector<std::string> targetNames();

// The key code for a key name of the script (space left right c x z).
std::optional<int> keyCode(std::string_view name);
// The script's name for a key code; empty for a key it has no name for.
std::string_view keyName(int code);

// One event as a line of the script, "TICK down z", "TICK click 12.5 300";
// positions are written so that they read back exactly. Empty for a key the
// script has no name for.
std::string formatEvent(long tick, const InputEvent& event);

// A recorded game: an input script read strictly, plus where it begins and
// ends. On top of the input script's lines:
//     TICK game      the game this file is about begins here; the ticks
//                    before it are the games played before it since the
//                    movie started (at most once)
//     TICK end       the last tick of the recording (once, the last line)
//     movie ID       the movie the game was played on (at most once, with
//                    the settings): its file's SHA-256 as "sha256:" and 64
//                    lower-case hex digits; older files have none
// The random line must be there, events come in tick order, and nothing
// follows the end.
struct Replay {
    InputScript input;
    long gameStart = 1;
    long end = 0;
    std::string movie;  // empty when the file does not name its movie
};

// "sha256:" and 64 lower-case hex digits: a movie's name in a replay.
bool isMovieIdentity(std::string_view text);

std::optional<Replay> readReplay(std::istream& in, const std::string& name, std::string& error);
std::optional<Replay> readReplayFile(const std::string& path, std::string& error);

// A replay as its file: `comment` first (each of its lines written as a
// '#' line), then the movie, the settings, the events by tick with the game
// line before the first event of the game, and the end line. readReplay
// reads it back as it was.
std::string writeReplay(const Replay& replay, std::string_view comment = {});

// "end TICK _root._currentframe=… _root.lv=… _root.sco=…": where a replay
// played to its end stands, as `kestrimo-movie play --replay` prints it.
std::string replayEndLine(player::Player& player, long tick);

// The random source for a mode: "seed:N", "min" or "max"; nullptr for
// anything else.
std::unique_ptr<player::RandomSource> makeRandom(std::string_view mode);

// Hands the events of `tick` to the player (call before player.tick()).
void applyInput(const InputScript& script, long tick, player::Player& player);
// Hands one event to the player.
void applyEvent(const InputEvent& event, player::Player& player);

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
std::optional<std::vector<ExpectedRow>> readExpected(std::istream& in, const std::string& name, std::string& error);

}  // namespace kestrimo::playback
