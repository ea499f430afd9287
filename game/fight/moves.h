// The player's move clips, each shown on one frame of the player clip: the
// sway and the guard, which protect the player for most of their length and
// hand control back at their last frame; the Z and X punches, which face a
// random side; the victory pose, which stops on its last frame.
#pragma once

#include <array>

#include "game/fight/hits.h"
#include "game/fight/player_frames.h"
#include "game/player/bindings.h"
#include "game/player/refs.h"
#include "game/player/script.h"

namespace kestrimo::game {

class PlayerClip;

// Faces by the player clip's `sca`: 130 leans left, -130 mirrors it.
class SwayMove : public player::TimelineScript<SwayMove> {
public:
    static auto frames() {
        using F = player::FrameScript<SwayMove>;
        return std::array{F{sway_frames::kGuardOff, &SwayMove::guardOff}, F{sway_frames::kEnd, &SwayMove::end}};
    }
    void load();

private:
    void guardOff();
    void end();
    player::Ref<PlayerClip> mc_{this, "_parent"};
};

class GuardMove : public player::TimelineScript<GuardMove> {
public:
    static auto frames() {
        using F = player::FrameScript<GuardMove>;
        return std::array{F{guard_frames::kGuardOff, &GuardMove::guardOff}, F{guard_frames::kEnd, &GuardMove::end}};
    }

private:
    void guardOff();
    void end();
    player::Ref<PlayerClip> mc_{this, "_parent"};
};

// The Z punch: thrown from either side at random; its own `sca` is its
// facing, which the contact frame reads.
class PunchZMove : public player::TimelineScript<PunchZMove> {
public:
    int sca = 0;
    static auto fields() { return std::array{player::Field<PunchZMove>{"sca", &PunchZMove::sca}}; }
    static auto frames() {
        using F = player::FrameScript<PunchZMove>;
        return std::array{F{punch_z_frames::kContact, &PunchZMove::contact}, F{punch_z_frames::kEnd, &PunchZMove::end}};
    }
    void load();

private:
    void contact() { blow_.contact(kPunchZ, sca); }
    void end() { blow_.end(); }
    PunchBlow blow_{this};
};

class PunchXMove : public player::TimelineScript<PunchXMove> {
public:
    int sca = 0;
    static auto fields() { return std::array{player::Field<PunchXMove>{"sca", &PunchXMove::sca}}; }
    static auto frames() {
        using F = player::FrameScript<PunchXMove>;
        return std::array{F{punch_x_frames::kContact, &PunchXMove::contact}, F{punch_x_frames::kEnd, &PunchXMove::end}};
    }
    void load();

private:
    void contact() { blow_.contact(kPunchX, sca); }
    void end() { blow_.end(); }
    PunchBlow blow_{this};
};

class VictoryPose : public player::TimelineScript<VictoryPose> {
public:
    static auto frames() {
        return std::array{player::FrameScript<VictoryPose>{victory_frames::kLast, &VictoryPose::rest}};
    }

private:
    void rest();
};

void bindMoves(player::Bindings& bindings);

}  // namespace kestrimo::game
