// SPDX-License-Identifier: MIT
// The pixel-map reader: good sheets draw what they say, bad ones are refused with a reason.
#include "images/pixmap.h"

#include <gtest/gtest.h>

namespace {

using assetgen::Picture;
using namespace assetgen::playfield;

// Feeds small sheets held as string literals to parse_sheet and draws maps from the parsed result
// with render_map. A sheet must parse before anything can be drawn from it, and both calls report
// refusal by returning false. The good sheet is checked pixel by pixel in two palettes, while the
// bad ones are checked by the text left in error.
const char* const good_sheet = "# two colours and a red variant\n"
                               "palette base\n"
                               "b 2B5BD6\n"
                               "k 000000\n"
                               "end\n"
                               "palette red base\n"
                               "b D0312D\n"
                               "end\n"
                               "map tile scale 2\n"
                               ".b\n"
                               "kb\n"
                               "end\n";

TEST(PixelMap, DrawsEachCharacterAsAScaledSquareInItsPalette) {
    SpriteSheet sheet;
    std::string error;
    ASSERT_TRUE(parse_sheet(good_sheet, sheet, error)) << error;
    Picture blue, red;
    ASSERT_TRUE(render_map(sheet, "tile", "base", blue, error)) << error;
    ASSERT_TRUE(render_map(sheet, "tile", "red", red, error)) << error;
    // Two characters a row and two rows, each drawn as a 2x2 square, make 4x4 pixels.
    ASSERT_EQ(blue.w, 4);
    ASSERT_EQ(blue.h, 4);
    EXPECT_EQ(blue.at(0, 0), assetgen::transparent);
    EXPECT_EQ(blue.at(1, 1), assetgen::transparent);
    // Dividing a pixel's position by the scale gives its character: (2, 1) falls in column 1 of
    // row 0, a 'b', and (1, 3) in column 0 of row 1, the 'k'.
    EXPECT_EQ(blue.at(2, 1), 0x2B5BD6u);
    EXPECT_EQ(blue.at(1, 3), 0x000000u);
    EXPECT_EQ(red.at(3, 3), 0xD0312Du);
    EXPECT_EQ(red.at(0, 2), 0x000000u) << "a variant keeps what it does not change";
    // An unknown palette and an unknown map name are both refused; red may be passed again since
    // its pixels are already checked.
    EXPECT_FALSE(render_map(sheet, "tile", "green", red, error));
    EXPECT_FALSE(render_map(sheet, "tiles", "base", red, error));
}

struct BadSheet {
    const char* what;
    const char* text;
    // Matched anywhere in the error, so an entry can give just the telling words.
    const char* message; // part of the error
};

// Line numbers count from 1 and include the palette lines: in the first sheet ".q" is the sixth
// line. F8FCF8 shares its top 5, 6 and 5 bits with pure white, so RGB565 cannot tell them apart.
const BadSheet bad_sheets[] = {
    {"unknown colour", "palette base\nb 2B5BD6\nend\nmap m\n.b\n.q\nend\n",
     "line 6: map m uses the colour 'q'"},
    {"ragged rows", "palette base\nb 2B5BD6\nend\nmap m\n.b.\n.b\nend\n",
     "line 6: map m: row is 2 characters long, the first row 3"},
    {"missing end", "palette base\nb 2B5BD6\nend\nmap m\n.b\n", "missing \"end\""},
    {"near-white colour", "palette base\nw F8FCF8\nend\n",
     "line 2: colour F8FCF8 would turn transparent"},
    {"bad hex", "palette base\nb 2B5BZ6\nend\n", "line 2: a palette entry"},
    {"variant adds a colour", "palette base\nb 2B5BD6\nend\npalette red base\nr D0312D\nend\n",
     "line 5: a variant palette can only change"},
    {"variant of nothing", "palette red blue\nend\n", "palette blue is not defined"},
    {"stray line", "palette base\nend\nsprite m\n", "line 3: expected"},
    {"empty map", "palette base\nend\nmap m\nend\n", "map m has no rows"},
    {"twice the same map", "palette base\nb 2B5BD6\nend\nmap m\nb\nend\nmap m\nb\nend\n",
     "line 7: map m is defined twice"},
};

TEST(PixelMap, RefusesBadSheetsWithAMessage) {
    for (const BadSheet& bad : bad_sheets) {
        // A new sheet and error for each case, so no palette, map or message carries over from the
        // one before.
        SpriteSheet sheet;
        std::string error;
        EXPECT_FALSE(parse_sheet(bad.text, sheet, error)) << bad.what;
        EXPECT_NE(error.find(bad.message), std::string::npos)
            << bad.what << ": got \"" << error << "\"";
    }
}

TEST(PixelMap, LoadNamesTheFile) {
    SpriteSheet sheet;
    std::string error;
    EXPECT_FALSE(load_sheet("/nonexistent/sprites.txt", sheet, error));
    // The path must be in the message, since the caller passes it only to load_sheet.
    EXPECT_NE(error.find("/nonexistent/sprites.txt"), std::string::npos) << error;
}

} // namespace
