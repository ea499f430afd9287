// Script classes bound to symbols and placements, typed references between
// timelines, and the check of bound classes against a movie.
#include <gtest/gtest.h>

#include "tests/player/core/fixture.h"

namespace kestrimo::player::test {
namespace {

// A clip that places a different move clip at depth 1 on each of its three
// frames, as the player clip places its moves.
constexpr std::uint16_t kMover = 20, kStance = 30, kPunch = 31, kGuard = 32;

swf::Movie moverMovie() {
    return movie({sprite(kStance, Frames(2)), sprite(kPunch, Frames(2)), sprite(kGuard, Frames(2)),
                  sprite(kMover, {{place(1, kStance, "move")},
                                  {removeAt(1), place(1, kPunch, "move")},
                                  {removeAt(1), place(1, kGuard, "move")}})},
                 {{place(1, kMover, "mc")}});
}

TEST(Placement, HandlersRunOnlyForTheCharacterTheyAreBoundToAtThatDepth) {
    Session run(moverMovie());
    auto& b = run.player->bindings();
    for (std::uint16_t id : {kStance, kPunch, kGuard}) b.bindSymbol(id, traced(run.trace, {}, false));
    b.bindRoot(traced(
        run.trace, [](Traced& t) { t.onFrame[1] = [](Clip& self) { self.child("mc").stop(); }; }, false));
    b.bindPlacement<Traced>({kMover, 1, kPunch}, {&Traced::placementLoad, &Traced::placementEnter});
    // The placement and its class fit (Traced's table of frame scripts runs
    // past these short timelines on purpose).
    for (const auto& problem : b.check(run.player->movie())) {
        EXPECT_NE(problem.find("a frame script for frame"), std::string::npos) << problem;
    }

    run.tick();
    EXPECT_EQ(run.tick(), (Lines{"2 move frame2"}));  // the stance: no placement handler
    run.player->clipAt("mc").gotoAndStop(2);
    EXPECT_EQ(run.trace.take(), (Lines{"2 move load", "2 move placement load", "2 move frame1"}));
    EXPECT_EQ(run.tick(), (Lines{"3 move frame2", "3 move placement enter"}));
    run.player->clipAt("mc").gotoAndStop(3);  // the guard at the same depth: none
    EXPECT_EQ(run.trace.take(), (Lines{"3 move load", "3 move frame1"}));
    EXPECT_EQ(run.tick(), (Lines{"4 move frame2"}));
}

TEST(Placement, SymbolHandlersRunFirstThenThePlacementsThenOneAssignedAtRunTime) {
    Session run(moverMovie());
    auto& b = run.player->bindings();
    b.bindSymbol(kMover, traced(run.trace, [](Traced& t) {
                     t.onLoad = [](Clip& self) { self.setEnterFrame(&Traced::assigned); };
                 }));
    b.bindPlacement<Traced>({Bindings::kRootTimeline, 1, kMover}, {&Traced::placementLoad, &Traced::placementEnter});
    EXPECT_EQ(run.tick(), (Lines{"1 mc load", "1 mc placement load", "1 mc frame1", "1 mc enter",
                                 "1 mc placement enter", "1 mc assigned"}));
}

// A script with references to other timelines.
class Boss : public TimelineScript<Boss> {
public:
    Var<int> n{this, "n"};

    Ref<Traced> kid{this, "kid"};
    Ref<Traced> cousin{this, "_parent.other.kid"};
    Ref<> anyKid{this, "kid"};
    Ref<Boss> wrongClass{this, "kid"};
    RefFamily<Traced> b{this, "b", 0, 2};
};

TEST(References, ResolveAtUseFollowTheDisplayListAndWarnOnceWhenNothingIsThere) {
    // Root frame 1: boss (with kid, b0..b2) and other (with kid); frame 2
    // removes other; frame 3 places it again, a new instance.
    const Frames bossFrames = {{place(1, 10, "kid"), place(2, 10, "b0"), place(3, 10, "b1"), place(4, 10, "b2")}};
    Session run(movie({sprite(10, Frames(1)), sprite(11, bossFrames), sprite(12, {{place(1, 10, "kid")}})},
                      {{place(1, 11, "boss"), place(2, 12, "other")}, {removeAt(2)}, {place(2, 12, "other")}}));
    auto& bind = run.player->bindings();
    bind.bindSymbol<Boss>(11);
    bind.bindSymbol(10, traced(run.trace, {}, false));
    run.tick();
    Boss& boss = run.player->clipAt("boss").vars<Boss>();

    boss.kid->v = 4;
    EXPECT_EQ(run.read("boss.kid.v"), "4");
    EXPECT_EQ(boss.anyKid->target(), "_root.boss.kid");
    boss.cousin->v = 7;
    EXPECT_EQ(run.read("other.kid.v"), "7");
    for (int k = 0; k < 3; ++k) boss.b[k]->v = 10 + k;
    EXPECT_EQ(run.read("boss.b2.v"), "12");
    EXPECT_TRUE(run.player->warnings().empty());

    // A clip of another class, and a family number out of range: nothing.
    EXPECT_FALSE(boss.wrongClass);
    EXPECT_EQ(boss.wrongClass->n, 0);
    boss.wrongClass->n = 5;  // goes nowhere
    EXPECT_EQ(boss.wrongClass->n, 0);
    EXPECT_FALSE(boss.b.has(3));
    boss.b[3]->v = 1;

    // Renamed: the path now finds another clip (none).
    run.player->clipAt("boss.kid").setName("grown");
    EXPECT_FALSE(boss.kid);
    EXPECT_EQ(boss.kid->v, 0);

    // Removed on tick 2: reads 0, writes go nowhere, one warning.
    run.tick();
    EXPECT_FALSE(boss.cousin);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boss.cousin->v, 0);
        boss.cousin->v = 9;
        run.tick();
        run.player->root().gotoAndStop(2);
    }
    EXPECT_EQ(run.player->warnings(),
              (std::vector<std::string>{
                  "reference \"kid\" of _root.boss (Boss) resolves to nothing: _root.boss.kid is a Traced, not a Boss",
                  "reference \"b3\" of _root.boss (Boss) resolves to nothing: number 3 is outside 0 to 2",
                  "reference \"kid\" of _root.boss (Boss) resolves to nothing: no clip there",
                  "reference \"_parent.other.kid\" of _root.boss (Boss) resolves to nothing: no clip there"}));

    // Placed again: a new instance, fresh variables.
    run.player->root().gotoAndStop(3);
    ASSERT_TRUE(boss.cousin);
    EXPECT_EQ(boss.cousin->v, 0);
    EXPECT_EQ(&boss.cousin.clip(), &run.player->clipAt("other.kid"));
}

TEST(References, ATypedLookupFromAClipWarnsOnceNamingTheClip) {
    Session run(movie({sprite(10, Frames(1))}, {{place(1, 10, "plain")}}));
    run.tick();
    Clip& plain = run.player->clipAt("plain");
    EXPECT_EQ(plain.scriptAs<Traced>(), nullptr);
    for (int i = 0; i < 3; ++i) plain.vars<Traced>().v = 2;
    EXPECT_EQ(plain.vars<Traced>().v, 0);
    EXPECT_EQ(run.player->warnings(),
              std::vector<std::string>{"the variables of a Traced were asked of _root.plain, which has no script"});
}

// ---- the check of bound classes against a movie ----

class Short : public TimelineScript<Short> {
public:
    static auto frames() { return std::array{FrameScript<Short>{1, &Short::run}, FrameScript<Short>{3, &Short::run}}; }
    void run() {}
};

class NeedsChildren : public TimelineScript<NeedsChildren> {
public:
    Ref<> lamp{this, "lamp"};
    Ref<Traced> upper{this, "_parent.kid"};
    RefFamily<> digits{this, "b", 0, 1};
    void press() {}
};

// Names its child "chosen" at run time.
class Renamer : public TimelineScript<Renamer> {
public:
    static constexpr std::array<std::string_view, 1> kRuntimeChildNames{"chosen"};
    void act() {}
};

class ThroughRename : public TimelineScript<ThroughRename> {
public:
    Ref<Traced> chosen{this, "_parent.chosen"};
    Ref<> noParent{this, "_root._parent"};
};

constexpr std::uint16_t kButtonId = 50, kShape = 51;

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// "this" and "_parent" mean the same wherever a path is followed: a clip's
// own lookup, a reference, and the check of references against the movie.
class SelfRefs : public TimelineScript<SelfRefs> {
public:
    Ref<> self_{this, "this"};
    Ref<Traced> kid{this, "this.kid"};
    Ref<Traced> back{this, "kid._parent.this.kid"};
};
class SelfRefsAmiss : public TimelineScript<SelfRefsAmiss> {
public:
    Ref<> none{this, "this.nokid"};
};

TEST(References, ThisIsTheClipItselfForLookupsReferencesAndTheCheck) {
    Session run(
        movie({sprite(10, Frames(16)), sprite(11, {{place(1, 10, "kid")}}), sprite(12, {{place(1, 10, "kid")}})},
              {{place(1, 11, "boss"), place(2, 12, "other")}}));
    auto& bind = run.player->bindings();
    bind.bindSymbol<SelfRefs>(11);
    bind.bindSymbol<SelfRefsAmiss>(12);
    bind.bindSymbol(10, traced(run.trace, {}, false));
    EXPECT_EQ(joined(bind.check(run.player->movie())),
              "SelfRefsAmiss (sprite 12): reference \"this.nokid\": sprite 12 never places a child named \"nokid\"\n");
    run.tick();
    Clip& boss = run.player->clipAt("boss");
    SelfRefs& refs = boss.vars<SelfRefs>();
    EXPECT_EQ(&refs.self_.clip(), &boss);
    EXPECT_EQ(&refs.kid.clip(), &boss.child("kid"));
    EXPECT_EQ(&refs.back.clip(), &boss.child("kid"));
    EXPECT_EQ(&boss.path("this.kid._parent"), &boss);
    EXPECT_EQ(run.read("boss.this.kid._name"), "kid");
    EXPECT_TRUE(run.player->warnings().empty());
}

TEST(Check, NamesEachFrameChildPlacementAndClassTheMovieLacks) {
    // Root: box (11) holding lamp, b0 and the button; kid (10); arena (12)
    // holding e1 (10) and watcher (13).
    Player p(MovieDef::load(
        movie({rectShape(kShape, 0, 0, 10, 10), button(kButtonId, kShape, kShape, kShape, kShape),
               sprite(10, Frames(2)), sprite(11, {{place(1, 10, "lamp"), place(2, 10, "b0"), place(3, kButtonId)}}),
               sprite(12, {{place(1, 10, "e1"), place(2, 13, "watcher")}}), sprite(13, Frames(1))},
              {{place(1, 11, "box"), place(2, 10, "kid"), place(3, 12, "arena")}})));
    Bindings& b = p.bindings();
    b.bindSymbol<Short>(10);
    b.bindSymbol<NeedsChildren>(11);
    b.bindSymbol<Renamer>(12);
    b.bindSymbol<ThroughRename>(13);
    b.bindSymbol<Traced>(99);
    b.bindPlacement<Traced>({12, 1, 10}, {&Traced::placementLoad, nullptr});
    b.bindPlacement<Short>({12, 5, 10}, {&Short::run, nullptr});
    b.bindButton(kButtonId, ButtonEvent::Release, &NeedsChildren::press);
    b.bindButton(kButtonId, ButtonEvent::Press, &Renamer::act);
    EXPECT_EQ(joined(b.check(p.movie())),
              "Short (sprite 10): a frame script for frame 3, but the timeline has 2 frames\n"
              "NeedsChildren (sprite 11): reference \"_parent.kid\": sprite 10 is bound to Short, not Traced\n"
              "NeedsChildren (sprite 11): reference \"b0..1\": sprite 11 never places a child named \"b1\"\n"
              "ThroughRename (sprite 13): reference \"_root._parent\": the root timeline has no parent\n"
              "Traced (sprite 99): the movie has no such sprite (character 99 is missing)\n"
              "Traced handlers of the placement of character 10 at depth 1 of sprite 12: character 10 is bound "
              "to Short, not Traced\n"
              "Short handlers of the placement of character 10 at depth 5 of sprite 12: sprite 12 never makes "
              "that placement\n"
              "button 50: its Renamer action runs on sprite 11, which is bound to NeedsChildren\n");
}

}  // namespace
}  // namespace kestrimo::player::test
