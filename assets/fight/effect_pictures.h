// Pictures for the arena's effect clips, in the house style, each defined
// into the dictionary and answered with its character id, for the effect
// clips' timelines to place: the count display's backing, the mash gauge's
// parts, the moving backdrop's two pictures and the super cut-in's pieces.
#pragma once

#include <QImage>
#include <QRectF>

#include <cstdint>

#include "assets/art_kit.h"

namespace kestrimo::assets::fight::pictures {

// A round gold-rimmed navy badge, about 100 x 84, centred on the origin,
// under the count's two digits.
std::uint16_t countBacking(Dictionary& dict);

// The mash gauge around the bar's area `bar` (its own coordinates): the
// frame behind the bar, the bar itself (filling `bar`), the glass cover
// over it and the label above it, "SPACE" with a key-cap look.
std::uint16_t mashFrame(Dictionary& dict, QRectF bar);
std::uint16_t mashBar(Dictionary& dict, QRectF bar);
std::uint16_t mashCover(Dictionary& dict, QRectF bar);
std::uint16_t mashLabel(Dictionary& dict);

// The moving backdrop: a wide band of speed lines and light, 1100 x 300
// from its top left, and a streak of light, 400 x 24 from its left end
// (centred vertically), that crosses it.
std::uint16_t backdropBand(Dictionary& dict);
std::uint16_t backdropStreak(Dictionary& dict);

// The super cut-in, centred on the origin: the band (800 x 180), the
// black backing (360 x 180) behind the close-up, the player's close-up with
// raised fists (about 340 x 180), the vertical caption 必杀技 (a sprite,
// about 50 x 150), the streak (40 x 12, stretched about 20 times), the burst (radius
// 90) and the two flash pictures (the whole stage in white, and in pale
// yellow).
std::uint16_t cutInBand(Dictionary& dict);
std::uint16_t cutInBacking(Dictionary& dict);
std::uint16_t cutInCloseUp(Dictionary& dict);
std::uint16_t cutInCaption(Dictionary& dict);
std::uint16_t cutInStreak(Dictionary& dict);
std::uint16_t cutInBurst(Dictionary& dict);
std::uint16_t cutInFlash(Dictionary& dict, bool pale);

}  // namespace kestrimo::assets::fight::pictures
