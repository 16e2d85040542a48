// SPDX-License-Identifier: MIT
// Text masks and their stamping with outline, drop shadow and colour ramp.
#include "render.h"

#include <algorithm>
#include <cmath>

namespace assetgen::lettering {

// The first pass looks up every character before mask is touched, so a failure leaves the caller's
// mask as it was.
bool text_mask(const Font& font, const std::string& text, int scale, Mask& mask, std::string& error,
               int gap) {
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto g = font.glyphs.find(text[i]);
        if (g == font.glyphs.end()) {
            error =
                "the font has no glyph for '" + std::string(1, text[i]) + "' in \"" + text + "\"";
            return false;
        }
        // The gap goes between glyphs only: two glyphs 5 wide with gap 1 measure 11, or 44 pixels
        // at scale 4.
        width += g->second.w + (i + 1 < text.size() ? gap : 0);
    }
    mask = Mask{};
    mask.scale = scale;
    mask.w = width * scale;
    mask.h = font.h * scale;
    mask.on.assign(static_cast<std::size_t>(mask.w) * mask.h, 0);
    // Counts font pixels, not picture pixels; scale is applied when the blocks are filled.
    int pen = 0;
    for (char c : text) {
        const Glyph& g = font.glyphs.at(c);
        for (int gy = 0; gy < font.h; ++gy)
            for (int gx = 0; gx < g.w; ++gx) {
                if (!g.ink(gx, gy)) continue;
                for (int y = gy * scale; y < (gy + 1) * scale; ++y)
                    for (int x = (pen + gx) * scale; x < (pen + gx + 1) * scale; ++x)
                        mask.on[static_cast<std::size_t>(y) * mask.w + x] = 1;
            }
        pen += g.w + gap;
    }
    return true;
}

// The outline adds to both sides, the drop to one: a mask 44 wide with outline 2 and drop 2 needs
// 50.
int inked_w(const Mask& m, const Ink& ink) {
    return m.w + 2 * ink.outline_px + ink.drop_px;
}
int inked_h(const Mask& m, const Ink& ink) {
    return m.h + 2 * ink.outline_px + ink.drop_px;
}

// t = 0 gives a and t = 1 gives b, each channel rounded separately.
Rgb mix(Rgb a, Rgb b, double t) {
    auto ch = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return rgb(ch(red_of(a), red_of(b)), ch(green_of(a), green_of(b)), ch(blue_of(a), blue_of(b)));
}

// Clips to the picture, so rectangles may hang over its edges.
void fill_rect(Picture& pic, int x, int y, int w, int h, Rgb c) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (pic.inside(xx, yy)) pic.at(xx, yy) = c;
}

void blit_scaled(Picture& dst, const Picture& src, int x, int y, int scale) {
    // Transparent source pixels are skipped and leave dst as it was.
    for (int sy = 0; sy < src.h; ++sy)
        for (int sx = 0; sx < src.w; ++sx)
            if (src.at(sx, sy) != transparent)
                fill_rect(dst, x + sx * scale, y + sy * scale, scale, scale, src.at(sx, sy));
}

// x and y place the top left corner of the whole inked box, not of the letters.
void stamp(Picture& pic, const Mask& m, int x, int y, const Ink& ink) {
    const int r = ink.outline_px;
    const int w = inked_w(m, ink), h = inked_h(m, ink);
    // The ring: every pixel within r (square) of ink, then that shape dragged down-right.
    std::vector<unsigned char> ring(static_cast<std::size_t>(w) * h, 0);
    for (int my = 0; my < m.h; ++my)
        for (int mx = 0; mx < m.w; ++mx) {
            if (!m.at(mx, my)) continue;
            // Stepping through every k fills the space between outline and shadow. The farthest
            // index, m.w - 1 + 2r + drop_px, is w - 1, so writes stay inside ring.
            for (int k = 0; k <= ink.drop_px; ++k)
                for (int dy = 0; dy <= 2 * r; ++dy)
                    for (int dx = 0; dx <= 2 * r; ++dx)
                        ring[static_cast<std::size_t>(my + dy + k) * w + mx + dx + k] = 1;
        }
    // Painted before the letters, which then cover its middle.
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            if (ring[static_cast<std::size_t>(yy) * w + xx] && pic.inside(x + xx, y + yy))
                pic.at(x + xx, y + yy) = ink.outline;
    // The ramp moves once per font row: with 7 rows, row 3 gets t = 3/6 = 0.5. A single row takes
    // the top colour, avoiding a division by zero.
    const int rows = m.h / m.scale;
    for (int my = 0; my < m.h; ++my) {
        const int font_row = my / m.scale;
        const Rgb c = mix(ink.top, ink.bottom, rows > 1 ? double(font_row) / (rows - 1) : 0.0);
        for (int mx = 0; mx < m.w; ++mx)
            if (m.at(mx, my) && pic.inside(x + r + mx, y + r + my))
                pic.at(x + r + mx, y + r + my) = c;
    }
}

} // namespace assetgen::lettering
