// SPDX-License-Identifier: MIT
// The generated lettering pictures against the rules the screens place them by: the title
// menu's box, the options rows, the notices over the playfield, the loading bar and the
// name entry's letters strip.
#include "screen_layout.h"

#include <gtest/gtest.h>

#include <set>

using namespace lettering_test;
using assetgen::Picture;

namespace {

class LetteringLayout : public testing::Test {
  protected:
    // The pictures are read once and shared by the tests, which see them through im() as const and
    // so cannot affect each other. A file that cannot be read leaves an empty picture here instead
    // of failing.
    static void SetUpTestSuite() { images = new Images(load_images(PYRRHEX_TEST_DATA)); }
    static void TearDownTestSuite() { delete images; }
    const Picture& im(int n) const { return (*images)[n]; }
    static Images* images;
};
Images* LetteringLayout::images = nullptr;

// The gaps, 41 to 91 and 96 to 98, are the numbers that write_sprites fills.
bool is_lettering(int n) {
    return n <= 40 || (n >= 92 && n <= 95) || n >= 99;
}

// Highlighted pictures whose plain twin is the next number.
constexpr int on_off_pairs[] = {3, 5, 7, 9, 11, 13, 17, 19, 24, 29, 31, 33, 35, 37, 39};

// Looks at each pair once. Rectangles that merely touch do not overlap: one that ends at y 84 and
// one that starts there pass.
void expect_apart(const std::vector<Placed>& placed) {
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Rect& a = placed[i].at;
        EXPECT_TRUE(a.on_screen()) << "image " << placed[i].image << " at " << a.x << "," << a.y;
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(a.overlaps(placed[j].at))
                << "images " << placed[i].image << " and " << placed[j].image << " overlap";
    }
}

} // namespace

TEST_F(LetteringLayout, EveryPictureExistsAndNoOpaquePixelTurnsTransparent) {
    for (int n = 0; n < pyrrhex::num_images; ++n) {
        if (!is_lettering(n)) continue;
        // An unread picture has no pixels and would pass the count below unnoticed, so its size is
        // checked first.
        ASSERT_GT(im(n).w, 0) << pyrrhex::image_names[n];
        std::size_t trapped = 0;
        for (assetgen::Rgb c : im(n).px)
            trapped += c != assetgen::transparent && assetgen::quantizes_to_white(c);
        EXPECT_EQ(trapped, 0u) << pyrrhex::image_names[n];
    }
}

TEST_F(LetteringLayout, OnOffPairsMatchAndAreOpaque) {
    for (int on : on_off_pairs) {
        // The lit picture is trivially equal to its own size; it is in the loop for the check on
        // white, which both must pass.
        for (int n : {on, on + 1}) {
            const Picture& p = im(n);
            EXPECT_EQ(p.w, im(on).w) << n;
            EXPECT_EQ(p.h, im(on).h) << n;
            std::size_t white = 0;
            // This counts the transparent colour too, so neither picture may have any see-through
            // pixel.
            for (assetgen::Rgb c : p.px)
                white += assetgen::quantizes_to_white(c);
            // the plain one is blitted over the lit one without clearing
            EXPECT_EQ(white, 0u) << pyrrhex::image_names[n];
        }
    }
}

TEST_F(LetteringLayout, TitleMenuStacksBelowTheTitlePictureAndOnScreen) {
    const Rect box = option_box(*images);
    EXPECT_EQ(im(2).w, 640);
    // The box is centred by the screen's width: six entries of 40 make it 240 high, so it starts
    // at (640 - 240) / 2 = 200 and the title may be 200 high at most.
    EXPECT_LE(im(2).h, box.y) << "the menu's black fill and entries would cut the title";
    EXPECT_LE(box.w, 640);
    for (int n : title_on_images)
        EXPECT_EQ(im(n).h, im(3).h) << n;
    const std::vector<Placed> screen = title_screen(*images);
    expect_apart(screen);
    // With equal entries of height h the last one ends at 322 + 3h, so 52 still fits and 53 does
    // not.
    EXPECT_LE(screen.back().at.y + screen.back().at.h, 480);
}

TEST_F(LetteringLayout, OptionsRowsFitWithoutOverlap) {
    expect_apart(options_screen(*images));
    // Clicks on every choice are tested against the size of the first one.
    for (int n : {18, 19, 20, 24, 25}) {
        EXPECT_EQ(im(n).w, im(17).w) << n;
        EXPECT_EQ(im(n).h, im(17).h) << n;
    }
    for (int n = 30; n <= 38; ++n) {
        EXPECT_EQ(im(n).w, im(29).w) << n;
        EXPECT_EQ(im(n).h, im(29).h) << n;
    }
    // The first column of choices starts at x 220, and a wider label would run into it.
    for (int label : {16, 23, 28})
        EXPECT_LE(im(label).w, 220) << label;
    // The heading starts at y 0, so its height is also where it ends. If image 21 were 20 high,
    // the heading could be 64 at most.
    EXPECT_LE(im(15).h, 84 - im(21).h) << "heading runs into the detail row";
}

TEST_F(LetteringLayout, NoticesFitTheScreenAndKeepThePlayfieldVisible) {
    for (int n = 92; n <= 95; ++n) {
        const Picture& p = im(n);
        EXPECT_TRUE(centred(p).on_screen() && bottom_centre(p).on_screen()) << n;
        EXPECT_EQ(p.at(0, 0), assetgen::transparent) << "a box would hide the playfield: " << n;
        std::set<assetgen::Rgb> colours(p.px.begin(), p.px.end());
        // The count includes the transparent colour, which leaves 11 for the notice itself.
        EXPECT_LE(colours.size(), 12u) << "smoothed edges fringe on the playfield: " << n;
    }
    // Notices are shown in these pairs, one in the middle and one at the bottom, as the mock
    // screens also draw them.
    EXPECT_FALSE(centred(im(93)).overlaps(bottom_centre(im(95))));
    EXPECT_FALSE(centred(im(92)).overlaps(bottom_centre(im(94))));
}

TEST_F(LetteringLayout, LoadingBarGrowsSolidUnderTheLoadingPicture) {
    const Picture &pic = im(0), &bar = im(1);
    // The loading picture is centred and the bar lies directly below it.
    const int bar_y = (480 - pic.h) / 2 + pic.h;
    EXPECT_LE(pic.w, 640);
    EXPECT_LE(bar_y + bar.h, 480);
    EXPECT_GE(bar.w, 8);
    EXPECT_LE(bar.w, 16);
    for (int k = 1; k < 118; ++k) {
        // The bar is blitted at successive positions, so it looks solid if no step exceeds its
        // width. At width 8, steps 1 to 4 are at 5, 10, 15 and 21, at most 6 apart.
        const int x = (640 - bar.w) * k / 119, next = (640 - bar.w) * (k + 1) / 119;
        EXPECT_LE(next, x + bar.w) << "a gap after step " << k;
    }
}

TEST_F(LetteringLayout, LettersStripHoldsThirtySixDistinctCellsThatFitTheBand) {
    const Picture& strip = im(100);
    // Fatal, because a remainder would shift the cells cut out below away from the glyphs.
    ASSERT_EQ(strip.w % 36, 0);
    const int gw = strip.w / 36;
    // A name has up to 12 characters, so a cell may be 53 wide at most.
    EXPECT_LE(12 * gw, 640) << "a full name would not fit";
    EXPECT_LE(200 + strip.h, 480);
    std::set<std::vector<assetgen::Rgb>> cells;
    for (int k = 0; k < 36; ++k) {
        std::vector<assetgen::Rgb> cell;
        for (int y = 0; y < strip.h; ++y)
            for (int x = 0; x < gw; ++x)
                cell.push_back(strip.at(k * gw + x, y));
        EXPECT_NE(cell.front(), assetgen::transparent);
        // Equal cells collapse into one in the set, so any repeated glyph brings the size below
        // 36.
        cells.insert(cell);
    }
    EXPECT_EQ(cells.size(), 36u) << "two glyphs look the same, or a cell is empty";
    // The name band is cleared to black over the picture: nothing of it may lie there.
    const Picture& heading = im(99);
    ASSERT_LE(heading.w, 640);
    ASSERT_LE(heading.h, 480);
    // The rows checked are those of the strip, which starts at y 200. A heading that ends above
    // that row is not looked at.
    for (int y = 200; y < std::min(heading.h, 200 + strip.h); ++y)
        for (int x = 0; x < heading.w; ++x) {
            const assetgen::Rgb c = heading.at(x, y);
            ASSERT_TRUE(c == 0x000000u || c == assetgen::transparent) << x << "," << y;
        }
}
