/*
 * Parses the movie file and builds its definition on the first call; later calls return the same
 * pointer.
 */
#include "tests/built_movie.h"

#include <stdexcept>
#include <string>

#include "game/player/swf/swf.h"

namespace kestrimo {

std::shared_ptr<const player::MovieDef> builtMovie() {
    // A throw in here leaves the static unset, so the next call reads the file again.
    static const std::shared_ptr<const player::MovieDef> movie = [] {
        auto parsed = swf::readFile(KESTRIMO_MOVIE_FILE);
        if (!parsed)
            throw std::runtime_error(std::string("the built movie ") + KESTRIMO_MOVIE_FILE + ": " +
                                     parsed.error().message());
        return player::MovieDef::load(std::make_shared<const swf::Movie>(std::move(*parsed)));
    }();
    return movie;
}

}  // namespace kestrimo
