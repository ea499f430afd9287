/*
 * Derives the screen from the root's current frame, with the result panel telling Result from
 * Match on the match frame, and takes a finished game's outcome from the root script's variables.
 */
#include "game/shell/progress.h"

#include <algorithm>

#include "game/game.h"
#include "game/opponents/roster.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

Screen currentScreen(player::Player& player) {
    switch (player.root().currentFrame()) {
    case root_frames::kStart: return Screen::Starting;
    case root_frames::kIntroduction:
    case root_frames::kToIntroduction: return Screen::Introduction;
    case root_frames::kMatch: return resultPanelShown(player) ? Screen::Result : Screen::Match;
    default: return Screen::Title;
    }
}

std::optional<GameOutcome> finishedGame(player::Player& player) {
    const RootTimeline* root = player.root().scriptAs<RootTimeline>();
    if (!root || !resultPanelShown(player)) return std::nullopt;
    // After a win `lv` is 5: the clamp gives opponent 4, while `won` reads the unclamped value.
    return GameOutcome{
        .score = root->sco, .opponent = std::clamp(root->lv.value(), 1, kLevels), .won = root->lv == kLevelAfterLast};
}

}  // namespace kestrimo::game
