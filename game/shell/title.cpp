#include "game/shell/title.h"

#include "game/characters.h"
#include "game/player/clip.h"
#include "game/shell/title_frames.h"

namespace kestrimo::game {

namespace {

class HowToPlayPanel : public player::TimelineScript<HowToPlayPanel> {
public:
    // Closed at once: frame 1 shows nothing.
    void returnButton() { self().gotoAndStop(how_to_play_frames::kClosed); }
};

}  // namespace

void bindTitle(player::Bindings& bindings) {
    bindings.bindSymbol<HowToPlayPanel>(character::kHowToPlayPanel, {{how_to_play_frames::kClosed, player::stops},
                                                                     {how_to_play_frames::kOpen, player::stops}});
    bindings.bindButton(character::kReturnButton, player::ButtonEvent::Release, &HowToPlayPanel::returnButton);
    // Its sounds are on its frames; the script only stops it once the music
    // plays.
    bindings.bindStops(character::kTitleMusicHolder, {title_music_frames::kPlay});
}

}  // namespace kestrimo::game
