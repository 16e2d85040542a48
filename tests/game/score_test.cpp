// SPDX-License-Identifier: MIT
// The score box, the high-score badge and the seven-segment level flyer.
#include "game_fixture.h"
#include "media/drawing.h"

namespace pyrrhex {
namespace {

class Score : public test::GameFixture {};

// The screen shows this colour at (x, y), as far as 16 bits keep it.
bool shows(int px, int py, assetgen::Rgb c) {
    return test::shows_colour(test::screen_rgb(px, py), c);
}

// Which picture each of the six cells shows (41 for the background).
std::vector<int> cells() {
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i)
        shown.push_back(test::image_at(416 + 32 * i + 16, 18));
    return shown;
}

TEST_F(Score, TheBoxShowsTheScoreRightAlignedInThePlayersDigits) {
    struct Case {
        int score, player;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {0, 0, {41, 41, 41, 41, 41, 71}},
        {0, 1, {41, 41, 41, 41, 41, 81}},
        {1234, 0, {41, 41, 72, 73, 74, 75}},
        {987654, 1, {90, 89, 88, 87, 86, 85}},
        {1234567, 0, {72, 73, 74, 75, 76, 77}}, // seven digits: the last is lost
        {2147483647, 1, {83, 82, 81 + 4, 81 + 7, 81 + 4, 81 + 8}},
    };
    for (const Case& c : cases) {
        drawscore(88888, 0); // something to wipe
        num_rects = 0;
        drawscore(c.score, c.player);
        EXPECT_EQ(cells(), c.shown) << c.score;
        ASSERT_EQ(num_rects, 2);
        EXPECT_EQ(rects[0].x, 416);
        EXPECT_EQ(rects[0].y, 2);
        EXPECT_EQ(rects[0].w, 192);
        EXPECT_EQ(rects[0].h, 32);
    }
}

TEST_F(Score, TheBadgeStandsLeftOfTheBoxFromTheHighScoreOn) {
    struct Case {
        int score, highscore;
        bool badge;
    };
    const Case cases[] = {{499, 500, false}, {500, 500, true}, {0, 0, true}, {501, 500, true}};
    for (const Case& c : cases) {
        highscore = c.highscore;
        drawscore(c.badge ? 0 : 999999, 0);
        num_rects = 0;
        drawscore(c.score, 0);
        const int shown = c.badge ? 91 : 41;
        EXPECT_EQ(test::image_at(368, 2), shown) << c.score << " against " << c.highscore;
        EXPECT_EQ(test::image_at(415, 33), shown);
        EXPECT_EQ(test::image_at(367, 2), 41);
        EXPECT_EQ(rects[1].x, 368);
        EXPECT_EQ(rects[1].w, 48);
        EXPECT_EQ(rects[1].h, 32);
    }
}

// The seven segments of each digit, lit ('#') or dark, as a player reads them: top,
// upper left, upper right, middle, lower left, lower right, bottom.
constexpr const char* lit[8] = {
    "..#..#.", "#.###.#", "#.##.##", ".###.#.", "##.#.##", "##.####", "#.#..#.", "#######",
};

TEST_F(Score, TheFlyerLightsTheSegmentsOfEveryDigit) {
    const int s = 10;
    // A point inside each segment of a figure of size 10, centred at (320, 240).
    const int px[7] = {320, 320 - 5 * s + 1, 320 + 5 * s + 1, 320, 320 - 5 * s + 1, 320 + 5 * s + 1,
                       320};
    const int py[7] = {240 - 10 * s + 1, 240 - 5 * s, 240 - 5 * s,     241,
                       240 + 5 * s,      240 + 5 * s, 240 + 10 * s + 1};
    for (int digit = 0; digit < 8; ++digit) {
        erase_flying_numbers(s);
        num_rects = 0;
        draw_flying_numbers(digit, s, 200, 160, 255);
        int segments_lit = 0;
        for (int j = 0; j < 7; ++j) {
            const bool on = shows(px[j], py[j], assetgen::rgb(200, 160, 255));
            const bool want = lit[digit][j] != '.';
            EXPECT_EQ(on, want) << "level " << digit + 1 << " segment " << j;
            segments_lit += want;
        }
        EXPECT_EQ(num_rects, segments_lit) << "one rectangle per lit segment";
    }
}

TEST_F(Score, TheFlyersGeometryAndItsEraseBox) {
    // Level 8 at size 20 spans x 220..459, y 40..479: the whole figure, on screen.
    draw_flying_numbers(7, 20, 0x1ff, 0x180, 0x100); // only the low 8 bits count
    const assetgen::Rgb colour = assetgen::rgb(255, 128, 0);
    EXPECT_TRUE(shows(220, 40, colour));
    EXPECT_TRUE(shows(379, 40, colour)) << "the top bar ends 2s short";
    EXPECT_FALSE(shows(380, 40, colour));
    EXPECT_TRUE(shows(459, 40, colour)) << "the upper right upright";
    EXPECT_TRUE(shows(459, 199, colour));
    EXPECT_TRUE(shows(220, 479, colour));
    EXPECT_FALSE(shows(219, 40, colour));
    // The erase box of a size covers its figure; a figure grown by one is drawn over it.
    for (int s = 1; s <= 20; ++s) {
        num_rects = 0;
        draw_flying_numbers(7, s, 255, 255, 128);
        erase_flying_numbers(s);
        ASSERT_EQ(num_rects, 8);
        const SDL_Rect& e = rects[7];
        EXPECT_EQ(e.x, 320 - 5 * s);
        EXPECT_EQ(e.y, 240 - 10 * s);
        EXPECT_EQ(e.w, 15 * s);
        EXPECT_EQ(e.h, 22 * s);
        for (int j = 0; j < 7; ++j) {
            const SDL_Rect& r = rects[j];
            EXPECT_TRUE(r.x >= e.x && r.y >= e.y && r.x + r.w <= e.x + e.w &&
                        r.y + r.h <= e.y + e.h)
                << "size " << s << " segment " << j;
        }
    }
    EXPECT_EQ(test::image_at(220, 40), 41);
    EXPECT_EQ(test::image_at(459, 479), 41);
}

} // namespace
} // namespace pyrrhex
