#include "assets/sound/make_sounds.h"

#include <stdexcept>

#include "assets/sound/effects.h"
#include "assets/sound/mp3.h"
#include "assets/sound/music.h"
#include "assets/sound/sounds.h"
#include "assets/sound/stings.h"
#include "game/player/swf/swf.h"
#include "game/player/tick_rate.h"

namespace kestrimo::assets::sound {

namespace {

// Each effect's maker, how loud it is at its loudest moment (RMS over 0.3 s,
// dB below full scale), its peak ceiling and its MP3 bit rate. The blows and
// calls stand out; the pointer's blip and the swish sit under them; the music
// (levelled on its own, music.h) sits a few dB below the effects.
struct Effect {
    std::uint16_t id;
    Signal (*make)(const std::string& soundFont);
    double loudness, ceiling;
    int kbps;
};

constexpr int kLowRateKbps = 32;   // 11,025 Hz: the band ends at 5.5 kHz
constexpr int kHighRateKbps = 64;  // 44,100 Hz mono
// The music, two and a half minutes stored twice, is most of the movie's
// bytes: encoded at an average bit rate aimed at 32 kbit/s, its quiet
// passages take fewer bits (about 27 kbit/s over the piece).
constexpr int kMusicKbps = 32;

constexpr Effect kEffects[] = {
    {ch::kSwishSound, [](const std::string&) { return swish(); }, -15, -3, kLowRateKbps},
    {ch::kRollOverSound, [](const std::string&) { return rollOver(); }, -20, -8, kLowRateKbps},
    {ch::kPanelSound, [](const std::string&) { return panel(); }, -17, -4, kLowRateKbps},
    {ch::kIntroductionSound, introductionSting, -13, -1.5, kHighRateKbps},
    {ch::kHitSound, [](const std::string&) { return hit(); }, -12, -2.5, kLowRateKbps},
    {ch::kComboSound, comboSting, -12, -1.5, kHighRateKbps},
    {ch::kBellSound, [](const std::string&) { return bell(); }, -14, -2, kHighRateKbps},
    {ch::kCountSound, [](const std::string&) { return count(); }, -15, -2, kHighRateKbps},
    {ch::kSuperSound, [](const std::string&) { return superCharge(); }, -14, -2, kLowRateKbps},
    {ch::kUnheardSound, [](const std::string&) { return powerDown(); }, -16, -3, kLowRateKbps},
    {ch::kGameOverSound, [](const std::string&) { return gameOverBoom(); }, -12, -1.5, kHighRateKbps},
    {ch::kGameOverTune, gameOverTune, -15, -2, kLowRateKbps},
    {ch::kFightSound, fightCall, -12, -1.5, kHighRateKbps},
};

const Effect& effectOf(std::uint16_t id) {
    for (const Effect& e : kEffects)
        if (e.id == id) return e;
    throw std::logic_error("no maker for sound " + std::to_string(id));
}

}  // namespace

std::vector<swf::DefineSound> makeSounds(const std::string& soundFont) {
    // Rendered once and stored twice: the match music is the same recording.
    const swf::DefineSound music = encodeMp3(ch::kTitleMusic, toPcm16(renderMusic(soundFont)), kMusicRate, kMusicKbps,
                                             Ending::Loops, Bitrate::Average);
    std::vector<swf::DefineSound> sounds;
    for (const SoundRow& row : kSounds) {
        if (row.id == ch::kTitleMusic || row.id == ch::kMatchMusic) {
            sounds.push_back(music);
            sounds.back().id = row.id;
            continue;
        }
        const Effect& effect = effectOf(row.id);
        Signal s = effect.make(soundFont);
        if (s.size() != row.samples)
            throw std::logic_error("sound " + std::to_string(row.id) + " has the wrong length");
        level(s, row.rate, effect.loudness, effect.ceiling);
        sounds.push_back(encodeMp3(row.id, toPcm16(s), row.rate, effect.kbps));
    }
    return sounds;
}

swf::Bytes writeSoundBank(const std::vector<swf::DefineSound>& sounds) {
    swf::Movie bank;
    bank.compressed = false;
    bank.version = 11;
    bank.frameRate = player::kTicksPerSecond << 8;
    bank.frameCount = 1;
    for (const swf::DefineSound& s : sounds) bank.tags.emplace_back(s);
    bank.tags.emplace_back(swf::ShowFrame{});
    bank.tags.emplace_back(swf::End{});
    return swf::write(bank);
}

std::vector<swf::DefineSound> readSoundBank(const std::string& path) {
    auto movie = swf::readFile(path);
    if (!movie.ok()) throw std::runtime_error("cannot read the sound bank " + path + ": " + movie.error().message());
    std::vector<swf::DefineSound> sounds;
    for (const swf::Tag& tag : movie->tags)
        if (const auto* s = std::get_if<swf::DefineSound>(&tag)) sounds.push_back(*s);
    if (sounds.empty()) throw std::runtime_error("the sound bank " + path + " holds no sound");
    return sounds;
}

}  // namespace kestrimo::assets::sound
