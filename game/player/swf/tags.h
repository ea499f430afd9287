// Tag headers and bodies.
#pragma once

#include "game/player/swf/bits.h"
#include "game/player/swf/types.h"

namespace kestrimo::swf::detail {

// Writes one tag, header included.
void writeTag(BitWriter& w, const Tag& tag);

// Where a tag is read: on the root timeline or inside a sprite, which may
// not hold another sprite.
enum class TagLevel { Root, Sprite };

// Reads one tag, header included, from a file-level reader.
Tag readTag(BitReader& r, TagLevel level);

}  // namespace kestrimo::swf::detail
