// Where a game stands, for a host that shows it from outside the movie (the
// window's records of finished games and its replay controls): which screen
// is up and, once the result panel is up, how the game ended. It reads the
// root's frame, `lv` and `sco` and the result panel's frame, and changes
// nothing.
#pragma once

#include <optional>

#include "game/player/player.h"

namespace kestrimo::game {

enum class Screen {
    Starting,      // the root's first frame, before the title
    Title,         // the title, with its how-to-play panel
    Introduction,  // the next opponent's introduction
    Match,         // the match, until the result panel
    Result,        // the result panel over the match
};

Screen currentScreen(player::Player& player);

struct GameOutcome {
    int score = 0;
    int opponent = 1;  // the last opponent boxed, 1 to 4
    bool won = false;  // the fourth knocked out
};

// How the game ended, while its result panel shows; nothing before.
std::optional<GameOutcome> finishedGame(player::Player& player);

}  // namespace kestrimo::game
