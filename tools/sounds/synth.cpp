// SPDX-License-Identifier: MIT
// The synthesizer: band-limited oscillators, noise and crackle, envelopes, pitch sweeps,
// biquad filters, echo and a small room, and the final level and peak handling.
#include "synth.h"

#include "common/random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace assetgen {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double sr = sample_rate;

using Rng = Xorshift32;

// Smooths the step of a square or saw wave over one sample at the discontinuity (polyBLEP),
// which keeps bright tones from folding back into harsh aliases at 22050 Hz.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Expects phase in 0..1 and dt as cycles per sample. At phase 0 the square's raw +1 meets a blep
// of -1 and gives 0, the middle of the jump. Noise and crackle end in the default branch because
// render_event makes them itself.
double oscillator(Wave wave, double phase, double dt, double duty) {
    switch (wave) {
    case Wave::sine:
        return std::sin(2.0 * pi * phase);
    case Wave::square: {
        double v = phase < duty ? 1.0 : -1.0;
        double falling = phase - duty;
        if (falling < 0) falling += 1.0;
        // less the pulse's mean, so a narrow pulse carries no offset
        return v + blep(phase, dt) - blep(falling, dt) - (2.0 * duty - 1.0);
    }
    case Wave::saw:
        return 2.0 * phase - 1.0 - blep(phase, dt);
    case Wave::triangle:
        return 4.0 * std::fabs(phase - 0.5) - 1.0;
    default:
        return 0.0;
    }
}

// A biquad in transposed direct form II with the usual cookbook coefficients.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;

    // Replaces only the coefficients and keeps z1 and z2, so a filter can be retuned in the middle
    // of a sound without restarting. The cap at 0.45 of the sample rate keeps w0 below pi, however
    // high a scaled cutoff goes.
    void tune(FilterKind kind, double hz, double q) {
        double w0 = 2.0 * pi * std::min(hz, 0.45 * sr) / sr;
        double c = std::cos(w0), alpha = std::sin(w0) / (2.0 * q), a0 = 1.0 + alpha;
        switch (kind) {
        case FilterKind::lowpass:
            b0 = b2 = (1.0 - c) / 2.0 / a0;
            b1 = (1.0 - c) / a0;
            break;
        case FilterKind::highpass:
            b0 = b2 = (1.0 + c) / 2.0 / a0;
            b1 = -(1.0 + c) / a0;
            break;
        case FilterKind::bandpass:
            b0 = alpha / a0;
            b1 = 0;
            b2 = -alpha / a0;
            break;
        }
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double step(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Level of one note or hit at time t into it, lasting dur.
double envelope(const Layer& l, double t, double dur) {
    double e = l.sustain;
    if (t < l.attack)
        e = t / l.attack;
    else if (t < l.attack + l.decay)
        e = 1.0 - (1.0 - l.sustain) * (t - l.attack) / l.decay;
    if (l.release > 0) e *= std::min(1.0, (dur - t) / l.release);
    if (l.decay_tau > 0) e *= std::exp(-t / l.decay_tau);
    if (l.tremolo_depth > 0)
        e *= 1.0 - l.tremolo_depth * (0.5 - 0.5 * std::cos(2.0 * pi * l.tremolo_rate * t));
    return std::max(0.0, e);
}

// One sounding of a layer: a hit, or one note of a melody.
struct Event {
    double start, dur, from_hz, to_hz, sweep, level;
};

// A melody is replayed from its start at each hit. Accents are indexed by hit, so a non-empty list
// needs an entry for each one.
std::vector<Event> events_of(const Layer& l) {
    std::vector<Event> events;
    std::vector<double> hits = l.hits.empty() ? std::vector<double>{0.0} : l.hits;
    for (std::size_t h = 0; h < hits.size(); ++h) {
        double level = l.gain * (l.accents.empty() ? 1.0 : l.accents[h]);
        double t = l.at + hits[h];
        if (l.notes.empty()) {
            double sweep = l.sweep_seconds > 0 ? l.sweep_seconds : l.dur;
            events.push_back({t, l.dur, l.pitch_from, l.pitch_to, sweep, level});
        }
        for (const Note& n : l.notes) {
            // A note without a positive pitch is a rest: it makes no event but still moves t.
            // Notes of 0.1 s, a 0.1 s rest and another note after a hit at 0.5 start at 0.5 and
            // 0.7.
            if (n.hz > 0) events.push_back({t, n.seconds, n.hz, n.hz, n.seconds, level});
            t += n.seconds;
        }
    }
    return events;
}

void render_event(const Layer& l, const Event& ev, double scale, Rng& rng,
                  std::vector<double>& out) {
    const long first = std::lround(ev.start * sr);
    // Cuts an event at the end of the buffer. One starting beyond it gets a negative count, and
    // the loop never runs.
    const long count = std::min<long>(std::lround(ev.dur * sr), long(out.size()) - first);
    std::vector<Partial> partials = l.partials.empty() ? std::vector<Partial>{{1, 1}} : l.partials;
    std::vector<double> phase(partials.size(), 0.0);
    std::vector<Biquad> filters(l.filters.size());
    const double pop_fade = std::exp(-1.0 / (sr * 0.0007)); // a crackle pop lasts ~1 ms
    double pop = 0;
    for (long i = 0; i < count; ++i) {
        const double t = i / sr;
        // Retuning every 16 samples saves work, and i = 0 qualifies, so filters are tuned before
        // their first step. A glide from 400 to 1600 Hz passes 800 Hz halfway.
        if (i % 16 == 0) // cutoffs glide exponentially over the event
            for (std::size_t k = 0; k < filters.size(); ++k) {
                const Filter& f = l.filters[k];
                double hz = f.from_hz * std::pow(f.to_hz / f.from_hz, std::min(1.0, t / ev.dur));
                filters[k].tune(f.kind, hz * scale, f.q);
            }
        double x = 0;
        if (l.wave == Wave::noise) {
            x = rng.bipolar();
        } else if (l.wave == Wave::crackle) {
            if (rng.unit() < l.density / sr)
                pop = (0.25 + 0.75 * rng.unit()) * (rng.unit() < 0.5 ? -1.0 : 1.0);
            x = pop * rng.bipolar();
            pop *= pop_fade;
        } else {
            // The sweep moves by equal ratios and then holds: 880 to 220 Hz over 0.1 s is at 440
            // Hz after 0.05 s and stays at 220 Hz from 0.1 s on.
            double hz = ev.from_hz * std::pow(ev.to_hz / ev.from_hz, std::min(1.0, t / ev.sweep));
            if (l.vibrato_semitones > 0)
                hz *= std::pow(2.0, l.vibrato_semitones / 12.0 *
                                        std::sin(2.0 * pi * l.vibrato_rate * t));
            hz *= scale;
            for (std::size_t k = 0; k < partials.size(); ++k) {
                double dt = hz * partials[k].ratio / sr;
                // A partial at or above half the sample rate is muted, as it would alias, but its
                // phase keeps running so that it can return when the pitch falls.
                if (dt < 0.5) x += partials[k].gain * oscillator(l.wave, phase[k], dt, l.duty);
                phase[k] += dt;
                phase[k] -= std::floor(phase[k]);
            }
        }
        for (Biquad& f : filters)
            x = f.step(x);
        out[first + i] += ev.level * envelope(l, t, ev.dur) * x;
    }
}

// Feedback echo: each repeat DELAY later and FEEDBACK quieter, mixed in at MIX.
void add_echo(const Recipe& r, std::vector<double>& s) {
    if (r.echo_mix <= 0) return;
    const std::size_t d = std::max<long>(1, std::lround(r.echo_delay * sr));
    std::vector<double> wet(s.size(), 0.0);
    for (std::size_t i = d; i < s.size(); ++i)
        wet[i] = s[i - d] + r.echo_feedback * wet[i - d];
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] += r.echo_mix * wet[i];
}

// A small room: four damped combs in parallel, then two all-passes in series.
void add_reverb(const Recipe& r, std::vector<double>& s) {
    if (r.reverb_mix <= 0) return;
    static const int comb_lengths[4] = {558, 594, 638, 678};
    static const int allpass_lengths[2] = {278, 220};
    // Size sets both the delay lengths and the decay: 0.5 gives stretch 1.0 and feedback 0.825.
    // Feedback must stay below 1 for the combs to die away, which holds up to size 1.
    const double stretch = 0.6 + 0.8 * r.reverb_size;
    const double feedback = 0.70 + 0.25 * r.reverb_size, damp = 0.3;
    std::vector<double> wet(s.size(), 0.0);
    for (int length : comb_lengths) {
        std::vector<double> line(std::size_t(length * stretch), 0.0);
        double low = 0;
        for (std::size_t i = 0, p = 0; i < s.size(); ++i, p = (p + 1) % line.size()) {
            // The slot is read before it is overwritten, which makes the delay exactly one line
            // length. The low-pass in the loop dulls each pass a little more.
            double y = line[p];
            low = y * (1.0 - damp) + low * damp;
            line[p] = s[i] + low * feedback;
            wet[i] += y * 0.25;
        }
    }
    for (int length : allpass_lengths) {
        std::vector<double> line(std::size_t(length * stretch), 0.0);
        for (std::size_t i = 0, p = 0; i < s.size(); ++i, p = (p + 1) % line.size()) {
            double delayed = line[p];
            // The store comes first because the output on the next line uses the new value.
            line[p] = wet[i] + 0.5 * delayed;
            wet[i] = delayed - 0.5 * line[p];
        }
    }
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] += r.reverb_mix * wet[i];
}

double peak_of(const std::vector<double>& s) {
    double peak = 0;
    for (double v : s)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

// Soft saturation: the mix at its own peak is pushed into tanh, so louder parts are rounded
// off and the body of an explosion comes forward.
void add_drive(const Recipe& r, std::vector<double>& s) {
    // Dividing by the peak and by tanh(drive) leaves the peak where it was and lifts what lies
    // below: at drive 2, a sample at half the peak rises to about 0.79 of it.
    double peak = peak_of(s);
    if (r.drive <= 0 || peak <= 0) return;
    const double norm = std::tanh(r.drive);
    for (double& v : s)
        v = std::tanh(r.drive * v / peak) / norm * peak;
}

// A one-pole high-pass at about 20 Hz: the first swing of a deep thump leaves no offset.
void block_dc(std::vector<double>& s) {
    const double keep = 1.0 - 2.0 * pi * 20.0 / sr;
    double last_in = 0, last_out = 0;
    for (double& v : s) {
        last_out = v - last_in + keep * last_out;
        last_in = v;
        v = last_out;
    }
}

// Sets the very first and last samples to zero when the fades have a length. A zero fade skips its
// loop, and with it the division.
void add_fades(const Recipe& r, std::vector<double>& s) {
    const std::size_t in = std::lround(r.fade_in * sr), out = std::lround(r.fade_out * sr);
    for (std::size_t i = 0; i < in && i < s.size(); ++i)
        s[i] *= double(i) / in;
    for (std::size_t i = 0; i < out && i < s.size(); ++i)
        s[s.size() - 1 - i] *= double(i) / out;
}

} // namespace

std::vector<double> render(const Recipe& recipe, int variant) {
    std::vector<double> mix(std::size_t(std::lround(recipe.length * sr)), 0.0);
    // Variant 0 gives 1.0, and 12 semitones of shift give 2.0. The factor also moves filter
    // cutoffs, which is how noise layers change between variants.
    const double scale = std::pow(2.0, variant * recipe.variant_semitones / 12.0);
    for (std::size_t k = 0; k < recipe.layers.size(); ++k) {
        const Layer& l = recipe.layers[k];
        // The default seed depends on the layer's position, so reordering unseeded layers changes
        // their noise. One generator serves all events of a layer, so repeated hits continue its
        // sequence instead of restarting it.
        Rng rng{l.seed != 0 ? l.seed : (0x9E3779B9u * std::uint32_t(k + 1)) ^ 0x5EED5EEDu};
        if (rng.state == 0) rng.state = 1; // xorshift would stay at zero
        for (const Event& ev : events_of(l))
            render_event(l, ev, scale, rng, mix);
    }
    add_echo(recipe, mix);
    add_reverb(recipe, mix);
    add_drive(recipe, mix);
    // Comes after the drive, which can add an offset to a lopsided wave, and before the fades, so
    // that the ends stay at zero.
    block_dc(mix);
    add_fades(recipe, mix);
    return mix;
}

// Keeps a running sum of squares, adding the new sample and dropping the one that left the window,
// so the cost does not grow with window size. A steady 0.1 measures -20 dB.
double loudest_rms_db(const std::vector<double>& s) {
    const std::size_t window = std::min<std::size_t>(s.size(), sample_rate / 20);
    if (window == 0) return -std::numeric_limits<double>::infinity();
    double sum = 0, loudest = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        sum += s[i] * s[i];
        if (i >= window) sum -= s[i - window] * s[i - window];
        if (i + 1 >= window) loudest = std::max(loudest, sum);
    }
    return 10.0 * std::log10(loudest / window);
}

bool finish(const Recipe& recipe, const std::vector<double>& mix, std::vector<std::int16_t>& out) {
    const double loudness = loudest_rms_db(mix), peak = peak_of(mix);
    if (!(peak > 1e-9) || !std::isfinite(loudness)) return false;
    const double full = 32767.0;
    double gain = std::pow(10.0, (recipe.loudness_db - loudness) / 20.0) * full;
    // The smaller gain wins. Raising -20 dB to -12 dB asks for about 82300, but a peak of 0.5
    // allows only 58000, so that sound ends about 3 dB under its target.
    gain = std::min(gain, peak_ceiling / peak);
    out.resize(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        double v = std::clamp(mix[i] * gain, -double(peak_ceiling), double(peak_ceiling));
        out[i] = static_cast<std::int16_t>(std::lround(v));
    }
    return true;
}

} // namespace assetgen
