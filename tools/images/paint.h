// SPDX-License-Identifier: MIT
// Small drawing helpers for the pictures drawn by code: a seeded random generator,
// filled rectangles and discs, and copies of one picture into another.
#pragma once

#include "common/picture.h"
#include "common/random.h"

#include <cstdint>

namespace assetgen::playfield {

using Rng = Xorshift32;
inline std::uint32_t next(Rng& rng) {
    return rng.next();
}
inline int below(Rng& rng, int n) {
    return rng.below(n);
} // 0 .. n-1

// Mixes coordinates and a seed into a well-spread number, for per-cell variation that does
// not depend on drawing order.
std::uint32_t hash3(int a, int b, int seed);

void fill_rect(Picture& pic, int x, int y, int w, int h, Rgb c); // clipped
void fill_disc(Picture& pic, int cx, int cy, int r, Rgb c);      // clipped
void put(Picture& pic, int x, int y, Rgb c);                     // clipped single pixel

// Copies src into dst with its top-left corner at (x, y); transparent pixels of src are
// skipped when keyed is true, as the game's colour key does.
void blit(Picture& dst, const Picture& src, int x, int y, bool keyed);

// Blends a towards b by t/256, rounding to nearest.
Rgb mix(Rgb a, Rgb b, int t);

} // namespace assetgen::playfield
