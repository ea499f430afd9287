#include "assets/sound/music.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace kestrimo::assets::sound {

namespace {

// The piece, section by section (bars count from 0):
//   0  intro: the riff on muted guitar and bass, the drums building up
//   8  verse: square lead over muted guitar chugs, eighths on the root in the bass
//   24 lift: long lead notes over strings and power chords, the snare rolling
//      into the chorus
//   32 chorus: the hook on saw lead, power chords, octave bass, four on the floor
//   48 break: half time, arpeggios and strings, a quiet line in its second half
//   56 verse again, the lead an octave up with an arpeggio under it
//   72 chorus again, doubled a third above, brass answering
//   88 turnaround: the riff with brass hits, ending on B to lead into bar 0
constexpr std::string_view kChords[kMusicBars] = {
    "Em", "Em", "C",  "D",  "Em", "Em", "C", "B",                                               // intro
    "Em", "C",  "D",  "Em", "Em", "C",  "D", "B", "Em", "C", "D", "Em", "Em", "C", "D",  "B",   // verse
    "C",  "D",  "Bm", "Em", "C",  "D",  "B", "B",                                               // lift
    "Em", "C",  "G",  "D",  "Em", "C",  "D", "B", "Em", "C", "G", "D",  "C",  "D", "Em", "Em",  // chorus
    "Am", "Em", "C",  "B",  "Am", "Em", "C", "B",                                               // break
    "Em", "C",  "D",  "Em", "Em", "C",  "D", "B", "Em", "C", "D", "Em", "Em", "C", "D",  "B",   // verse
    "Em", "C",  "G",  "D",  "Em", "C",  "D", "B", "Em", "C", "G", "D",  "C",  "D", "Em", "Em",  // chorus
    "Em", "Em", "C",  "D",  "Em", "Em", "C", "B",                                               // turnaround
};

// Seconds rendered past the last beat for the reverb and releases to die
// away; they are folded onto the start.
constexpr double kRingOut = 3.0;

enum PartIndex { kDrums, kBass, kChug, kPower, kLead, kLead2, kBrass, kPad, kArp, kPartCount };

// General MIDI drum keys.
constexpr int kKick = 36, kSnare = 38, kHatClosed = 42, kHatOpen = 46, kCrash = 49, kRide = 51, kTomFloor = 41,
              kTomLow = 45, kTomMid = 47, kTomHigh = 50, kCrash2 = 57;

struct Chord {
    int root;   // pitch class, C = 0
    int third;  // 3 minor, 4 major
};

Chord chordOf(std::string_view name) {
    static constexpr int kClass[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') throw std::logic_error("bad chord name");
    return {kClass[name[0] - 'A'], name.size() > 1 && name[1] == 'm' ? 3 : 4};
}

Chord chordAt(int bar) { return chordOf(kChords[bar]); }
double beatOf(int bar) { return 4.0 * bar; }

// The lowest note of pitch class `pc` at or above `floor`.
int above(int pc, int floor) { return floor + ((pc - floor) % 12 + 12) % 12; }

// The triad in close position from `floor` up.
std::array<int, 3> voicing(Chord c, int floor) {
    std::array<int, 3> v = {above(c.root, floor), above(c.root + c.third, floor), above(c.root + 7, floor)};
    std::sort(v.begin(), v.end());
    return v;
}

// ---- Drums ----

struct Groove {
    std::string_view kick, snare, hat;
    int hatKey;
};

constexpr Groove kRock = {"x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", kHatClosed};
constexpr Groove kDrive = {"x...x...x...x...", "....x.......x...", "x.xox.xox.xox.xo", kHatClosed};
constexpr Groove kHalf = {"x.........x.....", "........x.......", "x.x.x.x.x.x.x.x.", kHatClosed};
constexpr Groove kRide8 = {"x.......x.x...x.", "....x.......x...", "x.x.x.x.x.x.x.x.", kRide};

void groove(Part& d, int bar, const Groove& g, int velocity = 100) {
    const double b = beatOf(bar);
    d.hits(b, g.kick, kKick, velocity + 10);
    d.hits(b, g.snare, kSnare, velocity + 5);
    d.hits(b, g.hat, g.hatKey, velocity - 25);
    // An open hat on the last off-beat lifts the drive.
    if (&g == &kDrive) d.hits(b, "..............x.", kHatOpen, velocity - 30);
}

void crash(Part& d, int bar, int velocity = 110) { d.note(beatOf(bar), 4, kCrash, velocity); }

// A fill over the second half of the bar.
void tomFill(Part& d, int bar) {
    const double b = beatOf(bar);
    d.hits(b, "x.......", kKick, 110);
    d.hits(b, "....x...", kSnare, 105);
    d.hits(b + 2, "xx......", kTomHigh, 105);
    d.hits(b + 2, "..xx....", kTomMid, 108);
    d.hits(b + 2, "....xx..", kTomLow, 110);
    d.hits(b + 2, "......xX", kTomFloor, 112);
}

void snareRoll(Part& d, int bar, int from, int to) {
    const double b = beatOf(bar);
    for (int s = 0; s < 16; ++s) d.note(b + s * 0.25, 0.25, kSnare, from + (to - from) * s / 15);
    d.hits(b, "x...x...x...x...", kKick, 105);
}

// ---- Bass ----

// Eighths on the root; `octaves` lifts every other one an octave.
void bassEighths(Part& p, int bar, bool octaves, int velocity = 100) {
    const int root = above(chordAt(bar).root, 28);  // E1 and up
    for (int e = 0; e < 8; ++e) {
        const bool up = octaves ? e % 2 == 1 : e == 3 || e == 6;
        p.note(beatOf(bar) + e * 0.5, 0.45, root + (up ? 12 : 0), velocity + (e % 2 ? -8 : 0));
    }
}

void bassLong(Part& p, int bar) {
    const int root = above(chordAt(bar).root, 28);
    p.note(beatOf(bar), 2.5, root, 100);
    p.note(beatOf(bar) + 2.5, 1.5, root + 12, 90);
}

// ---- The riff: muted guitar and bass in unison, the shape moved to each chord ----

// Steps of the riff above the chord's root; -1 rests, 99 holds.
constexpr int kRiff[16] = {0, 0, -1, 0, 3, 99, 0, -1, 5, 99, 3, -1, 0, -2, 0, -1};

void riff(Part& guitar, Part& bass, int bar, int velocity = 100) {
    const Chord c = chordAt(bar);
    const int g = above(c.root, 40), b = above(c.root, 28);
    for (int s = 0; s < 16; ++s) {
        const int step = kRiff[s];
        if (step == -1 || step == 99) continue;
        double length = 0.25;
        if (s + 1 < 16 && kRiff[s + 1] == 99) length = 0.5;
        // The major chords take the major third in place of the minor one.
        const int interval = step == 3 && c.third == 4 ? 4 : step;
        const double beat = beatOf(bar) + s * 0.25;
        const int accent = s % 4 == 0 ? 12 : 0;
        guitar.note(beat, length * 0.9, g + interval, velocity - 10 + accent);
        bass.note(beat, length * 0.9, b + interval, velocity + accent);
    }
}

// Muted eighths on the root and fifth under the verse.
void chug(Part& guitar, int bar) {
    const Chord c = chordAt(bar);
    const int g = above(c.root, 40);
    for (int s = 0; s < 16; ++s) {
        if (s % 4 == 2 && s != 10) continue;  // a breath inside each beat
        guitar.note(beatOf(bar) + s * 0.25, 0.2, g, s % 4 == 0 ? 100 : 78);
        if (s % 4 == 0) guitar.note(beatOf(bar) + s * 0.25, 0.2, g + 7, 88);
    }
}

// ---- Chords ----

void powerChords(Part& p, int bar, std::string_view rhythm) {
    const int root = above(chordAt(bar).root, 40);
    for (std::size_t i = 0; i < rhythm.size(); ++i) {
        if (rhythm[i] != 'x' && rhythm[i] != 'X') continue;
        std::size_t end = i + 1;
        while (end < rhythm.size() && rhythm[end] == '-') ++end;
        const double length = 0.25 * static_cast<double>(end - i) * 0.95;
        const int v = rhythm[i] == 'X' ? 105 : 88;
        for (int n : {root, root + 7, root + 12}) p.note(beatOf(bar) + 0.25 * static_cast<double>(i), length, n, v);
    }
}

void pad(Part& p, int bar, int velocity = 70, double length = 4) {
    for (int n : voicing(chordAt(bar), 55)) p.note(beatOf(bar), length, n, velocity);
}

void brassStabs(Part& p, int bar, std::string_view rhythm, int velocity = 100) {
    const auto v = voicing(chordAt(bar), 60);
    double beat = beatOf(bar);
    for (char r : rhythm) {
        if (r == 'x')
            for (int n : v) p.note(beat, 0.22, n, velocity);
        beat += 0.25;
    }
}

void arpeggio(Part& p, int bar, int velocity = 75) {
    const auto v = voicing(chordAt(bar), 64);
    const int notes[4] = {v[0], v[1], v[2], v[0] + 12};
    constexpr int kOrder[16] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 2, 3, 2};
    for (int s = 0; s < 16; ++s) p.note(beatOf(bar) + s * 0.25, 0.22, notes[kOrder[s]], velocity + (s % 4 ? 0 : 10));
}

// ---- Melodies, a bar a line ----

constexpr std::string_view kVerse[16] = {
    "E4 - - E4 G4 - B4 - A4 - G4 - E4 - D4 -",    "E4 - - - - - . . C4 - D4 - E4 - G4 -",
    "F#4 - - F#4 A4 - D5 - C5 - A4 - F#4 - D4 -", "E4 - - - - - - - . . . . B3 - D4 -",
    "E4 - - E4 G4 - B4 - A4 - G4 - E4 - G4 -",    "C5 - - - B4 - - - G4 - E4 - G4 - A4 -",
    "A4 - - - - - F#4 - A4 - D5 - C5 - A4 -",     "B4 - - - - - - - A4 - F#4 - D#4 - - -",
    "E4 - - E4 G4 - B4 - A4 - G4 - E4 - D4 -",    "E4 - - - - - . . C4 - D4 - E4 - G4 -",
    "F#4 - - F#4 A4 - D5 - C5 - A4 - F#4 - D4 -", "E4 - - - - - - - G4 - A4 - B4 - D5 -",
    "E5 - - E5 D5 - B4 - D5 - E5 - G5 - E5 -",    "G5 - - - E5 - - - C5 - - - E5 - G5 -",
    "F#5 - - - - - A5 - F#5 - D5 - A4 - D5 -",    "D#5 - - - - - - - F#5 - - - - - . .",
};

constexpr std::string_view kLift[8] = {
    "E5 - - - - - - - G5 - - - E5 - - -",  "F#5 - - - - - - - A5 - - - F#5 - - -",
    "D5 - - - - - - - F#5 - - - B5 - - -", "G5 - - - - - - - - - - - . . . .",
    "E5 - - - - - - - G5 - - - C6 - - -",  "A5 - - - - - - - F#5 - - - D5 - - -",
    "D#5 - - - - - - - - - - - F#5 - - -", "B4 - D#5 - F#5 - A5 - B5 - - - A5 - F#5 -",
};

constexpr std::string_view kChorus[16] = {
    "G5! - - - - - F#5 - G5 - A5 - B5 - - -", "E5 - - - - - - - . . D5 - E5 - G5 -",
    "D5 - - - - - B4 - D5 - G5 - F#5 - E5 -", "F#5 - - - - - - - A5 - - - F#5 - D5 -",
    "G5! - - - - - F#5 - G5 - A5 - B5 - - -", "C6 - - - B5 - - - A5 - G5 - E5 - - -",
    "F#5 - - - - - E5 - F#5 - G5 - A5 - - -", "B5 - - - - - - - A5 - - - F#5 - D#5 -",
    "G5! - - - - - F#5 - G5 - A5 - B5 - - -", "E5 - - - - - - - . . D5 - E5 - G5 -",
    "D5 - - - - - B4 - D5 - G5 - F#5 - E5 -", "F#5 - - - - - - - A5 - - - F#5 - D5 -",
    "C6 - - - B5 - - - A5 - G5 - E5 - G5 -",  "F#5 - - - - - G5 - A5 - - - D6 - - -",
    "B5 - - - - - - - - - - - - - - -",       "- - - - - - - - . . . . . . . .",
};

// The chorus a diatonic third above, for the second time through.
constexpr std::string_view kChorusHarmony[16] = {
    "B5 - - - - - A5 - B5 - C6 - D6 - - -",  "G5 - - - - - - - . . F#5 - G5 - B5 -",
    "G5 - - - - - D5 - G5 - B5 - A5 - G5 -", "A5 - - - - - - - D6 - - - A5 - F#5 -",
    "B5 - - - - - A5 - B5 - C6 - D6 - - -",  "E6 - - - D6 - - - C6 - B5 - G5 - - -",
    "A5 - - - - - G5 - A5 - B5 - C6 - - -",  "D#6 - - - - - - - D#6 - - - A5 - F#5 -",
    "B5 - - - - - A5 - B5 - C6 - D6 - - -",  "G5 - - - - - - - . . F#5 - G5 - B5 -",
    "G5 - - - - - D5 - G5 - B5 - A5 - G5 -", "A5 - - - - - - - D6 - - - A5 - F#5 -",
    "E6 - - - D6 - - - C6 - B5 - G5 - B5 -", "A5 - - - - - B5 - C6 - - - F#6 - - -",
    "E6 - - - - - - - - - - - - - - -",      "- - - - - - - - . . . . . . . .",
};

constexpr std::string_view kBreak[8] = {
    ". . . . . . . . . . . . . . . .",    ". . . . . . . . . . . . . . . .",      ". . . . . . . . . . . . . . . .",
    ". . . . . . . . . . . . . . . .",    "C5 - - - - - - - B4 - - - A4 - - -",   "B4 - - - - - - - - - - - G4 - - -",
    "E5 - - - - - - - D5 - - - C5 - - -", "D#5 - - - - - - - F#5 - - - B5 - - -",
};

void melody(Part& p, int firstBar, const std::string_view* bars, int count, int velocity, int transpose = 0) {
    Part line;
    for (int i = 0; i < count; ++i) line.steps(beatOf(firstBar + i), bars[i], velocity);
    for (Note n : line.notes) {
        n.key += transpose;
        p.notes.push_back(n);
    }
}

}  // namespace

Score musicScore() {
    Score s;
    s.beats = 4.0 * kMusicBars;
    s.bpm = s.beats * 60.0 / (static_cast<double>(kMusicSamples) / kMusicRate);
    s.parts.resize(kPartCount);
    auto& drums = s.parts[kDrums];
    drums.bank = 128, drums.program = 16, drums.volume = 84, drums.reverb = 20;  // the punchy kit
    auto& bass = s.parts[kBass];
    bass.program = 38, bass.volume = 100, bass.reverb = 0;  // synth bass
    auto& chugPart = s.parts[kChug];
    chugPart.program = 28, chugPart.volume = 96, chugPart.reverb = 15;  // palm-muted guitar
    auto& power = s.parts[kPower];
    power.program = 30, power.volume = 90, power.reverb = 25;  // distortion guitar
    auto& lead = s.parts[kLead];
    lead.program = 81, lead.volume = 116, lead.reverb = 45, lead.chorus = 20;  // saw lead
    auto& lead2 = s.parts[kLead2];
    lead2.program = 80, lead2.volume = 110, lead2.reverb = 40;  // square lead
    auto& brass = s.parts[kBrass];
    brass.program = 62, brass.volume = 120, brass.reverb = 35;  // synth brass
    auto& strings = s.parts[kPad];
    strings.program = 50, strings.volume = 88, strings.reverb = 60, strings.chorus = 30;  // synth strings
    auto& arp = s.parts[kArp];
    arp.program = 90, arp.volume = 84, arp.reverb = 40;  // polysynth

    // Intro, 0-7: hats and kick, then the snare, then the whole kit.
    for (int bar = 0; bar < 8; ++bar) {
        riff(chugPart, bass, bar);
        if (bar < 2) {
            drums.hits(beatOf(bar), "x...x...x...x...", kKick, 105);
            drums.hits(beatOf(bar), "x.x.x.x.x.x.x.x.", kHatClosed, 70);
        } else if (bar < 4) {
            groove(drums, bar, kRock, 95);
        } else if (bar < 7) {
            groove(drums, bar, kRock, 105);
            brassStabs(brass, bar, "x.....x.........");
        } else {
            drums.hits(beatOf(bar), "x.x.x.x.", kHatClosed, 80);
            tomFill(drums, bar);
            brassStabs(brass, bar, "x.....x.........");
        }
    }
    crash(drums, 0, 95);
    crash(drums, 4);

    // Verse, 8-23.
    melody(lead2, 8, kVerse, 16, 100);
    for (int bar = 8; bar < 24; ++bar) {
        chug(chugPart, bar);
        bassEighths(bass, bar, false);
        if (bar == 15 || bar == 23) {
            groove(drums, bar, kRock);
            drums.hits(beatOf(bar) + 3, "xxxX", kSnare, 95);
        } else {
            groove(drums, bar, kRock);
        }
        if (bar >= 16) pad(strings, bar, 55);
    }
    crash(drums, 8);
    crash(drums, 16, 100);

    // Lift, 24-31: long notes, the snare rolling up in the last bar.
    melody(lead, 24, kLift, 8, 98);
    for (int bar = 24; bar < 32; ++bar) {
        pad(strings, bar, 78);
        powerChords(power, bar, bar % 2 ? "X-------x---x---" : "X-----------x---");
        bassEighths(bass, bar, false, 104);
        if (bar < 31)
            groove(drums, bar, kRide8);
        else
            snareRoll(drums, bar, 60, 120);
    }
    crash(drums, 24);

    // Chorus, 32-47: the hook.
    melody(lead, 32, kChorus, 16, 105);
    melody(lead2, 32, kChorus, 16, 80, -12);
    for (int bar = 32; bar < 48; ++bar) {
        powerChords(power, bar, "X-----x---x-x---");
        pad(strings, bar, 72);
        bassEighths(bass, bar, true, 106);
        if (bar == 39) {
            groove(drums, bar, kDrive);
            drums.hits(beatOf(bar) + 3, "xxXX", kSnare, 100);
        } else if (bar == 47) {
            tomFill(drums, bar);
        } else {
            groove(drums, bar, kDrive, 108);
        }
        if (bar % 8 == 0) crash(drums, bar);
    }
    crash(drums, 36, 100);
    crash(drums, 44, 100);

    // Break, 48-55: half time.
    melody(lead2, 48, kBreak, 8, 92);
    for (int bar = 48; bar < 56; ++bar) {
        arpeggio(arp, bar, 72 + (bar - 48) * 3);
        pad(strings, bar, 66);
        bassLong(bass, bar);
        if (bar < 55)
            groove(drums, bar, kHalf, 92);
        else
            snareRoll(drums, bar, 50, 118);
    }
    drums.note(beatOf(48), 4, kCrash2, 95);

    // Verse again, 56-71: the lead an octave up, an arpeggio under it.
    melody(lead, 56, kVerse, 16, 92, 12);
    for (int bar = 56; bar < 72; ++bar) {
        chug(chugPart, bar);
        arpeggio(arp, bar, 62);
        bassEighths(bass, bar, bar % 2 == 1);
        groove(drums, bar, bar < 64 ? kRock : kRide8);
        if (bar == 63 || bar == 71) drums.hits(beatOf(bar) + 3, "xxxX", kSnare, 95);
        if (bar >= 64) pad(strings, bar, 60);
    }
    crash(drums, 56);
    crash(drums, 64, 100);

    // Chorus again, 72-87, with the harmony and the brass answering.
    melody(lead, 72, kChorus, 16, 105);
    melody(lead2, 72, kChorusHarmony, 16, 82);
    for (int bar = 72; bar < 88; ++bar) {
        powerChords(power, bar, "X-----x---x-x---");
        pad(strings, bar, 76);
        bassEighths(bass, bar, true, 108);
        if (bar % 2 == 1 && bar < 86) brassStabs(brass, bar, "..........x.x...", 96);
        if (bar == 87)
            tomFill(drums, bar);
        else
            groove(drums, bar, kDrive, 110);
        if (bar % 4 == 0) crash(drums, bar, bar % 8 ? 95 : 112);
    }

    // Turnaround, 88-95: the riff with brass hits; bar 95's B leads to bar 0.
    for (int bar = 88; bar < 96; ++bar) {
        riff(chugPart, bass, bar, 104);
        powerChords(power, bar, bar % 4 == 3 ? "X---------x-x---" : "X---------------");
        if (bar < 95) groove(drums, bar, kRock, 104);
        if (bar % 2 == 0) brassStabs(brass, bar, "x.....x.....x...", 98);
    }
    crash(drums, 88);
    crash(drums, 92, 100);
    snareRoll(drums, 95, 70, 115);
    return s;
}

Signal renderMusic(const std::string& soundFont) {
    // Rendered at four times the stored rate and brought down with a clean
    // low-pass, so the synthesiser's top octave does not fold back.
    constexpr int kOversample = 4;
    RenderSettings settings;
    settings.soundFont = soundFont;
    settings.rate = kMusicRate * kOversample;
    Signal wide = render(musicScore(), settings, kRingOut);
    removeDc(wide, settings.rate);
    Signal music = decimate(foldLoop(std::move(wide), kMusicSamples * kOversample), kOversample, true);
    const double gain = fromDb(kMusicLevelDb - rmsDb(music));
    for (double& v : music) v *= gain;
    limit(music, kMusicRate, kMusicPeakDb, 0.12, true);
    return music;
}

}  // namespace kestrimo::assets::sound
