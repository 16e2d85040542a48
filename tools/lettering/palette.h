// SPDX-License-Identifier: MIT
// The game's shared colours as the lettering uses them (night street, brick, lawn, gold).
#pragma once

#include "common/picture.h"

namespace assetgen::lettering::colour {

// On the see-through notice and prompt styles, night is the outline colour.
constexpr Rgb black = 0x000000, night = 0x0B1026, night_light = 0x161E3F;
constexpr Rgb brick = 0x8E3B2B, brick_light = 0xA84E36, brick_dark = 0x5E2419, mortar = 0x5A5560;
constexpr Rgb stone = 0x9A9AA2, stone_mid = 0x6E6E78, stone_dark = 0x4A4A52;
constexpr Rgb lawn = 0x2E6B1F, lawn_mid = 0x3F8427, lawn_light = 0x4F9A2E, lawn_dark = 0x1F4A15;
// In column-blue the letters run from blue_light at the top to blue at the bottom, outlined in
// blue_dark; column-red uses the next line likewise.
constexpr Rgb blue = 0x2B5BD6, blue_light = 0x6F9BFF, blue_dark = 0x17337A;
constexpr Rgb red = 0xD0312D, red_light = 0xFF7A66, red_dark = 0x7A1512;
constexpr Rgb gold = 0xFFD23F, gold_deep = 0xFFA41F, gold_outline = 0x7A3A00;
// Colours the plain picture of a pair, where gold marks the highlighted one.
constexpr Rgb dim = 0x7C86A8, dim_outline = 0x2A3050;
constexpr Rgb bomb = 0x23232B, bomb_shine = 0x6A6A78, fuse = 0xC8A060;
constexpr Rgb spark = 0xFFE066, spark_orange = 0xFF8C1A, spark_red = 0xE0401A;
// Top and bottom of one letter ramp, so keep them close.
constexpr Rgb paper = 0xF0F0E8, paper_shade = 0xD8D8D0;

} // namespace assetgen::lettering::colour
