// SPDX-License-Identifier: MIT
// write_contact_sheet: one PNG with every picture of the image table (and the icon) at its
// real size and its number beside it, on a grey checker so transparent white shows.
#include "assetgen.h"
#include "common/png_io.h"
#include "media/asset_names.h"
#include "paint.h"

#include <algorithm>
#include <cstdio>

namespace assetgen {

namespace {

using playfield::blit;
using playfield::fill_rect;

constexpr int min_sheet_width = 1320;
constexpr int gap = 6;
constexpr int label_scale = 2;
constexpr int glyph_w = 3, glyph_h = 5;
constexpr int label_h = glyph_h * label_scale + 4;
constexpr Rgb checker_a = 0x7A7A80, checker_b = 0x9A9AA0, ink = 0x000000, missing = 0xE01010;

// A 3x5 font for the labels: digits, and the letters of "ICON".
const char* glyph(char c) {
    switch (c) {
    case '0':
        return "111101101101111";
    case '1':
        return "010110010010111";
    case '2':
        return "111001111100111";
    case '3':
        return "111001111001111";
    case '4':
        return "101101111001001";
    case '5':
        return "111100111001111";
    case '6':
        return "111100111101111";
    case '7':
        return "111001010010010";
    case '8':
        return "111101111101111";
    case '9':
        return "111101111001111";
    case 'I':
        return "111010010010111";
    case 'C':
        return "111100100100111";
    case 'O':
        return "111101101101111";
    case 'N':
        return "101111111111101";
    default:
        return "000000000000000";
    }
}

int label_width(const std::string& text) {
    return static_cast<int>(text.size()) * (glyph_w + 1) * label_scale;
}

void draw_label(Picture& pic, int x, int y, const std::string& text) {
    fill_rect(pic, x, y, label_width(text) + 2, label_h - 2, 0xD8D8D0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* g = glyph(text[i]);
        for (int r = 0; r < glyph_h; ++r)
            for (int c = 0; c < glyph_w; ++c)
                if (g[r * glyph_w + c] == '1')
                    fill_rect(pic, x + 2 + (static_cast<int>(i) * (glyph_w + 1) + c) * label_scale,
                              y + 2 + r * label_scale, label_scale, label_scale, ink);
    }
}

struct Cell {
    std::string label;
    Picture pic;
    bool ok;
};

// A picture that could not be read shows as a red box of a sprite's size.
Cell load_cell(const std::string& path, const std::string& label) {
    Cell cell{label, Picture(), read_png(path, cell.pic)};
    if (!cell.ok) {
        cell.pic = Picture(32, 32, missing);
        fill_rect(cell.pic, 3, 3, 26, 26, 0x400000);
    }
    return cell;
}

} // namespace

bool write_contact_sheet(const std::string& out_root, const std::string& sheet_path) {
    std::vector<Cell> cells;
    for (int n = 0; n < pyrrhex::num_images; ++n) {
        // images that share a file with the one before them are shown once more all the same
        cells.push_back(load_cell(out_root + pyrrhex::image_names[n], std::to_string(n)));
    }
    cells.push_back(load_cell(out_root + pyrrhex::icon_name, "ICON"));

    // Shelf layout: left to right, a new shelf when the row is full; the sheet is as wide as
    // its widest picture needs.
    int sheet_width = min_sheet_width;
    for (const Cell& c : cells)
        sheet_width = std::max(sheet_width, c.pic.w + 2 * gap);
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = gap, y = gap, shelf_h = 0;
    for (const Cell& c : cells) {
        const int w = std::max(c.pic.w, label_width(c.label) + 2);
        const int h = c.pic.h + label_h;
        if (x + w + gap > sheet_width && x > gap) {
            x = gap;
            y += shelf_h + gap;
            shelf_h = 0;
        }
        places.push_back({x, y});
        x += w + gap;
        shelf_h = std::max(shelf_h, h);
    }
    const int height = y + shelf_h + gap;

    Picture sheet(sheet_width, height);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < sheet_width; ++i)
            sheet.at(i, j) = ((i / 8) + (j / 8)) % 2 ? checker_a : checker_b;
    int unreadable = 0;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        draw_label(sheet, places[k].x, places[k].y, cells[k].label);
        blit(sheet, cells[k].pic, places[k].x, places[k].y + label_h, false);
        if (!cells[k].ok) ++unreadable;
    }
    if (unreadable)
        std::fprintf(stderr, "contact sheet: %d pictures could not be read (red boxes)\n",
                     unreadable);
    return write_png(sheet_path, sheet);
}

} // namespace assetgen
