// Music as note data, and its rendering through FluidSynth with a General
// MIDI SoundFont. A score is written in code, bar by bar, with a compact step
// notation (below); rendering plays it into a mono signal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/sound/dsp.h"

namespace kestrimo::assets::sound {

struct Note {
    double beat = 0;    // from the start of the piece, in quarter notes
    double length = 1;  // in quarter notes
    int key = 60;       // MIDI note number
    int velocity = 100;
};

// One instrument on its own MIDI channel.
struct Part {
    int bank = 0;      // 128: a drum kit
    int program = 0;   // General MIDI program (or kit) number
    int volume = 100;  // controller 7
    int reverb = 30;   // controller 91
    int chorus = 0;    // controller 93
    std::vector<Note> notes;

    // Step notation, from `beat` on, one token a step of `step` beats:
    //   "E4", "F#3", "Bb5"   a note (with "E4+B4" a chord)
    //   "-"                  holds the note(s) before it one step longer
    //   "."                  a rest
    // A trailing "!" plays a token 20 louder, a trailing "'" 30 softer.
    // Returns the beat after the last step.
    double steps(double beat, std::string_view tokens, int velocity, double step = 0.25);

    // A drum line: one character a step; 'x' hits `key`, 'X' hits it 20
    // louder, 'o' 35 softer, anything else is silence. Returns the beat after.
    double hits(double beat, std::string_view pattern, int key, int velocity, double step = 0.25);

    void note(double beat, double length, int key, int velocity) { notes.push_back({beat, length, key, velocity}); }
};

// MIDI note number of a name such as "C4" (60), "F#3", "Bb2"; throws on
// anything else.
int noteNumber(std::string_view name);

struct Score {
    double bpm = 120;
    double beats = 0;         // the piece's length in beats
    std::vector<Part> parts;  // at most 15, the drums among them
    double seconds() const { return beats * 60.0 / bpm; }
};

struct RenderSettings {
    std::string soundFont;  // path of an .sf2/.sf3 file
    int rate = 44100;
    double gain = 0.4;  // the synthesiser's master gain
    double reverbRoom = 0.4, reverbLevel = 0.5;
};

// Plays the score and `tailSeconds` of whatever still rings after it.
// Throws std::runtime_error when the SoundFont cannot be loaded.
Signal render(const Score& score, const RenderSettings& settings, double tailSeconds);

// For a piece that repeats: folds the ring-out after the last beat back onto
// the start, as the next time through would hear it, and returns exactly
// the piece's length.
Signal foldLoop(Signal rendered, std::size_t pieceSamples);

}  // namespace kestrimo::assets::sound
