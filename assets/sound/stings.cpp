/*
 * Builds four short cues, each by rendering a small score through the SoundFont; three also have
 * synthesised effects mixed over them. Scores run in seconds, so the same constants place notes
 * directly and effects once multiplied by the sample rate. Each cue fills its parts, copies them
 * into the score and has play() render it to the length listed in kSounds. The fade comes last, so
 * that it also covers anything mixed in.
 */
#include "assets/sound/stings.h"

#include "assets/sound/effects.h"
#include "assets/sound/score.h"
#include "assets/sound/sounds.h"

namespace kestrimo::assets::sound {

namespace {

// General MIDI numbers the stings use.
constexpr int kTimpani = 47, kStringsTremolo = 44, kOrchestraHit = 55, kTrombone = 57, kTuba = 58, kMutedTrumpet = 59,
              kBrassSection = 61, kStringsSlow = 49;
constexpr int kStandardKit = 0, kCrash = 49, kCrash2 = 57, kKick = 36;

// A score in seconds: at 60 beats a minute a beat is a second.
Score inSeconds() {
    Score s;
    s.bpm = 60;
    return s;
}

Part instrument(int program, int volume = 110, int reverb = 50) {
    Part p;
    p.program = program, p.volume = volume, p.reverb = reverb;
    return p;
}

Part drums() {
    // Bank 128 is what makes render() treat the channel as drums; the program number then picks
    // the kit.
    Part p = instrument(kStandardKit, 110, 40);
    p.bank = 128;
    return p;
}

// Renders `score` at `rate` into exactly `samples` samples.
Signal play(Score score, const std::string& soundFont, int rate, std::size_t samples) {
    // Beats equal seconds only at 60 beats a minute, so the score must come from inSeconds(). For
    // the introduction this is 77184 / 44100, about 1.75.
    score.beats = static_cast<double>(samples) / rate;
    RenderSettings settings;
    settings.soundFont = soundFont;
    settings.rate = rate;
    Signal out = render(score, settings, 0);
    // render() rounds its length from a time in seconds; this pins it to the exact count.
    out.resize(samples);
    return out;
}

// findSound returns null for an id not in kSounds, so pass only ids listed there.
std::size_t lengthOf(std::uint16_t id) { return findSound(id)->samples; }

}  // namespace

Signal introductionSting(const std::string& soundFont) {
    constexpr int kRate = 44100;
    constexpr double kLand = 0.14, kVs = 0.30;
    Score s = inSeconds();
    Part hits = instrument(kOrchestraHit, 120, 40);
    // Lasts until 0.44 s, so it still sounds under the second hit at 0.30 s.
    hits.steps(kLand, "E3+B3+E4+G4", 120, 0.3);
    hits.steps(kVs, "G3+D4+G4+B4", 127, 0.4);
    Part brass = instrument(kBrassSection, 110, 50);
    brass.steps(kVs, "E4+G4+B4", 115, 0.9);
    Part strings = instrument(kStringsTremolo, 100, 60);
    strings.steps(kVs, "E3+B3+E4+G4+B4", 95, 1.3);
    Part timpani = instrument(kTimpani, 120, 40);
    // Ends at 0.14 + 0.16 = 0.30 s, just as the roll starts on the same key. render() sends
    // note-offs first at one instant, so this does not cut the roll's first stroke.
    timpani.steps(kLand, "E2", 127, 0.16);
    // Strokes follow one another without a gap and swell from velocity 60 to about 103 at 1.38 s.
    for (double t = kVs; t < 1.4; t += 0.06)
        timpani.note(t, 0.06, noteNumber("E2"), static_cast<int>(60 + 40 * (t - kVs)));
    Part kit = drums();
    kit.note(kLand, 1.0, kKick, 127);
    kit.note(kVs, 1.2, kCrash, 120);
    // The parts are copied here, so notes added to them later would not be heard.
    s.parts = {hits, brass, strings, timpani, kit};
    Signal out = play(s, soundFont, kRate, lengthOf(ch::kIntroductionSound));
    mixInto(out, whoosh(kRate, kLand, 500, 4000, 0x1a), 0, 0.35);
    mixInto(out, impact(kRate, 1.2, 1.0, 0x1b), static_cast<std::size_t>(kLand * kRate), 0.5);
    fadeOut(out, static_cast<std::size_t>(0.25 * kRate));
    return out;
}

Signal comboSting(const std::string& soundFont) {
    constexpr int kRate = 44100;
    // Counted in thirtieths of a second: about 0.133 s and 0.4 s.
    constexpr double kFirst = 4.0 / 30, kSecond = 12.0 / 30;
    Score s = inSeconds();
    Part hits = instrument(kOrchestraHit, 110, 50);
    hits.steps(kSecond, "E3+B3+E4+G4", 127, 0.5);
    Part kit = drums();
    kit.note(kSecond, 1.0, kCrash2, 127);
    kit.note(kFirst, 0.3, kKick, 110);
    kit.note(kSecond, 0.3, kKick, 127);
    s.parts = {hits, kit};
    Signal out = play(s, soundFont, kRate, lengthOf(ch::kComboSound));
    mixInto(out, whoosh(kRate, kFirst, 600, 3500, 0x2a), 0, 0.4);
    mixInto(out, impact(kRate, 0.6, 0.8, 0x2b), static_cast<std::size_t>(kFirst * kRate), 0.7);
    // The second rush starts 0.1 s after the first blow, at about 0.233 s, and windUp is the 0.167
    // s left until the second blow at 0.4 s.
    const double windUp = kSecond - kFirst - 0.1;
    mixInto(out, whoosh(kRate, windUp, 400, 4500, 0x2c), static_cast<std::size_t>((kFirst + 0.1) * kRate), 0.5);
    mixInto(out, impact(kRate, 1.0, 2.0, 0x2d), static_cast<std::size_t>(kSecond * kRate), 0.9);
    fadeOut(out, static_cast<std::size_t>(0.3 * kRate));
    return out;
}

Signal fightCall(const std::string& soundFont) {
    constexpr int kRate = 44100;
    Score s = inSeconds();
    Part hits = instrument(kOrchestraHit, 100, 50);
    hits.steps(0, "E3+B3+E4", 120, 0.25);
    Part brass = instrument(kBrassSection, 100, 50);
    brass.steps(0.0, "E4+G4+B4", 120, 0.12);
    // The chord returns with E5 on top after a gap from 0.12 s, together with the crash, and is
    // released at 0.95 s of the sound's 1.23 s.
    brass.steps(0.45, "E4+G4+B4+E5", 124, 0.5);
    Part kit = drums();
    kit.note(0, 0.3, kKick, 120);
    kit.note(0.45, 1.0, kCrash, 115);
    s.parts = {hits, brass, kit};
    Signal out = play(s, soundFont, kRate, lengthOf(ch::kFightSound));
    mixInto(out, shout(kRate, 0.6), 0, 1.0);
    fadeOut(out, static_cast<std::size_t>(0.2 * kRate));
    return out;
}

Signal gameOverTune(const std::string& soundFont) {
    constexpr int kRate = 11025, kOversample = 4;
    constexpr double kStep = 0.2, kLast = 3 * kStep;  // three falling notes, then the last one held
    Score s = inSeconds();
    Part lead = instrument(kTrombone, 127, 45);
    // Four notes 0.2 s apart; the two holds stretch E4 from 0.6 s to 1.2 s. The sound ends at
    // about 1.155 s, so the fade closes a note that is still held.
    lead.steps(0, "G4 F#4 F4 E4 - -", 124, kStep);
    Part low = instrument(kMutedTrumpet, 100, 45);
    // kLast is 0.6 s, so the other three parts enter exactly as the trombone reaches E4,
    // completing an E minor chord.
    low.steps(kLast, "G3+B3", 95, 0.5);
    Part bass = instrument(kTuba, 110, 40);
    bass.steps(kLast, "E2", 100, 0.5);
    Part strings = instrument(kStringsSlow, 90, 60);
    strings.steps(kLast, "E3+G3+B3", 80, 0.5);
    s.parts = {lead, low, bass, strings};
    // Played at 44,100 Hz and four times the listed length, 50,928 samples for 12,732, so that
    // decimating by four gives the right rate and length.
    Signal wide = play(s, soundFont, kRate * kOversample, lengthOf(ch::kGameOverTune) * kOversample);
    Signal out = decimate(wide, kOversample);
    // Counted at kRate, because the signal has already been decimated.
    fadeOut(out, static_cast<std::size_t>(0.15 * kRate));
    return out;
}

}  // namespace kestrimo::assets::sound
