// Shape definitions: style arrays, shape records and the four DefineShape
// versions.
#pragma once

#include "game/player/swf/bits.h"
#include "game/player/swf/types.h"

namespace kestrimo::swf::detail {

// The tag body of DefineShape (versions 1-4).
void writeDefineShape(BitWriter& w, const DefineShape& shape);
DefineShape readDefineShape(BitReader& r, std::uint8_t version);

}  // namespace kestrimo::swf::detail
