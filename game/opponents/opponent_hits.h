// Where the opponent and the player touch: the opponent's punch at its
// contact frames, and the opponent's hit clip, which faces away from the
// blow, feeds the player's super gauge and hands control back.
#pragma once

#include "game/player/bindings.h"
#include "game/player/refs.h"

namespace kestrimo::game {

class PlayerClip;

namespace opponent_hits {
inline constexpr int kGaugeGift = 5;  // super gauge points for each blow the opponent takes
// The player's hit reaction always faces 130 or -130: the fourth opponent's
// clips face +-100, so its facing is scaled up to match.
inline constexpr double kLevel4Ratio = 1.3;

// A contact frame of an opponent's punch clip facing `facing` percent: it
// lands unless the player guards or sways, and then throws the player into
// its hit reaction facing the other way.
void contact(player::Ref<PlayerClip>& mc, int facing, int level);
}  // namespace opponent_hits

// The four opponents' hit clips (frames 6 and 7 show the same clip).
void bindOpponentHits(player::Bindings& bindings);

}  // namespace kestrimo::game
