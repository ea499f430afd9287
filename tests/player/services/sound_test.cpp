/*
 * Follows sounds from their definition to the mixed output. decodeSound turns one definition into
 * samples or a failure status, SoundLibrary decodes and shares them within a bound on their total,
 * and SoundMixer plays voices from the library at 44.1 kHz. A long MP3 may instead stay compressed
 * and be decoded by each voice through a StreamCursor, and the streaming tests hold that path to
 * the exact output of the whole decode. Sounds go into a library before they are fetched or
 * started, and positions and lengths in the mixer count output frames, not source frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "game/player/bounds.h"

#include "game/player/services/sound.h"
#include "tests/player/services/sound_fixtures.h"

namespace kestrimo::player {
namespace {

// Rate codes for 5512.5, 11,025, 22,050 and 44,100 Hz. One source frame therefore lasts 8, 4, 2 or
// 1 output frames, which is where most of the expected lengths below come from.
constexpr std::uint8_t kRate5k = 0, kRate11k = 1, kRate22k = 2, kRate44k = 3;

// Sample i has the value i * step, so a value heard tells which source frame it came from. Keep n
// * step within 16 bits or the ramp wraps: ramp(3000, 5) ends at 14,995.
std::vector<std::int16_t> ramp(int n, int step) {
    std::vector<std::int16_t> v(n);
    for (int i = 0; i < n; ++i) v[i] = static_cast<std::int16_t>(i * step);
    return v;
}

std::vector<std::int16_t> constant(int n, std::int16_t value) { return std::vector<std::int16_t>(n, value); }

// The amplitude must stay within 32,767 for the cast to hold. At 440 Hz and 11,025 samples a
// second one cycle takes about 25 samples.
std::vector<std::int16_t> sine(int n, double hz, double rate, double amplitude) {
    std::vector<std::int16_t> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate)));
    return v;
}

TEST(SoundDecode, UncompressedFormats) {
    auto sixteen = decodeSound(pcmSound(1, kRate22k, {0, 1000, -1000, 32767}));
    ASSERT_EQ(sixteen.status, SoundStatus::Ok) << sixteen.error;
    EXPECT_EQ(sixteen.samples, (std::vector<std::int16_t>{0, 1000, -1000, 32767}));
    EXPECT_EQ(sixteen.sampleRate, 22050);

    // Built by hand because pcmSound makes only 16-bit data.
    swf::DefineSound eight;
    eight.format = swf::SoundFormat::UncompressedNative;
    eight.rate = kRate5k;
    eight.is16Bit = false;
    eight.stereo = true;
    eight.sampleCount = 2;
    // 8-bit samples are unsigned around 128 and scale by 256: 255 becomes 127 * 256, 0 becomes
    // -128 * 256 and 129 becomes 256. The four bytes are two stereo frames.
    eight.data = {128, 255, 0, 129};
    auto decoded = decodeSound(eight);
    ASSERT_EQ(decoded.status, SoundStatus::Ok) << decoded.error;
    EXPECT_EQ(decoded.channels, 2);
    EXPECT_EQ(decoded.sampleRate, 5512.5);
    EXPECT_EQ(decoded.samples, (std::vector<std::int16_t>{0, 127 * 256, -128 * 256, 256}));
}

TEST(SoundDecode, BadSoundsGiveAStatusAndSilence) {
    auto shortData = pcmSound(2, kRate11k, ramp(10, 1));
    shortData.sampleCount = 11;  // one more than the data holds
    auto huge = pcmSound(3, kRate11k, ramp(10, 1));
    // The data holds only ten frames, so this sound is also short of data. Expecting TooLong fixes
    // the order of the checks: the declared count is held against the limit before it is compared
    // with the data.
    huge.sampleCount = kMaxSoundFrames + 1;
    auto adpcm = pcmSound(4, kRate11k, ramp(10, 1));
    adpcm.format = swf::SoundFormat::Adpcm;
    swf::DefineSound emptyMp3;
    emptyMp3.data = {};
    emptyMp3.sampleCount = 100;

    const std::pair<swf::DefineSound, SoundStatus> cases[] = {
        {shortData, SoundStatus::Corrupt},
        {huge, SoundStatus::TooLong},
        {adpcm, SoundStatus::Unsupported},
        {emptyMp3, SoundStatus::Corrupt},
    };
    // A failure of any kind must leave no samples and must carry a message, so code that looks
    // only at the samples gets silence.
    for (const auto& [sound, status] : cases) {
        auto d = decodeSound(sound);
        EXPECT_EQ(d.status, status) << sound.id << ": " << d.error;
        EXPECT_TRUE(d.samples.empty()) << sound.id;
        EXPECT_FALSE(d.error.empty()) << sound.id;
    }
}

TEST(SoundDecode, SoundsStopDecodingWhereAllTogetherWouldPassTheBound) {
    SoundLibrary library(2500);
    // Each its own (sounds with the same bytes share one decoding).
    for (std::uint16_t id : {1, 2, 3}) library.add(pcmSound(id, kRate11k, constant(1000, std::int16_t(5 + id))));
    library.decodeAll();
    // The first two take 2000 of the 2500 samples. The third would bring the total to 3000, so it
    // is refused as a whole, not cut to the 500 that remain, and the total stays at 2000.
    EXPECT_EQ(library.get(1)->status, SoundStatus::Ok);
    EXPECT_EQ(library.get(2)->status, SoundStatus::Ok);
    EXPECT_EQ(library.get(3)->status, SoundStatus::TooLong) << library.get(3)->error;
    EXPECT_TRUE(library.get(3)->samples.empty());
    EXPECT_EQ(library.decodedSamples(), 2000u);
    // An MP3 counts as two channels until decoded: whatever its header says,
    // its stream may be stereo.
    SoundLibrary small(2500);
    // A mono MP3 of 1300 frames is counted as 2600 samples, just over the bound, although its
    // decoded 1300 would have fitted.
    swf::DefineSound mp3 = mp3Sound(4, sine(1300, 440, 11025, 8000));
    small.add(mp3);
    EXPECT_EQ(small.get(4)->status, SoundStatus::TooLong);
}

TEST(SoundDecode, SoundsStoredTwiceShareOneDecodingAndOneReservation) {
    // Room for one 1000-sample sound and a half: the copy of the first
    // takes no room of its own, the different third does not fit.
    SoundLibrary library(1500);
    library.add(pcmSound(1, kRate11k, ramp(1000, 3)));
    library.add(pcmSound(2, kRate11k, ramp(1000, 3)));
    library.add(pcmSound(3, kRate11k, ramp(1000, 4)));
    library.add(pcmSound(4, kRate22k, ramp(1000, 3)));  // same bytes, another rate
    const auto first = library.get(1);
    ASSERT_EQ(first->status, SoundStatus::Ok);
    // Compares the pointers, not the contents: both ids must lead to the same decoded object.
    EXPECT_EQ(library.get(2), first);
    EXPECT_EQ(library.get(3)->status, SoundStatus::TooLong);
    // A decoded sound carries its sample rate, so equal bytes at another rate cannot share the
    // object. This one needs 1000 samples of its own, and 2000 is past the bound of 1500.
    EXPECT_EQ(library.get(4)->status, SoundStatus::TooLong);
    EXPECT_EQ(library.decodedSamples(), 1000u);
}

TEST(SoundDecode, DecodingInTheBackgroundGivesWhatDecodingInPlaceGives) {
    std::vector<swf::DefineSound> sounds;
    // Each id has its own pitch, from 110 to 660 Hz, so a result handed out under the wrong id
    // shows up as different samples.
    for (std::uint16_t id = 1; id <= 6; ++id) sounds.push_back(mp3Sound(id, sine(11025, 110.0 * id, 11025, 9000)));
    sounds.push_back(pcmSound(7, kRate44k, ramp(3000, 5)));
    auto corrupt = sounds[0];
    corrupt.id = 8;
    // Keeps a third of the bytes, so that a stream which ends early is also compared between the
    // two ways of decoding.
    corrupt.data.resize(corrupt.data.size() / 3);
    sounds.push_back(corrupt);
    std::vector<DecodedSound> inPlace;
    for (const auto& s : sounds) inPlace.push_back(decodeSound(s));

    // Asked for at once, last first: some before the background thread
    // gets to them, one perhaps while it decodes it, some after.
    SoundLibrary library;
    for (const auto& s : sounds) library.add(s);
    library.decodeInBackground();
    // The test i-- > 0 compares before it decrements, so the body sees 7 down to 0 and the
    // unsigned index is never used after it wraps.
    for (std::size_t i = sounds.size(); i-- > 0;) {
        const auto got = library.get(sounds[i].id);
        ASSERT_TRUE(got) << sounds[i].id;
        EXPECT_EQ(got->status, inPlace[i].status) << sounds[i].id;
        EXPECT_EQ(got->channels, inPlace[i].channels) << sounds[i].id;
        EXPECT_EQ(got->sampleRate, inPlace[i].sampleRate) << sounds[i].id;
        EXPECT_TRUE(got->samples == inPlace[i].samples) << sounds[i].id;
    }

    // The same with the MP3s streamed: the background thread learns their
    // length and keeps their bytes, which a cursor decodes to the same frames.
    SoundLibrary streaming(bounds::kMaxAllSoundSamples, 11025 - 1);
    for (const auto& s : sounds) streaming.add(s);
    streaming.decodeInBackground();
    for (std::size_t i = sounds.size(); i-- > 0;) {
        const auto got = streaming.get(sounds[i].id);
        ASSERT_TRUE(got) << sounds[i].id;
        EXPECT_EQ(got->status, inPlace[i].status) << sounds[i].id;
        EXPECT_EQ(got->frames(), inPlace[i].frames()) << sounds[i].id;
        // The threshold is 11,024 samples and the MP3s declare 11,025, so each one that decodes
        // well is streamed. The cut one keeps its failure status and the uncompressed one keeps
        // its samples.
        const bool mp3 = sounds[i].format == swf::SoundFormat::Mp3 && inPlace[i].status == SoundStatus::Ok;
        EXPECT_EQ(got->streamed(), mp3) << sounds[i].id;
        if (!got->streamed()) {
            EXPECT_TRUE(got->samples == inPlace[i].samples) << sounds[i].id;
            continue;
        }
        StreamCursor cursor;
        std::vector<std::int16_t> frames;
        // framesAt gives a pointer to the samples of frame f. Element 0 is the whole frame here
        // because these MP3s are mono.
        for (std::size_t f = 0; f < got->frames(); ++f) frames.push_back(cursor.framesAt(*got, f)[0]);
        EXPECT_TRUE(frames == inPlace[i].samples) << sounds[i].id;
    }
    EXPECT_EQ(streaming.decodedSamples(), 3000u);  // the uncompressed one only

    // A library dropped while its background thread decodes stops it; one
    // given another sound meanwhile waits for it, then takes the sound.
    {
        // Nothing is expected in this block. The check is that the destructor returns, without a
        // hang or a crash, while sounds may still be waiting to be decoded.
        SoundLibrary dropped;
        for (const auto& s : sounds) dropped.add(s);
        dropped.decodeInBackground();
    }
    SoundLibrary growing;
    for (const auto& s : sounds) growing.add(s);
    growing.decodeInBackground();
    growing.add(pcmSound(9, kRate11k, ramp(100, 7)));
    EXPECT_EQ(growing.get(9)->frames(), 100u);
    // Sounds added before the background run must still come out right after the late addition.
    EXPECT_TRUE(growing.get(1)->samples == inPlace[0].samples);
}

TEST(SoundDecode, Mp3DecodesToTheDeclaredLengthAndLinesUp) {
    const auto pcm = sine(11025, 440, 11025, 12000);
    auto decoded = decodeSound(mp3Sound(9, pcm));
    ASSERT_EQ(decoded.status, SoundStatus::Ok) << decoded.error;
    EXPECT_EQ(decoded.sampleRate, 11025);
    EXPECT_EQ(decoded.channels, 1);
    ASSERT_EQ(decoded.frames(), pcm.size());
    // Lossy, so compare shapes: the normalised correlation with the input is
    // highest at no shift only if exactly the lead-in was skipped.
    auto correlation = [&](int lag) {
        double xy = 0, xx = 0, yy = 0;
        // The margin of 1000 frames at both ends keeps i + lag inside the decoded samples for lags
        // of up to 20 either way. The assertion on the length above is what makes this indexing
        // valid.
        for (std::size_t i = 1000; i < pcm.size() - 1000; ++i) {
            const double x = pcm[i], y = decoded.samples[i + lag];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        return xy / std::sqrt(xx * yy);
    };
    // The lags stay under one cycle of the tone, about 25 samples. A wider search would meet the
    // next peak of the sine, which fits almost as well as the true position. The strict comparison
    // leaves a tie with the earlier best.
    int bestLag = 0;
    for (int lag = -20; lag <= 20; ++lag)
        if (correlation(lag) > correlation(bestLag)) bestLag = lag;
    EXPECT_EQ(bestLag, 0);
    EXPECT_GT(correlation(0), 0.9);
}

TEST(SoundDecode, CorruptOrTruncatedMp3IsSilentNotACrash) {
    const auto good = mp3Sound(10, sine(11025, 440, 11025, 12000));
    auto truncated = good;
    truncated.data.resize(good.data.size() / 2);

    auto garbage = good;
    std::mt19937 bytes(1);
    // Starts at 2 to keep the seek field and spoil only the MP3 stream. The generator has a fixed
    // seed, so each run tests the same bytes.
    for (std::size_t i = 2; i < garbage.data.size(); ++i) garbage.data[i] = std::uint8_t(bytes());

    for (const auto& sound : {truncated, garbage}) {
        auto d = decodeSound(sound);
        EXPECT_EQ(d.status, SoundStatus::Corrupt) << d.error;
        EXPECT_TRUE(d.samples.empty());
    }
}

// ---- streamed sounds: long MP3s decoded by each voice as it plays ----

// Three seconds at 11,025 Hz that differ at every frame (a sweep whose level
// drifts, and noise), so that samples taken from the wrong place show.
std::vector<std::int16_t> varied(int frames, bool stereo) {
    // The standard fixes the output of mt19937 for a given seed, and the code takes a remainder
    // instead of using a library distribution, whose results may differ between implementations.
    // Each call with the same arguments gives the same noise.
    std::mt19937 noise(7);
    std::vector<std::int16_t> v;
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        // Adds up the phase step by step so that the sweep from 200 Hz towards 1700 Hz has no
        // jumps.
        phase += 2 * std::numbers::pi * (200.0 + 1500.0 * i / frames) / 11025;
        const double level = 6000 + 4000 * std::sin(i / 700.0);
        // Noise from -1000 to 1000. With the level between 2000 and 10,000 the sum stays within
        // 11,000 either way and cannot overflow a 16-bit sample.
        const int n = int(noise() % 2001) - 1000;
        v.push_back(std::int16_t(std::lround(level * std::sin(phase)) + n));
        // The right channel follows another curve and takes the noise negated, so swapped or
        // doubled channels cannot pass for the right ones.
        if (stereo) v.push_back(std::int16_t(std::lround(level * std::cos(1.3 * phase)) - n));
    }
    return v;
}

constexpr int kStreamFrames = 33075;  // 132,300 output frames, 90 ticks

// Where two outputs first differ, or -1.
long long firstDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    // Outputs of different length count as different at the end of the shorter one, without a look
    // at the part they share. An index equal to one of the sizes therefore points to a length
    // mismatch.
    if (a.size() != b.size()) return (long long)std::min(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return (long long)i;
    return -1;
}

// A run of a mixer: mix (or only move on) so many output frames at a time.
struct Step {
    // When false the voices move on through advance and no output is produced.
    bool mix;
    std::size_t frames;
};

// Gives count equal steps, by default one tick long.
std::vector<Step> ticks(bool mix, int count, std::size_t frames = kFramesPerTick) {
    return std::vector<Step>(std::size_t(count), Step{mix, frames});
}

// Joins two runs in order, so ticks(false, 3) + ticks(true, 2) is three ticks moved on and then
// two mixed.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// heard holds the mixed steps only, joined without gaps for the steps moved over. Two results can
// be compared only when they come from the same list of steps.
struct Played {
    std::vector<std::int16_t> heard;
    std::deque<SoundLogEntry> log;
};

// Runs one sound through a new mixer, so each run starts at position 0 with an empty log. The
// library is passed in because it decides whether the voice reads decoded samples or a stream;
// everything else is the same for both.
Played play(SoundLibrary& library, const swf::SoundInfo& info, const std::vector<Step>& steps) {
    SoundMixer mixer{library};
    EXPECT_EQ(mixer.start(1, info), StartResult::Started);
    Played p;
    std::vector<std::int16_t> buffer;
    for (const Step& step : steps) {
        if (!step.mix) {
            mixer.advance(step.frames);
            continue;
        }
        buffer.assign(step.frames * kMixChannels, 0);
        mixer.mix(buffer.data(), step.frames);
        p.heard.insert(p.heard.end(), buffer.begin(), buffer.end());
    }
    p.log = mixer.log();
    return p;
}

TEST(SoundStream, AStreamedSoundPlaysTheSamplesOfItsWholeDecode) {
    // One pass from in point to out point lasts 44,101 output frames. The 95,000 frames played for
    // this case therefore cross two wraps and stop inside the third pass.
    swf::SoundInfo thriceInOut;
    thriceInOut.loopCount = 3;
    thriceInOut.inPoint = 44100;   // source frame 11025: a wrap decodes far forward again
    thriceInOut.outPoint = 88201;  // not on a source frame: the loop's last frame is 22051
    // Each point holds a position, a left level and a right level, with 32,768 as full volume. The
    // left fades out while the right fades in, so both the slopes and the channels are compared.
    swf::SoundInfo enveloped;
    enveloped.envelope = std::vector<swf::SoundEnvelopePoint>{{0, 32768, 0}, {30000, 0, 32768}, {100000, 20000, 9000}};
    swf::SoundInfo twice;
    twice.loopCount = 2;
    // One pass lasts 401 output frames, so the first 20 ticks alone wrap more than seventy times.
    swf::SoundInfo shortLoop;  // a hundred source frames, again and again
    shortLoop.loopCount = kLoopForever;
    shortLoop.inPoint = 40000;
    shortLoop.outPoint = 40401;

    // The sound lasts 90 ticks; the five more compare its end and the silence after it.
    const std::vector<Step> whole = ticks(true, 95);
    struct Case {
        const char* name;
        swf::SoundInfo info;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"plain, in ticks", {}, whole},
        {"plain, in odd pieces", {}, ticks(true, 40, 4095) + ticks(true, 300, 1) + ticks(true, 30, 1777)},
        {"three loops between in and out points", thriceInOut, ticks(true, 95, 1000)},
        {"envelope", enveloped, whole},
        {"moved on, then mixed from further on",
         {},
         ticks(false, 3) + ticks(true, 2) + ticks(false, 40) + ticks(true, 5) + ticks(false, 1, 7) + ticks(true, 3)},
        {"moved on across a loop's end, then mixed", twice,
         ticks(true, 80) + ticks(false, 15) + ticks(true, 10) + ticks(false, 30) + ticks(true, 20)},
        {"a short loop at a fractional end", shortLoop, ticks(true, 20) + ticks(false, 7) + ticks(true, 5)},
    };
    for (bool stereo : {false, true}) {
        const auto sound = mp3Sound(1, varied(kStreamFrames, stereo), stereo);
        SoundLibrary decoded;
        SoundLibrary streamed(bounds::kMaxAllSoundSamples, 0);
        decoded.add(sound);
        streamed.add(sound);
        // Both checks are needed: if the two libraries took the same path, the comparison below
        // would hold without testing the stream. A threshold of 0 makes the second library stream
        // the sound, while the default keeps it decoded.
        ASSERT_FALSE(decoded.get(1)->streamed());
        ASSERT_TRUE(streamed.get(1)->streamed());
        for (const Case& c : cases) {
            const Played want = play(decoded, c.info, c.steps);
            const Played got = play(streamed, c.info, c.steps);
            const auto heard =
                std::count_if(want.heard.begin(), want.heard.end(), [](std::int16_t v) { return v != 0; });
            EXPECT_GT(heard, 10000) << c.name;  // something to compare
            EXPECT_EQ(firstDifference(got.heard, want.heard), -1) << c.name << (stereo ? ", stereo" : ", mono");
            // The logs must agree too, so a streamed voice has to start and finish at the same
            // output frames as a decoded one.
            EXPECT_EQ(got.log, want.log) << c.name;
        }
    }
}

// A hostile stream (found by fuzzing) whose frames change format right past
// its declared length: what mpg123 gives there depends on how it is read and
// fed, so the whole decode and a voice's cursor must read and feed it alike.
TEST(SoundStream, AStreamChangingFormatPastItsEndStreamsAsItsWholeDecode) {
    // Header fields in the first three bytes (stereo, 44.1 kHz, 61,440
    // frames declared), then the sound's data.
    const std::uint8_t input[] = {
        0x31, 0x0f, 0x00, 0xf5, 0xff, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x01, 0x29, 0xff, 0xfd, 0x01,
        0x1d, 0x07, 0x01, 0x00, 0x0f, 0x10, 0x64, 0x06, 0x00, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1e,
        0x04, 0x93, 0x17, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0xf2, 0x01, 0xf3, 0x07, 0xff, 0xfd,
        0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x00, 0x00, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x01,
        0x00, 0x00, 0x00, 0x07, 0xff, 0xfd, 0x1d, 0xaf, 0x01, 0xf3, 0xff, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd,
        0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x00, 0x01, 0xff, 0xff, 0xfd, 0x01, 0x1d, 0x07,
        0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x00, 0x01, 0xff, 0xff, 0xfd, 0x01,
        0x00, 0x0f, 0x28, 0xff, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x00, 0x01, 0xff, 0xff, 0xfd, 0x01,
        0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x00, 0x01, 0xff, 0xff,
        0xfd, 0x01, 0x00, 0x0f, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0xaf, 0x01, 0xf3, 0xff,
        0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x00,
        0x01, 0xff, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff,
        0xfd, 0x00, 0x01, 0xff, 0xff, 0xfd, 0x01, 0x1d, 0xff, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xff, 0xfd,
        0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x00, 0x01, 0xff,
        0xff, 0xfd, 0x01, 0x1d, 0x01, 0x1d, 0x07, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07,
        0xff, 0xfd, 0x00, 0x01, 0xff, 0xff, 0xfd, 0x01, 0x00, 0x07, 0xff, 0xfd, 0x01, 0x01, 0x1d, 0x07, 0xff, 0xfd,
        0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x00, 0x01, 0xff, 0xff, 0xfd, 0x01, 0x1d, 0xff,
        0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x0a, 0x00, 0x40, 0x01, 0x1d, 0xf2, 0xff, 0xfd, 0x11, 0x0f,
        0x00, 0x24, 0x01, 0xff, 0xfd, 0x00, 0xff, 0xfd, 0x01, 0x1d, 0x7c, 0xff, 0xfd, 0x01, 0x02, 0x00, 0x01, 0xff,
        0xff, 0xfd, 0x01, 0x1d, 0xff, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0xff, 0xff, 0xfd, 0x01, 0x1d, 0xff, 0xfd, 0x01,
        0x1d, 0x7c, 0xff, 0xfd, 0x01, 0x07, 0x02, 0x00, 0xfd, 0x01, 0xff, 0xfd, 0x01, 0x1d, 0x02, 0xc4, 0x01, 0x1d,
        0x01, 0x00, 0x00, 0x00, 0x07, 0xff, 0xfd, 0x1d, 0xaf, 0x01, 0xf3, 0xff, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff,
        0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x00, 0x01, 0xff, 0xff, 0xfd, 0x01, 0x1d,
        0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x00, 0x01, 0xff, 0xff, 0xfd,
        0x01, 0x00, 0x0f, 0x28, 0xff, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x00, 0x01, 0xff, 0xff, 0xfd,
        0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x00, 0x01, 0xff,
        0xff, 0xfd, 0x01, 0x00, 0x0f, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0xaf, 0x01, 0xf3,
        0xff, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd,
        0x00, 0x01, 0xff, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07,
        0xff, 0xfd, 0x00, 0x01, 0xff, 0xff, 0xfd, 0x01, 0x1d, 0xff, 0x07, 0xff, 0xfd, 0x01, 0x1d, 0x07, 0xff, 0xff,
        0xfd, 0x01, 0x1d, 0x07, 0x00, 0x0d, 0x64, 0x1d, 0x1d, 0x01,
    };
    swf::DefineSound sound;
    sound.id = 1;
    sound.format = swf::SoundFormat::Mp3;
    // The first byte packs the rate code in its low two bits, then a stereo bit and a sample size
    // bit. The next two bytes give the length in units of 16 frames.
    sound.rate = input[0] & 0x03;
    sound.stereo = (input[0] & 0x04) != 0;
    sound.is16Bit = (input[0] & 0x08) != 0;
    sound.sampleCount = (std::uint32_t(input[1]) << 8 | input[2]) * 16u;
    sound.data.assign(std::begin(input) + 3, std::end(input));
    const DecodedSound whole = decodeSound(sound);
    ASSERT_EQ(whole.status, SoundStatus::Ok) << whole.error;
    SoundLibrary library(bounds::kMaxAllSoundSamples, 0);
    library.add(sound);
    const auto streamed = library.get(1);
    ASSERT_TRUE(streamed->streamed());
    // An equal length is asserted first because the loop below indexes the whole decode and the
    // cursor with the same frame number.
    ASSERT_EQ(streamed->frames(), whole.frames());
    const auto channels = std::size_t(whole.channels);
    StreamCursor cursor;
    std::size_t differing = 0;
    // Each call is checked for two frames, i and the one after it, which is the pair needed to
    // interpolate between source samples. The loop stops one frame early so that the second of the
    // pair exists, and writing i + 1 on the left avoids an underflow for an empty sound.
    for (std::size_t i = 0; i + 1 < whole.frames(); ++i) {
        const std::int16_t* frames = cursor.framesAt(*streamed, i);
        for (std::size_t k = 0; k < 2 * channels; ++k) differing += frames[k] != whole.samples[i * channels + k];
    }
    EXPECT_EQ(differing, 0u);
}

// The device plays copies of the game's voices; a copy of a voice that has
// decoded part of the sound must decode for itself, whatever the other does.
TEST(SoundStream, ACopyOfAVoiceDecodesOnItsOwn) {
    struct Copies : AudioOut {
        // Stores a copy made at the moment of the start. Later mixing of the original must not
        // move it.
        void voiceStarted(const SoundVoice& voice) override { started.push_back(voice); }
        std::vector<SoundVoice> started;
    };
    const auto sound = mp3Sound(1, varied(kStreamFrames, true), true);
    SoundLibrary decoded;
    SoundLibrary streamed(bounds::kMaxAllSoundSamples, 0);
    decoded.add(sound);
    streamed.add(sound);
    swf::SoundInfo twice;
    twice.loopCount = 2;
    // The reference comes from the whole decode. Two passes of 90 ticks end at tick 180, and the
    // run goes ten ticks further.
    const Played want = play(decoded, twice, ticks(true, 190));
    // Cuts tick n out of the reference. n must be below the 190 ticks that were played.
    auto tick = [&](std::size_t n) {
        return std::vector<std::int16_t>(want.heard.begin() + std::ptrdiff_t(n * kFramesPerTick * kMixChannels),
                                         want.heard.begin() + std::ptrdiff_t((n + 1) * kFramesPerTick * kMixChannels));
    };
    // A voice only adds to a 32-bit sum, so the sum starts at zero and is clamped to 16 bits
    // before it can be compared with the output of a mixer. The voice is taken by reference
    // because each call has to move it on by a tick.
    auto mixTick = [](SoundVoice& v) {
        std::vector<std::int32_t> sum(kFramesPerTick * kMixChannels, 0);
        std::vector<std::int16_t> out(sum.size());
        std::size_t played = 0;
        v.mixInto(sum.data(), kFramesPerTick, played);
        clampSamples(sum.data(), out.data(), sum.size());
        return out;
    };

    Copies copies;
    SoundMixer mixer{streamed};
    mixer.setOutput(&copies);
    mixer.start(1, twice);
    std::vector<std::int16_t> scratch(kFramesPerTick * kMixChannels);
    for (int i = 0; i < 10; ++i) mixer.mix(scratch.data(), kFramesPerTick);  // the original moves on
    ASSERT_EQ(copies.started.size(), 1u);
    SoundVoice a = copies.started[0];  // at the first frame
    // The original is ten ticks ahead by now, yet the copy must begin at tick 0.
    for (std::size_t n = 0; n < 3; ++n) EXPECT_EQ(firstDifference(mixTick(a), tick(n)), -1) << n;
    SoundVoice b = a;  // a copy of a voice that has decoded
    // The first voice goes two ticks ahead before the copy plays at all. If they shared a decoder,
    // the copy would find it past the frames it needs.
    for (std::size_t n = 3; n < 5; ++n) EXPECT_EQ(firstDifference(mixTick(a), tick(n)), -1) << n;
    // The copy goes on from where it was copied, then both in turns.
    for (std::size_t n = 3; n < 5; ++n) EXPECT_EQ(firstDifference(mixTick(b), tick(n)), -1) << n;
    // Taking turns up to tick 119 crosses the loop's end at tick 90, so each voice also has to go
    // back to the start by itself.
    for (std::size_t n = 5; n < 120; ++n) {
        EXPECT_EQ(firstDifference(mixTick(a), tick(n)), -1) << n;
        EXPECT_EQ(firstDifference(mixTick(b), tick(n)), -1) << n;
    }
    b = a;  // assigned from a voice 120 ticks in: b picks up there
    EXPECT_EQ(firstDifference(mixTick(b), tick(120)), -1);
    EXPECT_EQ(firstDifference(mixTick(a), tick(120)), -1);
}

// What the library learns of a streamed sound by decoding it once is what
// the whole decode says: status, format and length; it holds no PCM.
TEST(SoundStream, AStreamedSoundHasTheLengthAndStatusOfItsWholeDecode) {
    const auto mono = mp3Sound(1, varied(kStreamFrames, false));
    const auto stereo = mp3Sound(1, varied(kStreamFrames, true), true);
    auto truncated = mono;
    // Half of the stream is gone while the declared length stays, so the decode ends too early.
    truncated.data.resize(mono.data.size() / 2);
    auto garbage = mono;
    std::mt19937 bytes(3);
    for (std::size_t i = 2; i < garbage.data.size(); ++i) garbage.data[i] = std::uint8_t(bytes());
    auto declaredShorter = mono;
    // Here the stream is longer than declared: the result has to stop at the declared 28,075
    // frames.
    declaredShorter.sampleCount -= 5000;
    auto declaredALittleLonger = mono;  // within an MP3's last-frame slack
    declaredALittleLonger.sampleCount += 1500;
    auto declaredFarLonger = mono;
    declaredFarLonger.sampleCount += 5000;

    const std::pair<const char*, swf::DefineSound> cases[] = {
        {"mono", mono},
        {"stereo", stereo},
        {"truncated", truncated},
        {"garbage", garbage},
        {"declared shorter than the stream", declaredShorter},
        {"declared a little longer", declaredALittleLonger},
        {"declared far longer", declaredFarLonger},
    };
    int ok = 0, corrupt = 0;
    for (const auto& [name, sound] : cases) {
        const DecodedSound whole = decodeSound(sound);
        // The threshold of 0 sends each of these MP3s down the streaming path, including those
        // that turn out to be corrupt.
        SoundLibrary library(bounds::kMaxAllSoundSamples, 0);
        library.add(sound);
        const auto got = library.get(1);
        EXPECT_EQ(got->status, whole.status) << name << ": " << got->error;
        EXPECT_EQ(got->frames(), whole.frames()) << name;
        EXPECT_EQ(got->channels, whole.channels) << name;
        EXPECT_EQ(got->sampleRate, whole.sampleRate) << name;
        EXPECT_TRUE(got->samples.empty()) << name;
        EXPECT_EQ(library.decodedSamples(), 0u) << name;
        if (whole.status == SoundStatus::Ok) {
            ++ok;
            EXPECT_TRUE(got->streamed()) << name;
            // The bytes kept are the whole data of the sound, seek field included, and they are
            // counted apart from the decoded samples.
            EXPECT_TRUE(got->mp3 && *got->mp3 == sound.data) << name;
            EXPECT_EQ(library.streamedBytes(), sound.data.size()) << name;
        } else {
            ++corrupt;
            EXPECT_EQ(whole.status, SoundStatus::Corrupt) << name;
            EXPECT_FALSE(got->streamed()) << name;
            EXPECT_EQ(library.streamedBytes(), 0u) << name;
        }
    }
    // The loop only compares two ways of decoding, which would also agree if all the cases failed.
    // These totals fix the outcome: both plain sounds and the two with a tolerable length are Ok,
    // while truncated, garbage and declared far longer are Corrupt.
    EXPECT_EQ(ok, 4);
    EXPECT_EQ(corrupt, 3);
}

// A sound added by reference (a movie's own tag) is not copied: a streamed
// one plays from the tag's bytes and keeps the tag alive while it is used;
// one decoded whole lets the tag go once decoded.
TEST(SoundStream, ASoundAddedByReferenceIsNotCopied) {
    auto music = std::make_shared<const swf::DefineSound>(mp3Sound(1, varied(kStreamFrames, false)));
    auto effect = std::make_shared<const swf::DefineSound>(mp3Sound(2, varied(2000, false)));
    // Weak pointers watch the two tags without keeping them alive.
    const std::weak_ptr<const swf::DefineSound> musicTag = music, effectTag = effect;
    // The threshold of 10,000 lies between the two sounds: 33,075 samples are streamed and 2000
    // are decoded whole.
    auto library = std::make_unique<SoundLibrary>(bounds::kMaxAllSoundSamples, 10000);
    // The pointers are moved in so that the test holds no reference of its own; with one left, the
    // tags would never expire below.
    library->add(std::move(music));
    library->add(std::move(effect));
    auto streamed = library->get(1);
    ASSERT_TRUE(streamed->streamed());
    // Compares addresses: the streamed sound points at the very bytes inside the tag.
    EXPECT_EQ(streamed->mp3.get(), &musicTag.lock()->data);
    EXPECT_FALSE(library->get(2)->streamed());
    // Must come after get(2), by which time the sound has been decoded and its tag is no longer
    // needed.
    EXPECT_TRUE(effectTag.expired());
    library.reset();
    EXPECT_FALSE(musicTag.expired()) << "a voice may still play it";
    // With the library gone this is the last owner, so letting go of it frees the tag.
    streamed.reset();
    EXPECT_TRUE(musicTag.expired());
}

// Streamed only past the threshold, counted in the stream's channels; by
// default an effect of a few seconds is held decoded.
TEST(SoundStream, OnlyMp3sLongerThanTheThresholdAreStreamed) {
    const auto mono = mp3Sound(1, varied(kStreamFrames, false));
    const auto stereo = mp3Sound(1, varied(kStreamFrames, true), true);
    auto pcm = pcmSound(1, kRate11k, varied(kStreamFrames, false));
    const std::size_t frames = kStreamFrames;
    struct Case {
        const char* name;
        swf::DefineSound sound;
        // Counted in samples, not frames, and a sound is streamed only when it is above this
        // number. The stereo sound has 2 * 33,075 = 66,150 samples, so it stays decoded at exactly
        // that threshold and is streamed at one less.
        std::size_t threshold;
        bool streamed;
    };
    const Case cases[] = {
        {"mono, one sample past", mono, frames - 1, true},
        {"mono, at the threshold", mono, frames, false},
        {"stereo counts both channels", stereo, 2 * frames - 1, true},
        {"stereo at the threshold", stereo, 2 * frames, false},
        {"uncompressed is never streamed", pcm, 0, false},
        {"an effect, by default", mono, kStreamAboveSamples, false},
    };
    for (const Case& c : cases) {
        SoundLibrary library(bounds::kMaxAllSoundSamples, c.threshold);
        library.add(c.sound);
        const auto got = library.get(1);
        ASSERT_EQ(got->status, SoundStatus::Ok) << c.name;
        EXPECT_EQ(got->streamed(), c.streamed) << c.name;
        EXPECT_EQ(library.decodedSamples(), c.streamed ? 0 : got->samples.size()) << c.name;
        EXPECT_EQ(got->frames(), frames) << c.name;
    }
}

// Gives each test an empty library and a mixer at position 0. Tests add sounds to the library and
// then start them by id.
class Mixer : public ::testing::Test {
protected:
    // Mixes `frames` frames and returns the left channel.
    std::vector<int> left(std::size_t frames) {
        // Filled with a value that is not silence, so a mixer that left part of the buffer
        // unwritten would be noticed.
        std::vector<std::int16_t> out(frames * 2, 12345);
        mixer.mix(out.data(), frames);
        std::vector<int> l;
        for (std::size_t i = 0; i < frames; ++i) l.push_back(out[2 * i]);
        return l;
    }
    // The mixer frame at which the last instance of `id` finished, or -1.
    long long finishedAt(std::uint16_t id) const {
        // Reads the log to its end and lets later entries replace earlier ones, which leaves the
        // last finish.
        long long at = -1;
        for (const auto& e : mixer.log())
            if (e.kind == SoundLogEntry::Kind::Finished && e.soundId == id) at = (long long)e.atFrame;
        return at;
    }

    // Must be declared before the mixer, which is built from it: members are constructed in this
    // order and destroyed in reverse.
    SoundLibrary library;
    SoundMixer mixer{library};
};

TEST_F(Mixer, EachRatePlaysForItsLengthAt44kHz) {
    // 100 source frames times the 8, 4, 2 or 1 output frames each one lasts.
    const std::pair<std::uint8_t, long long> rates[] = {
        {kRate5k, 800}, {kRate11k, 400}, {kRate22k, 200}, {kRate44k, 100}};
    std::uint16_t id = 1;
    for (const auto& [rate, expected] : rates) {
        library.add(pcmSound(id, rate, constant(100, 1000)));
        // The mixer keeps its position from one rate to the next, so lengths are measured from
        // here.
        const std::uint64_t begin = mixer.position();
        ASSERT_EQ(mixer.start(id, {}), StartResult::Started);
        // One frame short of the end the voice must still be playing. The next move goes far past
        // the end, and the log must still name the exact frame at which it finished.
        mixer.advance(expected - 1);
        EXPECT_EQ(mixer.playingCount(id), 1) << "rate code " << int(rate);
        mixer.advance(2000);
        EXPECT_EQ(mixer.playingCount(id), 0);
        EXPECT_EQ(finishedAt(id) - (long long)begin, expected) << "rate code " << int(rate);
        ++id;
    }
}

TEST_F(Mixer, ResamplingInterpolatesBetweenSourceSamples) {
    // Source samples are 400 apart and four output frames apart, so each output frame rises by
    // 100.
    library.add(pcmSound(1, kRate11k, ramp(10, 400)));
    mixer.start(1, {});
    const auto out = left(12);
    EXPECT_EQ(out, (std::vector<int>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100}));
}

TEST_F(Mixer, MonoFeedsBothChannelsStereoKeepsThemAndSumsSaturate) {
    library.add(pcmSound(1, kRate44k, constant(10, 1000)));
    // Two stereo frames against ten mono ones. The first two output frames are 1000 + 2000 on the
    // left and 1000 - 3000 on the right; after that only the mono sound is left, in both channels.
    library.add(pcmSound(2, kRate44k, {2000, -3000, 2000, -3000}, true));
    library.add(pcmSound(3, kRate44k, constant(10, 30000)));
    mixer.start(1, {});
    mixer.start(2, {});
    std::vector<std::int16_t> out(8);
    mixer.mix(out.data(), 4);
    EXPECT_EQ(out, (std::vector<std::int16_t>{3000, -2000, 3000, -2000, 1000, 1000, 1000, 1000}));

    // With the first sound still playing the sum is 1000 + 2 * 30,000 = 61,000. It must stop at
    // 32,767 and not wrap to a negative value.
    mixer.start(3, {});
    mixer.start(3, {});
    mixer.mix(out.data(), 1);
    EXPECT_EQ(out[0], 32767);
}

TEST_F(Mixer, StopFlagStopsEveryInstanceAndStartsNothing) {
    library.add(pcmSound(7, kRate11k, constant(100, 1000)));
    library.add(pcmSound(8, kRate11k, constant(100, 1000)));
    mixer.start(7, {});
    // Puts the two instances of sound 7 at different positions, so the stop has to find both by
    // id.
    mixer.advance(10);
    mixer.start(7, {});
    mixer.start(8, {});
    swf::SoundInfo stop;
    stop.syncStop = true;
    EXPECT_EQ(mixer.start(7, stop), StartResult::Stopped);
    EXPECT_EQ(mixer.playingCount(7), 0);
    EXPECT_EQ(mixer.playingCount(8), 1) << "other sounds play on";
    EXPECT_EQ(mixer.start(7, stop), StartResult::Stopped) << "stopping a silent sound is harmless";
    EXPECT_EQ(mixer.playingCount(7), 0);
}

TEST_F(Mixer, NoMultipleFlagWaitsUntilTheSoundHasEnded) {
    library.add(pcmSound(5, kRate11k, constant(100, 1000)));  // 400 frames at 44.1 kHz
    swf::SoundInfo once;
    once.syncNoMultiple = true;
    EXPECT_EQ(mixer.start(5, once), StartResult::Started);
    // At 399 of 400 frames the last one is still to come, so the sound counts as playing. One
    // frame later it has ended and may start again.
    mixer.advance(399);
    EXPECT_EQ(mixer.start(5, once), StartResult::AlreadyPlaying);
    EXPECT_EQ(mixer.playingCount(5), 1);
    mixer.advance(1);
    EXPECT_EQ(mixer.start(5, once), StartResult::Started);
    EXPECT_EQ(mixer.start(5, {}), StartResult::Started) << "without the flag, instances pile up";
    EXPECT_EQ(mixer.playingCount(5), 2);
}

TEST_F(Mixer, LoopCountRepeatsTheSound) {
    library.add(pcmSound(1, kRate44k, ramp(50, 10)));
    swf::SoundInfo thrice;
    thrice.loopCount = 3;
    mixer.start(1, thrice);
    // Three passes of 50 frames end at 150, and ten more frames show the silence after them.
    const auto out = left(160);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[49], 490);
    EXPECT_EQ(out[50], 0) << "the second time starts over";
    EXPECT_EQ(out[149], 490);
    EXPECT_EQ(out[150], 0) << "then silence";
    EXPECT_EQ(finishedAt(1), 150);

    library.add(pcmSound(2, kRate11k, ramp(50, 10)));
    swf::SoundInfo music;
    music.loopCount = kLoopForever;
    mixer.start(2, music);
    // The move ends exactly on the end of a pass, where a voice with no loops left would finish.
    mixer.advance(200 * 1000);  // a thousand times through
    EXPECT_EQ(mixer.playingCount(2), 1);
}

// Moving on without mixing lands every voice where mixing would have: the
// same next samples, the same loop and the same frame of its end.
TEST_F(Mixer, AdvanceLandsWhereMixingWould) {
    library.add(pcmSound(1, kRate11k, ramp(37, 10)));
    library.add(pcmSound(2, kRate44k, ramp(23, 10)));
    SoundMixer mixed{library};
    swf::SoundInfo loops;
    loops.loopCount = 4;
    for (SoundMixer* m : {&mixer, &mixed}) {
        m->start(1, loops);
        m->start(2, loops);
    }
    std::vector<std::int16_t> scratch(2 * 200), a(2 * 7), b(2 * 7);
    // Each round moves both mixers by the chunk and then compares 7 mixed frames. One pass lasts
    // 148 output frames for sound 1 and 23 for sound 2. The chunk of 86 runs from frame 65 to 151,
    // so it covers both the wrap of sound 1 and the end of sound 2 at frame 92.
    for (std::size_t chunk : {1, 50, 86, 3}) {
        mixer.advance(chunk);
        mixed.mix(scratch.data(), chunk);
        mixer.mix(a.data(), 7);
        mixed.mix(b.data(), 7);
        EXPECT_EQ(a, b) << chunk;
    }
    // Both mixers cover the same 1000 frames, one in a single move and the other in five pieces
    // because the scratch buffer holds 200. That takes sound 1 past its end at 4 * 148 = 592.
    mixer.advance(1000);
    mixed.mix(scratch.data(), 200);
    for (int k = 0; k < 4; ++k) mixed.mix(scratch.data(), 200);
    for (std::uint16_t id : {1, 2}) {
        long long advancedEnd = -1, mixedEnd = -1;
        for (const auto& e : mixer.log())
            if (e.kind == SoundLogEntry::Kind::Finished && e.soundId == id) advancedEnd = (long long)e.atFrame;
        for (const auto& e : mixed.log())
            if (e.kind == SoundLogEntry::Kind::Finished && e.soundId == id) mixedEnd = (long long)e.atFrame;
        // Rules out that the two agree only because neither finished, which would give -1 for
        // both.
        EXPECT_GT(advancedEnd, 0) << id;
        EXPECT_EQ(advancedEnd, mixedEnd) << id;
    }
}

TEST_F(Mixer, InAndOutPointsCount44kHzSamples) {
    library.add(pcmSound(1, kRate44k, ramp(100, 10)));
    swf::SoundInfo cut;
    cut.inPoint = 10;
    cut.outPoint = 30;
    const std::uint64_t begin = mixer.position();
    mixer.start(1, cut);
    const auto out = left(25);
    // The ramp shows the source frame: 100 is frame 10, the in point, and 290 is frame 29. The out
    // point itself is not played, so the sound lasts 20 frames.
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[19], 290);
    EXPECT_EQ(out[20], 0);
    EXPECT_EQ(finishedAt(1) - (long long)begin, 20);

    // At 11,025 Hz, 44.1 kHz positions 40 to 80 are source samples 10 to 20.
    library.add(pcmSound(2, kRate11k, ramp(100, 40)));
    cut.inPoint = 40;
    cut.outPoint = 80;
    const std::uint64_t begin2 = mixer.position();
    mixer.start(2, cut);
    const auto out2 = left(41);
    EXPECT_EQ(out2[0], 400);
    EXPECT_EQ(out2[40], 0);
    EXPECT_EQ(finishedAt(2) - (long long)begin2, 40);

    // The out point now lies before the in point. The start must report Silent instead of
    // computing a negative length.
    cut.inPoint = 80;
    cut.outPoint = 40;
    EXPECT_EQ(mixer.start(2, cut), StartResult::Silent) << "an empty range plays nothing";
}

TEST_F(Mixer, EnvelopeScalesEachChannel) {
    library.add(pcmSound(1, kRate44k, constant(10, 1000)));
    swf::SoundInfo info;
    // A single point at the start: 16,384 is half of full volume, so 1000 becomes 500 on the left,
    // and the level of 0 mutes the right.
    info.envelope = std::vector<swf::SoundEnvelopePoint>{{0, 16384, 0}};
    mixer.start(1, info);
    std::vector<std::int16_t> out(2);
    mixer.mix(out.data(), 1);
    EXPECT_EQ(out, (std::vector<std::int16_t>{500, 0}));
}

TEST_F(Mixer, UnknownAndUndecodableSoundsStartNothing) {
    auto adpcm = pcmSound(4, kRate11k, ramp(10, 1));
    adpcm.format = swf::SoundFormat::Adpcm;
    library.add(adpcm);
    // An id that was never added and a sound that cannot be decoded give different results, and
    // neither leaves a voice behind.
    EXPECT_EQ(mixer.start(999, {}), StartResult::UnknownSound);
    EXPECT_EQ(mixer.start(4, {}), StartResult::Silent);
    EXPECT_EQ(library.get(4)->status, SoundStatus::Unsupported);
    EXPECT_EQ(mixer.playingCount(), 0);
}

TEST_F(Mixer, TooManyVoicesDropTheOldest) {
    library.add(pcmSound(1, kRate11k, constant(100, 1)));
    library.add(pcmSound(2, kRate11k, constant(100, 1)));
    // The oldest voice. The starts that follow fill all the places by themselves, so the last of
    // them is one too many and must push this one out.
    mixer.start(1, {});
    for (std::size_t i = 0; i < SoundMixer::kMaxVoices; ++i) mixer.start(2, {});
    EXPECT_EQ(mixer.playingCount(), int(SoundMixer::kMaxVoices));
    EXPECT_EQ(mixer.playingCount(1), 0);
    ASSERT_FALSE(mixer.log().empty());
    // The newest entry is the start of the last voice, so dropping the oldest logs nothing after
    // it. The frame is 0 because nothing has been mixed or moved on.
    EXPECT_EQ(mixer.log().back(), (SoundLogEntry{SoundLogEntry::Kind::Started, 2, 0}));
}

}  // namespace
}  // namespace kestrimo::player
