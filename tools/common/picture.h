// SPDX-License-Identifier: MIT
// A picture as the asset generator draws it: opaque 24-bit RGB pixels, row by row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// 0xRRGGBB. Pure white (0xFFFFFF) is what the game treats as transparent.
using Rgb = std::uint32_t;
constexpr Rgb transparent = 0xFFFFFF;

struct Picture {
    int w = 0;
    int h = 0;
    std::vector<Rgb> px; // w * h pixels, row-major

    Picture() = default;
    Picture(int width, int height, Rgb fill = transparent)
        : w(width), h(height), px(static_cast<std::size_t>(width) * height, fill) {}

    Rgb& at(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
    Rgb at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
};

constexpr Rgb rgb(int r, int g, int b) {
    return (static_cast<Rgb>(r & 255) << 16) | (static_cast<Rgb>(g & 255) << 8) |
           static_cast<Rgb>(b & 255);
}
constexpr int red_of(Rgb c) {
    return static_cast<int>((c >> 16) & 255);
}
constexpr int green_of(Rgb c) {
    return static_cast<int>((c >> 8) & 255);
}
constexpr int blue_of(Rgb c) {
    return static_cast<int>(c & 255);
}

// True for colours that the 16-bit display format folds onto pure white, so that the
// colour key would make them transparent: r >= 248, g >= 252 and b >= 248.
constexpr bool quantizes_to_white(Rgb c) {
    return red_of(c) >= 248 && green_of(c) >= 252 && blue_of(c) >= 248;
}

} // namespace assetgen
