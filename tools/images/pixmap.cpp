// SPDX-License-Identifier: MIT
// Parser and renderer of the text pixel maps that the small sprites are drawn in.
#include "pixmap.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace assetgen::playfield {

namespace {

// Splits at any run of whitespace, so indentation is ignored and a blank line yields an empty
// list, which parse_sheet tests before it looks at the first word.
std::vector<std::string> split_words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Takes exactly six digits of either case, and writes c only on success.
bool parse_hex_colour(const std::string& word, Rgb& c) {
    if (word.size() != 6) return false;
    Rgb v = 0;
    for (char ch : word) {
        int d;
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            d = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            d = ch - 'A' + 10;
        else
            return false;
        v = v * 16 + static_cast<Rgb>(d);
    }
    c = v;
    return true;
}

std::string at_line(int n) {
    return "line " + std::to_string(n) + ": ";
}

// One palette entry line "c RRGGBB" into pal; variants may only change what base has.
bool parse_entry(const std::vector<std::string>& w, int n, bool variant, Palette& pal,
                 std::string& error) {
    Rgb c = 0;
    if (w.size() != 2 || w[0].size() != 1 || !parse_hex_colour(w[1], c)) {
        error = at_line(n) + "a palette entry is a character and six hex digits";
        return false;
    }
    // The tests run before the palette is touched, so a rejected line leaves pal as it was.
    char ch = w[0][0];
    if (ch == '.') {
        error = at_line(n) + "'.' is always transparent and takes no colour";
        return false;
    }
    if (quantizes_to_white(c)) {
        error = at_line(n) + "colour " + w[1] + " would turn transparent on the display";
        return false;
    }
    // A variant starts as a copy of its parent, so a character missing here was never inherited.
    // Variants of base therefore keep exactly the characters of base, and the check of maps
    // against base covers them too.
    if (variant && pal.count(ch) == 0) {
        error = at_line(n) + "a variant palette can only change colours it inherits, not '" +
                std::string(1, ch) + "'";
        return false;
    }
    // A character given twice in one palette keeps its last colour.
    pal[ch] = c;
    return true;
}

// Runs after the whole sheet is read, so a map may stand above the base palette in the text.
bool check_map_colours(const SpriteSheet& sheet, const std::string& name, const PixelMap& map,
                       std::string& error) {
    auto base = sheet.palettes.find("base");
    for (std::size_t r = 0; r < map.rows.size(); ++r) {
        for (char ch : map.rows[r]) {
            if (ch == '.') continue;
            if (base == sheet.palettes.end() || base->second.count(ch) == 0) {
                error = at_line(map.line + 1 + static_cast<int>(r)) + "map " + name +
                        " uses the colour '" + std::string(1, ch) +
                        "' that the base palette does not have";
                return false;
            }
        }
    }
    return true;
}

} // namespace

// A line-by-line state machine: headers are accepted only outside a block, and "end" closes one.
// The sheet is emptied first, and after a failure it may hold the part read so far.
bool parse_sheet(const std::string& text, SpriteSheet& sheet, std::string& error) {
    sheet = SpriteSheet();
    std::istringstream in(text);
    enum class In { nothing, palette, map } state = In::nothing;
    // pal and map point at the entry of the sheet being filled; each is set before its state is
    // entered, so it is never null where it is used.
    Palette* pal = nullptr;
    bool variant = false;
    PixelMap* map = nullptr;
    std::string map_name;
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        // load_sheet reads in binary, so CRLF files keep their '\r'; left in place it would hide
        // "end" and widen every row by one.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Map lines are taken raw, before words are split and comments dropped, because every
        // character in them is a pixel.
        if (state == In::map) {
            if (line == "end") {
                // render_map takes the width from rows[0], so a map without rows must not get
                // through.
                if (map->rows.empty()) {
                    error = at_line(n) + "map " + map_name + " has no rows";
                    return false;
                }
                state = In::nothing;
            } else if (!map->rows.empty() && line.size() != map->rows[0].size()) {
                error = at_line(n) + "map " + map_name + ": row is " + std::to_string(line.size()) +
                        " characters long, the first row " + std::to_string(map->rows[0].size());
                return false;
            } else if (line.empty()) {
                // Only a blank first row arrives here; a later one has already failed the width
                // test above. So every accepted map is at least one pixel wide.
                error = at_line(n) + "map " + map_name + " has an empty row";
                return false;
            } else {
                map->rows.push_back(line);
            }
            continue;
        }
        std::vector<std::string> w = split_words(line);
        // This also holds inside a palette, so '#' cannot be given a colour.
        if (w.empty() || w[0][0] == '#') continue;
        if (state == In::palette) {
            if (w.size() == 1 && w[0] == "end")
                state = In::nothing;
            else if (!parse_entry(w, n, variant, *pal, error))
                return false;
            continue;
        }
        if (w[0] == "palette" && (w.size() == 2 || w.size() == 3)) {
            if (sheet.palettes.count(w[1])) {
                error = at_line(n) + "palette " + w[1] + " is defined twice";
                return false;
            }
            variant = w.size() == 3;
            Palette start;
            if (variant) {
                // The parent is looked up before the new name is inserted, so a palette cannot
                // inherit from itself or from a later one.
                auto from = sheet.palettes.find(w[2]);
                if (from == sheet.palettes.end()) {
                    error = at_line(n) + "palette " + w[2] + " is not defined before " + w[1];
                    return false;
                }
                start = from->second;
            }
            // The parent's colours are copied, so entries that follow change this palette alone.
            pal = &(sheet.palettes[w[1]] = start);
            state = In::palette;
        } else if (w[0] == "map" && (w.size() == 2 || (w.size() == 4 && w[2] == "scale"))) {
            // atoi gives 0 for a word that is not a number, which the range test then rejects.
            int scale = w.size() == 4 ? std::atoi(w[3].c_str()) : 1;
            if (scale < 1 || scale > 16) {
                error = at_line(n) + "the scale of map " + w[1] + " must be 1 to 16";
                return false;
            }
            if (sheet.maps.count(w[1])) {
                error = at_line(n) + "map " + w[1] + " is defined twice";
                return false;
            }
            map_name = w[1];
            map = &sheet.maps[map_name];
            map->scale = scale;
            // The header's line number is kept for check_map_colours, which reports errors after
            // reading is over.
            map->line = n;
            state = In::map;
        } else {
            error = at_line(n) + "expected \"palette NAME [BASE]\" or \"map NAME [scale N]\"";
            return false;
        }
    }
    if (state != In::nothing) {
        error = "the sheet ends inside a " + std::string(state == In::map ? "map" : "palette") +
                " (missing \"end\")";
        return false;
    }
    for (const auto& [name, m] : sheet.maps)
        if (!check_map_colours(sheet, name, m, error)) return false;
    return true;
}

// Relies on what parse_sheet enforces: at least one row, and all rows equally long. If both names
// are unknown, the error names the map; out is left alone on failure.
bool render_map(const SpriteSheet& sheet, const std::string& name, const std::string& palette,
                Picture& out, std::string& error) {
    auto m = sheet.maps.find(name);
    auto p = sheet.palettes.find(palette);
    if (m == sheet.maps.end() || p == sheet.palettes.end()) {
        error = "no " + std::string(m == sheet.maps.end() ? "map " + name : "palette " + palette);
        return false;
    }
    const PixelMap& map = m->second;
    const int s = map.scale;
    out = Picture(static_cast<int>(map.rows[0].size()) * s, static_cast<int>(map.rows.size()) * s);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            // Integer division repeats each character as an s by s block: at scale 3, a row of 4
            // characters is 12 pixels wide and x = 7 reads character 2.
            char ch = map.rows[y / s][x / s];
            // '.' is tested first because no palette holds it, and at() would throw.
            out.at(x, y) = ch == '.' ? transparent : p->second.at(ch);
        }
    return true;
}

// An empty file is accepted and gives a sheet without palettes or maps.
bool load_sheet(const std::string& path, SpriteSheet& sheet, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!parse_sheet(text.str(), sheet, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace assetgen::playfield
