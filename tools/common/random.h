// SPDX-License-Identifier: MIT
// The generator's one source of randomness: a 32-bit xorshift, so every run and every
// machine draws the same stars, bricks, speckles and noise.
#pragma once

#include <cstdint>

namespace assetgen {

struct Xorshift32 {
    std::uint32_t state; // any value; zero, where xorshift would stay, is replaced

    std::uint32_t next() {
        std::uint32_t x = state ? state : 0x9E3779B9u;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        state = x;
        return x;
    }
    int below(int n) {
        return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint32_t>(n));
    }
    double unit() { return next() / 4294967296.0; } // [0, 1)
    double bipolar() { return 2.0 * unit() - 1.0; } // [-1, 1)
};

} // namespace assetgen
