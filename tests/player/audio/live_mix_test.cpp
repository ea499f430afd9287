// The live mix against the game's mixer: the device hears the voices the
// mixer decides on, sample for sample, in whatever pieces it asks for; mute
// and volume touch only what is heard. The test plays the device itself.
#include <gtest/gtest.h>

#include <QAudioDevice>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <string>
#include <vector>

#include "game/player/audio/device_output.h"
#include "game/player/audio/live_mix.h"
#include "game/player/bounds.h"
#include "game/player/player.h"
#include "tests/player/services/sound_fixtures.h"

namespace kestrimo::player::audio {
namespace {

constexpr std::uint8_t kRate22k = 2, kRate44k = 3;

std::vector<std::int16_t> ramp(int n, int step, int from = 1) {
    std::vector<std::int16_t> v(n);
    for (int i = 0; i < n; ++i) v[i] = static_cast<std::int16_t>(from + i * step);
    return v;
}

// The game's mixer reporting to a live mix, and a second mixer given the
// same starts that produces the reference samples.
class Live : public ::testing::Test {
protected:
    Live() {
        for (SoundLibrary* lib : {&gameSounds, &refSounds}) {
            lib->add(pcmSound(1, kRate44k, ramp(3000, 7)));
            lib->add(pcmSound(2, kRate22k, ramp(800, -11, -3)));
        }
        game.setOutput(&live);
        live.setDeviceOpen(true);
    }
    void start(std::uint16_t id, const swf::SoundInfo& info = {}) {
        game.start(id, info);
        ref.start(id, info);
    }
    std::vector<std::int16_t> heard(std::size_t frames, std::chrono::nanoseconds ahead = {}) {
        std::vector<std::int16_t> out(frames * kMixChannels, 12345);
        live.render(out.data(), frames, ahead);
        return out;
    }
    std::vector<std::int16_t> reference(std::size_t frames) {
        std::vector<std::int16_t> out(frames * kMixChannels);
        ref.mix(out.data(), frames);
        return out;
    }
    static bool silent(const std::vector<std::int16_t>& v) {
        return std::all_of(v.begin(), v.end(), [](std::int16_t s) { return s == 0; });
    }

    SoundLibrary gameSounds, refSounds;
    SoundMixer game{gameSounds}, ref{refSounds};
    LiveMix live;
};

TEST_F(Live, DeviceHearsTheMixersVoicesSampleForSampleInAnyPieces) {
    swf::SoundInfo twice;
    twice.loopCount = 2;
    twice.envelope = std::vector<swf::SoundEnvelopePoint>{{0, 32768, 0}, {1000, 0, 32768}};
    start(1);
    start(2, twice);
    std::vector<std::int16_t> all;
    for (std::size_t piece : {100u, 333u, 1u, 2000u, 4000u}) {
        const auto h = heard(piece, std::chrono::milliseconds(20));
        all.insert(all.end(), h.begin(), h.end());
    }
    const auto want = reference(all.size() / kMixChannels);
    ASSERT_FALSE(silent(want));
    EXPECT_EQ(all, want);
    EXPECT_EQ(live.playingCount(), 0u);  // both ended within 6434 frames

    // Each start counted once, with the device's buffer in its delay.
    const StartDelays delays = live.startDelays();
    EXPECT_EQ(delays.starts, 2u);
    EXPECT_GE(delays.longest, std::chrono::milliseconds(20));
    ASSERT_EQ(delays.recent.size(), 2u);
    EXPECT_GE(delays.median(), std::chrono::milliseconds(20));
    EXPECT_LE(delays.median(), delays.longest);
}

TEST_F(Live, MuteAndVolumeChangeWhatIsHeardNotWhereTheVoicesAre) {
    start(1);  // 3000 frames
    EXPECT_EQ(heard(1000), reference(1000));
    live.setMuted(true);
    EXPECT_TRUE(silent(heard(1000)));
    reference(1000);
    EXPECT_EQ(live.playingCount(), 1u);
    live.setMuted(false);
    // Picked up at frame 2000, not where it was when muted.
    EXPECT_EQ(heard(500), reference(500));
    live.setGain(0.5);
    const auto half = heard(100);
    const auto full = reference(100);
    for (std::size_t i = 0; i < full.size(); ++i) EXPECT_NEAR(half[i], full[i] / 2.0, 0.5) << i;
    // It ends at frame 3000, muted or not, as the game's mixer has it.
    live.setMuted(true);
    heard(400);
    EXPECT_EQ(live.playingCount(), 0u);
}

TEST_F(Live, HeldVoicesStandWhereTheyAreWhileAPreviewPlays) {
    start(1);  // 3000 frames
    EXPECT_EQ(heard(1000), reference(1000));
    live.setHeld(true);
    EXPECT_TRUE(silent(heard(5000))) << "no game voice is heard while held";
    EXPECT_EQ(live.playingCount(), 1u) << "nor has it played on to its end";
    // A preview is heard held or not, once, from its start.
    auto blip = std::make_shared<DecodedSound>();
    blip->samples = ramp(300, 5);
    live.preview(blip);
    const auto p = heard(400);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[2 * 299], 1 + 299 * 5) << "44.1 kHz mono: one frame a frame, both channels";
    EXPECT_EQ(p[2 * 299 + 1], 1 + 299 * 5);
    EXPECT_TRUE(std::all_of(p.begin() + 2 * 300, p.end(), [](std::int16_t v) { return v == 0; }));
    // Let go: the voice goes on from frame 1000, where it stood.
    live.setHeld(false);
    EXPECT_EQ(heard(2000), reference(2000));
    EXPECT_EQ(live.playingCount(), 0u);
}

TEST_F(Live, StopsExactlyTheVoicesTheMixerStops) {
    start(1);
    start(1);
    start(2);
    heard(10);
    reference(10);
    swf::SoundInfo stop;
    stop.syncStop = true;
    start(1, stop);  // every instance of sound 1, not sound 2
    EXPECT_EQ(heard(50), reference(50));
    EXPECT_EQ(live.playingCount(), 1u);

    // Past the voice bound the oldest goes on both sides alike.
    for (std::size_t i = 0; i < SoundMixer::kMaxVoices + 3; ++i) start(i % 2 ? 1 : 2);
    EXPECT_EQ(heard(700), reference(700));
    EXPECT_EQ(live.playingCount(), std::size_t(game.playingCount()));

    live.stopAll();
    EXPECT_TRUE(silent(heard(10)));
    EXPECT_EQ(live.playingCount(), 0u);
}

// A long MP3 is decoded by the device's copy of the voice as it plays: the
// device hears what a mixer playing it from whole PCM makes, and muted for
// a while (the copy plays on unheard) it picks the sound up where it has got to.
TEST(LiveStreamed, DeviceHearsAStreamedSoundAsTheWholeDecodeGivesIt) {
    std::vector<std::int16_t> music(20000);
    for (std::size_t i = 0; i < music.size(); ++i)
        music[i] = std::int16_t((int(i * 37 % 2000) - 1000) * (1 + int(i / 3000)));
    const auto sound = mp3Sound(1, music);
    SoundLibrary streamed(bounds::kMaxAllSoundSamples, 0);
    SoundLibrary decoded;
    streamed.add(sound);
    decoded.add(sound);
    ASSERT_TRUE(streamed.get(1)->streamed());
    SoundMixer game{streamed}, ref{decoded};
    LiveMix live;
    game.setOutput(&live);
    live.setDeviceOpen(true);
    swf::SoundInfo twice;
    twice.loopCount = 2;
    game.start(1, twice);
    ref.start(1, twice);
    game.advance(5000);  // the game thread's voice only moves on

    auto heard = [&](std::size_t frames) {
        std::vector<std::int16_t> out(frames * kMixChannels, 12345);
        live.render(out.data(), frames);
        return out;
    };
    auto reference = [&](std::size_t frames) {
        std::vector<std::int16_t> out(frames * kMixChannels);
        ref.mix(out.data(), frames);
        return out;
    };
    for (std::size_t piece : {512u, 1470u, 3u, 4096u}) EXPECT_EQ(heard(piece), reference(piece)) << piece;
    live.setMuted(true);
    heard(50000);
    reference(50000);
    live.setMuted(false);
    for (std::size_t piece : {1470u, 1470u, 777u}) {
        const auto want = reference(piece);
        EXPECT_TRUE(std::any_of(want.begin(), want.end(), [](std::int16_t v) { return v != 0; }));
        EXPECT_EQ(heard(piece), want) << piece;
    }
    live.setMuted(true);
    heard(40000);  // past the first loop's end: the second starts the decoder over
    reference(40000);
    live.setMuted(false);
    EXPECT_EQ(heard(2000), reference(2000));
}

TEST_F(Live, AClosedDeviceDropsWhatTheMixerReports) {
    live.setDeviceOpen(false);
    for (int i = 0; i < 1000; ++i) game.start(1, {});
    live.setDeviceOpen(true);
    EXPECT_TRUE(silent(heard(100)));
    EXPECT_EQ(live.playingCount(), 0u);
    EXPECT_EQ(live.startDelays().starts, 0u);
}

// With no device the game plays on silent, says so once, and its sounds
// still follow game time for the rules.
TEST(DeviceOutputWithoutDevice, GameRunsSilentAndSaysSoOnce) {
    std::vector<std::string> lines;
    DeviceOutput out(QAudioDevice(), [&](const std::string& l) { lines.push_back(l); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no audio output device"), std::string::npos) << lines[0];
    EXPECT_FALSE(out.playing());

    swf::Movie m;
    m.frameSize = {0, 640 * swf::kTwipsPerPixel, 0, 480 * swf::kTwipsPerPixel};
    m.frameCount = 4;
    m.tags = {pcmSound(1, kRate44k, ramp(3000, 1)),
              swf::StartSound{1, {}},
              swf::ShowFrame{},
              swf::ShowFrame{},
              swf::ShowFrame{},
              swf::ShowFrame{},
              swf::End{}};
    Player player(MovieDef::load(m));
    player.setAudioOut(&out.mix());
    player.tick();
    EXPECT_EQ(player.mixer().playingCount(1), 1);
    player.tick();
    player.tick();  // 4410 frames: the 3000-frame sound is over
    EXPECT_EQ(player.mixer().playingCount(1), 0);
    EXPECT_EQ(out.mix().playingCount(), 0u);
    EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace kestrimo::player::audio
