// Movies made to hurt a player: small files that declare or multiply far
// more than they hold, and files that are not movies at all. The suite's
// bad-movie tests and the fuzzers' seed corpus are made from these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/player/swf/swf.h"

namespace kestrimo::hostile {

using swf::Bytes;

struct HostileMovie {
    std::string name;  // a file name: letters, digits and dashes
    Bytes bytes;
};

// A small valid compressed movie: a shape, a two-frame sprite holding it,
// the sprite placed on the root. Plays without a warning.
Bytes tinyValidMovie();

// A sprite that places itself at two depths: clips double at every level.
Bytes selfPlacingSprite();
// `sprites` sprites that each declare 65,535 frames and show one, all placed
// on the root; the first carries an instance name of `nameLength` bytes.
Bytes manyFrameSprites(int sprites, std::size_t nameLength);
// A compressed movie whose body is `tags` empty tags of two bytes each
// (ShowFrame), so a few kilobytes of file declare millions of frames.
Bytes tinyTagFlood(std::size_t tags);
// A root that places a shape at `depths` depths on frame 1 and removes every
// other one on frame 2, so that looping back rebuilds half of them.
Bytes wideRoot(int depths);
// A compressed file whose zlib stream inflates to far more than the length
// its header declares (`declared` bytes, a valid length).
Bytes zlibBomb(std::uint32_t declared);

// The tiny movie changed at the header or body.
Bytes withVersion(Bytes movie, std::uint8_t version);
Bytes withDeclaredLength(Bytes movie, std::uint32_t length);
// Flips bytes of the zlib stream a little past its header.
Bytes withCorruptZlib(Bytes movie);

// Every kind above with a name, for corpora and tables of cases; small
// enough (each under a megabyte) to keep on disk or in memory.
std::vector<HostileMovie> allHostileMovies();

}  // namespace kestrimo::hostile
