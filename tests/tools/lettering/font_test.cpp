// SPDX-License-Identifier: MIT
// The lettering font and words parsers: the project's files parse, malformed ones are
// refused with a message that names the line and the fault.
#include "font.h"
#include "render.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace assetgen::lettering;

namespace {

// A font in which every required glyph is a 3x2 block, with `extra` appended.
std::string block_font(const std::string& extra, const std::string& skip = "") {
    // Each glyph takes four lines: its heading, two rows and a blank line.
    // MalformedFontsAreRefusedWithTheirLine computes line numbers from this, so a change here must
    // be matched in its base. Characters in `skip` are left out, which shortens the text.
    std::string text = "# test font\n";
    for (const char* c = required_glyphs; *c; ++c) {
        if (skip.find(*c) != std::string::npos) continue;
        text +=
            std::string("glyph ") + (*c == ' ' ? "space" : std::string(1, *c)) + "\n###\n#.#\n\n";
    }
    return text + extra;
}

} // namespace

TEST(LetteringFont, ProjectFontParsesWithEveryGlyph) {
    std::string text, error;
    const std::string path = std::string(PYRRHEX_SOURCE_DATA) + "lettering/font.txt";
    // Each step is fatal because the next one needs its result.
    ASSERT_TRUE(read_text_file(path, text, error)) << error;
    Font font;
    ASSERT_TRUE(parse_font(text, path, font, error)) << error;
    EXPECT_EQ(font.h, 7);
    for (const char* c = required_glyphs; *c; ++c)
        EXPECT_EQ(font.glyphs.count(*c), 1u) << *c;
}

TEST(LetteringFont, MalformedFontsAreRefusedWithTheirLine) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // block_font's comment and glyphs take this many lines; the extra text comes next.
    const int base = 1 + 4 * static_cast<int>(std::strlen(required_glyphs));
    // The leading t is the file name that the loop below passes to parse_font.
    auto at = [base](int line, const std::string& message) {
        return "t:" + std::to_string(base + line) + ": " + message;
    };
    // A bad row is reported at its own line, but a wrong number of rows at the glyph's heading. A
    // missing glyph has no line to name, so that message carries just the file name.
    const Case cases[] = {
        {"ragged row", block_font("glyph a\n###\n##\n"), at(3, "glyph a row 2 is 2 wide")},
        {"stray character", block_font("glyph a\n#x#\n###\n"),
         at(2, "glyph a has the character 'x'")},
        {"short glyph", block_font("glyph a\n###\n"), at(1, "glyph a has 1 rows, the font has 2")},
        {"tall glyph", block_font("glyph a\n###\n###\n###\n"), "has 3 rows, the font has 2"},
        {"defined twice", block_font("glyph A\n###\n###\n"), at(1, "glyph A is defined twice")},
        {"missing glyph", block_font("", "?"), "t: glyph ? is missing"},
        {"long name", block_font("glyph AB\n##\n##\n"), at(1, "glyph name \"AB\" is neither")},
        {"row outside a glyph", block_font(".#.\n"), at(1, "pixel row outside a glyph")},
        {"empty glyph", block_font("glyph a\n\n"), at(1, "glyph a has no rows")},
    };
    for (const Case& c : cases) {
        Font font;
        std::string error;
        EXPECT_FALSE(parse_font(c.text, "t", font, error)) << c.what;
        // The expected text may be any part of the message, so wording after it can change freely.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(LetteringFont, TextMaskLaysGlyphsOutOneFontPixelApart) {
    Font font;
    std::string error;
    // The added glyph has ink in its top left and bottom right corners, so a swapped row or a
    // mirrored column shows up in the checks below.
    ASSERT_TRUE(parse_font(block_font("glyph a\n#..\n..#\n"), "t", font, error)) << error;
    Mask m;
    ASSERT_TRUE(text_mask(font, "aa", 2, m, error)) << error;
    // Two glyphs of 3 columns and a gap of 1 make 7 columns, which at scale 2 is 14 pixels; the 2
    // rows become 4.
    EXPECT_EQ(m.w, (3 + 1 + 3) * 2);
    EXPECT_EQ(m.h, 2 * 2);
    // second glyph starts at font column 4; its ink is at its first and its last corner
    EXPECT_TRUE(m.at(8, 0) && m.at(9, 1));
    // Pixels 6 and 7 are font column 3, between the glyphs.
    EXPECT_FALSE(m.at(6, 0) || m.at(7, 0)); // the gap
    // Pixel column 13 is the last column of the second glyph: inked in its lower row, blank in its
    // upper one.
    EXPECT_TRUE(m.at(13, 3) && !m.at(13, 0));
    EXPECT_FALSE(text_mask(font, "a~", 2, m, error));
    EXPECT_NE(error.find("no glyph for '~'"), std::string::npos) << error;
}

TEST(LetteringWords, LinesSplitAtSlashAndBadLinesAreRefused) {
    std::vector<WordsEntry> words;
    std::string error;
    ASSERT_TRUE(parse_words("# c\n\n 7  entry-pair  TWO PLAYER VS.\n99 name-entry A / B C/D\n", "w",
                            words, error))
        << error;
    // Fatal, since the checks below index both entries.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].image, 7);
    EXPECT_EQ(words[0].style, "entry-pair");
    EXPECT_EQ(words[0].lines, std::vector<std::string>{"TWO PLAYER VS."});
    EXPECT_EQ(words[0].line_no, 3);
    EXPECT_EQ(words[1].lines, (std::vector<std::string>{"A", "B C", "D"}));

    const std::pair<const char*, const char*> bad[] = {
        {"x3 label DETAIL\n", "w:1: \"x3\" is not an image number"},
        {"\n16 label\n", "w:2: expected: image number, style, text"},
        {"1234 label X\n", "is not an image number"},
    };
    for (const auto& [text, message] : bad) {
        EXPECT_FALSE(parse_words(text, "w", words, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}
