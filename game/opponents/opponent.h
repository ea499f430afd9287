// The opponent clip (`e1` to `e4`; the level's one answers to `enm`): the
// opponent record, its frame-1 script and the behaviour handler the arena
// gives it, and the pose clips that hand control back at their end frames.
#pragma once

#include <array>

#include "game/opponents/opponent_frames.h"
#include "game/opponents/opponent_hits.h"
#include "game/opponents/roster.h"
#include "game/player/bindings.h"
#include "game/player/clip.h"
#include "game/player/env.h"
#include "game/player/refs.h"
#include "game/player/script.h"

namespace kestrimo::game {

class Opponent : public player::TimelineScript<Opponent> {
public:
    int st = 0;    // 1 while it stands free on frame 1, counting towards its next decision
    int i = 0;     // idle counter, 0 to pan
    int pan = 0;   // ticks between two decisions
    int ay = 0;    // 1 once the player has started a punch since its last sway or guard ended
    int powr = 0;  // energy the player loses to one landed punch
    int maxe = 0;  // full energy
    int movp = 0;  // chance in percent that a decision acts
    int attp = 0;  // chance in percent that an action is a punch
    int banp = 0;  // chance in percent that a player's punch is evaded
    int spdp = 0;  // hurry threshold: a roll above it brings the next decision on the next tick
    int wit = 0;   // time-up hold: while 1, frame 1 leaves st at 0
    int sca = 0;   // facing of the next hit clip, in percent

    static auto fields() {
        using F = player::Field<Opponent>;
        return std::array{F{"st", &Opponent::st},     F{"i", &Opponent::i},       F{"pan", &Opponent::pan},
                          F{"ay", &Opponent::ay},     F{"powr", &Opponent::powr}, F{"maxe", &Opponent::maxe},
                          F{"movp", &Opponent::movp}, F{"attp", &Opponent::attp}, F{"banp", &Opponent::banp},
                          F{"spdp", &Opponent::spdp}, F{"wit", &Opponent::wit},   F{"sca", &Opponent::sca}};
    }
    static auto frames() { return std::array{player::FrameScript<Opponent>{opponent_frames::kIdle, &Opponent::idle}}; }
    // The behaviour handler: waits `pan` ticks while free, then rolls
    // whether and how to act. The arena assigns it at set-up.
    void behave();

private:
    void idle();
};

// What every pose clip with an end frame shares.
namespace pose {
// A facing rolled at even odds: +facing or -facing percent.
inline int rollFacing(player::Env& env, int facing) { return facing - env.random(2) * 2 * facing; }
// The end of a sway or guard: free again, the hurry roll when the player
// has punched since, back to frame 1.
void endEvasion(player::Env& env, Opponent& opponent, player::Clip& opponentClip);
// The end of a punch: free again, back to frame 1.
void endPunch(Opponent& opponent, player::Clip& opponentClip);
}  // namespace pose

// The sway clip of opponent `Level`: a random facing, the hand-back at its
// last frame.
template <int Level>
class OpponentSway : public player::TimelineScript<OpponentSway<Level>> {
public:
    static auto frames() {
        return std::array{player::FrameScript<OpponentSway>{opponentClips(Level).sway.frames, &OpponentSway::end}};
    }
    void load() { this->self().setXscale(pose::rollFacing(this->env(), opponentClips(Level).facing)); }

private:
    void end() { pose::endEvasion(this->env(), *opponent_, opponent_.clip()); }
    player::Ref<Opponent> opponent_{this, "_parent"};
};

// The guard clip: faces as placed; the same hand-back as the sway.
template <int Level>
class OpponentGuard : public player::TimelineScript<OpponentGuard<Level>> {
public:
    static auto frames() {
        return std::array{player::FrameScript<OpponentGuard>{opponentClips(Level).guard.frames, &OpponentGuard::end}};
    }

private:
    void end() { pose::endEvasion(this->env(), *opponent_, opponent_.clip()); }
    player::Ref<Opponent> opponent_{this, "_parent"};
};

// The punch clip (frames 3 and 4): a random facing, the hand-back at its
// last frame.
template <int Level>
class OpponentPunch : public player::TimelineScript<OpponentPunch<Level>> {
public:
    int sca = 0;  // its facing, kept for the contact frames
    static auto fields() { return std::array{player::Field<OpponentPunch>{"sca", &OpponentPunch::sca}}; }
    // Its contact frames (two for the third opponent), then its end frame.
    static auto frames() {
        using F = player::FrameScript<OpponentPunch>;
        constexpr const OpponentClips& clips = opponentClips(Level);
        if constexpr (clips.contact2 == 0) {
            return std::array{F{clips.contact1, &OpponentPunch::contact}, F{clips.punch.frames, &OpponentPunch::end}};
        } else {
            return std::array{F{clips.contact1, &OpponentPunch::contact}, F{clips.contact2, &OpponentPunch::contact},
                              F{clips.punch.frames, &OpponentPunch::end}};
        }
    }
    void load() {
        sca = pose::rollFacing(this->env(), opponentClips(Level).facing);
        this->self().setXscale(sca);
    }

private:
    void contact() { opponent_hits::contact(mc_, sca, Level); }
    void end() { pose::endPunch(*opponent_, opponent_.clip()); }
    player::Ref<Opponent> opponent_{this, "_parent"};
    player::Ref<PlayerClip> mc_{this, "_parent._parent.mc"};
};

// Binds the four opponents and their pose clips.
void bindOpponents(player::Bindings& bindings);

}  // namespace kestrimo::game
