// SPDX-License-Identifier: MIT
// The spray-paint vector font: every digit and capital letter as up to five straight
// strokes in a cell 4 units wide and 8 high (y grows downwards); characters advance by 6.
#pragma once

#include <array>
#include <cstdint>

namespace pyrrhex {

struct Stroke {
    std::int32_t x1, y1, x2, y2;
};

constexpr int graffiti_strokes = 5;
constexpr int graffiti_advance = 6;
using Glyph = std::array<Stroke, graffiti_strokes>;

// A stroke whose x1 is -1 ends its glyph; the unused strokes are all -1.
constexpr Stroke no_stroke{-1, -1, -1, -1};

// Glyphs 0..9 are the digits, 10..35 the letters A..Z.
constexpr std::array<Glyph, 36> graffiti = {{
    {{{2, 0, 0, 4}, {0, 4, 2, 8}, {2, 8, 4, 4}, {4, 4, 2, 0}, {4, 0, 0, 8}}}, // 0
    {{{0, 1, 2, 0}, {2, 0, 2, 8}, no_stroke, no_stroke, no_stroke}},          // 1
    {{{1, 1, 2, 0}, {2, 0, 3, 0}, {3, 0, 4, 3}, {4, 3, 0, 8}, {0, 8, 4, 8}}}, // 2
    {{{0, 0, 4, 2}, {4, 2, 1, 4}, {1, 4, 4, 6}, {4, 6, 0, 8}, no_stroke}},    // 3
    {{{1, 0, 0, 4}, {0, 4, 4, 4}, {4, 0, 2, 8}, no_stroke, no_stroke}},       // 4
    {{{4, 0, 0, 0}, {0, 0, 0, 5}, {0, 5, 3, 4}, {3, 4, 4, 6}, {4, 6, 0, 8}}}, // 5
    {{{4, 0, 0, 6}, {0, 6, 2, 8}, {2, 8, 4, 6}, {4, 6, 2, 4}, no_stroke}},    // 6
    {{{0, 1, 4, 0}, {4, 0, 1, 8}, {1, 4, 4, 3}, no_stroke, no_stroke}},       // 7
    {{{0, 1, 4, 0}, {4, 0, 0, 5}, {0, 5, 2, 8}, {2, 8, 4, 5}, {4, 5, 0, 1}}}, // 8
    {{{4, 0, 1, 1}, {1, 1, 0, 4}, {0, 4, 2, 3}, {2, 3, 4, 0}, {4, 0, 3, 8}}}, // 9
    {{{0, 8, 2, 0}, {2, 0, 4, 8}, {0, 7, 4, 4}, no_stroke, no_stroke}},       // A
    {{{0, 8, 0, 0}, {0, 0, 4, 2}, {4, 2, 0, 4}, {0, 4, 4, 6}, {4, 6, 0, 8}}}, // B
    {{{4, 0, 0, 4}, {0, 4, 4, 8}, no_stroke, no_stroke, no_stroke}},          // C
    {{{0, 0, 0, 8}, {0, 8, 4, 4}, {4, 4, 0, 0}, no_stroke, no_stroke}},       // D
    {{{4, 0, 0, 2}, {0, 2, 3, 4}, {3, 4, 0, 6}, {0, 6, 4, 8}, no_stroke}},    // E
    {{{4, 0, 0, 1}, {0, 1, 1, 8}, {0, 4, 4, 3}, no_stroke, no_stroke}},       // F
    {{{4, 0, 0, 4}, {0, 4, 4, 8}, {4, 8, 4, 4}, no_stroke, no_stroke}},       // G
    {{{1, 0, 0, 8}, {4, 0, 4, 8}, {0, 4, 5, 3}, no_stroke, no_stroke}},       // H
    {{{3, 0, 2, 8}, no_stroke, no_stroke, no_stroke, no_stroke}},             // I
    {{{4, 0, 4, 6}, {4, 6, 2, 8}, {2, 8, 0, 5}, no_stroke, no_stroke}},       // J
    {{{0, 0, 0, 8}, {3, 0, 0, 4}, {0, 4, 4, 8}, no_stroke, no_stroke}},       // K
    {{{0, 0, 0, 8}, {0, 8, 4, 7}, no_stroke, no_stroke, no_stroke}},          // L
    {{{0, 8, 1, 0}, {1, 0, 2, 4}, {2, 4, 4, 0}, {4, 0, 4, 8}, no_stroke}},    // M
    {{{0, 8, 0, 0}, {0, 0, 4, 8}, {4, 8, 4, 1}, no_stroke, no_stroke}},       // N
    {{{2, 0, 0, 4}, {0, 4, 2, 8}, {2, 8, 4, 4}, {4, 4, 2, 0}, no_stroke}},    // O
    {{{0, 8, 0, 0}, {0, 0, 4, 2}, {4, 2, 0, 4}, no_stroke, no_stroke}},       // P
    {{{2, 0, 0, 4}, {0, 4, 2, 8}, {2, 8, 4, 4}, {4, 4, 2, 0}, {2, 4, 4, 8}}}, // Q
    {{{0, 8, 0, 0}, {0, 0, 4, 2}, {4, 2, 0, 4}, {0, 4, 4, 8}, no_stroke}},    // R
    {{{4, 0, 0, 3}, {0, 2, 4, 5}, {4, 5, 0, 8}, no_stroke, no_stroke}},       // S
    {{{0, 0, 4, 0}, {2, 0, 1, 8}, no_stroke, no_stroke, no_stroke}},          // T
    {{{0, 0, 0, 8}, {0, 8, 4, 7}, {4, 7, 4, 0}, no_stroke, no_stroke}},       // U
    {{{0, 0, 2, 8}, {2, 8, 4, 0}, no_stroke, no_stroke, no_stroke}},          // V
    {{{0, 0, 1, 8}, {1, 8, 2, 5}, {2, 5, 3, 8}, {3, 8, 4, 0}, no_stroke}},    // W
    {{{0, 0, 4, 8}, {4, 0, 0, 8}, no_stroke, no_stroke, no_stroke}},          // X
    {{{0, 0, 2, 4}, {4, 0, 0, 8}, no_stroke, no_stroke, no_stroke}},          // Y
    {{{0, 0, 4, 0}, {4, 0, 0, 8}, {0, 8, 4, 8}, no_stroke, no_stroke}},       // Z
}};
static_assert(sizeof(graffiti) == 36 * 5 * 4 * 4, "36 glyphs of 5 strokes of 4 ints");

// The glyph of a character: digits and capital letters have one, nothing else (-1).
constexpr int graffiti_glyph(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
    return -1;
}

} // namespace pyrrhex
