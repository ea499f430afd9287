#include "game/shell/hud.h"

#include "game/characters.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

namespace {
// Where the match frame places the displays on the root.
constexpr std::uint16_t kScoreDepth = 124;
}  // namespace

void ScoreDisplay::bind(player::Bindings& bindings) {
    bindings.bindSymbol<ScoreDisplay>(character::kScoreDisplay);
    bindings.bindPlacement<ScoreDisplay>({player::Bindings::kRootTimeline, kScoreDepth, character::kScoreDisplay},
                                         {.enterFrame = &ScoreDisplay::show});
}

void ScoreDisplay::show() { root_->numv(root_->sco, "scom", 6); }

void bindHud(player::Bindings& bindings) { ScoreDisplay::bind(bindings); }

}  // namespace kestrimo::game
