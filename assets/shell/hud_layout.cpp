// The structure of the HUD's sprites: the gauges' masks, the clock and score
// rows of digits, the super dial and its mask, the ready lamp, the logo and
// label, and the paper overlay's alpha steps. The drawings are in
// hud_art.cpp.
#include "assets/shell/layout.h"
#include "game/characters.h"
#include "game/shell/hud_frames.h"

namespace kestrimo::assets::shell {

namespace ch = game::character;

namespace {

TimelineLayout clockDisplay() {
    const double scale = 1.619;
    return {.id = ch::kClockDisplay,
            .frameCount = 1,
            .frames = {{.frame = 1,
                        .places = {{.depth = 1,
                                    .id = ch::kDigitsClock,
                                    .x = -15.95,
                                    .y = -0.05,
                                    .scaleX = scale,
                                    .scaleY = scale,
                                    .name = "b1"},
                                   {.depth = 2,
                                    .id = ch::kDigitsClock,
                                    .x = 16.05,
                                    .y = -0.05,
                                    .scaleX = scale,
                                    .scaleY = scale,
                                    .name = "b0"}}}}};
}

// Six digits, b5 (hundred thousands) on the left to b0 (units) on the right.
TimelineLayout scoreDisplay() {
    TimelineLayout score{.id = ch::kScoreDisplay, .frameCount = 1};
    FrameLayout first{.frame = 1};
    const double sx[] = {-70.45, -42.25, -14.05, 14.15, 42.35, 70.55};
    for (int i = 0; i < 6; ++i) {
        first.places.push_back({.depth = static_cast<std::uint16_t>(i + 1),
                                .id = ch::kDigitsScore,
                                .x = sx[i],
                                .y = -0.1,
                                .scaleX = 1.672,
                                .scaleY = 1.672,
                                .name = "b" + std::to_string(5 - i)});
    }
    score.frames.push_back(std::move(first));
    return score;
}

// The paper texture at a low opacity that changes every frame of the loop.
TimelineLayout paperOverlay() {
    const int flicker[] = {33, 37, 40, 44, 39, 33, 28, 36, 36, 36, 36};  // alpha × 256 on frames 1 to 11
    static_assert(std::size(flicker) == game::paper_overlay_frames::kCount);
    TimelineLayout overlay{.id = ch::kPaperOverlay, .frameCount = game::paper_overlay_frames::kCount};
    overlay.frames.push_back({.frame = 1, .places = {{.depth = 1, .color = alpha(flicker[0]), .art = hud::kPaper}}});
    for (int f = 2; f <= overlay.frameCount; ++f)
        overlay.frames.push_back({.frame = f, .moves = {{.depth = 1, .color = alpha(flicker[f - 1])}}});
    return overlay;
}

}  // namespace

std::vector<TimelineLayout> hudSprites() {
    return {
        // `bar` masks the fill (depth 5) from the fill's inner end.
        {.id = ch::kEnergyGauge,
         .frameCount = 1,
         .frames = {{.frame = 1, .places = {{.depth = 4, .x = 123.95, .y = -16.75, .name = "bar", .clipDepth = 6}}}}},
        clockDisplay(),
        {.id = ch::kLogoPicture, .frameCount = 1},
        {.id = ch::kLogoCaption, .frameCount = 1},
        // The mask turns about its origin to uncover the fill (depths 3 to 5).
        {.id = ch::kSuperDialMask, .frameCount = 1},
        {.id = ch::kSuperDial,
         .frameCount = 1,
         .frames = {{.frame = 1,
                     .places = {{.depth = game::super_dial_depths::kMask,
                                 .id = ch::kSuperDialMask,
                                 .x = 52.9,
                                 .y = 48.15,
                                 .clipDepth = 5}}}}},
        {.id = ch::kReadyLamp, .frameCount = game::ready_lamp_frames::kCount},
        {.id = ch::kScoreLabel, .frameCount = 1},
        scoreDisplay(),
        paperOverlay(),
    };
}

}  // namespace kestrimo::assets::shell
