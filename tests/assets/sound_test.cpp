// The movie's sounds: each decoded from the built movie as the player
// decodes it and held against its row (rate, length), its loudness and its
// edges; and the pieces that make them.
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "assets/sound/define_sounds.h"
#include "assets/sound/dsp.h"
#include "assets/sound/make_sounds.h"
#include "assets/sound/mp3.h"
#include "assets/sound/score.h"
#include "assets/sound/sounds.h"
#include "game/player/services/sound.h"
#include "game/player/swf/swf.h"

namespace kestrimo::assets::sound {
namespace {

double dbOf(double level) { return 20 * std::log10(std::max(level, 1e-9) / 32768.0); }

// Every sample the stream holds after its seek field, with nothing cut off
// at the end: what a decoder that ignored the sample count would give.
std::size_t decodedLength(const swf::DefineSound& sound) {
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_param(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_open_feed(h);
    mpg123_feed(h, sound.data.data() + 2, sound.data.size() - 2);
    std::size_t values = 0;
    std::vector<unsigned char> buffer(65536);
    for (;;) {
        std::size_t got = 0;
        const int ret = mpg123_read(h, buffer.data(), buffer.size(), &got);
        values += got / 2;
        if (ret != MPG123_OK && ret != MPG123_NEW_FORMAT) break;
    }
    mpg123_delete(h);
    const int seek = static_cast<std::int16_t>(sound.data[0] | sound.data[1] << 8);
    return values - static_cast<std::size_t>(seek);
}

int peakOf(const std::vector<std::int16_t>& s, std::size_t from = 0) {
    int p = 0;
    for (std::size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
    return p;
}

Signal toSignal(const std::vector<std::int16_t>& s) {
    Signal out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = s[i] / 32768.0;
    return out;
}

bool isMusic(std::uint16_t id) { return id == ch::kTitleMusic || id == ch::kMatchMusic; }

class MovieSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::ifstream in(KESTRIMO_TEST_MOVIE, std::ios::binary);
        const swf::Bytes file((std::istreambuf_iterator<char>(in)), {});
        auto movie = swf::read(file);
        ASSERT_TRUE(movie.ok()) << movie.error().message();
        defined_ = new std::map<std::uint16_t, swf::DefineSound>;
        decoded_ = new std::map<std::uint16_t, player::DecodedSound>;
        for (const swf::Tag& tag : movie->tags)
            if (const auto* s = std::get_if<swf::DefineSound>(&tag)) {
                ASSERT_TRUE(defined_->emplace(s->id, *s).second) << "sound " << s->id << " defined twice";
                decoded_->emplace(s->id, player::decodeSound(*s));
            }
    }
    static void TearDownTestSuite() {
        delete defined_;
        delete decoded_;
    }
    static inline std::map<std::uint16_t, swf::DefineSound>* defined_ = nullptr;
    static inline std::map<std::uint16_t, player::DecodedSound>* decoded_ = nullptr;
};

TEST_F(MovieSounds, EachMatchesItsRowAndDecodesWhole) {
    EXPECT_EQ(defined_->size(), kSounds.size());
    for (const SoundRow& row : kSounds) {
        SCOPED_TRACE(std::string(row.name));
        ASSERT_TRUE(defined_->count(row.id));
        const swf::DefineSound& s = defined_->at(row.id);
        EXPECT_EQ(s.format, swf::SoundFormat::Mp3);
        EXPECT_EQ(s.rate, row.rate == 44100 ? 3 : 1);
        EXPECT_TRUE(s.is16Bit);
        EXPECT_FALSE(s.stereo);
        EXPECT_EQ(s.sampleCount, row.samples);
        // The stream itself ends within one MP3 frame after the last sample.
        const std::size_t length = decodedLength(s);
        EXPECT_GE(length, row.samples);
        EXPECT_LT(length, row.samples + static_cast<std::size_t>(mp3FrameSamples(row.rate)));

        const player::DecodedSound& d = decoded_->at(row.id);
        EXPECT_EQ(d.status, player::SoundStatus::Ok) << d.error;
        EXPECT_EQ(d.sampleRate, row.rate);
        EXPECT_EQ(d.channels, 1);
        EXPECT_EQ(d.frames(), row.samples);
    }
    // The match music is the title music's recording stored again.
    EXPECT_EQ(defined_->at(ch::kTitleMusic).data, defined_->at(ch::kMatchMusic).data);
}

// Peaks below full scale (an MP3 can overshoot what went in: the margin
// allows for it), every effect at a level one hears over the music, and the
// music near the effects: its RMS within 6 dB of their middle loudness.
TEST_F(MovieSounds, PeaksStayBelowFullScaleAndTheLevelsAreBalanced) {
    std::vector<double> effects;
    double music = 0;
    for (const SoundRow& row : kSounds) {
        SCOPED_TRACE(std::string(row.name));
        const auto& samples = decoded_->at(row.id).samples;
        ASSERT_FALSE(samples.empty());
        EXPECT_LT(dbOf(peakOf(samples)), -0.5);
        const Signal s = toSignal(samples);
        if (isMusic(row.id)) {
            music = rmsDb(s);
            continue;
        }
        const double loudness = loudnessDb(s, row.rate);
        EXPECT_GT(loudness, -24.0);
        EXPECT_LT(loudness, -9.0);
        effects.push_back(loudness);
    }
    std::sort(effects.begin(), effects.end());
    const double middle = effects[effects.size() / 2];
    EXPECT_NEAR(music, middle, 6.0) << "music " << music << " dB, effects " << middle << " dB";
}

// A one-shot sound ends in silence, not in a click.
TEST_F(MovieSounds, OneShotsFadeOut) {
    for (const SoundRow& row : kSounds) {
        if (isMusic(row.id)) continue;
        SCOPED_TRACE(std::string(row.name));
        const auto& s = decoded_->at(row.id).samples;
        const std::size_t tail = static_cast<std::size_t>(row.rate / 200);  // the last 5 ms
        EXPECT_LT(peakOf(s, s.size() - tail), peakOf(s) / 8);
    }
}

// The music loops: its last sample runs on into its first with no step
// larger than the music's own beside the seam (a click would be one), and
// with no gap (every 5 ms either side of it is playing).
TEST_F(MovieSounds, TheMusicLoopsWithoutAClickOrAGap) {
    auto clickAtSeam = [](const std::vector<std::int16_t>& m) {
        const long n = static_cast<long>(m.size());
        auto x = [&](long i) { return static_cast<int>(m[static_cast<std::size_t>((i % n + n) % n)]); };
        // Steps, not second differences: the music's own treble bends about
        // as sharply as a quarter-scale jump would.
        auto step = [&](long i) { return std::abs(x(i) - x(i - 1)); };
        int beside = 0;
        for (long i = -64; i <= 64; ++i)
            if (std::abs(i) > 2) beside = std::max(beside, step(i));
        return step(0) > beside;
    };
    const auto& m = decoded_->at(ch::kTitleMusic).samples;
    ASSERT_GT(m.size(), 2000u);
    EXPECT_FALSE(clickAtSeam(m));
    // The check itself: a jump of a quarter of full scale at the seam is caught.
    auto jumped = m;
    for (std::size_t i = m.size() - 500; i < m.size(); ++i)
        jumped[i] = static_cast<std::int16_t>(std::clamp(jumped[i] + 8192, -32768, 32767));
    EXPECT_TRUE(clickAtSeam(jumped));

    const std::size_t window = 55;  // 5 ms at 11,025 Hz
    for (std::size_t k = 0; k < 10; ++k) {
        for (std::size_t start : {k * window, m.size() - (k + 1) * window}) {
            const Signal part = toSignal(std::vector<std::int16_t>(m.begin() + static_cast<long>(start),
                                                                   m.begin() + static_cast<long>(start + window)));
            EXPECT_GT(rmsDb(part), -40.0) << "silent 5 ms at sample " << start;
        }
    }
}

// The sound builder gives the same bytes every time; the build's bank is
// what it makes now.
TEST(SoundBuilder, SameSourcesGiveSameBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("sounds.swf"));
    QProcess builder;
    builder.start(QStringLiteral(KESTRIMO_TEST_SOUND_BUILDER), {out, QStringLiteral(KESTRIMO_TEST_SOUNDFONT)});
    ASSERT_TRUE(builder.waitForFinished(300000));
    ASSERT_EQ(builder.exitCode(), 0) << builder.readAllStandardError().toStdString();
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return swf::Bytes((std::istreambuf_iterator<char>(in)), {});
    };
    const swf::Bytes made = read(out.toStdString());
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made, read(KESTRIMO_TEST_SOUND_BANK));
}

TEST(DefineSounds, RefusesABankThatLacksASoundOrHoldsAWrongOne) {
    const auto bank = readSoundBank(KESTRIMO_TEST_SOUND_BANK);
    {
        Dictionary dict("");
        defineSounds(dict, bank);
        ASSERT_GE(dict.tags().size(), 2u);
        // The swish, then its export, then the rest.
        EXPECT_EQ(std::get<swf::DefineSound>(dict.tags()[0]).id, ch::kSwishSound);
        EXPECT_EQ(std::get<swf::ExportAssets>(dict.tags()[1]).assets,
                  (std::vector<swf::ExportAsset>{{ch::kSwishSound, "huk"}}));
        EXPECT_EQ(dict.tags().size(), kSounds.size() + 1);
    }
    struct Case {
        const char* what;
        void (*spoil)(std::vector<swf::DefineSound>&);
        const char* says;
    };
    const Case cases[] = {
        {"missing", [](auto& b) { std::erase_if(b, [](const auto& s) { return s.id == ch::kBellSound; }); },
         "lacks the bell"},
        {"too short",
         [](auto& b) {
             for (auto& s : b)
                 if (s.id == ch::kCountSound) s.sampleCount -= 1;
         },
         "count sound (415)"},
        {"wrong rate",
         [](auto& b) {
             for (auto& s : b)
                 if (s.id == ch::kHitSound) s.rate = 3;
         },
         "hit sound (347)"},
    };
    for (const Case& c : cases) {
        auto spoiled = bank;
        c.spoil(spoiled);
        Dictionary dict("");
        try {
            defineSounds(dict, spoiled);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// A click encoded at a known sample decodes at that same sample, with the
// length exact, for a one-shot and for a loop, at both rates, at a constant
// bit rate and at an average one (the music's).
TEST(Mp3, DecodesInStepWithWhatWentIn) {
    const struct {
        int rate, kbps;
        Bitrate bitrate;
    } cases[] = {{11025, 32, Bitrate::Constant}, {44100, 64, Bitrate::Constant}, {11025, 32, Bitrate::Average}};
    for (const auto& c : cases)
        for (Ending ending : {Ending::Once, Ending::Loops}) {
            const int rate = c.rate;
            SCOPED_TRACE(std::to_string(rate) + " at " + std::to_string(c.kbps) +
                         (ending == Ending::Loops ? " loop" : " once"));
            std::vector<std::int16_t> pcm(static_cast<std::size_t>(rate / 2));
            const std::size_t clicks[] = {700, pcm.size() / 2, pcm.size() - 700};
            for (std::size_t at : clicks) pcm[at] = 24000;
            const swf::DefineSound sound = encodeMp3(5, pcm, rate, c.kbps, ending, c.bitrate);
            const player::DecodedSound d = player::decodeSound(sound);
            ASSERT_EQ(d.status, player::SoundStatus::Ok) << d.error;
            ASSERT_EQ(d.frames(), pcm.size());
            for (std::size_t at : clicks) {
                const auto loudest = std::max_element(d.samples.begin() + static_cast<long>(at) - 200,
                                                      d.samples.begin() + static_cast<long>(at) + 200);
                EXPECT_NEAR(static_cast<double>(loudest - d.samples.begin()), static_cast<double>(at), 2.0);
            }
        }
}

TEST(Score, StepNotationMakesNotes) {
    struct Case {
        const char* name;
        int key;
    };
    for (const Case c : {Case{"C4", 60}, Case{"A4", 69}, Case{"F#3", 54}, Case{"Bb2", 46}, Case{"E1", 28}})
        EXPECT_EQ(noteNumber(c.name), c.key) << c.name;
    for (const char* bad : {"H4", "C", "C#", "Cx4", "C44"}) EXPECT_THROW(noteNumber(bad), std::runtime_error) << bad;

    Part p;
    const double end = p.steps(4, "E4 - . G4+B4! - A4'", 100);
    EXPECT_DOUBLE_EQ(end, 5.5);
    const std::vector<std::tuple<double, double, int, int>> expected = {
        {4.0, 0.5, 64, 100}, {4.75, 0.5, 67, 120}, {4.75, 0.5, 71, 120}, {5.25, 0.25, 69, 70}};
    ASSERT_EQ(p.notes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Note& n = p.notes[i];
        EXPECT_EQ(std::make_tuple(n.beat, n.length, n.key, n.velocity), expected[i]) << i;
    }

    Part d;
    d.hits(0, "x.Xo", 36, 100, 0.5);
    ASSERT_EQ(d.notes.size(), 3u);
    EXPECT_EQ(std::make_tuple(d.notes[1].beat, d.notes[1].velocity), std::make_tuple(1.0, 120));
    EXPECT_EQ(std::make_tuple(d.notes[2].beat, d.notes[2].velocity), std::make_tuple(1.5, 65));
}

TEST(Dsp, LimiterHoldsItsCeilingAndLeavesQuietSoundsAlone) {
    Signal s(4000);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.3 * std::sin(0.05 * static_cast<double>(i));
    const Signal quiet = s;
    limit(s, 11025, -6.0);
    EXPECT_EQ(s, quiet);

    for (std::size_t i : {1000u, 1001u, 2500u}) s[i] = 1.4;
    for (bool circular : {false, true}) {
        Signal loud = s;
        loud[0] = loud[3999] = -1.2;  // peaks at the edges, where a loop wraps
        limit(loud, 11025, -6.0, 0.01, circular);
        EXPECT_LE(peak(loud), fromDb(-6.0) + 1e-9);
        // Far from the peaks the sound is as it was.
        EXPECT_NEAR(loud[1800], s[1800], 1e-3);
    }
}

}  // namespace
}  // namespace kestrimo::assets::sound
