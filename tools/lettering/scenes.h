// SPDX-License-Identifier: MIT
// The lettering pictures that are more than a word in a box: the loading picture and its
// bar, the title picture, the name-entry picture, the volume-meter cells, the letters strip.
#pragma once

#include "common/picture.h"
#include "font.h"
#include "render.h"

#include <string>
#include <vector>

namespace assetgen::lettering {

// The typed name's letters: 36 cells of this size, digits then A-Z.
constexpr int letter_cell_w = 44;
constexpr int letter_cell_h = 48;
constexpr int name_band_y = 200; // where the name entry draws the typed name
constexpr int name_max_chars = 12;

// Volume-meter cells: nine side by side from x 220 must leave room for the right meter.
constexpr int meter_cell_w = 22;
constexpr int meter_cell_h = 36;

Ink ink_of(Rgb top, Rgb bottom, Rgb outline, int outline_px, int drop_px);

// Sets one line of text centred on x = cx (or at its left edge x when cx < 0), top at y.
bool put_line(Picture& pic, const Font& font, const std::string& text, int scale, const Ink& ink,
              int cx, int y, std::string& error, int gap = 1);

// lines: the game's name, then the word under it.
bool draw_loading(const Font& font, const std::vector<std::string>& lines, Picture& out,
                  std::string& error);
Picture draw_bar_piece();
// lines: the logo, then the slogan painted on the wall.
bool draw_title(const Font& font, const std::vector<std::string>& lines, Picture& out,
                std::string& error);
// lines: the cheer, the request, the hint under the name band.
bool draw_name_entry(const Font& font, const std::vector<std::string>& lines, Picture& out,
                     std::string& error);
// level 0..4 for 0, 25, 50, 75 and 100 percent.
Picture draw_meter_cell(int level, bool highlighted);
bool draw_letters_strip(const Font& font, Picture& out, std::string& error);

} // namespace assetgen::lettering
