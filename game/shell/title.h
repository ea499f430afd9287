// The title's timelines with behaviour: the how-to-play panel `how`, which
// opens over five ticks and closes at once, and the title music holder
// `intm`. The start and how-to-play buttons stand on the root, so their
// actions are the root's (root_timeline.h).
#pragma once

#include <array>

#include "game/player/bindings.h"
#include "game/player/script.h"
#include "game/shell/title_frames.h"

namespace kestrimo::game {

class HowToPlayPanel : public player::TimelineScript<HowToPlayPanel> {
public:
    static auto frames() {
        using F = player::FrameScript<HowToPlayPanel>;
        return std::array{F{how_to_play_frames::kClosed, &HowToPlayPanel::rest},
                          F{how_to_play_frames::kOpen, &HowToPlayPanel::rest}};
    }
    static void bind(player::Bindings& bindings);

private:
    void rest();
    void returnButton();
};

// Its sounds are on its frames; the script only stops it once the music
// plays.
class TitleMusicHolder : public player::TimelineScript<TitleMusicHolder> {
public:
    static auto frames() {
        return std::array{player::FrameScript<TitleMusicHolder>{title_music_frames::kPlay, &TitleMusicHolder::rest}};
    }
    static void bind(player::Bindings& bindings);

private:
    void rest();
};

}  // namespace kestrimo::game
