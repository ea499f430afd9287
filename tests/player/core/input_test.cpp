// Buttons, key presses, event sounds and the render tree, each on a tiny
// movie, checked tick by tick.
#include <gtest/gtest.h>

#include "tests/player/core/fixture.h"

namespace kestrimo::player::test {
namespace {

// The looks kUp, kOver and kDown are drawn as the same 10 by 10 rectangle, so their ids are the
// one thing that tells a test which look a button is showing.
constexpr std::uint16_t kUp = 1, kOver = 2, kDown = 3, kHit = 4, kButton = 20, kSound = 30;

// One second of silence at 44.1 kHz, 16-bit mono, uncompressed.
swf::Tag silentSound(std::uint16_t id, std::uint32_t samples = 44100) {
    swf::DefineSound s;
    s.id = id;
    s.format = swf::SoundFormat::UncompressedLittleEndian;
    s.rate = 3;
    s.is16Bit = true;
    s.stereo = false;
    s.sampleCount = samples;
    // Two bytes for each 16-bit mono sample keep the data as long as sampleCount declares: 44100
    // samples need 88200 bytes.
    s.data.assign(samples * 2, 0);
    return s;
}

std::vector<swf::Tag> buttonDefinitions() {
    return {rectShape(kUp, 0, 0, 10, 10), rectShape(kOver, 0, 0, 10, 10), rectShape(kDown, 0, 0, 10, 10),
            rectShape(kHit, 0, 0, 100, 50), button(kButton, kUp, kOver, kDown, kHit)};
}

// The shape the button shows now (its look's record).
std::uint16_t shownShape(Player& p, const char* name) {
    // A button with no look on show gives 0, which cannot pass for a shape because the ids above
    // start at 1.
    const Clip& b = p.clipAt(name);
    return b.children().empty() ? 0 : b.children().front()->characterId();
}

// One run of pointer events, all sent between two ticks, and how many times the release action
// must have run after the second of them.
struct PointerCase {
    const char* what;
    std::vector<PointerEvent> events;
    int releases;
};

TEST(Buttons, ReleaseCountsOnlyOverTheButtonItWasPressedOn) {
    using K = PointerEvent::Kind;
    // The button stands at 100, 100: its hit area covers 100..200 by 100..150.
    const std::vector<PointerCase> cases = {
        {"click inside", {{K::Move, 150, 120}, {K::Press, 150, 120}, {K::Release, 150, 120}}, 1},
        {"press inside, release outside",
         {{K::Move, 150, 120}, {K::Press, 150, 120}, {K::Move, 300, 300}, {K::Release, 300, 300}},
         0},
        {"press outside, release inside",
         {{K::Move, 50, 50}, {K::Press, 50, 50}, {K::Move, 150, 120}, {K::Release, 150, 120}},
         0},
        {"out and back in before the release",
         {{K::Press, 150, 120}, {K::Move, 300, 300}, {K::Move, 150, 120}, {K::Release, 150, 120}},
         1},
        {"click on the edge of the hit area", {{K::Press, 199, 149}, {K::Release, 199, 149}}, 1},
        {"click just past it", {{K::Press, 201, 120}, {K::Release, 201, 120}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Player p(MovieDef::load(movie(buttonDefinitions(), {{place(1, kButton, "btn", 100, 100)}})));
        int releases = 0;
        Trace trace{&p};
        p.bindings().bindRoot(traced(
            trace,
            [&](Traced& t) {
                t.onButton = [&](Clip& timeline) {
                    EXPECT_EQ(timeline.kind(), ClipKind::Root);  // runs on the button's timeline
                    ++releases;
                };
            },
            false));
        p.bindings().bindButton(kButton, ButtonEvent::Release, &Traced::button);
        p.tick();
        for (const auto& e : c.events) {
            if (e.kind == K::Move) p.pointerMove(e.x, e.y);
            if (e.kind == K::Press) p.pointerPress(e.x, e.y);
            if (e.kind == K::Release) p.pointerRelease(e.x, e.y);
        }
        EXPECT_EQ(releases, 0);  // events wait for the next tick
        p.tick();
        EXPECT_EQ(releases, c.releases);
    }
}

TEST(Buttons, AClipAButtonsJumpPlacesShowsItsFrameOneOnThatTick) {
    auto defs = buttonDefinitions();
    defs.push_back(sprite(10, Frames(5)));
    Player p(MovieDef::load(movie(defs, {{place(1, kButton, "btn", 100, 100)}, {place(2, 10, "panel")}, {}})));
    Trace trace{&p};
    p.bindings().bindRoot(traced(
        trace,
        [](Traced& t) {
            t.onFrame[1] = [](Clip& self) { self.stop(); };
            t.onFrame[3] = [](Clip& self) { self.stop(); };
            t.onButton = [](Clip& timeline) { timeline.gotoAndPlay(2); };
        },
        false));
    p.bindings().bindButton(kButton, ButtonEvent::Release, &Traced::button);
    p.tick();
    p.click(150, 120);
    std::vector<int> rootFrames, panelFrames;
    for (int i = 0; i < 3; ++i) {
        p.tick();
        rootFrames.push_back(p.root().currentFrame());
        panelFrames.push_back(p.clipAt("panel").currentFrame());
    }
    // The root shows frame 2 on the tick of the click and the panel its
    // frame 1; both move on from the next tick.
    EXPECT_EQ(rootFrames, (std::vector<int>{2, 3, 3}));
    EXPECT_EQ(panelFrames, (std::vector<int>{1, 2, 3}));
}

// Each step sends pointer input, ticks once and then reads the look, since input has no effect
// until a tick takes it up. The press relies on the pointer still being over the button from the
// move before it.
TEST(Buttons, LooksFollowThePointerAndTheRollOverSoundPlays) {
    auto defs = buttonDefinitions();
    defs.push_back(silentSound(kSound, 441));
    swf::DefineButtonSound sounds;
    sounds.buttonId = kButton;
    sounds.idleToOverUp.soundId = kSound;
    defs.push_back(sounds);
    Player p(MovieDef::load(movie(defs, {{place(1, kButton, "btn", 100, 100)}})));
    p.tick();
    EXPECT_EQ(shownShape(p, "btn"), kUp);

    p.pointerMove(150, 120);
    p.tick();
    EXPECT_EQ(shownShape(p, "btn"), kOver);
    // This has to be an ASSERT, as front() on an empty log would be undefined behaviour.
    ASSERT_FALSE(p.mixer().log().empty());
    EXPECT_EQ(p.mixer().log().front().soundId, kSound);
    EXPECT_EQ(p.mixer().log().front().kind, SoundLogEntry::Kind::Started);

    p.pointerPress(150, 120);
    p.tick();
    EXPECT_EQ(shownShape(p, "btn"), kDown);

    // Release and move out share one tick, so the look goes from down straight to up as far as the
    // test can see. The over look in between is not checked.
    p.pointerRelease(150, 120);
    p.pointerMove(10, 10);
    p.tick();
    EXPECT_EQ(shownShape(p, "btn"), kUp);
}

// A record shown in every look is one instance that plays on as the looks
// change; a look's own records come and go.
TEST(Buttons, ARecordOfEveryLookKeepsItsInstanceAcrossLooks) {
    constexpr std::uint16_t kSpinner = 60;
    auto defs = buttonDefinitions();
    auto& b = std::get<swf::DefineButton2>(defs.back());
    swf::ButtonRecord every;
    every.states = swf::kButtonUp | swf::kButtonOver | swf::kButtonDown;
    every.characterId = kSpinner;
    every.depth = 9;
    b.records.push_back(every);
    defs.insert(defs.begin(), sprite(kSpinner, Frames(30)));
    Player p(MovieDef::load(movie(defs, {{place(1, kButton, "btn", 100, 100)}})));
    p.tick();
    const Clip& button = p.clipAt("btn");
    ASSERT_EQ(button.children().size(), 2u);
    const Clip* spinner = button.children().back().get();
    EXPECT_EQ(spinner->characterId(), kSpinner);
    for (const auto& [x, look] : {std::pair{150.0, kOver}, {10.0, kUp}, {150.0, kOver}}) {
        p.pointerMove(x, 120);
        p.tick();
        ASSERT_EQ(button.children().size(), 2u) << look;
        EXPECT_EQ(shownShape(p, "btn"), look);
        EXPECT_EQ(button.children().back().get(), spinner);
    }
    EXPECT_EQ(spinner->currentFrame(), 4);  // placed on tick 1, moved on every tick since
}

TEST(Buttons, SpaceReachesAKeyButtonAnywhereOnTheDisplayListOncePerPress) {
    // Frame 1 holds the button far off the stage; frame 2 has none.
    Player p(MovieDef::load(movie(buttonDefinitions(), {{place(1, kButton, "btn", -900, -900)}, {removeAt(1)}})));
    std::vector<std::uint64_t> fired;
    Trace trace{&p};
    p.bindings().bindRoot(traced(
        trace,
        [&](Traced& t) {
            t.onButton = [&](Clip& timeline) {
                fired.push_back(p.tickCount());
                timeline.stop();
            };
        },
        false));
    p.bindings().bindButtonKey(kButton, KeyCode::Space, &Traced::button);
    p.tick();       // tick 1: root frame 1, playing
    p.keyDown(90);  // another key: nothing
    p.tick();
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(p.root().currentFrame(), 2);  // moved on: the button is gone

    p.root().gotoAndStop(1);
    p.keyDown(32);
    p.tick();  // tick 3: pressed
    p.tick();  // tick 4: still held, no new press
    p.keyUp(32);
    p.keyDown(32);
    p.tick();  // tick 5: pressed again
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{3, 5}));

    p.keyUp(32);
    p.root().gotoAndStop(2);
    p.tick();
    p.keyDown(32);
    p.tick();  // no button on the display list
    EXPECT_EQ(fired.size(), 2u);
}

TEST(Sounds, FlagsAndSoundsOutlivingTheirClip) {
    swf::SoundInfo plain, noMultiple, stop, twice;
    noMultiple.syncNoMultiple = true;
    stop.syncStop = true;
    twice.loopCount = 2;
    // One second of sound: 30 ticks. Sprite 10 starts it on its frame 1.
    Player p(MovieDef::load(movie({silentSound(kSound, 44100), sprite(10, {{startSound(kSound, plain)}, {}})},
                                  {{startSound(kSound, plain)},
                                   {startSound(kSound, plain)},
                                   {startSound(kSound, noMultiple)},
                                   {startSound(kSound, stop)},
                                   {place(1, 10, "holder")},
                                   {removeAt(1)},
                                   {startSound(kSound, twice)},
                                   {}})));
    Trace trace{&p};
    p.bindings().bindRoot(traced(
        trace,
        [](Traced& t) {
            t.onFrame[6] = [](Clip& self) { self.stop(); };
            t.onFrame[8] = [](Clip& self) { self.stop(); };
        },
        false));
    const std::vector<int> playing = {1, 2, 2, 0, 1, 1};
    for (std::size_t i = 0; i < playing.size(); ++i) {
        p.tick();
        EXPECT_EQ(p.mixer().playingCount(kSound), playing[i]) << "tick " << (i + 1);
    }
    EXPECT_FALSE(p.clipAt("holder").exists());

    auto ticksUntilSilent = [&] {
        int ticks = 0;
        while (p.mixer().playingCount(kSound) > 0 && ticks < 200) {
            p.tick();
            ++ticks;
        }
        return ticks;
    };
    // Started on tick 5 by a clip removed on tick 6: it plays its second out.
    const int rest = ticksUntilSilent();
    EXPECT_GE(rest, 27);
    EXPECT_LE(rest, 29);

    // Loop count 2: two seconds.
    p.root().gotoAndStop(7);
    EXPECT_NEAR(ticksUntilSilent(), 60, 1);
}

TEST(RenderTree, VisibleClipsByDepthWithLocalTransformsAndMasks) {
    swf::PlaceObject mask;
    mask.depth = 1;
    mask.characterId = 1;
    mask.clipDepth = 3;
    Player p(MovieDef::load(
        movie({rectShape(1, 0, 0, 10, 10), rectShape(2, 0, 0, 5, 5), sprite(10, {{place(1, 2, "", 3, 4)}})},
              {{place(5, 10, "hidden"), mask, place(2, 2, "", 7, 8), place(4, 10, "k", 100, 50)}})));
    p.tick();
    p.clipAt("hidden").setVisible(false);

    RenderNode tree;
    p.buildRenderTree(tree);
    ASSERT_EQ(tree.children.size(), 3u);
    EXPECT_EQ(tree.children[0].depth, 1);
    EXPECT_EQ(tree.children[0].clipDepth, 3);
    EXPECT_EQ(tree.children[1].characterId, 2);
    EXPECT_EQ(tree.children[1].transform.tx, 7 * 20);
    const RenderNode& k = tree.children[2];
    EXPECT_EQ(k.depth, 4);
    EXPECT_EQ(k.characterId, 0);  // a sprite is a container
    EXPECT_EQ(k.transform.tx, 100 * 20);
    ASSERT_EQ(k.children.size(), 1u);
    EXPECT_EQ(k.children[0].transform.ty, 4 * 20);  // local to `k`
}

// ASSERT_EQ needs a void function and leaves only the current call, so uneven child lists are
// never indexed past their end while the caller goes on to compare the remaining siblings.
void expectSameTree(const RenderNode& got, const RenderNode& want) {
    EXPECT_EQ(got.characterId, want.characterId);
    EXPECT_EQ(got.depth, want.depth);
    EXPECT_EQ(got.clipDepth, want.clipDepth);
    EXPECT_EQ(got.transform, want.transform);
    EXPECT_EQ(got.color, want.color);
    EXPECT_EQ(got.filters, want.filters);
    ASSERT_EQ(got.children.size(), want.children.size());
    for (std::size_t i = 0; i < got.children.size(); ++i) {
        expectSameTree(got.children[i], want.children[i]);
    }
}

// The host keeps one tree and builds it again every tick: what was there
// before (more nodes, deeper nodes) must not show through.
TEST(RenderTree, ATreeBuiltAgainMatchesAFreshOne) {
    Player p(MovieDef::load(
        movie({rectShape(1, 0, 0, 10, 10), rectShape(2, 0, 0, 5, 5), sprite(10, {{place(1, 2, "", 3, 4)}})},
              {{place(1, 10, "a"), place(2, 10, "b", 5, 5), place(3, 1, "", 7, 8)}})));
    p.tick();
    RenderNode reused;
    p.buildRenderTree(reused);
    ASSERT_EQ(reused.children.size(), 3u);
    ASSERT_EQ(reused.children[1].children.size(), 1u);

    p.clipAt("a").setVisible(false);
    p.clipAt("b").setX(50);
    p.tick();
    p.buildRenderTree(reused);
    RenderNode fresh;
    p.buildRenderTree(fresh);
    ASSERT_EQ(fresh.children.size(), 2u);
    EXPECT_TRUE(fresh.children[1].children.empty());  // the shape at depth 3
    expectSameTree(reused, fresh);
}

}  // namespace
}  // namespace kestrimo::player::test
