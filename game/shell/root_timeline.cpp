#include "game/shell/root_timeline.h"

#include "game/characters.h"
#include "game/player/clip.h"
#include "game/player/env.h"
#include "game/player/printable.h"
#include "game/player/services/form_post.h"
#include "game/shell/root_frames.h"
#include "game/shell/score_post.h"
#include "game/shell/title_frames.h"

namespace kestrimo::game {

void bindRoot(player::Bindings& bindings, const std::string& portalHost) {
    namespace rf = root_frames;
    bindings.bindRoot<RootTimeline>({{rf::kStart, &RootTimeline::start},
                                     {rf::kTitle, &RootTimeline::title},
                                     {rf::kToIntroduction, &RootTimeline::toIntroduction},
                                     {rf::kIntroduction, player::stops},
                                     {rf::kMatch, &RootTimeline::match}},
                                    [portalHost] {
                                        auto root = std::make_unique<RootTimeline>();
                                        root->portalHost_ = portalHost;
                                        return root;
                                    });
    bindings.bindButton(character::kStartButton, player::ButtonEvent::Release, &RootTimeline::startButton);
    bindings.bindButton(character::kHowToPlayButton, player::ButtonEvent::Release, &RootTimeline::howToPlayButton);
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

void RootTimeline::match() {
    self().stop();
    rond = 1;
}

void RootTimeline::startButton() { self().gotoAndStop(root_frames::kIntroduction); }

// Open or not, the panel opens again from its first step.
void RootTimeline::howToPlayButton() { how_->gotoAndPlay(how_to_play_frames::kOpening); }

void RootTimeline::SaveRank() {
    // Drawn whether or not a post goes out, so that the setting does not
    // change what the random source gives the match still running behind
    // the result panel.
    const int ran = env().random(1000);
    const std::string& host = url;
    if (!isPortalHost(host)) {
        env().trace(host.empty() ? std::string("score post: no portal host (") + kPortalHostSetting +
                                       " is not set); the score is not posted"
                                 : "score post: the portal host \"" + player::printable(host) +
                                       "\" is not a host name; the score is not posted");
        return;
    }
    auto request = std::make_shared<player::LoadVars>();
    request->fields =
        scorePostFields({.bubi1 = bubi1, .bubi2 = bubi2, .score = sco, .gameId = game_num, .userId = user_id});
    // The reply may come at any later tick, after a restart too, or after
    // this player is gone (the launcher keeps one post service for every
    // movie it opens): it reaches the root only while the root still stands.
    request->onLoad = [root = std::weak_ptr<player::Clip>(self().shared_from_this())](player::LoadVars& reply) {
        const auto clip = root.lock();
        if (!clip || !clip->exists()) return;
        if (RootTimeline* script = clip->scriptAs<RootTimeline>()) script->rankingArrived(reply);
    };
    result_lv = request;
    env().sendAndLoad(scorePostAddress(host, ran), request, request, "POST");
}

void showDigits(player::Clip& row, int value, int legs, int& counter) {
    long long divisor = 1;
    for (counter = 0; counter < legs; ++counter) {
        const int digit = static_cast<int>((value / divisor) % 10);  // truncated toward zero
        row.child("b", counter).gotoAndStop(digit + 1);              // frame d + 1 shows the digit d
        divisor *= 10;
    }
}

void RootTimeline::numv(int ints, std::string_view tgt, int legs) { showDigits(self().child(tgt), ints, legs, i); }

// A reply without `result_var` is a malformed one: nothing changes.
void RootTimeline::rankingArrived(const player::LoadVars& reply) {
    const std::string* result = reply.fields.get("result_var");
    if (!result) return;
    ranking = *result;
    env().trace(player::printable(ranking.value()));
    result_lv.reset();
}

}  // namespace kestrimo::game
