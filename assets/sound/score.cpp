/*
 * Turns text notation into notes and plays them through FluidSynth into one mono signal.
 * Part::steps and Part::hits append to a part's note list and return the beat where they stop, so
 * one call can start where another ended. render gives each part the MIDI channel of its index,
 * lays all notes out as one sorted list of on and off events, then alternates between rendering up
 * to an event and sending it. foldLoop takes such a signal, ring-out included, and wraps it into a
 * loop.
 */
#include "assets/sound/score.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace kestrimo::assets::sound {

namespace {

// Splits on spaces.
std::vector<std::string_view> tokensOf(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

}  // namespace

int noteNumber(std::string_view name) {
    // Semitones above C within an octave, indexed by the letter's distance from 'A'.
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    auto bad = [&] { return std::runtime_error("not a note: '" + std::string(name) + "'"); };
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw bad();
    int key = kSemitones[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#')
        ++key, ++i;
    else if (name[i] == 'b')
        --key, ++i;
    // Exactly one digit must be left. The length is tested first, so for "C#", where i is already
    // 2, name[i] is not read past the end.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) throw bad();
    // Octave 0 starts at key 12: "C4" is 0 + 12 * 5 = 60, "Bb2" is 11 - 1 + 12 * 3 = 46.
    return key + 12 * (name[i] - '0' + 1);
}

double Part::steps(double beat, std::string_view text, int velocity, double step) {
    // Indices, not pointers, because adding a note can move the vector's storage. The list starts
    // empty in each call, so a leading "-" lengthens nothing and only passes time.
    std::vector<std::size_t> sounding;  // indices in `notes` of the notes a "-" lengthens
    for (std::string_view token : tokensOf(text)) {
        if (token == "-") {
            for (std::size_t i : sounding) notes[i].length += step;
        } else if (token == ".") {
            sounding.clear();
        } else {
            // The mark stands at the end of the token and so applies to the whole chord: "E4+B4!"
            // plays both notes louder.
            int v = velocity;
            if (token.back() == '!')
                v += 20, token.remove_suffix(1);
            else if (token.back() == '\'')
                v -= 30, token.remove_suffix(1);
            sounding.clear();
            // Takes one name off the front each time round: "E4+B4" adds E4, then B4, at the same
            // beat. Without a '+', find gives npos and substr takes the rest.
            while (!token.empty()) {
                const std::size_t plus = token.find('+');
                sounding.push_back(notes.size());
                // Velocity stays at 1 or above because MIDI reads a note-on of velocity 0 as a
                // note-off.
                note(beat, step, noteNumber(token.substr(0, plus)), std::clamp(v, 1, 127));
                token = plus == std::string_view::npos ? std::string_view{} : token.substr(plus + 1);
            }
        }
        beat += step;
    }
    return beat;
}

double Part::hits(double beat, std::string_view pattern, int key, int velocity, double step) {
    // Spaces count as silent steps here, unlike in Part::steps, where they only separate tokens.
    for (char c : pattern) {
        if (c == 'x')
            note(beat, step, key, velocity);
        else if (c == 'X')
            note(beat, step, key, std::min(127, velocity + 20));
        else if (c == 'o')
            note(beat, step, key, std::max(1, velocity - 35));
        beat += step;
    }
    return beat;
}

Signal render(const Score& score, const RenderSettings& settings, double tailSeconds) {
    if (score.parts.size() > 16) throw std::runtime_error("a score has at most 16 parts");
    using Settings = std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)>;
    using Synth = std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)>;
    Settings config(new_fluid_settings(), delete_fluid_settings);
    if (!config) throw std::runtime_error("FluidSynth could not start");
    fluid_settings_setnum(config.get(), "synth.sample-rate", settings.rate);
    fluid_settings_setnum(config.get(), "synth.gain", settings.gain);
    fluid_settings_setint(config.get(), "synth.polyphony", 256);
    // One thread and no locking: the same notes give the same samples.
    fluid_settings_setint(config.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(config.get(), "synth.threadsafe-api", 0);
    // Decode only the instruments the score uses, not the whole font.
    fluid_settings_setint(config.get(), "synth.dynamic-sample-loading", 1);
    // Declared after config, so it is destroyed first: FluidSynth needs the settings to outlive
    // the synth made from them.
    Synth synth(new_fluid_synth(config.get()), delete_fluid_synth);
    if (!synth) throw std::runtime_error("FluidSynth could not start");
    const int font = fluid_synth_sfload(synth.get(), settings.soundFont.c_str(), 0);
    if (font == FLUID_FAILED) throw std::runtime_error("cannot load the SoundFont " + settings.soundFont);
    // Group -1 means all effect groups.
    fluid_synth_set_reverb_group_roomsize(synth.get(), -1, settings.reverbRoom);
    fluid_synth_set_reverb_group_level(synth.get(), -1, settings.reverbLevel);

    struct Event {
        long sample;
        int order;  // at one instant, notes end before others start
        int channel, key, velocity;
    };
    std::vector<Event> events;
    // At 120 beats a minute and 44,100 Hz this is 22,050.
    const double samplesPerBeat = 60.0 / score.bpm * settings.rate;
    for (std::size_t c = 0; c < score.parts.size(); ++c) {
        const Part& part = score.parts[c];
        const int channel = static_cast<int>(c);
        // The drums may sit at any index in the score, so their channel is marked here and does
        // not depend on MIDI's usual drum channel.
        if (part.bank == 128) fluid_synth_set_channel_type(synth.get(), channel, CHANNEL_TYPE_DRUM);
        if (fluid_synth_program_select(synth.get(), channel, font, part.bank, part.program) != FLUID_OK)
            throw std::runtime_error("the SoundFont has no program " + std::to_string(part.bank) + ":" +
                                     std::to_string(part.program));
        fluid_synth_cc(synth.get(), channel, 7, part.volume);
        fluid_synth_cc(synth.get(), channel, 91, part.reverb);
        fluid_synth_cc(synth.get(), channel, 93, part.chorus);
        for (const Note& n : part.notes) {
            // Both ends are rounded from the absolute beat, so rounding errors do not add up over
            // a long piece.
            const long on = std::lround(n.beat * samplesPerBeat);
            // A note lasts at least one sample. With both events on the same sample, the off would
            // sort before its own on and the note would never be released.
            const long off = std::max(on + 1, std::lround((n.beat + n.length) * samplesPerBeat));
            events.push_back({on, 1, channel, n.key, n.velocity});
            events.push_back({off, 0, channel, n.key, 0});
        }
    }
    // std::sort may reorder equal elements, so channel and key settle ties and different notes at
    // one instant reach the synth in a fixed order.
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return std::tie(a.sample, a.order, a.channel, a.key) < std::tie(b.sample, b.order, b.channel, b.key);
    });

    const auto total = static_cast<std::size_t>(std::lround((score.seconds() + tailSeconds) * settings.rate));
    Signal out(total);
    std::vector<float> left, right;
    std::size_t done = 0;
    // Advances the synth to sample `until` in blocks of at most 4096. It never goes back, and the
    // cap at `total` means events beyond the end add no samples.
    auto renderTo = [&](std::size_t until) {
        until = std::min(until, total);
        while (done < until) {
            const std::size_t n = std::min<std::size_t>(until - done, 4096);
            left.assign(n, 0.0f), right.assign(n, 0.0f);
            fluid_synth_write_float(synth.get(), static_cast<int>(n), left.data(), 0, 1, right.data(), 0, 1);
            // The mean of both sides, so the mono signal is never louder than the louder side.
            for (std::size_t i = 0; i < n; ++i) out[done + i] = 0.5 * (double(left[i]) + double(right[i]));
            done += n;
        }
    };
    for (const Event& e : events) {
        // An event before the start is played at sample 0; the clamp must come before the cast,
        // which would turn a negative value into a huge one.
        renderTo(static_cast<std::size_t>(std::max(0L, e.sample)));
        if (e.order == 1)
            fluid_synth_noteon(synth.get(), e.channel, e.key, e.velocity);
        else
            fluid_synth_noteoff(synth.get(), e.channel, e.key);
    }
    // Whatever follows the last event, such as releases and reverb.
    renderTo(total);
    return out;
}

Signal foldLoop(Signal rendered, std::size_t pieceSamples) {
    // The modulo wraps a tail longer than the piece: with a piece of 100 samples, sample 150 lands
    // on 50 and so does sample 250. Targets lie below pieceSamples, so no tail sample is altered
    // before it is read.
    for (std::size_t i = pieceSamples; i < rendered.size(); ++i)
        rendered[(i - pieceSamples) % pieceSamples] += rendered[i];
    rendered.resize(pieceSamples);
    return rendered;
}

}  // namespace kestrimo::assets::sound
