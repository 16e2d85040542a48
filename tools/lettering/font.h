// SPDX-License-Identifier: MIT
// The lettering font: chunky glyphs read from a text pixel map, and the words file that
// says which picture carries which text in which style.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen::lettering {

// One glyph: rows of ink ('#') and paper ('.'), all of the glyph's width.
struct Glyph {
    int w = 0;
    std::vector<std::string> rows;
    bool ink(int x, int y) const { return rows[y][x] == '#'; }
};

struct Font {
    int h = 0;                    // rows of every glyph
    std::map<char, Glyph> glyphs; // ' ' is the word gap
};

// The characters the font file must define: A-Z, 0-9, . ! - % ? and the space.
extern const char* const required_glyphs;

// Parses the font file's text. On failure returns false and puts a message naming the
// line (with `where` as the file name) into error.
bool parse_font(const std::string& text, const std::string& where, Font& font, std::string& error);

// One line of the words file: a picture (or, for a "-pair" style, a highlighted and a plain
// picture) made from lines of text in a named style.
struct WordsEntry {
    int image = 0;
    std::string style;
    std::vector<std::string> lines; // the text split at '/'
    int line_no = 0;                // where it stood, for messages
};

bool parse_words(const std::string& text, const std::string& where,
                 std::vector<WordsEntry>& entries, std::string& error);

// Reads a whole text file; false with a message when it cannot be read.
bool read_text_file(const std::string& path, std::string& text, std::string& error);

} // namespace assetgen::lettering
