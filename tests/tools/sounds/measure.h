// SPDX-License-Identifier: MIT
// Measurements the sound tests make on samples: reading a WAV back, zero crossings, RMS
// and the spectral centroid.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sound_test {

struct Wav {
    SF_INFO info{};
    std::vector<std::int16_t> samples; // of the first channel
    bool ok = false;
};

inline Wav read_wav(const std::string& path) {
    Wav w;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &w.info);
    if (!f) return w;
    std::vector<std::int16_t> frames(std::size_t(w.info.frames) * w.info.channels);
    w.ok = sf_readf_short(f, frames.data(), w.info.frames) == w.info.frames;
    sf_close(f);
    for (std::size_t i = 0; i < frames.size(); i += w.info.channels)
        w.samples.push_back(frames[i]);
    return w;
}

inline std::vector<double> as_unit(const std::vector<std::int16_t>& s) {
    std::vector<double> out;
    for (std::int16_t v : s)
        out.push_back(v / 32767.0);
    return out;
}

// Upward zero crossings of samples [from, to).
inline int rising_crossings(const std::vector<double>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to && i < s.size(); ++i)
        n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

inline double rms(const std::vector<double>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += s[i] * s[i];
    return std::sqrt(sum / double(to - from));
}

// Power-weighted mean frequency of the first n samples (Hann window, plain DFT).
inline double spectral_centroid(const std::vector<double>& s, std::size_t n, double rate) {
    const double pi = 3.14159265358979323846;
    std::vector<double> x(n), cosines(n), sines(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = s[i] * (0.5 - 0.5 * std::cos(2 * pi * i / n));
        cosines[i] = std::cos(2 * pi * i / n);
        sines[i] = std::sin(2 * pi * i / n);
    }
    double weighted = 0, total = 0;
    for (std::size_t k = 1; k < n / 2; ++k) {
        double re = 0, im = 0;
        for (std::size_t i = 0, j = 0; i < n; ++i, j = (j + k) % n) {
            re += x[i] * cosines[j];
            im -= x[i] * sines[j];
        }
        double power = re * re + im * im;
        weighted += power * k * rate / n;
        total += power;
    }
    return weighted / total;
}

} // namespace sound_test
