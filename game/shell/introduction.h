// The opponent introduction: the portrait strip, whose opponent portrait
// shows the current level's opponent, and the VS burst, whose fight button
// (release or Space) starts the match.
#pragma once

#include <array>

#include "game/player/bindings.h"
#include "game/player/refs.h"
#include "game/player/script.h"
#include "game/shell/introduction_frames.h"
#include "game/shell/vs_burst_frames.h"

namespace kestrimo::game {

class RootTimeline;

class PortraitStrip : public player::TimelineScript<PortraitStrip> {
public:
    static auto frames() {
        return std::array{player::FrameScript<PortraitStrip>{portrait_strip_frames::kRest, &PortraitStrip::rest}};
    }
    static void bind(player::Bindings& bindings);

private:
    void rest();
};

// One frame per level; it stops on frame 1, and its placement in the
// portrait strip sends it to the level's frame as it loads.
class OpponentPortrait : public player::TimelineScript<OpponentPortrait> {
public:
    static auto frames() {
        return std::array{
            player::FrameScript<OpponentPortrait>{opponent_portrait_frames::kFirst, &OpponentPortrait::rest}};
    }
    static void bind(player::Bindings& bindings);

private:
    void rest();
    void showLevel();

    player::Ref<RootTimeline> root_{this, "_root"};
};

class VsBurst : public player::TimelineScript<VsBurst> {
public:
    static auto frames() {
        return std::array{player::FrameScript<VsBurst>{vs_burst_frames::kFightButton, &VsBurst::rest}};
    }
    static void bind(player::Bindings& bindings);

private:
    void rest();
    void fightButton();

    player::Ref<RootTimeline> root_{this, "_root"};
};

}  // namespace kestrimo::game
