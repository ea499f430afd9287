#include "game/shell/hud.h"

#include "game/characters.h"
#include "game/fight/arena.h"
#include "game/opponents/opponent.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

namespace {
constexpr player::PlacementKey onRoot(std::uint16_t depth, std::uint16_t id) {
    return {player::Bindings::kRootTimeline, depth, id};
}
}  // namespace

double hud::opponentGaugeScale(int enme, int maxe) { return maxe > 0 ? enme * 100.0 / maxe : 0.0; }

double hud::dialRotation(int jyu) { return jyu / 100.0 * kDialTurn; }

void ScoreDisplay::bind(player::Bindings& bindings) {
    bindings.bindSymbol<ScoreDisplay>(character::kScoreDisplay);
    bindings.bindPlacement<ScoreDisplay>(onRoot(root_depths::kScoreDisplay, character::kScoreDisplay),
                                         {.enterFrame = &ScoreDisplay::show});
}

void ScoreDisplay::show() { root_->numv(root_->sco, "scom", 6); }

void EnergyGauge::bind(player::Bindings& bindings) {
    bindings.bindSymbol<EnergyGauge>(character::kEnergyGauge);
    bindings.bindPlacement<EnergyGauge>(onRoot(root_depths::kPlayerGauge, character::kEnergyGauge),
                                        {.enterFrame = &EnergyGauge::showPlayer});
    bindings.bindPlacement<EnergyGauge>(onRoot(root_depths::kOpponentGauge, character::kEnergyGauge),
                                        {.enterFrame = &EnergyGauge::showOpponent});
}

void EnergyGauge::showPlayer() { bar_->setXscale(zone_->mce); }

void EnergyGauge::showOpponent() { bar_->setXscale(hud::opponentGaugeScale(zone_->enme, enm_->maxe)); }

void ClockDisplay::bind(player::Bindings& bindings) {
    bindings.bindSymbol<ClockDisplay>(character::kClockDisplay);
    bindings.bindPlacement<ClockDisplay>(onRoot(root_depths::kClockDisplay, character::kClockDisplay),
                                         {.enterFrame = &ClockDisplay::show});
}

void ClockDisplay::show() { root_->numv(zone_->times, "tim", 2); }

void SuperDialMask::bind(player::Bindings& bindings) { bindings.bindSymbol<SuperDialMask>(character::kSuperDialMask); }

void SuperDialMask::enterFrame() { self().setRotation(hud::dialRotation(zone_->jyu)); }

void ReadyLamp::bind(player::Bindings& bindings) {
    bindings.bindSymbol<ReadyLamp>(character::kReadyLamp);
    bindings.bindPlacement<ReadyLamp>(onRoot(root_depths::kReadyLamp, character::kReadyLamp),
                                      {.enterFrame = &ReadyLamp::followGauge});
}

void ReadyLamp::followGauge() {
    self().gotoAndStop(zone_->jyu == hud::kFullGauge ? ready_lamp_frames::kLit : ready_lamp_frames::kUnlit);
}

void bindHud(player::Bindings& bindings) {
    ScoreDisplay::bind(bindings);
    EnergyGauge::bind(bindings);
    ClockDisplay::bind(bindings);
    SuperDialMask::bind(bindings);
    ReadyLamp::bind(bindings);
}

}  // namespace kestrimo::game
