// The game bound to a movie player: every script class and button action,
// checked against the movie's characters first.
#pragma once

#include <string>
#include <vector>

#include "game/player/movie.h"
#include "game/player/player.h"

namespace kestrimo::game {

// The portal host of the score post, when nothing else is set.
inline constexpr const char* kDefaultPortalHost = "localhost";

struct GameSettings {
    std::string portalHost = kDefaultPortalHost;
    // The settings with KESTRIMO_PORTAL_HOST, when set, as the portal host.
    static GameSettings fromEnvironment();
};

// Every problem that keeps the game from binding to `movie`: a character
// the scripts bind to that is missing or of another kind. Empty when fine.
std::vector<std::string> checkCharacters(const player::MovieDef& movie);

// Checks the movie, then binds every game script and button action to the
// player. Binds nothing and returns the problems when the check fails.
// Call before the player's first tick.
std::vector<std::string> bindGame(player::Player& player, const GameSettings& settings = {});

}  // namespace kestrimo::game
