// The look ahead on the built movie: the frames it shows for a way on are
// the frames the game shows when the player goes that way, tick for tick,
// whatever was played before; a way that changes no screen shows nothing.
#include <gtest/gtest.h>

#include <chrono>

#include "assets/layouts.h"
#include "game/characters.h"
#include "game/game.h"
#include "game/player/swf/swf.h"
#include "game/shell/root_frames.h"
#include "playback/look_ahead.h"

namespace kestrimo::playback {
namespace {

::testing::AssertionResult sameTree(const player::RenderNode& a, const player::RenderNode& b, std::string at = "/") {
    if (a.characterId != b.characterId || a.depth != b.depth || a.clipDepth != b.clipDepth ||
        !(a.transform == b.transform) || !(a.color == b.color) || a.filters.size() != b.filters.size() ||
        a.children.size() != b.children.size())
        return ::testing::AssertionFailure() << "differs at " << at;
    for (std::size_t i = 0; i < a.children.size(); ++i) {
        auto r = sameTree(a.children[i], b.children[i], at + std::to_string(a.children[i].depth) + "/");
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

std::vector<LookAhead::Shown> lookAll(LookAhead& look) {
    std::vector<LookAhead::Shown> shown;
    for (int i = 0; i < 1000 && look.state() == LookAhead::State::Working; ++i)
        look.step(LookAhead::Clock::now() + std::chrono::milliseconds(5), shown);
    return shown;
}

TEST(LookAhead, AWayOnShowsTheFramesTheGameShowsWhenThePlayerGoesThatWay) {
    auto movie = swf::readFile(KESTRIMO_MOVIE_FILE);
    ASSERT_TRUE(movie) << movie.error().message();
    auto def = player::MovieDef::load(std::move(*movie));
    const auto [startX, startY] = assets::stagePlace(game::character::kStartButton);
    const auto [fightX, fightY] = assets::stagePlace(game::character::kFightButton);

    // The game as played: a move of the pointer on the title, then the start
    // button at tick 40, and the fight button clicked from tick 70 on.
    InputScript played;
    played.random = "seed:7";
    played.events.emplace(5, InputEvent{.kind = InputEvent::Kind::Move, .x = 100, .y = 100});
    played.events.emplace(40, InputEvent{.kind = InputEvent::Kind::Click, .x = startX, .y = startY});
    for (long t = 70; t < 120; ++t)
        played.events.emplace(t, InputEvent{.kind = InputEvent::Kind::Click, .x = fightX, .y = fightY});
    player::Player game(def);
    auto random = makeRandom(*played.random);
    game.setRandom(random.get());
    ASSERT_TRUE(game::bindGame(game).empty());
    std::vector<player::RenderNode> frames;  // by tick, from tick 1
    std::vector<int> rootFrames;
    for (long t = 1; t <= 160; ++t) {
        applyInput(played, t, game);
        game.tick();
        frames.emplace_back();
        game.buildRenderTree(frames.back());
        rootFrames.push_back(game.root().currentFrame());
    }

    struct Case {
        long now;       // ticks played before the look
        int changesTo;  // the root frame the way the game went leads to
    } const cases[] = {
        {39, game::root_frames::kIntroduction},  // on the title; the start button is clicked the next tick
        {69, game::root_frames::kMatch},         // on the introduction; its fight button clicked from now on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("look ahead from tick " + std::to_string(c.now));
        InputScript sofar = played;
        sofar.events.erase(sofar.events.upper_bound(c.now), sofar.events.end());
        LookAhead look({def, *played.random, false, sofar, c.now}, {.untilChange = 60, .shown = 10});
        const std::vector<LookAhead::Shown> shown = lookAll(look);
        ASSERT_EQ(look.state(), LookAhead::State::Done);
        long change = 0;  // the tick the new screen came on in the game
        for (long t = c.now + 1; t <= 160 && !change; ++t)
            if (rootFrames[std::size_t(t - 1)] == c.changesTo) change = t;
        ASSERT_GT(change, c.now);
        // Each way that changes the screen in reach shows its new screen's
        // first ten frames; the way the game went is among them (two buttons
        // may lead the same way), frame for frame.
        ASSERT_FALSE(shown.empty());
        ASSERT_EQ(shown.size() % 10, 0u);
        int matching = 0;
        for (std::size_t way = 0; way < shown.size(); way += 10) {
            bool same = true;
            for (std::size_t i = 0; i < 10; ++i) {
                EXPECT_EQ(shown[way + i].sinceChange, int(i));
                same = same && sameTree(shown[way + i].tree, frames[std::size_t(change - 1) + i]);
            }
            matching += same;
        }
        EXPECT_GE(matching, 1);
    }
}

TEST(LookAhead, AGameThatDoesNotBindOrAnUnknownRandomModeFails) {
    auto movie = swf::readFile(KESTRIMO_MOVIE_FILE);
    ASSERT_TRUE(movie) << movie.error().message();
    auto def = player::MovieDef::load(std::move(*movie));
    LookAhead unknown({def, "dice", false, {}, 0}, {});
    EXPECT_EQ(unknown.state(), LookAhead::State::Failed);
    swf::Movie empty;
    empty.frameCount = 1;
    empty.tags = {swf::ShowFrame{}};
    LookAhead unbound({player::MovieDef::load(std::move(empty)), "seed:1", false, {}, 0}, {});
    EXPECT_EQ(unbound.state(), LookAhead::State::Failed);
}

}  // namespace
}  // namespace kestrimo::playback
