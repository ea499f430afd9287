// Records shared by several tags: rectangles, colours, matrices, colour
// transforms, filter lists and sound info.
#pragma once

#include <vector>

#include "game/player/swf/bits.h"
#include "game/player/swf/types.h"

namespace kestrimo::swf::detail {

// Colours are RGB in some contexts (alpha not stored, reads as 255).
enum class ColorForm { Rgb, Rgba };

void writeRect(BitWriter& w, const Rect& r);
Rect readRect(BitReader& r);

void writeColor(BitWriter& w, const Rgba& c, ColorForm form);
Rgba readColor(BitReader& r, ColorForm form);

void writeMatrix(BitWriter& w, const Matrix& m);
Matrix readMatrix(BitReader& r);

// CXFORMWITHALPHA.
void writeColorTransform(BitWriter& w, const ColorTransform& c);
ColorTransform readColorTransform(BitReader& r);

void writeFilters(BitWriter& w, const std::vector<Filter>& filters);
std::vector<Filter> readFilters(BitReader& r);

void writeSoundInfo(BitWriter& w, const SoundInfo& info);
SoundInfo readSoundInfo(BitReader& r);

}  // namespace kestrimo::swf::detail
