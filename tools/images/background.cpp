// SPDX-License-Identifier: MIT
// The detailed playfield background: a night street with a brick wall along the top, where
// the bomber runs, and a mown lawn below it. Drawn by code, one function per element.
#include "images.h"
#include "paint.h"

#include <algorithm>

namespace assetgen::playfield {

namespace {

namespace colour {
constexpr Rgb night = 0x0B1026, night_light = 0x161E3F;
constexpr Rgb star_dim = 0x4A5070, star = 0x8088A8, moon = 0xC8C8B4, moon_shade = 0x8A8A80;
constexpr Rgb brick = 0x8E3B2B, brick_light = 0xA84E36, brick_dark = 0x5E2419;
constexpr Rgb mortar = 0x5A5560;
constexpr Rgb stone_light = 0x9A9AA2, stone = 0x6E6E78, stone_dark = 0x4A4A52;
constexpr Rgb stone_joint = 0x2E2E34;
constexpr Rgb lawn = 0x2E6B1F, lawn_stripe = 0x357524, grass_light = 0x4F9A2E;
constexpr Rgb grass_dark = 0x1F4A15;
constexpr Rgb iron = 0x23232B, iron_light = 0x4A4A52;
constexpr Rgb lamp = 0xFFE066, lamp_warm = 0xFF8C1A, glow = 0xFFC060;
} // namespace colour

constexpr int sky_bottom = field::wall_top - 1;
constexpr int coping_bottom = 48;
constexpr int footing_top = 120;
constexpr int brick_course = 8, brick_length = 24;
constexpr int lantern_x[] = {128, 320, 512};
constexpr int lantern_y = 66;
constexpr int post_x[] = {13, 622};

// Rows 0..38: the night sky over the whole width, lighter just above the wall.
void draw_sky(Picture& pic) {
    fill_rect(pic, 0, 0, pic.w, sky_bottom + 1, colour::night);
    fill_rect(pic, 0, sky_bottom - 3, pic.w, 4, colour::night_light);
}

// True where the score digits and the high-score badge go: kept plain.
bool in_score_area(int x, int y) {
    return x >= 340 && x < 616 && y < 37;
}

void draw_stars(Picture& pic) {
    Rng rng{0x51A75u};
    for (int placed = 0; placed < 28;) {
        int x = below(rng, pic.w - 4) + 2, y = below(rng, sky_bottom - 8) + 2;
        bool bright = below(rng, 4) == 0;
        if (in_score_area(x, y) || (x < 110 && y < 36)) continue; // the moon's corner
        ++placed;
        put(pic, x, y, bright ? colour::star : colour::star_dim);
        if (bright) {
            for (int d : {-1, 1}) {
                put(pic, x + d, y, colour::star_dim);
                put(pic, x, y + d, colour::star_dim);
            }
        }
    }
}

// A crescent moon in the top left corner: a disc with a second disc of sky bitten out.
void draw_moon(Picture& pic) {
    const int cx = 78, cy = 18, r = 12;
    fill_disc(pic, cx, cy, r, colour::moon);
    fill_disc(pic, cx + 3, cy + 2, r - 3, colour::moon_shade);
    fill_disc(pic, cx + 6, cy - 3, r - 1, colour::night);
}

// The coping stones along the top of the wall: lit on top, shadowed under the overhang.
void draw_coping(Picture& pic) {
    const int w = field::right - field::left + 1;
    fill_rect(pic, field::left, field::wall_top, w, 2, colour::stone_light);
    fill_rect(pic, field::left, field::wall_top + 2, w, 6, colour::stone);
    fill_rect(pic, field::left, field::wall_top + 8, w, coping_bottom - field::wall_top - 7,
              colour::stone_dark);
    for (int x = field::left + 20; x <= field::right; x += 36) {
        fill_rect(pic, x, field::wall_top + 1, 1, 8, colour::stone_joint);
        fill_rect(pic, x + 1, field::wall_top + 2, 1, 6, colour::stone_light);
    }
    for (int y = field::wall_top + 3; y < field::wall_top + 8; y += 2)
        for (int x = field::left; x <= field::right; x += 2)
            if (hash3(x, y, 7) % 23 == 0) fill_rect(pic, x, y, 2, 1, colour::stone_dark);
}

// One brick: its own shade, lit along the top, darker along the bottom, a few pits.
void draw_brick(Picture& pic, int x0, int y0, int w, int h, std::uint32_t h3) {
    Rgb top = colour::brick_light, body = colour::brick, bottom = colour::brick_dark;
    if (h3 % 7 == 0) {
        body = colour::brick_light;
        bottom = colour::brick;
    } else if (h3 % 11 == 1) {
        top = colour::brick;
        body = colour::brick_dark;
    }
    fill_rect(pic, x0, y0, w, h, body);
    fill_rect(pic, x0, y0, w, 1, top);
    fill_rect(pic, x0, y0 + h - 1, w, 1, bottom);
    for (int i = 0; i < 3; ++i) {
        std::uint32_t p = hash3(x0, y0, 31 + i);
        if (p % 3 == 0) put(pic, x0 + 2 + p / 3 % (w - 4), y0 + 2 + p / 97 % (h - 3), bottom);
    }
}

// Running-bond brickwork between the coping and the footing; mortar lines in between.
void draw_bricks(Picture& pic) {
    const int top = coping_bottom + 1;
    fill_rect(pic, field::left, top, field::right - field::left + 1, footing_top - top,
              colour::mortar);
    for (int course = 0; top + course * brick_course < footing_top; ++course) {
        const int y0 = top + course * brick_course + 1;
        const int h = std::min(brick_course - 1, footing_top - y0);
        const int offset = course % 2 ? brick_length / 2 : 0;
        for (int x = field::left - offset; x <= field::right; x += brick_length) {
            const int x0 = std::max(x, field::left);
            const int x1 = std::min(x + brick_length - 2, field::right);
            if (x1 - x0 < 4) continue;
            draw_brick(pic, x0, y0, x1 - x0 + 1, h, hash3(x, course, 3));
        }
    }
}

// The dark stone footing the wall stands on, where the bomber's feet are.
void draw_footing(Picture& pic) {
    const int w = field::right - field::left + 1;
    fill_rect(pic, field::left, footing_top, w, 1, colour::stone);
    fill_rect(pic, field::left, footing_top + 1, w, field::wall_bottom - footing_top,
              colour::stone_dark);
    fill_rect(pic, field::left, field::wall_bottom, w, 1, colour::stone_joint);
    for (int x = field::left + 30; x <= field::right; x += 48)
        fill_rect(pic, x, footing_top + 1, 1, field::wall_bottom - footing_top - 1,
                  colour::stone_joint);
}

// Warm light of the lanterns on the wall: two hard-edged rings, no smooth falloff.
void draw_wall_glow(Picture& pic) {
    for (int cx : lantern_x)
        for (int y = field::wall_top; y <= field::wall_bottom; ++y)
            for (int x = cx - 40; x <= cx + 40; ++x) {
                const int d2 = (x - cx) * (x - cx) + (y - lantern_y) * (y - lantern_y) * 2;
                if (d2 < 24 * 24)
                    pic.at(x, y) = mix(pic.at(x, y), colour::glow, 64);
                else if (d2 < 40 * 40)
                    pic.at(x, y) = mix(pic.at(x, y), colour::glow, 30);
            }
}

// A lantern hung on the wall from an iron bracket.
void draw_lantern(Picture& pic, int cx) {
    const int y = lantern_y;
    fill_rect(pic, cx - 1, y - 14, 3, 6, colour::iron);        // bracket
    fill_rect(pic, cx - 7, y - 9, 15, 3, colour::iron);        // roof
    fill_rect(pic, cx - 5, y - 11, 11, 2, colour::iron_light); // roof ridge
    fill_rect(pic, cx - 6, y - 6, 13, 14, colour::iron);       // frame
    fill_rect(pic, cx - 4, y - 5, 9, 11, colour::lamp);        // glass
    fill_rect(pic, cx - 4, y + 2, 9, 4, colour::lamp_warm);
    fill_rect(pic, cx, y - 5, 1, 11, colour::iron); // glazing bar
    fill_rect(pic, cx - 3, y + 8, 7, 2, colour::iron);
}

// Rows 127..431: mown stripes, the wall's shadow at the top, tufts of grass.
void draw_lawn(Picture& pic) {
    for (int y = field::lawn_top; y < field::kerb_top; ++y)
        for (int x = field::left; x <= field::right; ++x)
            pic.at(x, y) = ((x - field::left) / 48) % 2 ? colour::lawn_stripe : colour::lawn;
    const int w = field::right - field::left + 1;
    fill_rect(pic, field::left, field::lawn_top, w, 4, colour::grass_dark);
    for (int y = field::lawn_top + 4; y < field::lawn_top + 8; y += 2)
        for (int x = field::left + (y / 2) % 2 * 2; x <= field::right; x += 4)
            fill_rect(pic, x, y, std::min(2, field::right + 1 - x), 2, colour::grass_dark);
    // chunky 2x2 speckles of light and dark grass
    for (int y = field::lawn_top + 8; y < field::kerb_top - 1; y += 2)
        for (int x = field::left + 1; x < field::right; x += 2) {
            std::uint32_t h = hash3(x, y, 11) % 64;
            if (h == 0)
                fill_rect(pic, x, y, 2, 2, colour::grass_light);
            else if (h < 3)
                fill_rect(pic, x, y, 2, 2, colour::grass_dark);
        }
}

// Little tufts of grass blades, drawn in 2x2 pixels like the sprites.
void draw_tufts(Picture& pic) {
    static const char* const shapes[][3] = {
        {"L.L.L", ".LDL.", "..D.."},
        {"L...L", ".L.L.", "..D.."},
        {".L.", "LDL", ".D."},
    };
    Rng rng{0x7F1Du};
    for (int n = 0; n < 150; ++n) {
        const int x0 = field::left + 2 + below(rng, field::right - field::left - 14);
        const int y0 = field::lawn_top + 12 + below(rng, field::kerb_top - field::lawn_top - 22);
        const auto& shape = shapes[below(rng, 3)];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; shape[r][c]; ++c) {
                if (shape[r][c] == '.') continue;
                Rgb col = shape[r][c] == 'L' ? colour::grass_light : colour::grass_dark;
                fill_rect(pic, x0 + 2 * c, y0 + 2 * r, 2, 2, col);
            }
    }
}

// The kerb stones along the lawn's bottom edge.
void draw_kerb(Picture& pic) {
    const int w = field::right - field::left + 1;
    const int h = field::lawn_bottom - field::kerb_top + 1;
    fill_rect(pic, field::left, field::kerb_top, w, 1, colour::grass_dark);
    fill_rect(pic, field::left, field::kerb_top + 1, w, 2, colour::stone_light);
    fill_rect(pic, field::left, field::kerb_top + 3, w, h - 5, colour::stone);
    fill_rect(pic, field::left, field::lawn_bottom - 1, w, 2, colour::stone_dark);
    for (int x = field::left + 40; x <= field::right; x += 64)
        fill_rect(pic, x, field::kerb_top + 1, 1, h - 1, colour::stone_joint);
}

// A street lamp in each side border: a thin iron post, a lit head, a faint halo in the sky.
void draw_lamp_post(Picture& pic, int x) {
    const int head_y = 22;
    for (int y = head_y - 14; y <= head_y + 12; ++y)
        for (int i = x - 14; i <= x + 17; ++i) {
            const int d2 = (i - x - 1) * (i - x - 1) + (y - head_y) * (y - head_y);
            if (pic.inside(i, y) && y <= sky_bottom && d2 < 13 * 13)
                pic.at(i, y) = mix(pic.at(i, y), colour::glow, d2 < 7 * 7 ? 44 : 20);
        }
    fill_rect(pic, x, head_y + 4, 3, pic.h - 8 - head_y, colour::iron_light);
    fill_rect(pic, x - 1, pic.h - 10, 5, 6, colour::iron_light);
    fill_rect(pic, x - 4, head_y - 4, 11, 2, colour::iron_light);
    fill_rect(pic, x - 3, head_y - 2, 9, 5, colour::lamp);
    fill_rect(pic, x - 2, head_y + 3, 7, 1, colour::lamp_warm);
}

} // namespace

Picture draw_background() {
    Picture pic(640, 480, 0x000000);
    draw_sky(pic);
    draw_moon(pic);
    draw_stars(pic);
    for (int x : post_x)
        draw_lamp_post(pic, x);
    draw_coping(pic);
    draw_bricks(pic);
    draw_footing(pic);
    draw_wall_glow(pic);
    for (int x : lantern_x)
        draw_lantern(pic, x);
    draw_lawn(pic);
    draw_tufts(pic);
    draw_kerb(pic);
    return pic;
}

} // namespace assetgen::playfield
