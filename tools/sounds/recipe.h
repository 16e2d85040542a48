// SPDX-License-Identifier: MIT
// Sound recipes: the plain data a sound effect is synthesized from, and the parser of the
// text files in data/sounds/ that hold them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// The recipe text format, one statement per line; a word starting with '#' starts a comment:
//
//   Sound-wide statements (before the first "layer"):
//     length S              total length in seconds (required)
//     loudness DB           target level: RMS of the loudest 50 ms, in dB below full scale
//     fade IN OUT           linear fades at the file's start and end, in seconds
//     drive D               soft saturation (tanh) of the mix, 0 = none
//     echo DELAY FB MIX     feedback echo: delay in seconds, feedback and wet level 0..1
//     reverb SIZE MIX       small room: size 0..1, wet level 0..1
//     variants N STEP       N versions of the sound, each STEP semitones above the last
//
//   "layer WAVE" starts a layer (WAVE: sine square saw triangle noise crackle); then:
//     at S                  start time in seconds
//     dur S                 length in seconds (each hit, or the whole layer)
//     pitch F0 [F1 [S]]     frequency in Hz, sweeping exponentially to F1 over S seconds
//                           (S defaults to the layer's dur)
//     notes N:S ...         a melody instead of pitch and dur: note names (C5, F#4, Bb3;
//                           A4 = 440 Hz) or '-' for a rest, each with its length in seconds
//     gain G                linear level of the layer
//     adsr A D S R          attack, decay, sustain level, release (per note or hit)
//     decay TAU             extra exponential decay with time constant TAU seconds
//     duty D                pulse width of a square wave, 0..1
//     partials R:G ...      extra copies of the wave at frequency ratio R with level G
//     vibrato RATE SEMI     pitch wobble: rate in Hz, depth in semitones
//     tremolo RATE DEPTH    level wobble: rate in Hz, depth 0..1
//     density N             crackle: pops per second
//     filter KIND F0 [F1] Q biquad lowpass, highpass or bandpass, cutoff sweeping F0 to F1
//     hits S ...            play the layer once at each of these offsets from "at"
//     accents G ...         a level for each hit
//     seed N                noise seed of this layer (a fixed one is derived otherwise)

enum class Wave { sine, square, saw, triangle, noise, crackle };
enum class FilterKind { lowpass, highpass, bandpass };

struct Filter {
    FilterKind kind = FilterKind::lowpass;
    double from_hz = 1000, to_hz = 1000, q = 0.707;
};

struct Partial {
    double ratio = 1, gain = 1;
};

struct Note {
    double hz = 0; // 0 is a rest
    double seconds = 0;
};

struct Layer {
    Wave wave = Wave::sine;
    int line = 0; // of its "layer" statement, for messages
    double at = 0, dur = 0;
    double pitch_from = 440, pitch_to = 440, sweep_seconds = 0; // sweep 0: over dur
    bool has_pitch = false;
    std::vector<Note> notes;
    double gain = 1;
    double attack = 0.002, decay = 0, sustain = 1, release = 0.005;
    double decay_tau = 0; // 0: no exponential decay
    double duty = 0.5;
    std::vector<Partial> partials; // empty: the wave alone
    double vibrato_rate = 0, vibrato_semitones = 0;
    double tremolo_rate = 0, tremolo_depth = 0;
    double density = 200;
    std::vector<Filter> filters;
    std::vector<double> hits;    // empty: one hit at 0
    std::vector<double> accents; // empty: every hit at level 1
    std::uint32_t seed = 0;      // 0: derived from the layer's position
};

struct Recipe {
    double length = 0;
    double loudness_db = -16;
    double fade_in = 0.001, fade_out = 0.005;
    double drive = 0;
    double echo_delay = 0, echo_feedback = 0, echo_mix = 0;
    double reverb_size = 0, reverb_mix = 0;
    int variants = 1;
    double variant_semitones = 0;
    std::vector<Layer> layers;
};

constexpr int sample_rate = 22050;

// Parses recipe text. On failure returns false and sets error to "WHERE:LINE: what is wrong".
bool parse_recipe(const std::string& text, const std::string& where, Recipe& out,
                  std::string& error);

// Frequency of a note name such as "A4", "C#5" or "Bb3"; 0 when it is not one.
double note_hz(const std::string& name);

// How long one hit of the layer sounds: its notes, or dur.
double layer_span(const Layer& layer);

} // namespace assetgen
