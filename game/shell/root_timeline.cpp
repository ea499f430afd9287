#include "game/shell/root_timeline.h"

#include "game/characters.h"
#include "game/player/clip.h"
#include "game/player/player.h"

namespace kestrimo::game {

void RootScript::frame(player::Clip& self, int frame) {
    switch (frame) {
        case root_frame::kStart: {
            // Start settings, then the host command with an empty argument.
            // No stop: the title comes on the next tick.
            auto& host = self.player().host();
            host.setUseCodepage(true);
            host.setShowMenu(false);
            host.getUrl("FSCommand:INIT_PARAMS", "");
            break;
        }
        case root_frame::kTitle:
            self.stop();
            lv = 1;
            sco = 0;
            game_num = kGameNumber;
            url = portalHost_;
            break;
        case root_frame::kToIntroduction:
            // Reached from the knockout announcement: on to the introduction
            // within the same tick.
            self.gotoAndStop(root_frame::kIntroduction);
            break;
        case root_frame::kIntroduction:
            self.stop();
            break;
        case root_frame::kMatch:
            self.stop();
            rond = 1;
            break;
        default:
            break;
    }
}

void bindRootTimeline(player::Bindings& bindings, const std::string& portalHost) {
    bindings.bindRoot([portalHost] { return std::make_unique<RootScript>(portalHost); });

    bindings.bindButton(character::kStartButton, player::ButtonEvent::Release,
                        [](player::Clip& timeline) {
                            timeline.root().gotoAndStop(root_frame::kIntroduction);
                        });

    auto toMatch = [](player::Clip& timeline) { timeline.root().gotoAndStop(root_frame::kMatch); };
    bindings.bindButton(character::kFightButton, player::ButtonEvent::Release, toMatch);
    bindings.bindButton(character::kFightButton, player::ButtonEvent::KeyPress, toMatch,
                        static_cast<int>(player::KeyCode::Space));
}

}  // namespace kestrimo::game
