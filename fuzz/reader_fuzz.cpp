// The format reader on any bytes: a typed error or a movie, never a crash,
// a read past a buffer or unbounded memory; a movie it reads writes back.
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/player/swf/swf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace swf = kestrimo::swf;
    auto movie = swf::read(std::span(data, size));
    if (movie) {
        // Whatever was read can be written, and what is written reads back.
        const swf::Bytes again = swf::write(*movie);
        if (!swf::read(again)) __builtin_trap();
    }
    return 0;
}
