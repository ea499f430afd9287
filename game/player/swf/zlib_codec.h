// zlib compression with bounded, exact-size decompression.
#pragma once

#include <cstddef>
#include <span>

#include "game/player/swf/swf.h"

namespace kestrimo::swf::detail {

// What may follow the end of the zlib stream in the input.
enum class Trailing { Refused, Ignored };

// Inflates `input` into exactly `expected` bytes. Never produces more than
// `expected` bytes of output (plus one, to detect an overlong stream). On
// failure throws ParseError whose offset is `baseOffset`; tagCode as given.
Bytes inflateBounded(std::span<const std::uint8_t> input, std::size_t expected, Trailing trailing,
                     std::size_t baseOffset, int tagCode);

}  // namespace kestrimo::swf::detail
