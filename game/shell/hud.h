// The HUD displays of the match frame: each reads the fight state or the
// score every tick and shows it; none writes anything but its own clips.
#pragma once

#include "game/player/bindings.h"
#include "game/player/refs.h"
#include "game/player/script.h"

namespace kestrimo::game {

class RootTimeline;

// `scom`: the score on six digits.
class ScoreDisplay : public player::TimelineScript<ScoreDisplay> {
public:
    static void bind(player::Bindings& bindings);

private:
    void show();

    player::Ref<RootTimeline> root_{this, "_parent"};
};

void bindHud(player::Bindings& bindings);

}  // namespace kestrimo::game
