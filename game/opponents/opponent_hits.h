// Where the opponent and the player touch: the opponent's punch at its
// contact frames, and the opponent's hit clip, which faces away from the
// blow, feeds the player's super gauge and hands control back.
#pragma once

#include <array>

#include "game/opponents/roster.h"
#include "game/player/bindings.h"
#include "game/player/refs.h"
#include "game/player/script.h"

namespace kestrimo::game {

class Arena;
class Opponent;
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
// The hit clip's gauge frame and end frame.
void gaugeFrame(Arena& zone);
void endFrame(Arena& zone, Opponent& opponent, player::Clip& opponentClip);
}  // namespace opponent_hits

// The hit clip of opponent `Level` (frames 6 and 7 show the same clip).
template <int Level>
class OpponentHit : public player::TimelineScript<OpponentHit<Level>> {
public:
    static auto frames() {
        using F = player::FrameScript<OpponentHit>;
        return std::array{F{opponentClips(Level).gaugeFrame, &OpponentHit::gauge},
                          F{opponentClips(Level).hit.frames, &OpponentHit::end}};
    }
    void load();

private:
    void gauge();
    void end();

    player::Ref<Opponent> opponent_{this, "_parent"};
    player::Ref<Arena> zone_{this, "_parent._parent"};
};

void bindOpponentHits(player::Bindings& bindings);

}  // namespace kestrimo::game
