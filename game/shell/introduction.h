// The opponent introduction: the VS burst, whose fight button (release or
// Space) starts the match.
#pragma once

#include "game/player/bindings.h"
#include "game/player/refs.h"
#include "game/player/script.h"
#include "game/shell/vs_burst_frames.h"

namespace kestrimo::game {

class RootTimeline;

class VsBurst : public player::TimelineScript<VsBurst> {
public:
    static void bind(player::Bindings& bindings);

private:
    void fightButton();

    player::Ref<RootTimeline> root_{this, "_root"};
};

}  // namespace kestrimo::game
