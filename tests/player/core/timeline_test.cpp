// Timelines on the frame clock: placement, removal, jumps, load and
// enter-frame order, names. Each test plays a tiny movie and checks the trace
// of what ran, tick by tick.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/player/core/fixture.h"

namespace kestrimo::player::test {
namespace {

TEST(Timeline, PlacedClipShowsFrameNOnTickTPlusNMinusOneAndGoesWhenRemoved) {
    // Root: frame 1 places `a`, frame 2 places `b`, frame 3 removes `a`; the
    // root loops, so frame 1 places `a` again as a new instance.
    Session run(movie({sprite(10, Frames(4)), sprite(11, Frames(5))},
                      {{place(1, 10, "a")}, {place(2, 11, "b")}, {removeAt(1)}}));
    run.player->bindings().bindSymbol(10, traced(run.trace));

    EXPECT_EQ(run.tick(), (Lines{"1 a load", "1 a frame1", "1 a enter"}));
    EXPECT_EQ(run.read("a._currentframe"), "1");
    run.player->clipAt("a").vars<Traced>().v = 5;

    EXPECT_EQ(run.tick(), (Lines{"2 a frame2", "2 a enter"}));
    EXPECT_EQ(run.read("a._currentframe"), "2");
    EXPECT_EQ(run.read("b._currentframe"), "1");  // placed on tick 2

    EXPECT_EQ(run.tick(), Lines{});  // frame 3 removes `a` before it would move on
    EXPECT_FALSE(run.player->clipAt("a").exists());
    EXPECT_EQ(run.read("a._currentframe"), "undefined");
    EXPECT_EQ(run.read("b._currentframe"), "2");

    // Back to frame 1: `a` is new, with fresh variables; `b` is not on
    // frame 1 and goes.
    EXPECT_EQ(run.tick(), (Lines{"4 a load", "4 a frame1", "4 a enter"}));
    EXPECT_EQ(run.read("a.v"), "0");
    EXPECT_FALSE(run.player->clipAt("b").exists());
}

TEST(Timeline, AMovieTakenOverKeepsItsTimelinesAndLetsItsSpritesOwnTagsGo) {
    const swf::Movie m = movie({rectShape(5, 0, 0, 20, 20),
                                sprite(10, {{place(1, 5, "box"), startSound(3)}, {moveTo(1, 30, 40)}, {removeAt(1)}})},
                               {{place(1, 10, "a")}});
    const auto copied = MovieDef::load(m);
    const auto taken = MovieDef::load(swf::Movie(m));
    // The same timelines as read from a copy, change for change.
    auto same = [](const TimelineDef& x, const TimelineDef& y) {
        if (x.id != y.id || x.declaredFrames != y.declaredFrames || x.frames.size() != y.frames.size()) return false;
        for (std::size_t f = 0; f < x.frames.size(); ++f) {
            const FrameDef &a = x.frames[f], &b = y.frames[f];
            if (a.changes.size() != b.changes.size() || a.sounds.size() != b.sounds.size()) return false;
            for (std::size_t c = 0; c < a.changes.size(); ++c) {
                const Slot &p = a.changes[c].slot, &q = b.changes[c].slot;
                if (a.changes[c].kind != b.changes[c].kind || p.depth != q.depth || p.characterId != q.characterId ||
                    !(p.transform == q.transform) || p.nameText() != q.nameText())
                    return false;
            }
        }
        return true;
    };
    ASSERT_EQ(taken->sprites().size(), 1u);
    EXPECT_TRUE(same(taken->sprites()[0], copied->sprites()[0]));
    EXPECT_TRUE(same(taken->root(), copied->root()));
    EXPECT_EQ(taken->sprites()[0].frames.size(), 3u);
    // The sprite's own tags are gone; the shape is where it was.
    for (const swf::Tag& tag : taken->source().tags) {
        if (auto* s = std::get_if<swf::DefineSprite>(&tag)) {
            EXPECT_TRUE(s->tags.empty());
        }
    }
    ASSERT_NE(taken->shape(5), nullptr);
    EXPECT_EQ(taken->shape(5)->bounds, copied->shape(5)->bounds);
    // And it plays: the sprite's child moves, then goes.
    Player player(taken);
    player.tick();
    player.tick();
    EXPECT_EQ(player.clipAt("a.box").x(), 30);
    player.tick();
    EXPECT_FALSE(player.clipAt("a.box").exists());
}

TEST(Timeline, JumpsKeepHeldClipsCreateNewOnesAndDropTheRest) {
    Session run(movie({sprite(10, Frames(3)), sprite(11, Frames(3)), sprite(12, Frames(3))},
                      {{place(1, 10, "held")}, {place(2, 11, "dropped")}, {removeAt(2), place(3, 12, "fresh")}, {}}));
    auto& b = run.player->bindings();
    b.bindRoot(traced(
        run.trace, [](Traced& t) { t.onFrame[1] = [](Clip& self) { self.stop(); }; }, false));
    for (std::uint16_t id : {10, 11, 12}) b.bindSymbol(id, traced(run.trace, {}, false));

    EXPECT_EQ(run.tick(), (Lines{"1 root load", "1 root frame1", "1 held load", "1 held frame1"}));
    EXPECT_EQ(run.tick(), (Lines{"2 held frame2"}));
    Clip& held = run.player->clipAt("held");
    held.vars<Traced>().v = 9;
    Clip& root = run.player->root();

    // Forward skip 1 -> 3: frame 2's clip is never made, frame 2's script
    // never runs; the target's script and the new clip's load do.
    root.gotoAndStop(3);
    EXPECT_EQ(run.trace.take(), (Lines{"2 root frame3", "2 fresh load", "2 fresh frame1"}));
    EXPECT_FALSE(run.player->clipAt("dropped").exists());
    EXPECT_EQ(&run.player->clipAt("held"), &held);
    EXPECT_EQ(run.tick(), (Lines{"3 held frame3", "3 fresh frame2"}));

    // Rewind 3 -> 2: `fresh` goes at once, `dropped` is new, `held` stays
    // with its variables and its own frame.
    Clip& fresh = run.player->clipAt("fresh");
    root.gotoAndStop(2);
    EXPECT_EQ(run.trace.take(), (Lines{"3 root frame2", "3 dropped load", "3 dropped frame1"}));
    EXPECT_FALSE(fresh.exists());
    EXPECT_EQ(&run.player->clipAt("held"), &held);
    EXPECT_EQ(run.read("held.v"), "9");
    EXPECT_EQ(run.read("held._currentframe"), "3");

    // A jump to the frame shown changes nothing, its script included.
    root.gotoAndStop(2);
    EXPECT_EQ(run.trace.take(), Lines{});

    // Past the last frame: the last.
    root.gotoAndStop(99);
    EXPECT_EQ(run.trace.take(), (Lines{"3 root frame4", "3 fresh load", "3 fresh frame1"}));
    EXPECT_EQ(run.read("_root._currentframe"), "4");
    EXPECT_FALSE(run.player->clipAt("dropped").exists());

    // gotoAndPlay: the root moves on again next tick, looping to frame 1,
    // which rebuilds frame 1's list (only `held`).
    root.gotoAndPlay(4);
    EXPECT_EQ(run.trace.take(), Lines{});
    EXPECT_EQ(run.tick(), (Lines{"4 root frame1", "4 held frame1"}));
    EXPECT_FALSE(run.player->clipAt("fresh").exists());
    EXPECT_EQ(run.read("held.v"), "9");
}

TEST(Timeline, AFrameThatMovesRemovesAndPlacesAtOnceKeepsDepthOrderAndHeldClips) {
    // Frame 2, in depth order: a move, a removal, a new depth between two
    // held ones, a new placement over a held depth, a move after those, and
    // a new depth past the end.
    Session run(movie(
        {sprite(10, Frames(3)), sprite(11, Frames(3))},
        {{place(1, 10, "a"), place(2, 10, "b"), place(4, 10, "d"), place(6, 10, "f")},
         {moveTo(1, 5, 0), removeAt(2), place(3, 11, "c"), place(4, 11, "e"), moveTo(6, 7, 0), place(9, 11, "i")}}));
    auto& b = run.player->bindings();
    for (std::uint16_t id : {10, 11}) b.bindSymbol(id, traced(run.trace, {}, false));
    run.tick();
    run.trace.take();
    Clip& root = run.player->root();
    root.stop();
    Clip& a = run.player->clipAt("a");
    Clip& d = run.player->clipAt("d");
    Clip& f = run.player->clipAt("f");
    a.vars<Traced>().v = 3;

    root.gotoAndStop(2);
    // New clips load in depth order.
    EXPECT_EQ(run.trace.take(), (Lines{"1 c load", "1 c frame1", "1 e load", "1 e frame1", "1 i load", "1 i frame1"}));
    std::vector<std::pair<int, std::string>> shown;
    for (const auto& child : root.children()) shown.emplace_back(child->depth(), child->name());
    EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{{1, "a"}, {3, "c"}, {4, "e"}, {6, "f"}, {9, "i"}}));
    EXPECT_EQ(&run.player->clipAt("a"), &a);
    EXPECT_EQ(&run.player->clipAt("f"), &f);
    EXPECT_EQ(run.read("a.v"), "3");
    EXPECT_EQ(run.read("a._x"), "5");
    EXPECT_EQ(run.read("f._x"), "7");
    EXPECT_FALSE(d.exists());
    EXPECT_FALSE(run.player->clipAt("b").exists());
    EXPECT_EQ(run.player->clipsAlive(), 5u);

    // And back: frame 1's list again, the held clips still the same.
    root.gotoAndStop(1);
    shown.clear();
    for (const auto& child : root.children()) shown.emplace_back(child->depth(), child->name());
    EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{{1, "a"}, {2, "b"}, {4, "d"}, {6, "f"}}));
    EXPECT_EQ(&run.player->clipAt("a"), &a);
    EXPECT_EQ(run.read("a._x"), "0");
    EXPECT_EQ(run.player->clipsAlive(), 4u);
}

TEST(Timeline, LoadRunsAfterTheScriptWhoseJumpPlacedTheClipAndBeforeItsFirstEnterFrame) {
    Session run(movie({sprite(10, Frames(3))}, {{}, {place(1, 10, "kid")}}));
    auto& b = run.player->bindings();
    b.bindRoot(traced(run.trace, [&](Traced& t) {
        t.onFrame[1] = [](Clip& self) { self.stop(); };
        t.onFrame[2] = [&](Clip& self) {
            // Frame scripts run with their frame's clips present.
            run.trace.add(self, self.child("kid").exists() ? "kid present" : "kid missing");
        };
        t.onEnter = [&](Clip& self) {
            if (run.player->tickCount() != 2) return;
            self.gotoAndStop(2);
            self.vars<Traced>().v = 7;  // written after the jump
        };
    }));
    b.bindSymbol(10, traced(run.trace, [&](Traced& t) {
                     t.onLoad = [&](Clip& self) {
                         run.trace.add(self, "sees v=" + std::to_string(self.root().vars<Traced>().v));
                     };
                 }));

    EXPECT_EQ(run.tick(), (Lines{"1 root load", "1 root frame1", "1 root enter"}));
    EXPECT_EQ(run.tick(), (Lines{"2 root enter", "2 root frame2", "2 root kid present", "2 kid load", "2 kid sees v=7",
                                 "2 kid frame1"}));
    // Placed during the enter-frame phase: its own enter-frame starts next tick.
    EXPECT_EQ(run.tick(), (Lines{"3 kid frame2", "3 root enter", "3 kid enter"}));
}

TEST(Timeline, WithinATickParentsRunBeforeChildrenAndLowerDepthsFirst) {
    // Placed in reverse depth order on purpose: depth decides, not placement.
    Session run(movie({sprite(10, Frames(2)), sprite(11, {{place(1, 10, "inner")}, {}})},
                      {{place(2, 11, "high"), place(1, 11, "low")}, {}}));
    run.player->bindings().bindRoot(traced(run.trace));
    run.player->bindings().bindSymbol(10, traced(run.trace));
    run.player->bindings().bindSymbol(11, traced(run.trace));
    run.tick();
    run.trace.take();
    EXPECT_EQ(run.tick(), (Lines{"2 root frame2", "2 low frame2", "2 inner frame2", "2 high frame2", "2 inner frame2",
                                 "2 root enter", "2 low enter", "2 inner enter", "2 high enter", "2 inner enter"}));
}

TEST(Timeline, RenamedAndComputedNames) {
    Session run(movie({sprite(10, Frames(1))},
                      {{place(1, 10, "b0"), place(2, 10, "b1"), place(3, 10, "b2")}, {moveTo(2, 50, 60)}}));
    auto& b = run.player->bindings();
    b.bindSymbol(10, traced(run.trace, {}, false));
    b.bindRoot(traced(
        run.trace,
        [](Traced& t) {
            t.onFrame[1] = [](Clip& self) {
                for (int k = 0; k < 3; ++k) {
                    self.child("b" + std::to_string(k)).vars<Traced>().v = 10 * k;
                }
                self.child("b1").setName("zz");
            };
            t.onFrame[2] = [](Clip& self) { self.stop(); };
        },
        false));

    run.tick();
    EXPECT_EQ(run.read("b0.v"), "0");
    EXPECT_EQ(run.read("b2.v"), "20");
    EXPECT_EQ(run.read("zz.v"), "10");
    EXPECT_EQ(run.read("b1.v"), "undefined");  // answers to the new name only
    EXPECT_FALSE(run.player->clipAt("b1").exists());

    run.tick();  // the timeline moves the renamed clip; the name stays
    EXPECT_EQ(run.read("zz._x"), "50");
    EXPECT_EQ(run.read("zz._y"), "60");
    EXPECT_EQ(run.read("zz._name"), "zz");
    EXPECT_EQ(run.read("_root.zz.v"), "10");
    EXPECT_EQ(run.read("_root._currentframe"), "2");
    EXPECT_EQ(run.read("zz.nothing"), "undefined");
    EXPECT_EQ(run.read("nothing.v"), "undefined");
}

TEST(Timeline, EnterFrameHandlerAssignedAtRunTimeAndBadLookupsWarnOnly) {
    Session run(movie({sprite(10, Frames(2)), sprite(11, Frames(1))}, {{place(1, 10, "e"), place(2, 11, "other")}}));
    auto& b = run.player->bindings();
    b.bindSymbol(10, traced(
                         run.trace, [](Traced& t) { t.onAssigned = [](Clip& c) { c.setX(c.x() + 1); }; }, false));
    b.bindRoot(traced(
        run.trace,
        [&](Traced& t) {
            t.onFrame[1] = [&](Clip& self) {
                self.child("e").setEnterFrame(&Traced::assigned);
                // Lookups that find nothing, a clip without a script: nothing breaks.
                self.child("nope").gotoAndStop(3);
                self.child("other").vars<Traced>().v = 3;
                self.child("other").setEnterFrame(&Traced::assigned);
                self.path("e.deeper._parent").stop();
            };
        },
        false));

    EXPECT_EQ(run.tick(), (Lines{"1 root load", "1 root frame1", "1 e load", "1 e frame1", "1 e assigned"}));
    EXPECT_EQ(run.tick(), (Lines{"2 e frame2", "2 e assigned"}));
    EXPECT_EQ(run.read("e._x"), "2");
    EXPECT_EQ(run.read("other.v"), "undefined");
    EXPECT_EQ(run.player->warnings(),
              (std::vector<std::string>{
                  "gotoAndStop on a clip that was not found",
                  "the variables of a Traced were asked of _root.other, which has no script",
                  "an enter-frame handler of class Traced was not assigned to _root.other, whose script is missing",
                  "stop on a clip that was not found"}));
    // Warned once each, not once a tick.
    run.tick();
    EXPECT_EQ(run.player->warnings().size(), 4u);
}

TEST(Timeline, ScaleRotationAndMirroringReadBack) {
    Session run(movie({sprite(10, Frames(1))}, {{place(1, 10, "m", 10, 20)}}));
    run.tick();
    Clip& m = run.player->clipAt("m");
    m.setXscale(-130);
    EXPECT_NEAR(m.xscale(), -130, 1e-9);
    EXPECT_NEAR(m.transform().a, -1.3, 1e-9);
    EXPECT_NEAR(m.transform().d, 1.0, 1e-9);
    m.setRotation(90);
    EXPECT_NEAR(m.rotation(), 90, 1e-9);
    EXPECT_NEAR(m.xscale(), -130, 1e-9);
    EXPECT_NEAR(m.x(), 10, 1e-9);
    EXPECT_NEAR(m.y(), 20, 1e-9);
}

TEST(Timeline, FaultyMoviesAndScriptsWarnInsteadOfHanging) {
    // Sprite 10 places itself; sprite 11 places a character nobody defined.
    Session run(movie({sprite(10, {{place(1, 10, "again")}}), sprite(11, {{place(1, 77)}})},
                      {{place(1, 10, "nest"), place(2, 11, "ghost")}}));
    run.tick();
    std::string deep = "nest";
    for (int i = 0; i < 10; ++i) deep += ".again";
    EXPECT_TRUE(run.player->clipAt(deep).exists());
    auto warned = [](Session& session, const std::string& part) {
        for (const auto& w : session.player->warnings()) {
            if (w.find(part) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(warned(run, "nested deeper than 64"));
    EXPECT_TRUE(warned(run, "missing character 77"));

    // A clip whose frame scripts send it back and forth for ever.
    Session loop(movie({sprite(12, Frames(2))}, {{place(1, 12, "p")}}));
    loop.player->bindings().bindSymbol(12, traced(
                                               loop.trace,
                                               [](Traced& t) {
                                                   t.onFrame[1] = [](Clip& self) { self.gotoAndStop(2); };
                                                   t.onFrame[2] = [](Clip& self) { self.gotoAndStop(1); };
                                               },
                                               false));
    loop.tick();
    loop.tick();
    EXPECT_TRUE(warned(loop, "kept queueing"));
    EXPECT_EQ(loop.player->warnings().size(), 1u);
}

}  // namespace
}  // namespace kestrimo::player::test
