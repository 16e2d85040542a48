// SPDX-License-Identifier: MIT
// Where the game puts the lettering pictures, worked out from their sizes the way the menus,
// the loading screen, the game and the name entry do it; shared by the tests and the mocks.
#pragma once

#include "common/picture.h"
#include "common/png_io.h"
#include "media/asset_names.h"

#include <array>
#include <string>
#include <vector>

namespace lettering_test {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool overlaps(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    bool on_screen() const { return x >= 0 && y >= 0 && x + w <= 640 && y + h <= 480; }
};

struct Placed {
    int image;
    Rect at;
};

using Images = std::array<assetgen::Picture, pyrrhex::num_images>;

// Reads the pictures that exist under root; missing ones stay empty.
inline Images load_images(const std::string& root) {
    Images im;
    for (int n = 0; n < pyrrhex::num_images; ++n)
        assetgen::read_png(root + pyrrhex::image_names[n], im[n]);
    return im;
}

constexpr int title_on_images[] = {3, 5, 7, 9, 11, 13};

// The title menu's box around its six highlighted entries.
inline Rect option_box(const Images& im) {
    Rect b;
    for (int n : title_on_images) {
        b.w = std::max(b.w, im[n].w);
        b.h += im[n].h;
    }
    b.w += 4;
    b.x = (640 - b.w) / 2;
    b.y = (640 - b.h) / 2; // the menu sits by the screen's width, not its height
    return b;
}

inline std::vector<Placed> title_screen(const Images& im) {
    std::vector<Placed> p{{2, {0, 0, im[2].w, im[2].h}}};
    int y = option_box(im).y + 2;
    for (int n : title_on_images) {
        p.push_back({n + 1, {(640 - im[n].w) / 2, y, im[n + 1].w, im[n + 1].h}});
        y += im[n].h;
    }
    return p;
}

// Everything the options screen can show, each slot once (with its first picture); the
// alternatives of a slot are checked to have the slot's size.
inline std::vector<Placed> options_screen(const Images& im) {
    auto col = [&](int column, int y, int n) {
        const int x = column == 0 ? 220 : 640 - im[n].w;
        return Placed{n, {x, y, im[n].w, im[n].h}};
    };
    const int cw = im[29].w, ch = im[29].h;
    return {
        {15, {(640 - im[15].w) / 2, 0, im[15].w, im[15].h}},
        {16, {0, 84, im[16].w, im[16].h}},
        col(1, 84, 18),
        col(0, 198 - im[21].h, 21),
        col(1, 198 - im[22].h, 22),
        {23, {0, 198, im[23].w, im[23].h}},
        col(0, 198, 18),
        col(1, 198, 18),
        col(0, 312 - im[26].h, 26),
        col(1, 312 - im[27].h, 27),
        {28, {0, 312, im[28].w, im[28].h}},
        {30, {220, 312, 9 * cw, ch}},
        {30, {640 - 9 * cw, 312, 9 * cw, ch}},
        {40, {(640 - im[39].w) / 2, 480 - im[39].h, im[40].w, im[40].h}},
    };
}

inline Rect centred(const assetgen::Picture& p) {
    return {(640 - p.w) / 2, (480 - p.h) / 2, p.w, p.h};
}
inline Rect bottom_centre(const assetgen::Picture& p) {
    return {(640 - p.w) / 2, 480 - p.h, p.w, p.h};
}

// Blits as the game does: pixels that the 16-bit screen folds onto white are see-through.
inline void blit(assetgen::Picture& screen, const assetgen::Picture& src, int x, int y) {
    for (int sy = 0; sy < src.h; ++sy)
        for (int sx = 0; sx < src.w; ++sx)
            if (!assetgen::quantizes_to_white(src.at(sx, sy)) && screen.inside(x + sx, y + sy))
                screen.at(x + sx, y + sy) = src.at(sx, sy);
}

} // namespace lettering_test
