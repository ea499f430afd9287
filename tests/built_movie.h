// The movie the build made (KESTRIMO_MOVIE_FILE), for tests and benchmarks:
// read once a process and shared by every player made on it, as a movie's
// definitions never change while it plays.
#pragma once

#include <memory>

#include "game/player/movie.h"

namespace kestrimo {

// Throws std::runtime_error naming the file and what is wrong with it.
std::shared_ptr<const player::MovieDef> builtMovie();

}  // namespace kestrimo
