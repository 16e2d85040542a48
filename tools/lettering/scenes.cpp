// SPDX-License-Identifier: MIT
// The composed lettering pictures: loading screen and bar, title picture with its wall and
// lit bombs, the name-entry picture, the volume-meter cells and the typed name's letters.
#include "scenes.h"

#include "common/random.h"

#include "palette.h"

#include <cstdint>

namespace assetgen::lettering {

namespace {

// A brick wall from y0 to y1 (exclusive): stone coping on top, then courses of bricks.
void draw_wall(Picture& pic, int y0, int y1, std::uint32_t seed) {
    using namespace colour;
    // The coping's 8 pixels are the three bands painted below, 2 + 4 + 2. A course and a brick
    // length include their 2-pixel mortar joint, so a brick face is 30 x 14.
    constexpr int coping = 8, course = 16, brick_len = 32;
    fill_rect(pic, 0, y0, pic.w, 2, stone);
    fill_rect(pic, 0, y0 + 2, pic.w, 4, stone_mid);
    fill_rect(pic, 0, y0 + 6, pic.w, 2, stone_dark);
    // Joints between coping stones, cut into the middle band alone so that the light top and dark
    // bottom edges run unbroken.
    for (int x = 0; x < pic.w; x += 40)
        fill_rect(pic, x, y0 + 2, 2, 4, stone_dark);
    Xorshift32 rng{seed};
    // Mortar goes down first; the gaps the bricks leave to their right and below then show as
    // joints.
    fill_rect(pic, 0, y0 + coping, pic.w, y1 - y0 - coping, mortar);
    for (int row = 0, y = y0 + coping; y < y1; ++row, y += course) {
        // Odd rows start half a brick further left, at x = -16, and rely on fill_rect to clip the
        // part outside the picture.
        const int shift = (row % 2) ? brick_len / 2 : 0;
        for (int x = -shift; x < pic.w; x += brick_len) {
            const int bh = course - 2, bw = brick_len - 2;
            const Rgb face = rng.below(5) == 0 ? brick_light : brick;
            // The last course may be cut short. With y0 = 400 and y1 = 480 it starts at 472, so
            // the face is min(14, 8) = 8 high and the dark lower edge is left out, because 472 +
            // 14 lies below the wall.
            fill_rect(pic, x, y, bw, std::min(bh, y1 - y), face);
            fill_rect(pic, x, y, bw, 2, brick_light);
            if (y + bh <= y1) fill_rect(pic, x, y + bh - 2, bw, 2, brick_dark);
            fill_rect(pic, x + bw - 2, y + 2, 2, std::min(bh - 2, y1 - y - 2), brick_dark);
        }
    }
}

// A lit bomb in pixel-art units (24 x 28), to be scaled up; white is see-through.
Picture bomb_sprite() {
    using namespace colour;
    Picture b(24, 28);
    const int cx = 11, cy = 18, r = 9;
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            // The body is a disc tested by squared distance, without roots. With r = 9, pixels
            // above 84 stay see-through and those from 67 to 84 form the rim, lit on the upper
            // left where dx + dy is negative.
            const int dx = x - cx, dy = y - cy, d2 = dx * dx + dy * dy;
            if (d2 > r * r + 3) continue;
            const bool rim = d2 > (r - 1) * (r - 1) + 2;
            b.at(x, y) = rim ? (dx + dy < 0 ? bomb_shine : stone_dark) : bomb;
        }
    fill_rect(b, cx - 5, cy - 5, 3, 2, bomb_shine);
    fill_rect(b, cx - 6, cy - 3, 2, 2, bomb_shine);
    b.at(cx - 5, cy - 5) = stone;
    fill_rect(b, cx - 2, 7, 5, 3, stone_dark); // the cap
    fill_rect(b, cx - 2, 7, 5, 1, stone_mid);
    const int fuse_xy[][2] = {{12, 6}, {12, 5}, {13, 4}, {14, 3}, {15, 3}, {16, 2}};
    for (const auto& p : fuse_xy)
        b.at(p[0], p[1]) = fuse;
    const int sx = 18, sy = 2; // the spark
    b.at(sx, sy) = spark;
    // The left arm at x = 17 touches the fuse's last pixel at (16, 2). These writes go through
    // at() rather than fill_rect, so the coordinates must stay inside the sprite; the highest
    // spark pixel is already on row 0.
    b.at(sx - 1, sy) = b.at(sx + 1, sy) = b.at(sx, sy - 1) = b.at(sx, sy + 1) = spark_orange;
    b.at(sx + 2, sy) = b.at(sx, sy + 2) = b.at(sx - 1, sy - 1) = b.at(sx + 1, sy + 1) = spark_red;
    b.at(sx + 1, sy - 2) = b.at(sx + 3, sy + 2) = spark_orange;
    return b;
}

// Used for the left-hand bomb of a pair, so that both sparks point outwards, to the picture's
// sides.
Picture mirrored(const Picture& p) {
    Picture m(p.w, p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            m.at(p.w - 1 - x, y) = p.at(x, y);
    return m;
}

// Night sky from black at the top to dark blue at the bottom, dithered in 2x2 blocks.
void draw_sky(Picture& pic, int y0, int y1, std::uint32_t seed, int stars) {
    using namespace colour;
    const Rgb bands[] = {black, night, night_light};
    // Needs at least three rows, or the division below would be by zero. Any remainder goes to the
    // last band: 112 rows give 37 per band, and row 111 would yield band 3 without the min.
    const int band_h = (y1 - y0) / 3;
    for (int y = y0; y < y1; ++y) {
        const int band = std::min(2, (y - y0) / band_h);
        const int into = (y - y0) - band * band_h;
        for (int x = 0; x < pic.w; ++x) {
            Rgb c = bands[band];
            // a checker of the band above over its first rows softens the step
            if (band > 0 && into < 6 && ((x / 2 + y / 2) % 2 == 0)) c = bands[band - 1];
            pic.at(x, y) = c;
        }
    }
    Xorshift32 rng{seed};
    for (int i = 0; i < stars; ++i) {
        // Star positions fall on even offsets, matching the 2-pixel grain of the dither.
        const int x = rng.below(pic.w / 2) * 2, y = y0 + rng.below((y1 - y0) / 2) * 2;
        const Rgb c = rng.below(4) == 0 ? paper_shade : stone;
        fill_rect(pic, x, y, rng.below(3) == 0 ? 2 : 1, rng.below(3) == 0 ? 2 : 1, c);
    }
}

void draw_lawn_strip(Picture& pic, int y0, int y1) {
    using namespace colour;
    fill_rect(pic, 0, y0, pic.w, y1 - y0, lawn);
    fill_rect(pic, 0, y1 - 2, pic.w, 2, lawn_dark);
    for (int x = 0; x < pic.w; x += 6) {
        fill_rect(pic, x, y0, 2, 2, lawn_light);
        fill_rect(pic, x + 2, y0 + 2, 2, 2, lawn_mid);
    }
}

} // namespace

Ink ink_of(Rgb top, Rgb bottom, Rgb outline, int outline_px, int drop_px) {
    Ink ink;
    ink.top = top;
    ink.bottom = bottom;
    ink.outline = outline;
    ink.outline_px = outline_px;
    ink.drop_px = drop_px;
    return ink;
}

// Returns false before anything is drawn, either for a character the font lacks or for text that
// does not fit.
bool put_line(Picture& pic, const Font& font, const std::string& text, int scale, const Ink& ink,
              int cx, int y, std::string& error, int gap) {
    Mask m;
    if (!text_mask(font, text, scale, m, error, gap)) return false;
    // Centring uses the inked width, ring and drop included, so the mask has to exist before x can
    // be worked out.
    const int x = cx < 0 ? 0 : cx - inked_w(m, ink) / 2;
    // stamp would silently clip text that is too wide or too low, so it is turned into an error
    // here.
    if (x < 0 || x + inked_w(m, ink) > pic.w || y + inked_h(m, ink) > pic.h) {
        error = "\"" + text + "\" does not fit its picture";
        return false;
    }
    stamp(pic, m, x, y, ink);
    return true;
}

namespace {

Ink gold(int r, int drop) {
    return ink_of(colour::gold, colour::gold_deep, colour::gold_outline, r, drop);
}
Ink paper(int r, int drop) {
    return ink_of(colour::paper, colour::paper_shade, colour::dim_outline, r, drop);
}
Ink dim(int r, int drop) {
    return ink_of(colour::dim, mix(colour::dim, colour::dim_outline, 0.25), colour::dim_outline, r,
                  drop);
}

bool need_lines(const std::vector<std::string>& lines, std::size_t n, std::string& error) {
    if (lines.size() == n) return true;
    error = "expected " + std::to_string(n) + " lines of text separated by '/', found " +
            std::to_string(lines.size());
    return false;
}

} // namespace

bool draw_loading(const Font& font, const std::vector<std::string>& lines, Picture& out,
                  std::string& error) {
    // The count is checked before out is replaced, so a wrong number of lines leaves the caller's
    // picture as it was.
    if (!need_lines(lines, 2, error)) return false;
    out = Picture(320, 108, colour::black);
    // The && stops at the first line that fails, which keeps its message in error; out may then be
    // partly drawn.
    return put_line(out, font, lines[0], 6, gold(3, 3), out.w / 2, 8, error) &&
           put_line(out, font, lines[1], 3, dim(2, 2), out.w / 2, 70, error);
}

Picture draw_bar_piece() {
    // Copies overlap every few pixels, so the piece has no left or right edge of its own.
    Picture p(12, 12, colour::gold_outline);
    // Rows 2 to 9 run the ramp from exactly 0 to exactly 1, leaving two outline rows above and
    // below.
    for (int y = 2; y < 10; ++y)
        fill_rect(p, 0, y, p.w, 1, mix(colour::gold, colour::gold_deep, (y - 2) / 7.0));
    // Replaces the ramp's first row with a highlight, so it has to follow the loop.
    fill_rect(p, 0, 2, p.w, 1, colour::spark);
    return p;
}

bool draw_title(const Font& font, const std::vector<std::string>& lines, Picture& out,
                std::string& error) {
    if (!need_lines(lines, 2, error)) return false;
    constexpr int wall_top = 112, lawn_top = 184, lawn_bottom = 194;
    out = Picture(640, 200, colour::black);
    draw_sky(out, 0, wall_top, 0x5EED1234u, 70);
    // a thin moon up in the corner
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // The crescent is one disc minus another shifted right and up. Cell (2, 12) has 100 <=
            // 110 and 205 > 90, so it is drawn; the centre (12, 12) has 25 in the second test and
            // stays sky.
            const int ax = x - 12, ay = y - 12, bx = x - 16, by = y - 9;
            if (ax * ax + ay * ay <= 110 && bx * bx + by * by > 90)
                fill_rect(out, 40 + x * 2, 4 + y * 2, 2, 2, colour::paper_shade);
        }
    draw_wall(out, wall_top, lawn_top, 0xB41C4u);
    draw_lawn_strip(out, lawn_top, lawn_bottom);
    const Picture bomb = bomb_sprite();
    // At double size the sprite is 56 high, so it starts at 112 - 56 + 2 = 58 and overlaps the
    // coping by 2 pixels, resting on the wall. The wall must already be painted.
    blit_scaled(out, mirrored(bomb), 12, wall_top - bomb.h * 2 + 2, 2);
    blit_scaled(out, bomb, out.w - 12 - bomb.w * 2, wall_top - bomb.h * 2 + 2, 2);
    return put_line(out, font, lines[0], 9, gold(4, 4), out.w / 2, 40, error, 2) &&
           put_line(out, font, lines[1], 2,
                    ink_of(colour::paper, colour::paper_shade, colour::black, 2, 1), out.w / 2, 142,
                    error);
}

bool draw_name_entry(const Font& font, const std::vector<std::string>& lines, Picture& out,
                     std::string& error) {
    if (!need_lines(lines, 3, error)) return false;
    out = Picture(640, 480, colour::black);
    const Picture bomb = bomb_sprite();
    blit_scaled(out, mirrored(bomb), 24, 20, 2);
    blit_scaled(out, bomb, out.w - 24 - bomb.w * 2, 20, 2);
    if (!put_line(out, font, lines[0], 5, gold(3, 3), out.w / 2, 44, error) ||
        !put_line(out, font, lines[1], 3, paper(2, 2), out.w / 2, 130, error))
        return false;
    // One dash under each of the name's twelve places (the band itself stays black).
    const int left = (out.w - name_max_chars * letter_cell_w) / 2;
    const int under = name_band_y + letter_cell_h + 4;
    for (int i = 0; i < name_max_chars; ++i)
        fill_rect(out, left + i * letter_cell_w + 4, under, letter_cell_w - 8, 4,
                  colour::stone_mid);
    if (!put_line(out, font, lines[2], 2, dim(2, 1), out.w / 2, under + 40, error)) return false;
    draw_wall(out, 400, 480, 0xC0FFEEu);
    return true;
}

Picture draw_meter_cell(int level, bool highlighted) {
    // A bar rising from the cell's floor: taller for louder cells, a gap to its right.
    Picture c(meter_cell_w, meter_cell_h, colour::black);
    // Level 0 gives a bar 6 high with its top at row 29, level 4 one 34 high with its top at row
    // 1. A higher level would start above the cell.
    const int bar_h = 6 + level * 7, top = meter_cell_h - 1 - bar_h;
    const Rgb edge = highlighted ? colour::gold_outline : colour::dim_outline;
    // The edge colour fills the whole bar first; the loop then paints the inside, leaving a
    // 1-pixel frame.
    fill_rect(c, 1, top, meter_cell_w - 4, bar_h + 1, edge);
    for (int y = top + 1; y < meter_cell_h - 1; ++y) {
        // The cast avoids integer division, which would make t zero on these rows. It stays below
        // 1: at level 0 it runs from 1/6 to 5/6.
        const double t = double(y - top) / bar_h;
        const Rgb fill = highlighted ? mix(colour::spark, colour::gold_deep, t)
                                     : mix(colour::dim, colour::dim_outline, 0.3 * t);
        fill_rect(c, 2, y, meter_cell_w - 6, 1, fill);
    }
    return c;
}

bool draw_letters_strip(const Font& font, Picture& out, std::string& error) {
    // A character's place here is its cell number: 'A' is cell 10 and starts at x = 440.
    static const char order[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    out = Picture(36 * letter_cell_w, letter_cell_h, colour::black);
    const Ink ink = gold(2, 2);
    for (int k = 0; k < 36; ++k) {
        Mask m;
        if (!text_mask(font, std::string(1, order[k]), 5, m, error)) return false;
        // Checked per glyph, because a wider one would spill into its neighbour's cell.
        if (inked_w(m, ink) > letter_cell_w || inked_h(m, ink) > letter_cell_h) {
            error = std::string("glyph ") + order[k] + " is too big for its letter cell";
            return false;
        }
        stamp(out, m, k * letter_cell_w + (letter_cell_w - inked_w(m, ink)) / 2,
              (letter_cell_h - inked_h(m, ink)) / 2, ink);
    }
    return true;
}

} // namespace assetgen::lettering
