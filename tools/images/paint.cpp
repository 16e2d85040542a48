// SPDX-License-Identifier: MIT
// Small drawing helpers for the pictures drawn by code.
#include "paint.h"

namespace assetgen::playfield {

// Unsigned arithmetic lets negative coordinates wrap in a defined way.
std::uint32_t hash3(int a, int b, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(a) * 0x8DA6B343u ^
                      static_cast<std::uint32_t>(b) * 0xD8163841u ^
                      static_cast<std::uint32_t>(seed) * 0xCB1AB31Fu;
    // Products carry bits only upwards, so the right shifts bring high bits down; without them the
    // low result bits would depend on low input bits alone.
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

void put(Picture& pic, int x, int y, Rgb c) {
    if (pic.inside(x, y)) pic.at(x, y) = c;
}

void fill_rect(Picture& pic, int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            put(pic, i, j, c);
}

// The limit r * r + r rounds the edge outwards: radius 1 fills a whole 3x3 square, while radius 2
// drops its four corners (8 > 6).
void fill_disc(Picture& pic, int cx, int cy, int r, Rgb c) {
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
            if (i * i + j * j <= r * r + r) put(pic, cx + i, cy + j, c);
}

void blit(Picture& dst, const Picture& src, int x, int y, bool keyed) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i) {
            Rgb c = src.at(i, j);
            if (!keyed || c != transparent) put(dst, x + i, y + j, c);
        }
}

Rgb mix(Rgb a, Rgb b, int t) {
    // Adding 128 rounds to nearest: 10 towards 20 at t = 64 gives 3328 / 256 = 13.
    auto ch = [t](int p, int q) { return (p * (256 - t) + q * t + 128) / 256; };
    return rgb(ch(red_of(a), red_of(b)), ch(green_of(a), green_of(b)), ch(blue_of(a), blue_of(b)));
}

} // namespace assetgen::playfield
