// The services as scripts meet them through the player: keys sampled once a
// tick, the injected random source, form-post replies between ticks, and
// what the sound output hears.
#include <gtest/gtest.h>

#include "tests/player/core/fixture.h"
#include "tests/player/services/sound_fixtures.h"

namespace kestrimo::player::test {
namespace {

// Each test loads a tiny movie into a Player, plugs in a fake or seeded service, and compares the
// outcome with exact values. Traced scripts are bound before the first tick, because binding
// decides what runs on load, on a frame or on enter-frame. Input, replies and sound then pass
// through the player tick by tick, so most checks are about which tick something shows up in.
TEST(PlayerServices, KeysAreSampledOnceATick) {
    Player p(MovieDef::load(movie({}, {{}})));
    std::vector<bool> seen;
    Trace trace{&p};
    p.bindings().bindRoot(traced(
        trace,
        [&](Traced& t) {
            t.onEnter = [&](Clip&) {
                seen.push_back(t.env().isDown(KeyCode::Z));
                // Still the tick's sample, whatever the host does meanwhile.
                p.keyUp(90);
                seen.push_back(t.env().isDown(KeyCode::Z));
            };
        },
        false));
    p.keyDown(90);
    EXPECT_FALSE(p.isDown(90));  // not before the tick samples it
    p.tick();
    p.tick();  // the handler released it after tick 1's sample
    // Two entries a tick: tick 1 sampled the press, so both reads are true despite the release
    // between them; tick 2 samples the release, so both are false.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false, false}));
}

TEST(PlayerServices, RandomComesFromTheInjectedSource) {
    Player p(MovieDef::load(movie({}, {{}})));
    FixedRandom max(FixedRandom::Mode::Max), min(FixedRandom::Mode::Min);
    p.setRandom(&max);
    // The bound is exclusive: random(100) spans 0 to 99, and the two fixed sources pin its ends.
    EXPECT_EQ(p.random(100), 99);
    p.setRandom(&min);
    EXPECT_EQ(p.random(100), 0);

    // Each player gets its own source with the same seed. Sharing one would make them take
    // alternate draws from a single sequence, and the values would differ.
    Player a(MovieDef::load(movie({}, {{}}))), b(MovieDef::load(movie({}, {{}})));
    SeededRandom sa(7), sb(7);
    a.setRandom(&sa);
    b.setRandom(&sb);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.random(1000), b.random(1000));
}

TEST(PlayerServices, FormPostReplyRunsOnLoadAtTheStartOfALaterTick) {
    FakeFormPoster poster;
    LoadVarsService service(poster);
    Player p(MovieDef::load(movie({sprite(10, Frames(1))}, {{}, {place(1, 10, "panel")}})));
    p.setLoadVars(&service);
    Trace trace{&p};
    auto request = std::make_shared<LoadVars>();
    auto reply = std::make_shared<LoadVars>();
    p.bindings().bindRoot(traced(
        trace,
        [&](Traced& t) {
            t.onFrame[1] = [&](Clip& self) {
                // Without this stop the root would reach frame 2 on the second tick by itself, and
                // the trace could not show that onLoad's jump did it.
                self.stop();
                request->fields.set("score", "1450");
                reply->onLoad = [&](LoadVars& r) {
                    Clip& root = p.root();
                    root.vars<Traced>().s = *r.fields.get("result_var");
                    trace.add(root, "onLoad");
                    root.gotoAndStop(2);  // a jump from onLoad: its scripts run too
                };
                EXPECT_TRUE(t.env().sendAndLoad("http://portal.test/all/end.php", request, reply));
            };
        },
        false));
    p.bindings().bindSymbol(10, traced(trace, {}, false));

    p.tick();
    // An assert, not an expect: the next line indexes the first request.
    ASSERT_EQ(poster.requests().size(), 1u);
    EXPECT_EQ(*poster.requests()[0].fields.get("score"), "1450");
    PostResult ok;
    ok.reply.set("result_var", "ranked");
    // Answered between ticks; the trace taken next shows that onLoad did not run from inside this
    // call.
    ASSERT_TRUE(poster.answer(0, ok));
    EXPECT_EQ(trace.take(), (Lines{"1 root load", "1 root frame1"}));  // nothing yet

    p.tick();
    // All in tick 2: the reply's handler first, then the script of the frame it jumped to, then
    // the load and first frame of the clip placed there.
    EXPECT_EQ(trace.take(), (Lines{"2 root onLoad", "2 root frame2", "2 panel load", "2 panel frame1"}));
    EXPECT_EQ(formatValue(p.read("_root.s")), "ranked");

    // Without a service: nothing is sent and the player warns.
    Player bare(MovieDef::load(movie({}, {{}})));
    EXPECT_FALSE(bare.sendAndLoad("http://portal.test/", request, reply));
    EXPECT_EQ(bare.warnings().size(), 1u);
}

// Records what the player tells it; takes the mix or not as told.
struct FakeAudioOut final : AudioOut {
    bool mix = true;
    std::vector<std::string> heard;
    bool wantsMix() const override { return mix; }
    void write(const std::int16_t* samples, std::size_t frames) override {
        // Only the first sample is noted, enough to tell the constant 900 of the test's sound from
        // silence.
        heard.push_back("mix " + std::to_string(frames) + " first " + std::to_string(samples[0]));
    }
    void voiceStarted(const SoundVoice& v) override {
        heard.push_back("start " + std::to_string(v.serial) + " sound " + std::to_string(v.id));
    }
    void voiceStopped(std::uint64_t serial) override { heard.push_back("stop " + std::to_string(serial)); }
};

TEST(PlayerServices, TheOutputHearsEachVoiceAndEachTicksMixWhenItWantsIt) {
    swf::SoundInfo stop;
    // With this flag the second start tag ends the playing voice of sound 4 instead of starting
    // another.
    stop.syncStop = true;
    const swf::Movie m =
        movie({pcmSound(4, 3, std::vector<std::int16_t>(5000, 900))}, {{startSound(4)}, {startSound(4, stop)}, {}});
    for (const bool wantsMix : {true, false}) {
        SCOPED_TRACE(wantsMix);
        // A new player for each pass, so voice serials begin at 1 both times.
        Player p(MovieDef::load(m));
        FakeAudioOut out;
        out.mix = wantsMix;
        p.setAudioOut(&out);
        for (int t = 0; t < 3; ++t) p.tick();
        const std::vector<std::string> withMix = {"start 1 sound 4", "mix 1470 first 900", "stop 1", "mix 1470 first 0",
                                                  "mix 1470 first 0"};
        const std::vector<std::string> voicesOnly = {"start 1 sound 4", "stop 1"};
        EXPECT_EQ(out.heard, wantsMix ? withMix : voicesOnly);
        // Checked in both passes: the mixer's position moves on by a tick's frames even when the
        // output refuses the mix.
        EXPECT_EQ(p.mixer().position(), 3 * kFramesPerTick);
    }
}

}  // namespace
}  // namespace kestrimo::player::test
