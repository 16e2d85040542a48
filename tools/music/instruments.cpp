// SPDX-License-Identifier: MIT
// Synthesis of the instruments: additive band-limited tones whose loop holds a whole number
// of cycles of every voice, Karplus-Strong plucks, and swept-sine, noise-and-tone drums.
#include "music/instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "common/random.h"
#include "music/text.h"

namespace assetgen {

namespace {

constexpr double pi = 3.14159265358979323846;

// A recipe's settings as numbers, with every key checked against what the kind reads.
struct Settings {
    // Borrowed, so the recipe must outlive this object.
    const InstrumentRecipe* recipe;
    // Keys asked for so far, present or not. finish() rejects a key that is not in here, so a
    // synth must read each setting it accepts, even one whose value it does not use.
    std::set<std::string> read;
    // Holds the first problem; later ones do not replace it.
    std::string error;

    std::string text(const char* key, const char* fallback) {
        read.insert(key);
        const auto it = recipe->keys.find(key);
        return it == recipe->keys.end() ? fallback : it->second;
    }
    // Both bounds are inclusive. A bad value is recorded and replaced by the fallback, so the
    // caller can read on and test once, in finish(). The fallback itself is not range-checked.
    double number(const char* key, double fallback, double lo, double hi) {
        read.insert(key);
        const auto it = recipe->keys.find(key);
        if (it == recipe->keys.end()) return fallback;
        double v = 0;
        if (!parse_double(it->second, &v) || v < lo || v > hi) {
            if (error.empty())
                error = std::string("setting ") + key + "=" + it->second + " is not a number in " +
                        std::to_string(lo) + ".." + std::to_string(hi);
            return fallback;
        }
        return v;
    }
    // Call after the last read, or settings still to be read count as unknown. A bad value found
    // earlier takes precedence over an unknown key.
    bool finish(std::string* message) {
        for (const auto& kv : recipe->keys) {
            if (error.empty() && !read.count(kv.first))
                error = "unknown setting " + kv.first + " for a " + recipe->kind;
        }
        if (error.empty()) return true;
        *message = "recipe " + recipe->name + ": " + error;
        return false;
    }
};

// Deterministic noise, seeded from the recipe's name.
struct Noise {
    Xorshift32 rng;
    // Hashes the name with 32-bit FNV-1a, so a recipe gets the same noise on every run, and
    // renaming it changes the sound.
    explicit Noise(const std::string& name) : rng{2166136261u} {
        for (char c : name)
            rng.state = (rng.state ^ static_cast<unsigned char>(c)) * 16777619u;
        // A xorshift generator never leaves state zero and would give constant output.
        if (rng.state == 0) rng.state = 1;
    }
    double next() { return rng.bipolar(); } // -1 .. 1
};

// Equal temperament around A = 440 Hz at note 69; note 60 gives about 261.6 Hz.
double midi_hz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Scales to a peak of 97% of full scale and rounds to 16 bits.
std::vector<std::int16_t> to_pcm(const std::vector<double>& wave) {
    // The tiny floor keeps a silent wave from dividing by zero.
    double peak = 1e-9;
    for (double v : wave)
        peak = std::max(peak, std::fabs(v));
    // The loudest value lands on about 31784, so the cast to 16 bits cannot overflow. As each
    // sample is scaled by its own peak, absolute level is lost and loudness is left to
    // Sample::volume.
    const double scale = 0.97 * 32767.0 / peak;
    std::vector<std::int16_t> pcm(wave.size());
    for (std::size_t i = 0; i < wave.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(wave[i] * scale));
    return pcm;
}

// Ends a one-shot sound with a short linear fade so that it stops without a click.
void fade_out(std::vector<double>* wave, double rate) {
    // Six milliseconds, or the whole wave if it is shorter.
    const std::size_t n = std::min(wave->size(), static_cast<std::size_t>(rate * 0.006));
    // Runs backwards from the end: with n = 100, the last value is multiplied by 0 and the one
    // before it by 0.01.
    for (std::size_t i = 0; i < n; ++i)
        (*wave)[wave->size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(n);
}

// The gain of a resonant two-pole lowpass at frequency f.
double lowpass_gain(double f, double cutoff, double q) {
    // At the cutoff itself (x = 1) the gain equals q, so q above 1 makes a peak there. With q =
    // 0.707, an octave higher gives about 0.24. The cutoff must not be zero.
    const double x = f / cutoff;
    return 1.0 / std::sqrt((1 - x * x) * (1 - x * x) + (x / q) * (x / q));
}

// One sine partial. It makes voice_cycles * number whole cycles per loop, which is why it meets
// itself at the loop's end.
struct Harmonic {
    int voice_cycles; // cycles of the voice's fundamental in one loop
    int number;       // harmonic number
    int phase;        // offset into the sine table
    double amplitude;
};

// Amplitudes of the waveform's harmonics, up to max_h.
bool waveform(const std::string& wave, double duty, int max_h, std::vector<double>* amp,
              std::vector<bool>* cosine) {
    // Index 0 is left at zero so that h can index directly.
    amp->assign(max_h + 1, 0.0);
    cosine->assign(max_h + 1, false);
    // An unknown name is noticed inside the loop, so max_h must be at least 1. Triangle signs
    // alternate over the odd harmonics: 1, -1/9, 1/25. Pulse is the one built from cosines.
    for (int h = 1; h <= max_h; ++h) {
        if (wave == "saw") {
            (*amp)[h] = 1.0 / h;
        } else if (wave == "square") {
            (*amp)[h] = h % 2 ? 1.0 / h : 0.0;
        } else if (wave == "pulse") {
            (*amp)[h] = 2.0 / (pi * h) * std::sin(pi * h * duty);
            (*cosine)[h] = true;
        } else if (wave == "triangle") {
            (*amp)[h] = h % 2 ? ((h / 2) % 2 ? -1.0 : 1.0) / (h * h) : 0.0;
        } else if (wave == "sine") {
            (*amp)[h] = h == 1 ? 1.0 : 0.0;
        } else {
            return false;
        }
    }
    return true;
}

// Builds a list of partials, sums them sample by sample from a shared sine table, applies the
// envelope and, for a looped tone, cuts the result to end exactly at the loop's end.
bool synth_tone(const InstrumentRecipe& r, Sample* sample, std::string* error) {
    Settings s{&r, {}, {}};
    int root = 60;
    if (!recipe_note(r, &root, error)) return false;
    // recipe_note() read this key outside Settings, so it is marked by hand to satisfy finish().
    s.read.insert("root");
    const std::string wave = s.text("wave", "saw");
    const double duty = s.number("duty", 0.5, 0.01, 0.99);
    const int voices = static_cast<int>(s.number("voices", 1, 1, 7));
    const int spread = static_cast<int>(s.number("spread", 1, 0, 8));
    const int cycles = static_cast<int>(s.number("cycles", 16, 1, 1024));
    const double cutoff = s.number("cutoff", 0, 0, 20000);
    // Defaults to the cutoff, which leaves the filter still.
    const double cutoff_end = s.number("cutoff_end", cutoff, 0, 20000);
    const double sweep = s.number("sweep", 0.0, 0, 10);
    const double reso = s.number("reso", 0.707, 0.3, 8);
    const double attack = s.number("attack", 0.002, 0, 2);
    const double decay = s.number("decay", 0.5, 0.001, 20);
    const double sustain = s.number("sustain", 1.0, 0, 1);
    const double length = s.number("length", 0.5, 0.01, 8);
    const bool loop = s.text("loop", "yes") == "yes";
    const double octave_mix = s.number("octave", 0.0, 0, 1); // an added voice an octave up
    // Read to have its range checked; synthesize() applies the value.
    s.number("vol", 64, 0, 64);
    if (!s.finish(error)) return false;
    // The loop repeats a constant level and filter, so both movements must be over by then.
    if (loop && (sweep > length || attack > length)) {
        *error = "recipe " + r.name + ": the sweep and attack must end before the loop";
        return false;
    }

    const double rate = note60_rate;
    // An even loop length and start suit ProTracker, which counts samples in pairs.
    const int loop_len = 2 * static_cast<int>(std::lround(cycles * rate / midi_hz(root) / 2));
    // Rounding to an even length pulls the pitch slightly off the root. More cycles per loop
    // lessen that error and also make the detuning finer, as one step is one cycle per loop.
    if (loop_len < 8 || loop_len > 60000) {
        *error = "recipe " + r.name + ": loop of " + std::to_string(loop_len) + " samples";
        return false;
    }
    // One sine period spans the whole loop, so a partial with k cycles per loop steps k entries at
    // a time and needs no interpolation.
    std::vector<double> table(loop_len);
    for (int k = 0; k < loop_len; ++k)
        table[k] = std::sin(2 * pi * k / loop_len);

    // The voices, detuned by whole cycles per loop so that every one of them loops cleanly.
    std::vector<Harmonic> harmonics;
    // The extra pass, made when octave_mix is above zero, is the octave voice.
    for (int v = 0; v < voices + (octave_mix > 0 ? 1 : 0); ++v) {
        const bool octave_voice = v == voices;
        // Spreads the voices evenly around the root: 3 voices with spread 1 get -1, 0 and 1; 2
        // voices with spread 2 get -1 and 1.
        const int offset = octave_voice ? 0 : (2 * v - (voices - 1)) * spread / 2;
        const int vc = octave_voice ? 2 * cycles : cycles + offset;
        // A wide spread over few cycles can reach zero or less, and such a voice is left out: 2
        // cycles with offset -2.
        if (vc < 1) continue;
        const double f = vc * rate / loop_len;
        // Stops at 45% of the sample rate, below the half where harmonics would alias, but always
        // keeps the fundamental.
        const int max_h = std::max(1, static_cast<int>(0.45 * rate / f));
        std::vector<double> amp;
        std::vector<bool> cosine;
        if (!waveform(wave, duty, std::min(max_h, 128), &amp, &cosine)) {
            *error = "recipe " + r.name + ": unknown wave " + wave;
            return false;
        }
        for (int h = 1; h < static_cast<int>(amp.size()); ++h) {
            // Skipped partials save work in the per-sample loop.
            if (amp[h] == 0.0) continue;
            // A phase per voice spreads the voices' peaks apart.
            const int phase = (cosine[h] ? loop_len / 4 : 0) + (v * 7919 % loop_len) * h;
            // The voice's shift is multiplied by the harmonic number, which delays the waveform as
            // a whole and keeps its shape. The quarter table added for cosine is not, since it
            // only turns sine into cosine.
            harmonics.push_back(
                Harmonic{vc, h, phase % loop_len, amp[h] * (octave_voice ? octave_mix : 1.0)});
        }
    }

    // A looped tone gets two loop lengths beyond the hold: one as room to search for the start,
    // one for the loop itself. With hold 101 and loop 200, the latest start is 300 and its end,
    // 500, fits in 501.
    const int hold = static_cast<int>(length * rate);
    const int total = loop ? hold + 2 * loop_len : hold;
    std::vector<double> gains(harmonics.size());
    // The cutoff moves by equal ratios: from 4000 to 1000 Hz it passes 2000 halfway. A sweep of 0
    // uses cutoff_end at once, and a cutoff of 0 turns the filter off.
    auto set_gains = [&](double t) {
        const double c = cutoff <= 0
                             ? 0
                             : cutoff * std::pow(cutoff_end / cutoff,
                                                 sweep > 0 ? std::min(t, sweep) / sweep : 1.0);
        for (std::size_t k = 0; k < harmonics.size(); ++k) {
            const double f = harmonics[k].number * harmonics[k].voice_cycles * rate / loop_len;
            gains[k] = harmonics[k].amplitude * (c > 0 ? lowpass_gain(f, c, reso) : 1.0);
        }
    };
    // What the plain decay would still have left at the end of the hold; the envelope subtracts it
    // to land exactly on sustain.
    const double tail = std::exp(-(length - attack) / decay);
    auto envelope = [&](double t) {
        // With an attack of 0 this is never true, so there is no division by zero.
        if (t < attack) return t / attack;
        const double e = std::exp(-(t - attack) / decay);
        // One-shots decay towards silence and ignore sustain.
        if (!loop) return e;
        // Must precede the division below: when attack equals length, tail is 1 and 1 - tail is
        // zero.
        if (t >= length) return sustain;
        // Runs from 1 at the end of the attack (e = 1) to sustain at length (e = tail), so the
        // level does not jump on entering the loop.
        return sustain + (1 - sustain) * (e - tail) / (1 - tail);
    };
    // The tone without its envelope, kept for finding zero crossings even where sustain is 0 and
    // the output is silent.
    std::vector<double> steady(total, 0.0);
    std::vector<double> out(total, 0.0);
    for (int i = 0; i < total; ++i) {
        // During the hold the gains are refreshed every 16 samples, which spares much arithmetic.
        // At the hold's end they are set once to the sweep's final state and then left alone, or
        // the loop would not repeat exactly.
        if (i < hold ? i % 16 == 0 : i == hold) set_gains(i < hold ? i / rate : 1e9);
        double v = 0;
        for (std::size_t k = 0; k < harmonics.size(); ++k) {
            const Harmonic& h = harmonics[k];
            // Computed in 64 bits, because the product with i can exceed an int in long samples.
            const long long idx =
                (static_cast<long long>(h.number) * h.voice_cycles * i + h.phase) % loop_len;
            v += gains[k] * table[static_cast<std::size_t>(idx)];
        }
        steady[i] = v;
        out[i] = v * envelope(i / rate);
    }
    // The wave was computed at this rate, so note 60 sounds the recipe's root.
    sample->c5_speed = note60_rate;
    if (loop) {
        // The loop is periodic from the end of the hold on; start it on an even sample at a
        // rising zero crossing.
        int start = hold + hold % 2;
        // Steps by 2 to stay even, and takes a crossing on either side of i. If none is found the
        // first even position stays, which loops just as well because the signal is periodic.
        for (int i = start + 2; i < start + loop_len; i += 2) {
            if ((steady[i - 1] < 0 && steady[i] >= 0) || (steady[i] <= 0 && steady[i + 1] > 0)) {
                start = i;
                break;
            }
        }
        // Drops the unused search room before to_pcm() measures the peak.
        out.resize(start + loop_len);
        sample->loop_start = start;
        sample->loop_end = start + loop_len;
    } else {
        fade_out(&out, rate);
    }
    sample->pcm = to_pcm(out);
    return true;
}

// Fills about one period with noise, then computes each later value from the output one period
// earlier, so the noise settles into a decaying pitched tone.
bool synth_pluck(const InstrumentRecipe& r, Sample* sample, std::string* error) {
    Settings s{&r, {}, {}};
    int root = 60;
    if (!recipe_note(r, &root, error)) return false;
    s.read.insert("root");
    const double length = s.number("length", 0.8, 0.05, 4);
    const double damp = s.number("damp", 0.996, 0.9, 1.0);
    const double bright = s.number("bright", 0.6, 0.0, 1.0);
    s.number("vol", 64, 0, 64);
    if (!s.finish(error)) return false;
    const double rate = note60_rate;
    // The loop's delay is p + frac samples of history plus half a sample of the averaging filter.
    const double delay = rate / midi_hz(root) - 0.5;
    const int p = static_cast<int>(delay);
    // For a period of 100.25 samples the delay is 99.75: p = 99 and frac = 0.75. Without the
    // fraction, high notes would be audibly out of tune.
    const double frac = delay - p;
    if (p < 4) {
        *error = "recipe " + r.name + ": pitch too high for a pluck";
        return false;
    }
    Noise noise(r.name);
    const int total = static_cast<int>(length * rate);
    std::vector<double> y(total, 0.0);
    double lp = 0;
    // The second condition protects a sample shorter than one period.
    for (int i = 0; i <= p + 1 && i < total; ++i) {
        // A one-pole lowpass on the burst: bright 1 passes the noise unchanged, bright 0 moves
        // only 15% of the way each step and starts duller.
        lp += (noise.next() - lp) * (0.15 + 0.85 * bright);
        y[i] = lp;
    }
    // Interpolates linearly between the two stored values around the fractional delay.
    auto read = [&](int n) { return (1 - frac) * y[n - p] + frac * y[n - p - 1]; };
    // Averaging neighbours wears down high harmonics faster than low ones, and damp scales each
    // trip: 0.996 leaves about 67% after 100 periods. From p + 3 on, the oldest value read is
    // y[1], so the index stays valid.
    for (int n = p + 3; n < total; ++n)
        y[n] = damp * 0.5 * (read(n) + read(n - 1));
    fade_out(&y, rate);
    sample->c5_speed = note60_rate;
    sample->pcm = to_pcm(y);
    return true;
}

// Mixes a sine of falling pitch, highpassed noise and a short click; the kinds kick, snare and hat
// differ only in their default settings.
bool synth_drum(const InstrumentRecipe& r, Sample* sample, std::string* error) {
    Settings s{&r, {}, {}};
    int play = 60;
    if (!recipe_note(r, &play, error)) return false;
    s.read.insert("play");
    // The rate at which the drum will be heard when played at this note: 72 doubles it. Times and
    // frequencies below are computed for that rate, while c5_speed still refers to note 60.
    const double rate = note60_rate * std::pow(2.0, (play - 60) / 12.0);
    const double length = s.number("length", 0.3, 0.01, 3);
    const double decay = s.number("decay", 0.1, 0.001, 3);
    const double tone = s.number("tone", r.kind == "kick" ? 50 : 180, 20, 2000);
    // Except for a kick, this defaults to the tone itself, so the pitch does not fall.
    const double tone_start = s.number("tone_start", r.kind == "kick" ? 160 : tone, 20, 4000);
    const double sweep = s.number("sweep", 0.03, 0.001, 1);
    const double tone_decay = s.number("tone_decay", decay, 0.001, 3);
    const double tone_mix = s.number("tone_mix", r.kind == "kick" ? 1.0 : 0.4, 0, 1);
    const double noise_mix = s.number("noise_mix", r.kind == "kick" ? 0.0 : 1.0, 0, 1);
    // The upper bound is half the playing rate, so it depends on the play setting.
    const double highpass = s.number("highpass", r.kind == "hat" ? 6000 : 800, 10, rate / 2);
    const double click = s.number("click", 0.0, 0, 1);
    const double drive = s.number("drive", 1.0, 1, 8);
    s.number("vol", 64, 0, 64);
    if (!s.finish(error)) return false;
    Noise noise(r.name);
    const int total = static_cast<int>(length * rate);
    std::vector<double> out(total);
    // Two one-pole highpasses in a row shape the noise.
    const double a = std::exp(-2 * pi * highpass / rate);
    double lp1 = 0, lp2 = 0, phase = 0;
    for (int i = 0; i < total; ++i) {
        const double t = i / rate;
        // A kick's defaults fall from 160 Hz towards 50 Hz and pass about 90 Hz after 0.03 s.
        const double f = tone + (tone_start - tone) * std::exp(-t / sweep);
        // Summed step by step because the frequency changes; multiplying the current frequency by
        // t would give the wrong pitch.
        phase += 2 * pi * f / rate;
        const double body = std::sin(phase) * std::exp(-t / tone_decay);
        const double n = noise.next();
        // Each stage tracks the low part and subtracts it, leaving the highs.
        lp1 = a * lp1 + (1 - a) * n;
        const double h1 = n - lp1;
        lp2 = a * lp2 + (1 - a) * h1;
        const double hiss = (h1 - lp2) * std::exp(-t / decay);
        // Lasts 3 ms and fades linearly. The noise is drawn even when click is 0, so changing
        // click leaves the hiss's random sequence as it was.
        const double knock = t < 0.003 ? click * noise.next() * (1 - t / 0.003) : 0.0;
        // Dividing by drive keeps quiet parts at their level while tanh flattens the loud ones,
        // more so as drive grows.
        out[i] = std::tanh(drive * (tone_mix * body + noise_mix * hiss + knock)) / drive;
        if (i < 16) // a few samples of attack keep the start free of a click
            out[i] *= i / 16.0;
    }
    fade_out(&out, rate);
    sample->c5_speed = note60_rate;
    sample->pcm = to_pcm(out);
    return true;
}

} // namespace

// Appends to *recipes and stops at the first error, leaving the recipes accepted before it in
// place.
bool parse_recipes(const std::string& text, const std::string& file,
                   std::vector<InstrumentRecipe>* recipes, std::string* error) {
    for (const Statement& st : read_statements(text)) {
        if (st.head[0] != "recipe" || st.head.size() < 3) {
            *error = where(file, st.line, "expected \"recipe NAME KIND settings...\"");
            return false;
        }
        InstrumentRecipe r;
        r.name = st.head[1];
        r.kind = st.head[2];
        r.line = st.line;
        // A new kind needs a branch in synthesize() as well, which sends anything but tone and
        // pluck to the drum synth.
        static const std::set<std::string> kinds = {"tone", "pluck", "kick", "snare", "hat"};
        if (!kinds.count(r.kind)) {
            *error = where(file, st.line, "unknown kind of recipe " + r.kind);
            return false;
        }
        // Settings may follow the kind on the head line or stand in the body; both are pooled and
        // treated alike.
        std::vector<std::string> words(st.head.begin() + 3, st.head.end());
        words.insert(words.end(), st.body.begin(), st.body.end());
        std::string bad;
        if (!read_settings(words, &r.keys, &bad)) {
            *error = where(file, st.line, "expected key=value, got " + bad);
            return false;
        }
        // Also compares with recipes that were in the list before this call, so names stay unique
        // across several files.
        for (const InstrumentRecipe& other : *recipes) {
            if (other.name == r.name) {
                *error = where(file, st.line, "recipe " + r.name + " defined twice");
                return false;
            }
        }
        recipes->push_back(r);
    }
    return true;
}

bool is_pitched(const InstrumentRecipe& recipe) {
    return recipe.kind == "tone" || recipe.kind == "pluck";
}

// Shared by the synths and other callers so that both agree on the note: pitched kinds name their
// sounding pitch under "root", drums the note they are played at under "play". Without the key it
// is 60.
bool recipe_note(const InstrumentRecipe& recipe, int* value, std::string* error) {
    const char* key = is_pitched(recipe) ? "root" : "play";
    const auto it = recipe.keys.find(key);
    if (it == recipe.keys.end()) {
        *value = 60;
        return true;
    }
    bool ok = is_pitched(recipe) ? parse_pitch(it->second, value) : parse_int(it->second, value);
    // On failure *value may already have been overwritten, so use it only after a true result.
    if (!ok || *value < 12 || *value > 107) {
        *error = "recipe " + recipe.name + ": bad " + key + " " + it->second;
        return false;
    }
    return true;
}

// Clears *sample first, so its old contents are gone even on failure.
bool synthesize(const InstrumentRecipe& recipe, Sample* sample, std::string* error) {
    *sample = Sample{};
    sample->name = recipe.name.substr(0, 22);
    bool ok = false;
    if (recipe.kind == "tone")
        ok = synth_tone(recipe, sample, error);
    else if (recipe.kind == "pluck")
        ok = synth_pluck(recipe, sample, error);
    else
        ok = synth_drum(recipe, sample, error);
    if (!ok) return false;
    // Done after the synth, whose finish() has already refused a volume that is not a number in
    // 0..64. Fractions are rounded, 40.6 to 41; without the key the default of 64 stays.
    const auto vol = recipe.keys.find("vol");
    if (vol != recipe.keys.end())
        sample->volume = static_cast<int>(std::lround(std::stod(vol->second)));
    return true;
}

} // namespace assetgen
