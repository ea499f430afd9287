// The scenes the drawing benchmark replays on the real movie: scripted input
// given by tick, as a player at the keyboard would give it. Nothing here
// knows what the movie shows; the input is replayed on whatever the built
// movie is, so the figures follow the art and the match as they land.
#pragma once

#include <string>
#include <vector>

namespace kestrimo::bench {

struct ScriptedEvent {
    enum class Kind { Down, Up, Click };
    int tick = 0;  // applied before this tick runs; ticks count from 1
    Kind kind = Kind::Down;
    int key = 0;          // key code for Down and Up
    double x = 0, y = 0;  // stage pixels for Click
};

struct Scene {
    std::string name;
    int ticks = 0;
    std::vector<ScriptedEvent> input;
    std::string replay;  // a recorded game's file, played instead of `input`, to its end
};

// The title screen left alone; the introduction of the first opponent; a
// match boxed with every key in a repeating pattern; that road again at a
// player's pace (waits on the title and the introduction); a whole won
// game, as recorded (when the benchmark knows where the recordings are).
std::vector<Scene> scenes();

}  // namespace kestrimo::bench
