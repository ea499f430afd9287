// The structure of the arena's effect clips: the super cut-in, the moving
// backdrop, the three sound triggers, the count display and the mash gauge,
// with the sounds their frames start. The drawings are in effects_art.cpp.
#include "assets/fight/layout.h"
#include "assets/sound/sounds.h"
#include "game/characters.h"
#include "game/fight/effects_frames.h"

namespace kestrimo::assets::fight {

namespace ch = game::character;
namespace tf = game::trigger_frames;
namespace of = game::overlay_frames;

namespace {

TimelineLayout trigger(std::uint16_t id, std::uint16_t soundId) {
    return {.id = id, .frameCount = tf::kCount, .frames = {{.frame = tf::kSound, .sounds = {{.soundId = soundId}}}}};
}

}  // namespace

std::vector<TimelineLayout> effectSprites() {
    return {
        trigger(ch::kHitTrigger, ch::kHitSound),
        trigger(ch::kCountTrigger, ch::kCountSound),
        trigger(ch::kBellTrigger, ch::kBellSound),
        // The count as two digits, tens on the left.
        {.id = ch::kCountDigits,
         .frameCount = 1,
         .frames = {{.frame = 1,
                     .places = {{.depth = 1, .id = ch::kDigitsClock, .x = -14, .name = "b1"},
                                {.depth = 2, .id = ch::kDigitsClock, .x = 14, .name = "b0"}}}}},
        {.id = ch::kCountDisplay,
         .frameCount = of::kCount,
         .frames =
             {{.frame = of::kShown,
               .places = {{.depth = 1, .art = count_display::kBacking},
                          {.depth = game::count_display_depths::kDigits, .id = ch::kCountDigits, .name = "tim2"}}}}},
        // The mask's origin stands at the bar's left end, so that its
        // horizontal scale uncovers the bar from the left.
        {.id = ch::kMashGaugeMask, .frameCount = 1},
        {.id = ch::kMashGauge,
         .frameCount = of::kCount,
         .frames = {{.frame = of::kShown,
                     .places = {{.depth = 1, .art = mash_gauge::kFrame},
                                {.depth = game::mash_gauge_depths::kMask,
                                 .id = ch::kMashGaugeMask,
                                 .x = mash_gauge::kBarLeft,
                                 .clipDepth = 3},
                                {.depth = 3, .art = mash_gauge::kBar},
                                {.depth = 4, .art = mash_gauge::kCover},
                                {.depth = 5, .art = mash_gauge::kLabel}}}}},
        {.id = ch::kBackdrop, .frameCount = game::backdrop_frames::kCount},
        // The power-down sound stands on a frame that play never reaches:
        // frame 34 jumps over it to the end script.
        {.id = ch::kSuperCutIn,
         .frameCount = game::super_frames::kCount,
         .frames = {{.frame = game::super_frames::kSound, .sounds = {{.soundId = ch::kSuperSound}}},
                    {.frame = game::super_frames::kSkip + 6, .sounds = {{.soundId = ch::kUnheardSound}}}}},
    };
}

}  // namespace kestrimo::assets::fight
