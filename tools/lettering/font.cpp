// SPDX-License-Identifier: MIT
// Parsers of the lettering font (text pixel maps) and of the words file.
#include "font.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace assetgen::lettering {

// The trailing space counts: it makes parse_font demand the glyph that the font file spells
// "space".
const char* const required_glyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.!-%? ";

namespace {

// Strips '\r' as well, because getline removes only the '\n' of a CRLF line end. A line of nothing
// but blanks comes back as "".
std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Builds the "file:12: " prefix that messages about one line start with.
std::string at_line(const std::string& where, int line_no) {
    return where + ":" + std::to_string(line_no) + ": ";
}

// A bare space would be invisible in a message, so it gets the same spelling as in a glyph header.
std::string glyph_name(char c) {
    return c == ' ' ? "space" : std::string(1, c);
}

// Checks a finished glyph against the font's height; the first glyph sets the height.
bool close_glyph(Font& font, char c, const Glyph& g, const std::string& where, int line_no,
                 std::string& error) {
    // Happens when a header is followed directly by a blank line, another header or the end of the
    // text.
    if (g.rows.empty()) {
        error = at_line(where, line_no) + "glyph " + glyph_name(c) + " has no rows";
        return false;
    }
    // Height 0 means not set yet. The check above guarantees at least one row, so a stored height
    // is never 0 again.
    if (font.h == 0) font.h = static_cast<int>(g.rows.size());
    if (static_cast<int>(g.rows.size()) != font.h) {
        error = at_line(where, line_no) + "glyph " + glyph_name(c) + " has " +
                std::to_string(g.rows.size()) + " rows, the font has " + std::to_string(font.h);
        return false;
    }
    font.glyphs[c] = g;
    return true;
}

} // namespace

bool parse_font(const std::string& text, const std::string& where, Font& font, std::string& error) {
    // Starts from an empty font; after a failure it keeps the glyphs closed so far, so callers
    // must not use it.
    font = Font{};
    std::istringstream in(text);
    std::string raw;
    int line_no = 0, glyph_line = 0;
    // current, glyph and glyph_line are meaningful only while open is true.
    bool open = false;
    char current = 0;
    Glyph glyph;
    while (std::getline(in, raw)) {
        ++line_no;
        const std::string line = trimmed(raw);
        if (line.empty()) { // a blank line ends the glyph
            // Passes the header's line, not this one, so a wrong row count is reported where the
            // glyph starts.
            if (open && !close_glyph(font, current, glyph, where, glyph_line, error)) return false;
            open = false;
            continue;
        }
        // Inside a glyph '#' is ink, so a line such as "##..##" must reach the row checks below.
        if (!open && line[0] == '#') continue; // a comment between glyphs
        // A header also ends the glyph before it, so no blank line is required between two.
        // Trimming turns a nameless "glyph " into "glyph", which fails this test and is reported
        // as a bad row.
        if (line.rfind("glyph ", 0) == 0) {
            if (open && !close_glyph(font, current, glyph, where, glyph_line, error)) return false;
            const std::string name = trimmed(line.substr(6));
            if (name == "space") {
                current = ' ';
            } else if (name.size() == 1) {
                current = name[0];
            } else {
                error = at_line(where, line_no) + "glyph name \"" + name +
                        "\" is neither one character nor \"space\"";
                return false;
            }
            // The previous glyph is already stored by now, so even two neighbouring headers with
            // one name are caught.
            if (font.glyphs.count(current)) {
                error =
                    at_line(where, line_no) + "glyph " + glyph_name(current) + " is defined twice";
                return false;
            }
            open = true;
            glyph_line = line_no;
            glyph = Glyph{};
            continue;
        }
        if (!open) {
            error = at_line(where, line_no) + "pixel row outside a glyph: \"" + line + "\"";
            return false;
        }
        const std::size_t bad = line.find_first_not_of("#.");
        if (bad != std::string::npos) {
            error = at_line(where, line_no) + "glyph " + glyph_name(current) +
                    " has the character '" + line[bad] + "' in a row (only '#' and '.')";
            return false;
        }
        // The first row sets the width and later rows must match it; glyphs may differ in width
        // from one another.
        if (!glyph.rows.empty() && static_cast<int>(line.size()) != glyph.w) {
            error = at_line(where, line_no) + "glyph " + glyph_name(current) + " row " +
                    std::to_string(glyph.rows.size() + 1) + " is " + std::to_string(line.size()) +
                    " wide, its first row " + std::to_string(glyph.w);
            return false;
        }
        glyph.w = static_cast<int>(line.size());
        glyph.rows.push_back(line);
    }
    // The text may end without a blank line, leaving the last glyph still open.
    if (open && !close_glyph(font, current, glyph, where, glyph_line, error)) return false;
    // Glyphs beyond the required ones are accepted.
    for (const char* c = required_glyphs; *c; ++c) {
        if (!font.glyphs.count(*c)) {
            error = where + ": glyph " + glyph_name(*c) + " is missing";
            return false;
        }
    }
    return true;
}

bool parse_words(const std::string& text, const std::string& where,
                 std::vector<WordsEntry>& entries, std::string& error) {
    entries.clear();
    std::istringstream in(text);
    std::string raw;
    int line_no = 0;
    while (std::getline(in, raw)) {
        ++line_no;
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        WordsEntry e;
        std::string number;
        // For "12 label A / B" this reads "12" and "label"; getline then takes the remainder with
        // its inner spaces, and the split below yields "A" and "B".
        fields >> number >> e.style;
        std::string rest;
        std::getline(fields, rest);
        rest = trimmed(rest);
        // Digits only and at most three of them, so stoi below can neither throw nor overflow.
        // Whether the image exists is checked later, in make_entry.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
            number.size() > 3) {
            error = at_line(where, line_no) + "\"" + number + "\" is not an image number";
            return false;
        }
        if (e.style.empty() || rest.empty()) {
            error = at_line(where, line_no) + "expected: image number, style, text";
            return false;
        }
        e.image = std::stoi(number);
        e.line_no = line_no;
        std::size_t start = 0;
        // Text without a slash gives one line, and "A//B" gives three with an empty one in the
        // middle.
        for (std::size_t slash; (slash = rest.find('/', start)) != std::string::npos;
             start = slash + 1)
            e.lines.push_back(trimmed(rest.substr(start, slash - start)));
        e.lines.push_back(trimmed(rest.substr(start)));
        entries.push_back(e);
    }
    return true;
}

bool read_text_file(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // An empty file leaves text empty and still counts as read.
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

} // namespace assetgen::lettering
