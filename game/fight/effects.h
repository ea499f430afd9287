// The arena's effect clips: the three sound triggers, the count display, the
// mash gauge, the moving backdrop and the super cut-in that runs the super
// attack from its start to its end script.
#pragma once

#include <array>
#include <string_view>

#include "game/fight/effects_frames.h"
#include "game/player/bindings.h"
#include "game/player/refs.h"
#include "game/player/script.h"

namespace kestrimo::game {

class Arena;
class PlayerClip;
class Opponent;
class RootTimeline;

// `pch`: frame 2 starts the hit sound and goes straight back to frame 1, so
// every call plays it once.
class HitTrigger : public player::TimelineScript<HitTrigger> {
public:
    static auto frames() {
        using F = player::FrameScript<HitTrigger>;
        return std::array{F{trigger_frames::kReady, &HitTrigger::ready},
                          F{trigger_frames::kSound, &HitTrigger::rewind}};
    }

private:
    void ready() { self().stop(); }
    void rewind() { self().gotoAndStop(trigger_frames::kReady); }
};

// `cns` and `tmup`: frame 2 starts the sound and plays on into frame 1,
// which stops.
class SoundTrigger : public player::TimelineScript<SoundTrigger> {
public:
    static auto frames() {
        using F = player::FrameScript<SoundTrigger>;
        return std::array{F{trigger_frames::kReady, &SoundTrigger::ready}};
    }

private:
    void ready() { self().stop(); }
};

// `jmv`: rests on frame 1; once played it runs to its last frame and stops.
class Backdrop : public player::TimelineScript<Backdrop> {
public:
    static auto frames() {
        using F = player::FrameScript<Backdrop>;
        return std::array{F{backdrop_frames::kRest, &Backdrop::rest}, F{backdrop_frames::kLast, &Backdrop::rest}};
    }

private:
    void rest() { self().stop(); }
};

// `cnm`: the count as two digits while somebody is down. Frame 1 holds the
// display's own digit routine; its digits `tim2` call it every tick.
class CountDisplay : public player::TimelineScript<CountDisplay> {
public:
    int i = 0;  // the digit counter of its own routine
    static auto fields() {
        using F = player::Field<CountDisplay>;
        return std::array{F{"i", &CountDisplay::i}};
    }
    static auto frames() {
        using F = player::FrameScript<CountDisplay>;
        return std::array{F{overlay_frames::kHidden, &CountDisplay::hidden}};
    }
    // As the root's routine: `ints` on the digits b0 to b<legs - 1> of the
    // child named `tgt`, leading zeros shown.
    void numv(int ints, std::string_view tgt, int legs);

private:
    void hidden() { self().stop(); }
};

// `tim2` inside `cnm`: shows the arena's `cnt`.
class CountDigits : public player::TimelineScript<CountDigits> {
public:
    void show();

private:
    player::Ref<CountDisplay> display_{this, "_parent"};
    player::Ref<Arena> zone_{this, "_parent._parent"};
};

// `grog`: the mash gauge while the player is down.
class MashGauge : public player::TimelineScript<MashGauge> {
public:
    static auto frames() {
        using F = player::FrameScript<MashGauge>;
        return std::array{F{overlay_frames::kHidden, &MashGauge::hidden}};
    }

private:
    void hidden() { self().stop(); }
};

// The mash gauge's mask: as wide as the arena's `retrt` says, in percent.
class MashGaugeMask : public player::TimelineScript<MashGaugeMask> {
public:
    void follow();

private:
    player::Ref<Arena> zone_{this, "_parent._parent"};
};

// `supera`: the cut-in over the whole stage, then the player's combo, then
// the end script that knocks the opponent down or gives the fight back.
class SuperCutIn : public player::TimelineScript<SuperCutIn> {
public:
    static auto frames() {
        using F = player::FrameScript<SuperCutIn>;
        return std::array{F{super_frames::kRest, &SuperCutIn::rest}, F{super_frames::kStart, &SuperCutIn::start},
                          F{super_frames::kToCombo, &SuperCutIn::toCombo}, F{super_frames::kSkip, &SuperCutIn::skip},
                          F{super_frames::kEnd, &SuperCutIn::end}};
    }

private:
    void rest() { self().stop(); }
    void start();
    void toCombo();
    void skip() { self().gotoAndStop(super_frames::kEnd); }
    void end();

    player::Ref<Arena> zone_{this, "_parent"};
    player::Ref<PlayerClip> mc_{this, "_parent.mc"};
    player::Ref<Opponent> enm_{this, "_parent.enm"};
    player::Ref<> mbgm_{this, "_parent._parent.mbgm"};
};

void bindEffects(player::Bindings& bindings);

}  // namespace kestrimo::game
