/*
 * Ties two title scripts to their symbols; each stops its timeline on the frames its header table
 * lists, and releasing the return button closes the panel.
 */
#include "game/shell/title.h"

#include "game/characters.h"
#include "game/player/clip.h"

namespace kestrimo::game {

void HowToPlayPanel::bind(player::Bindings& bindings) {
    bindings.bindSymbol<HowToPlayPanel>(character::kHowToPlayPanel);
    bindings.bindButton(character::kReturnButton, player::ButtonEvent::Release, &HowToPlayPanel::returnButton);
}

// Runs on both kClosed and kOpen, so the frames between play through.
void HowToPlayPanel::rest() { self().stop(); }

// Closed at once: frame 1 shows nothing.
void HowToPlayPanel::returnButton() { self().gotoAndStop(how_to_play_frames::kClosed); }

void TitleMusicHolder::bind(player::Bindings& bindings) {
    bindings.bindSymbol<TitleMusicHolder>(character::kTitleMusicHolder);
}

void TitleMusicHolder::rest() { self().stop(); }

}  // namespace kestrimo::game
