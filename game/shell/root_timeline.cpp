#include "game/shell/root_timeline.h"

#include "game/characters.h"
#include "game/player/clip.h"
#include "game/player/env.h"

namespace kestrimo::game {

void RootTimeline::bind(player::Bindings& bindings, const std::string& portalHost) {
    bindings.bindRoot<RootTimeline>([portalHost] {
        auto root = std::make_unique<RootTimeline>();
        root->portalHost_ = portalHost;
        return root;
    });
    bindings.bindButton(character::kStartButton, player::ButtonEvent::Release, &RootTimeline::startButton);
}

// Start settings, then the host command with an empty argument. No stop: the
// title comes on the next tick.
void RootTimeline::start() {
    env().setUseCodepage(true);
    env().setShowMenu(false);
    env().getUrl("FSCommand:INIT_PARAMS", "");
}

void RootTimeline::title() {
    self().stop();
    lv = 1;
    sco = 0;
    game_num = kGameNumber;
    url = portalHost_;
}

// Reached from the knockout announcement: on to the introduction within the
// same tick.
void RootTimeline::toIntroduction() { self().gotoAndStop(root_frames::kIntroduction); }

void RootTimeline::introduction() { self().stop(); }

void RootTimeline::match() {
    self().stop();
    rond = 1;
}

void RootTimeline::startButton() { self().gotoAndStop(root_frames::kIntroduction); }

}  // namespace kestrimo::game
