#include "assets/shell/layout.h"

#include "assets/sound/sounds.h"
#include "game/characters.h"
#include "game/shell/announcement_frames.h"
#include "game/shell/root_frames.h"

namespace kestrimo::assets::shell {

namespace ch = game::character;
namespace rf = game::root_frames;

const TimelineLayout& root() {
    static const TimelineLayout layout{
        .id = 0,
        .frameCount = rf::kCount,
        .frames = {
            {.frame = rf::kStart,
             .places = {{.depth = kScanlineDepth, .id = ch::kScanlineShape, .x = -10.9, .y = -6.0}}},
            {.frame = rf::kTitle,
             .places =
                 {
                     {.depth = 1, .id = ch::kCloudLoop, .scaleX = 2, .scaleY = 2},
                     {.depth = 4, .id = ch::kTitleGirl, .x = 201, .y = 125.7, .scaleX = 1.735, .scaleY = 1.735},
                     {.depth = 12, .id = ch::kTitleCaption, .x = 153.9, .y = 48.05},
                     {.depth = 14, .id = ch::kStartButton, .x = 556.95, .y = 314.3},
                     {.depth = 18, .id = ch::kHintLine, .x = 313.1, .y = 434.1},
                     {.depth = 20, .id = ch::kHowToPlayButton, .x = 556.75, .y = 372.7},
                     {.depth = 24, .id = ch::kTitleMusicHolder, .x = -54.5, .y = -0.75, .name = "intm"},
                     {.depth = 26, .id = ch::kHowToPlayPanel, .x = 323, .y = 238.4, .name = "how"},
                 }},
            // Every title item goes but the hint line; frames 4 and 5 hold nothing new.
            {.frame = rf::kTitleGone, .removes = {1, 4, 12, 14, 20, 24, 26}},
            {.frame = rf::kIntroduction,
             .removes = {18},
             .places =
                 {
                     {.depth = 1, .id = ch::kIntroBackground},
                     {.depth = 2, .id = ch::kFlashingRays, .x = -4, .y = -5},
                     {.depth = 4, .id = ch::kPortraitStrip, .x = 48, .y = 73.15},
                     {.depth = 9, .id = ch::kVsBurst, .x = 169.65, .y = 92.9},
                 }},
            // The arena under the HUD.
            {.frame = rf::kMatch,
             .removes = {1, 2, 4, 9},
             .places =
                 {
                     {.depth = 1, .id = ch::kArena, .name = "zone"},
                     {.depth = 50, .id = ch::kEnergyGauge, .x = 130.95, .y = 35.45},
                     {.depth = 59, .id = ch::kEnergyGauge, .x = 509.35, .y = 35.45, .scaleX = -1},
                     {.depth = 72, .id = ch::kClockMedallion},
                     {.depth = 73,
                      .id = ch::kClockDisplay,
                      .x = 319.95,
                      .y = 32.25,
                      .scaleX = 1.35,
                      .scaleY = 1.35,
                      .name = "tim"},
                     {.depth = 79, .id = ch::kBottomBar},
                     {.depth = 80, .id = ch::kLogoPicture, .x = 14.9, .y = 397.5, .scaleX = 0.224, .scaleY = 0.224},
                     {.depth = 82, .id = ch::kLogoCaption, .x = 15.95, .y = 456.15, .scaleX = 0.224, .scaleY = 0.224},
                     {.depth = 84, .id = ch::kSuperDial, .x = 579.55, .y = 409.4},
                     {.depth = 93, .id = ch::kReadyLamp, .x = 571.6, .y = 389.3},
                     {.depth = 95, .id = ch::kGameOver, .x = 289, .y = 166.75, .name = "ovm"},
                     {.depth = 97, .id = ch::kFightCall, .x = 332, .y = 241.95, .name = "fht"},
                     {.depth = 99, .id = ch::kRoundAnnouncement, .x = 287.65, .y = 214, .name = "rrr"},
                     {.depth = 105, .id = ch::kResultPanel, .x = 329, .y = 263, .name = "res"},
                     {.depth = 120, .id = ch::kKnockout, .x = 306, .y = 223.75, .name = "kom"},
                     {.depth = 122, .id = ch::kScoreLabel, .x = -133, .y = -334.55, .scaleX = 0.845, .scaleY = 0.845},
                     {.depth = 124,
                      .id = ch::kScoreDisplay,
                      .x = 184.05,
                      .y = 55.3,
                      .scaleX = 0.609,
                      .scaleY = 0.609,
                      .name = "scom"},
                     {.depth = 146, .id = ch::kMatchMusicHolder, .x = -124, .y = 278.25, .name = "mbgm"},
                     {.depth = 148, .id = ch::kPaperOverlay, .x = 4, .y = 1.4, .scaleX = 1.194, .scaleY = 1.194},
                 }},
        }};
    return layout;
}

namespace {

// The round announcement: two round digits fly together (frames 2 to 9),
// fade (31 to 35) and go (37); the Space key button waits on frame 38.
TimelineLayout roundAnnouncement() {
    const double ax[] = {380.85, 375.95, 361.85, 327.4, 267.4, 193.2, 114.45, 32.75};
    const double ay[] = {405.7, 327.1, 248.8, 175.6, 119.35, 83.55, 59.35, 51.75};
    const double bx[] = {-323.15, -308.15, -293.35, -255.8, -195.6, -122.9, -46.4, 31.9};
    const double by[] = {-264.1, -190.1, -116, -48.6, 1.4, 31.3, 49.65, 51.75};
    const double ds = 4.013;
    namespace rf = game::round_frames;
    TimelineLayout round{.id = ch::kRoundAnnouncement, .frameCount = rf::kCount};
    round.frames.push_back(
        {.frame = rf::kDigits,
         .places = {
             {.depth = 3, .id = ch::kDigitsRound, .x = ax[0], .y = ay[0], .scaleX = ds, .scaleY = ds, .name = "b5"},
             {.depth = 4, .id = ch::kDigitsRound, .x = bx[0], .y = by[0], .scaleX = ds, .scaleY = ds, .name = "b5"}}});
    for (int f = 3; f <= 9; ++f) {
        round.frames.push_back({.frame = f,
                                .moves = {{.depth = 3, .x = ax[f - 2], .y = ay[f - 2], .scaleX = ds, .scaleY = ds},
                                          {.depth = 4, .x = bx[f - 2], .y = by[f - 2], .scaleX = ds, .scaleY = ds}}});
    }
    const int fade[] = {214, 171, 129, 86, 44};
    for (int f = 31; f <= 35; ++f) {
        round.frames.push_back(
            {.frame = f,
             .moves = {
                 {.depth = 3, .x = 32.75, .y = 51.75, .scaleX = ds, .scaleY = ds, .color = alpha(fade[f - 31])}}});
    }
    round.frames.push_back({.frame = rf::kFreshDigit,
                            .removes = {3},
                            .places = {{.depth = 3,
                                        .id = ch::kDigitsRound,
                                        .x = 32.75,
                                        .y = 51.75,
                                        .scaleX = ds,
                                        .scaleY = ds,
                                        .name = "b5",
                                        .color = alpha(0)}}});
    round.frames.push_back({.frame = rf::kCall, .removes = {3, 4}});
    round.frames.push_back(
        {.frame = rf::kPrompt, .places = {{.depth = 8, .id = ch::kSpaceKeyButton, .x = -445.65, .y = -76}}});
    return round;
}

// The match music: frame 2 silences it (the stop flag), frame 3 starts it
// looping unless a copy already plays.
TimelineLayout matchMusicHolder() {
    swf::SoundInfo silence;
    silence.syncStop = true;
    swf::SoundInfo loop;
    loop.syncNoMultiple = true;
    loop.loopCount = 32767;
    return {.id = ch::kMatchMusicHolder,
            .frameCount = game::match_music_frames::kCount,
            .frames = {{.frame = game::match_music_frames::kOff, .sounds = {{ch::kMatchMusic, silence}}},
                       {.frame = game::match_music_frames::kOn, .sounds = {{ch::kMatchMusic, loop}}}}};
}

std::vector<TimelineLayout> makeSprites() {
    std::vector<TimelineLayout> all = titleSprites();
    for (TimelineLayout& t : introductionSprites()) all.push_back(std::move(t));
    for (TimelineLayout& t : hudSprites()) all.push_back(std::move(t));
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
                     .places = {{.depth = 5, .id = ch::kRestartButton, .x = -2.6, .y = 55.35}}}}},
        matchMusicHolder(),
    };
    for (TimelineLayout& t : rest) all.push_back(std::move(t));
    return all;
}

}  // namespace

const std::vector<TimelineLayout>& sprites() {
    static const std::vector<TimelineLayout> all = makeSprites();
    return all;
}

}  // namespace kestrimo::assets::shell
