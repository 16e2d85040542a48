// SPDX-License-Identifier: MIT
// The spray-paint textures: speckled patches of paint that the sprayed lettering cuts its
// dots from, so every dot shows a little grain.
#include "images.h"
#include "paint.h"

namespace assetgen::playfield {

Picture draw_spray_texture(Rgb main, Rgb light, Rgb dark, int seed) {
    constexpr int size = 64, cell = 8;
    Picture pic(size, size, main);
    Rng rng{static_cast<std::uint32_t>(seed) * 2654435761u + 1};
    // Coarse blotches first (hashed per 8x8 cell corner, blended across the cell), then
    // single-pixel speckle on top, so a 4x4 dot is neither flat nor pure noise.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int cx = x / cell, cy = y / cell, fx = x % cell, fy = y % cell;
            auto corner = [&](int i, int j) {
                return static_cast<int>(
                    hash3((cx + i) % (size / cell), (cy + j) % (size / cell), seed) % 256);
            };
            const int top = corner(0, 0) * (cell - fx) + corner(1, 0) * fx;
            const int bottom = corner(0, 1) * (cell - fx) + corner(1, 1) * fx;
            const int v = (top * (cell - fy) + bottom * fy) / (cell * cell);
            const int grain = below(rng, 100);
            Rgb c = main;
            if (v > 170)
                c = light;
            else if (v < 70)
                c = dark;
            if (grain < 12)
                c = light;
            else if (grain < 24)
                c = dark;
            pic.at(x, y) = c;
        }
    return pic;
}

} // namespace assetgen::playfield
