// The HUD displays of the match frame: each reads the fight state or the
// score every tick and shows it; none writes anything but its own clips.
#pragma once

#include <array>

#include "game/player/bindings.h"
#include "game/player/refs.h"
#include "game/player/script.h"
#include "game/shell/hud_frames.h"

namespace kestrimo::game {

class Arena;
class Opponent;
class RootTimeline;

// `scom`: the score on six digits.
class ScoreDisplay : public player::TimelineScript<ScoreDisplay> {
public:
    static void bind(player::Bindings& bindings);

private:
    void show();

    player::Ref<RootTimeline> root_{this, "_parent"};
};

// An energy gauge: its `bar` masks the fill from the fill's inner end, as
// wide as the boxer's energy in percent of its full energy. A negative
// energy (between a blow and the end frame that floors it) turns the mask
// away from the fill: the gauge shows empty.
class EnergyGauge : public player::TimelineScript<EnergyGauge> {
public:
    static void bind(player::Bindings& bindings);

private:
    void showPlayer();
    void showOpponent();

    player::Ref<> bar_{this, "bar"};
    player::Ref<Arena> zone_{this, "_parent.zone"};
    player::Ref<Opponent> enm_{this, "_parent.zone.enm"};
};

// `tim`: the seconds left in the round on two digits.
class ClockDisplay : public player::TimelineScript<ClockDisplay> {
public:
    static void bind(player::Bindings& bindings);

private:
    void show();

    player::Ref<RootTimeline> root_{this, "_parent"};
    player::Ref<Arena> zone_{this, "_parent.zone"};
};

// The super dial's mask: turns from 0 to 115 degrees as the super gauge
// fills, uncovering more of the dial's fill.
class SuperDialMask : public player::TimelineScript<SuperDialMask> {
public:
    static void bind(player::Bindings& bindings);
    void enterFrame();

private:
    player::Ref<Arena> zone_{this, "_root.zone"};
};

// The ready lamp: lit only while the super gauge is exactly full.
class ReadyLamp : public player::TimelineScript<ReadyLamp> {
public:
    static auto frames() {
        using F = player::FrameScript<ReadyLamp>;
        return std::array{F{ready_lamp_frames::kUnlit, &ReadyLamp::unlit}};
    }
    static void bind(player::Bindings& bindings);

private:
    void unlit() { self().stop(); }
    void followGauge();

    player::Ref<Arena> zone_{this, "_parent.zone"};
};

// What the displays show, worked out from the state they read.
namespace hud {
inline constexpr double kDialTurn = 115;  // degrees at a full super gauge
inline constexpr int kFullGauge = 100;
// The opponent's energy in percent of its full energy; 0 without one.
double opponentGaugeScale(int enme, int maxe);
double dialRotation(int jyu);
}  // namespace hud

void bindHud(player::Bindings& bindings);

}  // namespace kestrimo::game
