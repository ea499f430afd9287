// The structure of the title's and the introduction's sprites: frame counts,
// the places, scales and colour steps their timing rests on, the frames that
// carry sounds, and the buttons' sounds. The drawings are in title_art.cpp
// and introduction_art.cpp.
#include "assets/shell/layout.h"
#include "assets/sound/sounds.h"
#include "game/characters.h"
#include "game/shell/introduction_frames.h"
#include "game/shell/title_frames.h"
#include "game/shell/vs_burst_frames.h"

namespace kestrimo::assets::shell {

namespace ch = game::character;

namespace {

// The how-to-play panel: closed on frame 1; the backdrop opens from a white
// sliver over frames 2 to 6 and stands at full size on frame 7, with the key
// caps, the studio logo and the return button.
TimelineLayout howToPlayPanel() {
    namespace hf = game::how_to_play_frames;
    TimelineLayout how{.id = ch::kHowToPlayPanel, .frameCount = hf::kCount};
    // Frames 2 to 7: scale, and the white tint fading (colour × mult / 256 + add).
    const double sx[] = {0.326, 0.460, 0.595, 0.730, 0.865, 1.0};
    const double sy[] = {0.050, 0.240, 0.430, 0.620, 0.810, 1.0};
    const int mult[] = {0, 51, 102, 154, 205, 256};
    const int add[] = {255, 204, 153, 102, 51, 0};
    how.frames.push_back({.frame = hf::kOpening,
                          .places = {{.depth = how_panel::kBackdropDepth,
                                      .scaleX = sx[0],
                                      .scaleY = sy[0],
                                      .color = tint(mult[0], add[0]),
                                      .art = how_panel::kBackdrop}},
                          .sounds = {{.soundId = ch::kPanelSound}}});
    for (int f = hf::kOpening + 1; f <= hf::kOpen; ++f) {
        const auto k = static_cast<std::size_t>(f - hf::kOpening);
        how.frames.push_back({.frame = f,
                              .moves = {{.depth = how_panel::kBackdropDepth,
                                         .scaleX = sx[k],
                                         .scaleY = sy[k],
                                         .color = tint(mult[k], add[k])}}});
    }
    FrameLayout& open = how.frames.back();
    struct Cap {
        const char* art;
        double x, y;
    };
    const Cap caps[] = {{how_panel::kKeyZ, -159.05, -16.15}, {how_panel::kKeyX, -18.95, -16.15},
                        {how_panel::kKeyC, 108.05, -16.15},  {how_panel::kKeyLeft, -159.05, 15.4},
                        {how_panel::kKeyRight, -19.8, 13.9}, {how_panel::kKeySpace, -136.65, 65.3}};
    std::uint16_t depth = how_panel::kFirstKeyDepth;
    for (const Cap& c : caps) {
        open.places.push_back({.depth = depth, .x = c.x, .y = c.y, .scaleX = 0.48, .scaleY = 0.48, .art = c.art});
        depth += 2;  // the line of text beside each cap is the art's
    }
    open.places.push_back({.depth = how_panel::kReturnDepth, .id = ch::kReturnButton, .x = -0.75, .y = 146.1});
    open.places.push_back({.depth = how_panel::kLogoDepth,
                           .x = 87.1,
                           .y = 112.65,
                           .scaleX = 0.582,
                           .scaleY = 0.582,
                           .art = how_panel::kLogo});
    return how;
}

// The title music holder: the stop flag on frame 1 silences a copy still
// playing from an earlier visit; frame 2 starts it again, looping.
TimelineLayout titleMusicHolder() {
    namespace mf = game::title_music_frames;
    swf::SoundInfo silence;
    silence.syncStop = true;
    swf::SoundInfo loop;
    loop.syncNoMultiple = true;
    loop.loopCount = 32767;
    return {.id = ch::kTitleMusicHolder,
            .frameCount = mf::kCount,
            .frames = {{.frame = mf::kSilence, .sounds = {{ch::kTitleMusic, silence}}},
                       {.frame = mf::kPlay, .sounds = {{ch::kTitleMusic, loop}}}}};
}

// The portrait strip: the opponent's portrait and the player's slide in from the sides over frames 1 to 17 and rest; frame 35,
// never reached, removes both.
TimelineLayout portraitStrip() {
    namespace pf = game::portrait_strip_frames;
    namespace pd = game::portrait_strip_depths;
    const double ox[] = {616.8, 561.8, 506.8, 451.8, 396.8,  404.3,  411.8, 414.3, 416.8,
                         413.8, 410.8, 407.8, 404.8, 405.45, 406.05, 406.7, 406.8};
    const double px[] = {-220, -162.5, -105, -47.5, 10, 2.5, -5, -7.5, -10, -7, -4, -1, 2, 1.4, 0.75, 0.15, 0};
    static_assert(std::size(ox) == pf::kSettled && std::size(px) == pf::kSettled);
    const double oy = 1.65;
    TimelineLayout strip{.id = ch::kPortraitStrip, .frameCount = pf::kCount};
    strip.frames.push_back(
        {.frame = pf::kEnter,
         .places = {{.depth = pd::kOpponentPortrait, .id = ch::kOpponentPortrait, .x = ox[0], .y = oy},
                    {.depth = pd::kPlayerPortrait, .id = ch::kPlayerPortrait, .x = px[0], .y = 0}},
         .sounds = {{.soundId = ch::kIntroductionSound}}});
    for (int f = pf::kEnter + 1; f <= pf::kSettled; ++f) {
        const auto k = static_cast<std::size_t>(f - 1);
        strip.frames.push_back({.frame = f,
                                .moves = {{.depth = pd::kOpponentPortrait, .x = ox[k], .y = oy},
                                          {.depth = pd::kPlayerPortrait, .x = px[k], .y = 0}}});
    }
    strip.frames.push_back({.frame = pf::kCount, .removes = {pd::kOpponentPortrait, pd::kPlayerPortrait}});
    return strip;
}

// The VS burst: the emblem zooms in white from four times its size
// (frames 2 to 5), overshoots and settles as its colours come back (6 to
// 13), and rests on frame 14, where the fight button is placed. Places are
// of the emblem's top left corner.
TimelineLayout vsBurst() {
    namespace vf = game::vs_burst_frames;
    struct Step {
        double x, y, scale;
        int mult, add;
    };
    const Step steps[] = {{-485.25, -399.9, 4.0, 0, 255},
                          {-313.3, -258.25, 2.937, 0, 255},
                          {-141.2, -116.45, 1.873, 0, 255},
                          {30.8, 25.35, 0.81, 0, 255},
                          {4.75, 3.9, 0.971, 64, 191},
                          {-10.9, -9.0, 1.068, 102, 153},
                          {-16.15, -13.35, 1.1, 115, 140},
                          {-8.0, -6.7, 1.05, 162, 93},
                          {0, 0, 1.0, 209, 47},
                          {8.1, 6.65, 0.95, 256, 0},
                          {4.55, 3.7, 0.972, 256, 0},
                          {0.95, 0.75, 0.994, 256, 0},
                          {0, 0, 1.0, 256, 0}};
    static_assert(std::size(steps) == vf::kFightButton - vf::kEmblem + 1);
    TimelineLayout vs{.id = ch::kVsBurst, .frameCount = vf::kCount};
    for (int f = vf::kEmblem; f <= vf::kFightButton; ++f) {
        const Step& s = steps[f - vf::kEmblem];
        Placement p{.depth = vs_burst::kEmblemDepth,
                    .x = s.x,
                    .y = s.y,
                    .scaleX = s.scale,
                    .scaleY = s.scale,
                    .color = tint(s.mult, s.add)};
        if (f == vf::kEmblem) {
            p.art = vs_burst::kEmblem;
            vs.frames.push_back({.frame = f, .places = {p}});
        } else {
            vs.frames.push_back({.frame = f, .moves = {p}});
        }
    }
    vs.frames.back().places.push_back(
        {.depth = vs_burst::kFightButtonDepth, .id = ch::kFightButton, .x = 86.15, .y = 282.5});
    return vs;
}

}  // namespace

std::vector<TimelineLayout> titleSprites() {
    return {
        {.id = ch::kCloudLoop, .frameCount = 42},
        {.id = ch::kTitleGirl, .frameCount = 20},
        {.id = ch::kTitleCaption, .frameCount = 1},
        {.id = ch::kHintLine, .frameCount = 1},
        titleMusicHolder(),
        howToPlayPanel(),
    };
}

std::vector<TimelineLayout> introductionSprites() {
    return {
        {.id = ch::kFlashingRays, .frameCount = 8},
        {.id = ch::kOpponentPortrait, .frameCount = game::opponent_portrait_frames::kCount},
        // The player character's bobbing loop, as on the title, a little smaller.
        {.id = ch::kPlayerPortrait,
         .frameCount = 1,
         .frames = {{.frame = 1, .places = {{.depth = 1, .id = ch::kTitleGirl, .scaleX = 1.685, .scaleY = 1.685}}}}},
        portraitStrip(),
        vsBurst(),
    };
}

const std::vector<swf::DefineButtonSound>& buttonSounds() {
    static const std::vector<swf::DefineButtonSound> all = [] {
        std::vector<swf::DefineButtonSound> sounds;
        // The roll-over sound as the pointer enters either title button.
        for (std::uint16_t button : {ch::kStartButton, ch::kHowToPlayButton}) {
            swf::DefineButtonSound s;
            s.buttonId = button;
            s.idleToOverUp.soundId = ch::kRollOverSound;
            sounds.push_back(s);
        }
        return sounds;
    }();
    return all;
}

}  // namespace kestrimo::assets::shell
