// SPDX-License-Identifier: MIT
// The drawing primitives: erase, the dirty-rectangle list, widest.
#include "harness.h"
#include "media/assets.h"
#include "media/drawing.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace pyrrhex {
namespace {

using test::FixtureTree;

// Checks widest by itself, then erase and the dirty list on a screen started from fixture images.
// The fixture writes its background picture before it starts the media, and each test paints or
// empties what it needs first. The flag zen and the counter num_rects are globals that outlive a
// test, so they are set back to 0.
TEST(Widest, ReturnsTheLargerValue) {
    struct Case {
        int a, b, want;
    };
    for (Case c : {Case{1, 2, 2}, Case{2, 1, 2}, Case{5, 5, 5}, Case{-3, -5, -3}, Case{0, -1, 0}})
        EXPECT_EQ(widest(c.a, c.b), c.want) << c.a << "," << c.b;
}

class Drawing : public ::testing::Test {
  protected:
    void SetUp() override {
        assetgen::Picture background(640, 480, test::fixture_colour(41));
        // One hole in an otherwise plain picture, inside the rectangle that the erase test uses,
        // to show the colour key at work.
        background.at(300, 200) = assetgen::transparent;
        ASSERT_TRUE(assetgen::write_png(tree.path(image_names[41]), background));
        test::start_media(tree, 0);
    }
    void TearDown() override {
        zen = 0;
        test::stop_media();
    }
    void paint_screen(Uint8 r, Uint8 g, Uint8 b) {
        SDL_Rect all{0, 0, 640, 480};
        SDL_FillRect(screen, &all, SDL_MapRGB(screen->format, r, g, b));
    }
    FixtureTree tree;
};

TEST_F(Drawing, EraseRestoresTheBackgroundOnlyUnderTheRectangle) {
    test::VirtualLoopSeam vp;
    paint_screen(0, 0, 255);
    erase(SDL_Rect{290, 190, 20, 20});
    // The rectangle covers x 290 to 309 and y 190 to 209, as 290 + 20 - 1 = 309; the pixels just
    // outside, 289 and 310, must stay blue.
    EXPECT_EQ(test::image_at(290, 190), 41);
    EXPECT_EQ(test::image_at(309, 209), 41);
    EXPECT_EQ(test::image_at(289, 190), -1);
    EXPECT_EQ(test::image_at(310, 209), -1);
    // The colour key applies: a white pixel of the background is not copied.
    EXPECT_EQ(test::screen_rgb(300, 200), assetgen::rgb(0, 0, 255));
    EXPECT_TRUE(vp.pushed.empty()) << "erase pushes nothing by itself";
}

TEST_F(Drawing, EraseInZenRepaintsThePlainBackground) {
    paint_screen(0, 0, 255);
    zen = 1;
    erase(SDL_Rect{0, 0, 640, 480});
    EXPECT_EQ(test::screen_rgb(5, 5), 0u);
    // The mask keeps the top 5, 6 and 5 bits of the colours, so a 16-bit screen that rounds 74
    // down to 72 still compares equal.
    EXPECT_EQ(test::screen_rgb(300, 200) & 0xF8FCF8, assetgen::rgb(74, 115, 24) & 0xF8FCF8);
    EXPECT_EQ(test::screen_rgb(300, 60) & 0xF8FCF8, assetgen::rgb(165, 165, 165) & 0xF8FCF8);
}

TEST_F(Drawing, TheDirtyListPushesOnlyWhatWasAddedSinceItWasEmptied) {
    test::VirtualLoopSeam vp;
    num_rects = 0;
    addrect(SDL_Rect{1, 2, 3, 4});
    addrect(SDL_Rect{5, 6, 7, 8});
    // Setting the counter to 0 is all it takes to empty the list; the next addrect then starts
    // again from the first slot.
    num_rects = 0;
    addrect(SDL_Rect{9, 10, 11, 12});
    my_updaterects();
    ASSERT_EQ(vp.pushed.size(), 1u);
    EXPECT_EQ(vp.pushed[0].x, 9);
    EXPECT_EQ(vp.pushed[0].h, 12);
}

TEST_F(Drawing, AFullDirtyListDropsFurtherRectangles) {
    num_rects = 0;
    // Each x equals its index, so finding max_rects - 1 in the last slot shows that the ten extra
    // rectangles did not overwrite it.
    for (int i = 0; i < max_rects + 10; ++i)
        addrect(SDL_Rect{static_cast<Sint16>(i), 0, 1, 1});
    EXPECT_EQ(num_rects, max_rects);
    EXPECT_EQ(rects[max_rects - 1].x, max_rects - 1);
    num_rects = 0;
}

} // namespace
} // namespace pyrrhex
