#include "assets/sound/make_sounds.h"

#include <stdexcept>

#include "assets/sound/effects.h"
#include "assets/sound/mp3.h"
#include "assets/sound/music.h"
#include "assets/sound/sounds.h"
#include "assets/sound/stings.h"
#include "game/player/swf/swf.h"

namespace kestrimo::assets::sound {

namespace {

// How loud each sound is at its loudest moment (RMS over 0.3 s, dB below
// full scale), its peak ceiling, and the MP3 bit rate. The blows and calls
// stand out; the pointer's blip and the swish sit under them; the music
// (levelled on its own, music.h) sits a few dB below the effects.
struct Mastering {
    double loudness, ceiling;
    int kbps;
};

constexpr int kLowRateKbps = 32;   // 11,025 Hz: the band ends at 5.5 kHz
constexpr int kHighRateKbps = 64;  // 44,100 Hz mono

Mastering masteringOf(std::uint16_t id) {
    switch (id) {
        case kSwish: return {-15, -3, kLowRateKbps};
        case kRollOver: return {-20, -8, kLowRateKbps};
        case kPanel: return {-17, -4, kLowRateKbps};
        case kHit: return {-12, -2.5, kLowRateKbps};
        case kCombo: return {-12, -1.5, kHighRateKbps};
        case kBell: return {-14, -2, kHighRateKbps};
        case kCount: return {-15, -2, kHighRateKbps};
        case kSuper: return {-14, -2, kLowRateKbps};
        case kUnheard: return {-16, -3, kLowRateKbps};
        case kGameOver: return {-12, -1.5, kHighRateKbps};
        case kGameOverTune: return {-15, -2, kLowRateKbps};
        case kFight: return {-12, -1.5, kHighRateKbps};
        case kIntroduction: return {-13, -1.5, kHighRateKbps};
        default: throw std::logic_error("no mastering for sound " + std::to_string(id));
    }
}

Signal effect(std::uint16_t id, const std::string& soundFont) {
    switch (id) {
        case kSwish: return swish();
        case kRollOver: return rollOver();
        case kPanel: return panel();
        case kHit: return hit();
        case kCombo: return comboSting(soundFont);
        case kBell: return bell();
        case kCount: return count();
        case kSuper: return superCharge();
        case kUnheard: return powerDown();
        case kGameOver: return gameOverBoom();
        case kGameOverTune: return gameOverTune(soundFont);
        case kFight: return fightCall(soundFont);
        case kIntroduction: return introductionSting(soundFont);
        default: throw std::logic_error("no maker for sound " + std::to_string(id));
    }
}

}  // namespace

std::vector<swf::DefineSound> makeSounds(const std::string& soundFont) {
    // Rendered once and stored twice: the match music is the same recording.
    const swf::DefineSound music =
        encodeMp3(kTitleMusic, toPcm16(renderMusic(soundFont)), kMusicRate, kLowRateKbps, Ending::Loops);
    std::vector<swf::DefineSound> sounds;
    for (const SoundSpec& spec : kSounds) {
        if (spec.id == kTitleMusic || spec.id == kMatchMusic) {
            sounds.push_back(music);
            sounds.back().id = spec.id;
            continue;
        }
        Signal s = effect(spec.id, soundFont);
        if (s.size() != spec.samples) throw std::logic_error("sound " + std::to_string(spec.id) + " has the wrong length");
        const Mastering m = masteringOf(spec.id);
        level(s, spec.rate, m.loudness, m.ceiling);
        sounds.push_back(encodeMp3(spec.id, toPcm16(s), spec.rate, m.kbps));
    }
    return sounds;
}

swf::Bytes writeSoundBank(const std::vector<swf::DefineSound>& sounds) {
    swf::Movie bank;
    bank.compressed = false;
    bank.version = 11;
    bank.frameRate = 30 << 8;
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
