#include "game/shell/hud.h"

#include "game/characters.h"
#include "game/fight/arena.h"
#include "game/opponents/opponent.h"
#include "game/player/clip.h"
#include "game/player/refs.h"
#include "game/shell/hud_frames.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

double hud::opponentGaugeScale(int enme, int maxe) { return maxe > 0 ? enme * 100.0 / maxe : 0.0; }

// A gauge of 50 gives 57.5 degrees; with an integer 100, all values below full would give 0.
double hud::dialRotation(int jyu) { return jyu / 100.0 * kDialTurn; }

namespace {

// `scom`: the score on six digits.
class ScoreDisplay : public player::TimelineScript<ScoreDisplay> {
public:
    void show() { root_->numv(root_->sco, "scom", 6); }

private:
    player::Ref<RootTimeline> root_{this, "_parent"};
};

// An energy gauge: its `bar` masks the fill from the fill's inner end, as
// wide as the boxer's energy in percent of its full energy. A negative
// energy (between a blow and the end frame that floors it) turns the mask
// away from the fill: the gauge shows empty.
class EnergyGauge : public player::TimelineScript<EnergyGauge> {
public:
    void showPlayer() { bar_->setXscale(zone_->mce); }
    void showOpponent() { bar_->setXscale(hud::opponentGaugeScale(zone_->enme, enm_->maxe)); }

private:
    player::Ref<> bar_{this, "bar"};
    player::Ref<Arena> zone_{this, "_parent.zone"};
    player::Ref<Opponent> enm_{this, "_parent.zone.enm"};
};

// `tim`: the seconds left in the round on two digits.
class ClockDisplay : public player::TimelineScript<ClockDisplay> {
public:
    void show() { root_->numv(zone_->times, "tim", 2); }

private:
    player::Ref<RootTimeline> root_{this, "_parent"};
    player::Ref<Arena> zone_{this, "_parent.zone"};
};

// The super dial's mask: turns from 0 to 115 degrees as the super gauge
// fills, uncovering more of the dial's fill.
class SuperDialMask : public player::TimelineScript<SuperDialMask> {
public:
    void enterFrame() { self().setRotation(hud::dialRotation(zone_->jyu)); }

private:
    player::Ref<Arena> zone_{this, "_root.zone"};
};

// The ready lamp: lit only while the super gauge is exactly full.
class ReadyLamp : public player::TimelineScript<ReadyLamp> {
public:
    void followGauge() {
        self().gotoAndStop(zone_->jyu == hud::kFullGauge ? ready_lamp_frames::kLit : ready_lamp_frames::kUnlit);
    }

private:
    player::Ref<Arena> zone_{this, "_parent.zone"};
};

// Where the match frame places a display on the root.
constexpr player::PlacementKey onRoot(std::uint16_t depth, std::uint16_t id) {
    return {player::Bindings::kRootTimeline, depth, id};
}

}  // namespace

void bindHud(player::Bindings& bindings) {
    namespace rd = root_depths;
    bindings.bindSymbol<ScoreDisplay>(character::kScoreDisplay);
    bindings.bindPlacement<ScoreDisplay>(onRoot(rd::kScoreDisplay, character::kScoreDisplay),
                                         {.enterFrame = &ScoreDisplay::show});
    bindings.bindSymbol<EnergyGauge>(character::kEnergyGauge);
    bindings.bindPlacement<EnergyGauge>(onRoot(rd::kPlayerGauge, character::kEnergyGauge),
                                        {.enterFrame = &EnergyGauge::showPlayer});
    bindings.bindPlacement<EnergyGauge>(onRoot(rd::kOpponentGauge, character::kEnergyGauge),
                                        {.enterFrame = &EnergyGauge::showOpponent});
    bindings.bindSymbol<ClockDisplay>(character::kClockDisplay);
    bindings.bindPlacement<ClockDisplay>(onRoot(rd::kClockDisplay, character::kClockDisplay),
                                         {.enterFrame = &ClockDisplay::show});
    bindings.bindSymbol<SuperDialMask>(character::kSuperDialMask);
    bindings.bindSymbol<ReadyLamp>(character::kReadyLamp, {{ready_lamp_frames::kUnlit, player::stops}});
    bindings.bindPlacement<ReadyLamp>(onRoot(rd::kReadyLamp, character::kReadyLamp),
                                      {.enterFrame = &ReadyLamp::followGauge});
}

}  // namespace kestrimo::game
