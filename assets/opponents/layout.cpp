/*
 * Turns the table of opponent clips into timeline structure: lengths, placements, scales and
 * sounds, but no drawings. Each table entry yields its six pose clips, which carry just an id and
 * a length, and one clip that shows them state by state at a single depth. The list is built on
 * the first call of sprites() and shared by later callers.
 */
#include "assets/opponents/layout.h"

#include "assets/sound/sounds.h"
#include "game/characters.h"
#include "game/opponents/opponent_frames.h"
#include "game/opponents/roster.h"

namespace kestrimo::assets::opponents {

namespace ch = game::character;
namespace of = game::opponent_frames;

namespace {

// An opponent clip: one pose clip at depth 1 per frame, replacing the one
// before; frames 4 and 7 keep the clips of frames 3 and 6. The swish starts
// on arrival at the sway and punch frames.
TimelineLayout opponentClip(const game::OpponentClips& c) {
    const double s = c.clipScale;
    auto pose = [s](int frame, std::uint16_t id, double scaleX) {
        FrameLayout f{.frame = frame,
                      .places = {{.depth = game::opponent_depths::kPose, .id = id, .scaleX = scaleX, .scaleY = s}}};
        // Idle comes first and finds the depth empty. The other poses must clear it, since SWF
        // does not place a new character on an occupied depth.
        if (frame != of::kIdle) f.removes = {game::opponent_depths::kPose};
        return f;
    };
    const swf::StartSound swish{.soundId = ch::kSwishSound};
    TimelineLayout clip{.id = c.id, .frameCount = of::kCount};
    clip.frames.push_back(pose(of::kIdle, c.idle.id, s));
    FrameLayout sway = pose(of::kSway, c.sway.id, s);
    sway.sounds = {swish};
    clip.frames.push_back(std::move(sway));
    FrameLayout punch = pose(of::kPunch, c.punch.id, s);
    punch.sounds = {swish};
    clip.frames.push_back(std::move(punch));
    FrameLayout again{.frame = of::kPunchAgain, .sounds = {swish}};
    // Without a shift the frame only sounds the swish. The move repeats the scale because its
    // matrix replaces the old one whole.
    if (c.punchAgainShiftX != 0)
        again.moves = {{.depth = game::opponent_depths::kPose, .x = c.punchAgainShiftX, .scaleX = s, .scaleY = s}};
    clip.frames.push_back(std::move(again));
    // A negative x scale flips the pose left to right and leaves its height alone.
    clip.frames.push_back(pose(of::kGuard, c.guard.id, c.guardMirrored ? -s : s));
    clip.frames.push_back(pose(of::kHitZ, c.hit.id, s));
    clip.frames.push_back(pose(of::kDown, c.down.id, s));
    return clip;
}

std::vector<TimelineLayout> makeSprites() {
    std::vector<TimelineLayout> all;
    for (const game::OpponentClips& c : game::kOpponentClips) {
        // Pose clips are listed ahead of the clip that places them, seven sprites per opponent.
        for (const game::PoseClip& p : {c.idle, c.sway, c.punch, c.guard, c.hit, c.down})
            all.push_back({.id = p.id, .frameCount = p.frames});
        all.push_back(opponentClip(c));
    }
    return all;
}

}  // namespace

const std::vector<TimelineLayout>& sprites() {
    static const std::vector<TimelineLayout> all = makeSprites();
    return all;
}

}  // namespace kestrimo::assets::opponents
