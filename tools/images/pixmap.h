// SPDX-License-Identifier: MIT
// Text pixel maps: a sheet of named palettes and named character maps, one character a
// pixel, and the renderer that turns a map and a palette into a picture.
#pragma once

#include "common/picture.h"

#include <map>
#include <string>
#include <vector>

namespace assetgen::playfield {

// Character -> colour. '.' is always transparent white and needs no entry.
using Palette = std::map<char, Rgb>;

struct PixelMap {
    int scale = 1;                 // every character becomes scale x scale pixels
    std::vector<std::string> rows; // equal length, each character in the base palette
    int line = 0;                  // where the map starts in its sheet, for messages
};

struct SpriteSheet {
    std::map<std::string, Palette> palettes; // "base" and its variants, complete
    std::map<std::string, PixelMap> maps;
};

// Reads a sheet. Its grammar, line by line; outside a map, blank lines and lines starting
// with '#' are ignored, inside one every line up to "end" is a row:
//   palette base              one entry a line: a character and a hex colour,
//   k 23232B                  closed by "end"
//   end
//   palette red base          a variant: starts as a copy of base and overrides entries
//   b D0312D
//   end
//   map NAME [scale N]        rows of characters, all the same length, closed by "end"
//   ..kk..
//   end
// On failure returns false and error names the line and what is wrong.
bool parse_sheet(const std::string& text, SpriteSheet& sheet, std::string& error);

// Draws map `name` with palette `palette` at the map's scale.
bool render_map(const SpriteSheet& sheet, const std::string& name, const std::string& palette,
                Picture& out, std::string& error);

// Reads and parses a sheet file; the message names the file.
bool load_sheet(const std::string& path, SpriteSheet& sheet, std::string& error);

} // namespace assetgen::playfield
