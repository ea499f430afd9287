/*
 * Describes as plain data which character stands at which depth, place and scale on the shell's
 * timelines, and where sounds start; no drawing is done here. An entry holds only the changes of
 * its frame, so an item stays as it was until a later entry moves or removes it. root() gives the
 * main timeline, and sprites() gives the clips it places, joined by makeSprites() from the title,
 * introduction and HUD parts and the announcement and match music clips built here. Both tables
 * are built on the first call and then shared read-only.
 */
#include "assets/shell/layout.h"

#include "assets/sound/sounds.h"
#include "game/characters.h"
#include "game/shell/announcement_frames.h"
#include "game/shell/root_frames.h"

namespace kestrimo::assets::shell {

namespace ch = game::character;
namespace rf = game::root_frames;
namespace rd = game::root_depths;

// A screen change works by pairing removes with the earlier places: the eight title items go in
// two steps, seven at kTitleGone and the hint line at kIntroduction, and the four introduction
// items go at kMatch. An item added to a screen needs its depth in the matching remove list, or it
// stays on under the next screen. The scanline shape is in no remove list, so it lies over all the
// screens. The energy gauge is placed twice, the opponent's mirrored by a scaleX of -1.
const TimelineLayout& root() {
    // A local static is built once, on the first call, so the table does not depend on the order
    // in which source files initialise their globals.
    static const TimelineLayout layout{
        .id = 0,
        .frameCount = rf::kCount,
        .frames =
            {
                {.frame = rf::kStart,
                 .places = {{.depth = rd::kScanline, .id = ch::kScanlineShape, .x = -10.9, .y = -6.0}}},
                {.frame = rf::kTitle,
                 .places =
                     {
                         {.depth = rd::kCloudLoop, .id = ch::kCloudLoop, .scaleX = 2, .scaleY = 2},
                         {.depth = rd::kTitleGirl,
                          .id = ch::kTitleGirl,
                          .x = 201,
                          .y = 125.7,
                          .scaleX = 1.735,
                          .scaleY = 1.735},
                         {.depth = rd::kTitleCaption, .id = ch::kTitleCaption, .x = 153.9, .y = 48.05},
                         {.depth = rd::kStartButton, .id = ch::kStartButton, .x = 556.95, .y = 314.3},
                         {.depth = rd::kHintLine, .id = ch::kHintLine, .x = 313.1, .y = 434.1},
                         {.depth = rd::kHowToPlayButton, .id = ch::kHowToPlayButton, .x = 556.75, .y = 372.7},
                         {.depth = rd::kTitleMusicHolder,
                          .id = ch::kTitleMusicHolder,
                          .x = -54.5,
                          .y = -0.75,
                          .name = "intm"},
                         {.depth = rd::kHowToPlayPanel, .id = ch::kHowToPlayPanel, .x = 323, .y = 238.4, .name = "how"},
                     }},
                // Every title item goes but the hint line; frames 4 and 5 hold nothing new.
                {.frame = rf::kTitleGone,
                 .removes = {rd::kCloudLoop, rd::kTitleGirl, rd::kTitleCaption, rd::kStartButton, rd::kHowToPlayButton,
                             rd::kTitleMusicHolder, rd::kHowToPlayPanel}},
                {.frame = rf::kIntroduction,
                 .removes = {rd::kHintLine},
                 .places =
                     {
                         {.depth = rd::kIntroBackground, .id = ch::kIntroBackground},
                         {.depth = rd::kFlashingRays, .id = ch::kFlashingRays, .x = -4, .y = -5},
                         {.depth = rd::kPortraitStrip, .id = ch::kPortraitStrip, .x = 48, .y = 73.15},
                         {.depth = rd::kVsBurst, .id = ch::kVsBurst, .x = 169.65, .y = 92.9},
                     }},
                // The arena under the HUD.
                {.frame = rf::kMatch,
                 .removes = {rd::kIntroBackground, rd::kFlashingRays, rd::kPortraitStrip, rd::kVsBurst},
                 .places =
                     {
                         {.depth = rd::kArena, .id = ch::kArena, .name = "zone"},
                         {.depth = rd::kPlayerGauge, .id = ch::kEnergyGauge, .x = 130.95, .y = 35.45},
                         {.depth = rd::kOpponentGauge, .id = ch::kEnergyGauge, .x = 509.35, .y = 35.45, .scaleX = -1},
                         {.depth = rd::kClockMedallion, .id = ch::kClockMedallion},
                         {.depth = rd::kClockDisplay,
                          .id = ch::kClockDisplay,
                          .x = 319.95,
                          .y = 32.25,
                          .scaleX = 1.35,
                          .scaleY = 1.35,
                          .name = "tim"},
                         {.depth = rd::kBottomBar, .id = ch::kBottomBar},
                         {.depth = rd::kLogoPicture,
                          .id = ch::kLogoPicture,
                          .x = 14.9,
                          .y = 397.5,
                          .scaleX = 0.224,
                          .scaleY = 0.224},
                         {.depth = rd::kLogoCaption,
                          .id = ch::kLogoCaption,
                          .x = 15.95,
                          .y = 456.15,
                          .scaleX = 0.224,
                          .scaleY = 0.224},
                         {.depth = rd::kSuperDial, .id = ch::kSuperDial, .x = 579.55, .y = 409.4},
                         {.depth = rd::kReadyLamp, .id = ch::kReadyLamp, .x = 571.6, .y = 389.3},
                         {.depth = rd::kGameOver, .id = ch::kGameOver, .x = 289, .y = 166.75, .name = "ovm"},
                         {.depth = rd::kFightCall, .id = ch::kFightCall, .x = 332, .y = 241.95, .name = "fht"},
                         {.depth = rd::kRoundAnnouncement,
                          .id = ch::kRoundAnnouncement,
                          .x = 287.65,
                          .y = 214,
                          .name = "rrr"},
                         {.depth = rd::kResultPanel, .id = ch::kResultPanel, .x = 329, .y = 263, .name = "res"},
                         {.depth = rd::kKnockout, .id = ch::kKnockout, .x = 306, .y = 223.75, .name = "kom"},
                         {.depth = rd::kScoreLabel,
                          .id = ch::kScoreLabel,
                          .x = -133,
                          .y = -334.55,
                          .scaleX = 0.845,
                          .scaleY = 0.845},
                         {.depth = rd::kScoreDisplay,
                          .id = ch::kScoreDisplay,
                          .x = 184.05,
                          .y = 55.3,
                          .scaleX = 0.609,
                          .scaleY = 0.609,
                          .name = "scom"},
                         {.depth = rd::kMatchMusicHolder,
                          .id = ch::kMatchMusicHolder,
                          .x = -124,
                          .y = 278.25,
                          .name = "mbgm"},
                         {.depth = rd::kPaperOverlay,
                          .id = ch::kPaperOverlay,
                          .x = 4,
                          .y = 1.4,
                          .scaleX = 1.194,
                          .scaleY = 1.194},
                     }},
            }};
    // The reference stays valid for the rest of the program, so callers may keep it.
    return layout;
}

namespace {

// The round announcement: two round digits fly together (frames 2 to 9),
// fade (31 to 35) and go (37); the Space key button waits on frame 38.
TimelineLayout roundAnnouncement() {
    // The paths are curves, in the clip's own coordinates. The first digit begins almost straight
    // up (x falls by 4.9, y by 78.6) and ends almost sideways (81.7 against 7.6); the second comes
    // from the opposite corner. They end within a unit of each other, at x 32.75 and 31.9 with y
    // 51.75. The four arrays have eight entries, one for each of frames 2 to 9, and must keep the
    // same length.
    const double ax[] = {380.85, 375.95, 361.85, 327.4, 267.4, 193.2, 114.45, 32.75};
    const double ay[] = {405.7, 327.1, 248.8, 175.6, 119.35, 83.55, 59.35, 51.75};
    const double bx[] = {-323.15, -308.15, -293.35, -255.8, -195.6, -122.9, -46.4, 31.9};
    const double by[] = {-264.1, -190.1, -116, -48.6, 1.4, 31.3, 49.65, 51.75};
    // Repeated in the digits' moves as well as their places, because an SWF matrix replaces the
    // earlier one as a whole.
    const double ds = 4.013;
    namespace rf = game::round_frames;
    TimelineLayout round{.id = ch::kRoundAnnouncement, .frameCount = rf::kCount};
    // The root places this clip at (287.65, 214), so the digits start with their origins at about
    // (668.5, 619.7) and (-35.5, -50.1) on the root, beyond opposite corners of the 662 x 480
    // introduction background, and fly inwards. Both instances carry the same name and show the
    // same digit clip at separate depths.
    round.frames.push_back({.frame = rf::kDigits,
                            .places = {{.depth = game::round_depths::kFirstDigit,
                                        .id = ch::kDigitsRound,
                                        .x = ax[0],
                                        .y = ay[0],
                                        .scaleX = ds,
                                        .scaleY = ds,
                                        .name = "b5"},
                                       {.depth = game::round_depths::kSecondDigit,
                                        .id = ch::kDigitsRound,
                                        .x = bx[0],
                                        .y = by[0],
                                        .scaleX = ds,
                                        .scaleY = ds,
                                        .name = "b5"}}});
    // Index 0 went into the opening places, so the moves begin at index 1: frame 3 takes (375.95,
    // 327.1) for the first digit, and frame 9 takes index 7, the last. A longer flight needs more
    // array entries along with a higher bound.
    for (int f = 3; f <= 9; ++f) {
        round.frames.push_back(
            {.frame = f,
             .moves = {
                 {.depth = game::round_depths::kFirstDigit, .x = ax[f - 2], .y = ay[f - 2], .scaleX = ds, .scaleY = ds},
                 {.depth = game::round_depths::kSecondDigit,
                  .x = bx[f - 2],
                  .y = by[f - 2],
                  .scaleX = ds,
                  .scaleY = ds}}});
    }
    // Falls by 42 or 43 a frame, and the alpha(0) placement at kFreshDigit ends the run.
    const int fade[] = {214, 171, 129, 86, 44};
    // Frames 10 to 30 have no entry, so the digits rest where frame 9 left them. The fade touches
    // only the first digit's depth; the second keeps its place and colour until kCall removes it.
    for (int f = 31; f <= 35; ++f) {
        // The place equals ax[7], ay[7], so the digit fades without shifting. Frame 33, for
        // example, takes fade[2], which is 129.
        round.frames.push_back({.frame = f,
                                .moves = {{.depth = game::round_depths::kFirstDigit,
                                           .x = 32.75,
                                           .y = 51.75,
                                           .scaleX = ds,
                                           .scaleY = ds,
                                           .color = alpha(fade[f - 31])}}});
    }
    // Removing and placing at the same depth makes a new instance, whose clip starts again from
    // its first frame, where a move would keep the old one. The remove is needed because an
    // occupied depth does not take a second character. The new digit is fully transparent but
    // bears the same name and place as the old one.
    round.frames.push_back({.frame = rf::kFreshDigit,
                            .removes = {game::round_depths::kFirstDigit},
                            .places = {{.depth = game::round_depths::kFirstDigit,
                                        .id = ch::kDigitsRound,
                                        .x = 32.75,
                                        .y = 51.75,
                                        .scaleX = ds,
                                        .scaleY = ds,
                                        .name = "b5",
                                        .color = alpha(0)}}});
    // Clears the transparent fresh digit as well as the visible second one, leaving the clip empty
    // until the prompt.
    round.frames.push_back(
        {.frame = rf::kCall, .removes = {game::round_depths::kFirstDigit, game::round_depths::kSecondDigit}});
    // Nothing in this clip removes the button again, so it remains for as long as the clip stays
    // on this frame.
    round.frames.push_back(
        {.frame = rf::kPrompt,
         .places = {{.depth = game::round_depths::kSpaceKey, .id = ch::kSpaceKeyButton, .x = -445.65, .y = -76}}});
    return round;
}

// The match music: frame 2 silences it (the stop flag), frame 3 starts it
// looping unless a copy already plays.
TimelineLayout matchMusicHolder() {
    // With the stop flag the sound entry ends the playing copies of that sound and starts none,
    // which is why silence and loop are two separate settings for one sound.
    swf::SoundInfo silence;
    silence.syncStop = true;
    swf::SoundInfo loop;
    // Without this, entering the frame again while the music plays would lay a second copy over
    // the first.
    loop.syncNoMultiple = true;
    // A large but finite count: the sound format has no endless loop.
    loop.loopCount = 32767;
    return {.id = ch::kMatchMusicHolder,
            .frameCount = game::match_music_frames::kCount,
            .frames = {{.frame = game::match_music_frames::kOff, .sounds = {{ch::kMatchMusic, silence}}},
                       {.frame = game::match_music_frames::kOn, .sounds = {{ch::kMatchMusic, loop}}}}};
}

// Collects the sprites in a fixed order: title, introduction, HUD, then the list below. A new clip
// belongs in one of these four sources to be part of sprites().
std::vector<TimelineLayout> makeSprites() {
    std::vector<TimelineLayout> all = titleSprites();
    // The loop keeps the returned vector alive until it ends, so its elements can be moved out
    // instead of copied.
    for (TimelineLayout& t : introductionSprites()) all.push_back(std::move(t));
    for (TimelineLayout& t : hudSprites()) all.push_back(std::move(t));
    // The digit clips give a frame count and no frame entries, since nothing in them is placed or
    // timed by the structure. Ten frames cover the digits 0 to 9, so the digit 7 is on frame 8.
    std::vector<TimelineLayout> rest = {
        // Digit clips: frame k shows the digit k - 1.
        {.id = ch::kDigitsClock, .frameCount = 10},
        {.id = ch::kDigitsRound, .frameCount = 10},
        {.id = ch::kDigitsScore, .frameCount = 10},
        {.id = ch::kDigitsSpare, .frameCount = 10},
        // Announcements.
        {.id = ch::kFightCall,
         .frameCount = game::fight_call_frames::kCount,
         .frames = {{.frame = game::fight_call_frames::kStart, .sounds = {{.soundId = ch::kSwishSound}}},
                    {.frame = game::fight_call_frames::kFight, .sounds = {{.soundId = ch::kFightSound}}}}},
        {.id = ch::kKnockout,
         .frameCount = game::knockout_frames::kCount,
         .frames = {{.frame = game::knockout_frames::kStart, .sounds = {{.soundId = ch::kSwishSound}}}}},
        {.id = ch::kGameOver,
         .frameCount = game::game_over_frames::kCount,
         .frames = {{.frame = game::game_over_frames::kStart,
                     .sounds = {{.soundId = ch::kSwishSound}, {.soundId = ch::kGameOverSound}}},
                    {.frame = game::game_over_frames::kTune, .sounds = {{.soundId = ch::kGameOverTune}}}}},
        roundAnnouncement(),
        {.id = ch::kResultPanel,
         .frameCount = game::result_frames::kCount,
         .frames = {{.frame = game::result_frames::kShown,
                     .places = {{.depth = game::result_depths::kRestartButton,
                                 .id = ch::kRestartButton,
                                 .x = -2.6,
                                 .y = 55.35}}}}},
        matchMusicHolder(),
    };
    // The moved-from entries in rest are not read again; the vector is dropped on return.
    for (TimelineLayout& t : rest) all.push_back(std::move(t));
    return all;
}

}  // namespace

const std::vector<TimelineLayout>& sprites() {
    // makeSprites() runs only on the first call; later calls return the same vector, so references
    // to its elements stay valid.
    static const std::vector<TimelineLayout> all = makeSprites();
    return all;
}

}  // namespace kestrimo::assets::shell
