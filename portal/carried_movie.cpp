/*
 * Parses the embedded movie bytes and builds the shared, read-only definition; each call parses
 * afresh, so callers keep the pointer they get.
 */
#include "portal/carried_movie.h"

#include <stdexcept>

#include "game/player/movie.h"
#include "game/player/swf/swf.h"
#include "launcher/movie_array.h"

namespace kestrimo::portal {

std::shared_ptr<const player::MovieDef> carriedMovie() {
    auto parsed = swf::read(launcher::movieFile());
    if (!parsed) throw std::runtime_error("the carried movie cannot be read: " + parsed.error().message());
    return player::MovieDef::load(std::move(*parsed));
}

}  // namespace kestrimo::portal
