// The movie the portal proves games on: the one the program carries, the
// same bytes the window writes and plays.
#pragma once

#include <memory>

namespace kestrimo::player {
class MovieDef;
}

namespace kestrimo::portal {

// Reads the carried movie once; throws std::runtime_error if it cannot be read.
std::shared_ptr<const player::MovieDef> carriedMovie();

}  // namespace kestrimo::portal
