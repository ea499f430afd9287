// The game bound to a movie player: every script class and button action,
// checked against the movie first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/player/movie.h"
#include "game/player/player.h"

namespace kestrimo::game {

struct GameSettings {
    // The score post's portal host: a host name with an optional port. Empty,
    // or anything that is not a host name: no score post (each finished game
    // traces one line saying so).
    std::string portalHost;
    // The settings with KESTRIMO_PORTAL_HOST as the portal host.
    static GameSettings fromEnvironment();
};

// Every character the game binds to that `movie` lacks or holds as another
// kind. Empty when fine.
std::vector<std::string> checkCharacters(const player::MovieDef& movie);

// Binds every game script and button action to the player and checks them
// against its movie: the characters, each frame script against its
// timeline's frames, each placement handler against the placements, each
// reference's path against the children the timelines place. When anything
// is wrong, binds nothing and returns the problems: the game does not start
// on that movie. Call before the player's first tick.
std::vector<std::string> bindGame(player::Player& player, const GameSettings& settings = {});

// Whether the result panel shows: the game is over, its score posted (when
// there is a portal), and the restart button waits. For a host that offers
// the finished game's replay then.
bool resultPanelShown(player::Player& player);

// The bitmaps a drawing should lay row for row on the device's pixel rows
// (render::ArtCache::setDeviceRowBitmaps): the scanline overlay's, one dark
// row in two, which scaled to any other row height beats into broad bands.
std::vector<std::uint16_t> deviceRowBitmaps();

}  // namespace kestrimo::game
