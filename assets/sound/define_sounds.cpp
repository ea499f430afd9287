/*
 * Walks kSounds and, for each row, finds the bank's sound with the same id, checks its format and
 * adds it to the dictionary. Definition order thus follows the table, not the bank, and a mismatch
 * throws with the earlier rows already added.
 */
#include "assets/sound/define_sounds.h"

#include <stdexcept>
#include <string>

#include "assets/sound/sounds.h"

namespace kestrimo::assets::sound {

namespace {

// A rate outside the three named ones gives 0. A 22050 Hz row, for example, matches only a bank
// sound whose rate field is 2.
std::uint8_t rateCode(int rate) { return rate == 44100 ? 3 : rate == 22050 ? 2 : rate == 11025 ? 1 : 0; }

const swf::DefineSound& soundFor(const SoundRow& row, const std::vector<swf::DefineSound>& bank) {
    for (const swf::DefineSound& s : bank) {
        if (s.id != row.id) continue;
        if (s.format != swf::SoundFormat::Mp3 || s.stereo || !s.is16Bit || s.rate != rateCode(row.rate) ||
            s.sampleCount != row.samples)
            throw std::runtime_error("the " + std::string(row.name) + " sound (" + std::to_string(row.id) +
                                     ") in the sound bank is not mono 16-bit MP3 of " + std::to_string(row.samples) +
                                     " samples at " + std::to_string(row.rate) + " Hz");
        // The reference points into `bank`, so it lasts only as long as that vector stays
        // unchanged.
        return s;
    }
    throw std::runtime_error("the sound bank lacks the " + std::string(row.name) + " sound (" + std::to_string(row.id) +
                             ")");
}

}  // namespace

void defineSounds(Dictionary& dict, const std::vector<swf::DefineSound>& bank) {
    for (const SoundRow& row : kSounds) {
        dict.add(soundFor(row, bank));
        if (row.id == ch::kSwishSound) dict.add(swf::ExportAssets{{swf::ExportAsset{ch::kSwishSound, "huk"}}});
    }
}

}  // namespace kestrimo::assets::sound
