// SPDX-License-Identifier: MIT
// Splash droplets: spawning from rand in order, the pool's limits, flight and retirement,
// and the picture of each direction.
#include "game_fixture.h"
#include "media/drawing.h"

#include <cstdlib>

namespace pyrrhex {
namespace {

using test::live_drops;

// Drives the droplet functions straight on the shared drops pool, without running whole frames.
// Records come from addsplash and adddrop or are written by hand as alive, time, x, y, xm, ym. The
// passes then run as erase, move, draw, because a record holds just its current place and the old
// picture must go before that changes; erase and draw report to the dirty-rectangle list.
class Droplets : public test::GameFixture {};

TEST_F(Droplets, ASplashThrowsEightDropletsDrawnFromRandInOrder) {
    std::srand(9);
    struct Want {
        int x, xm, ym, time;
    } want[8];
    for (Want& w : want) {
        // c runs from -16 to 15. With a remainder of 3 it is -13, so the droplet starts at x 287
        // with xm -2.
        const int c = std::rand() % 32 - 16;
        w.x = 300 + c;
        w.xm = c / 6; // truncated toward zero: -16..-12 gives -2, 12..15 gives 2
        w.ym = -(std::rand() % 6 + 2);
        w.time = std::rand() % 15 + 30;
    }
    // The same seed again, so addsplash meets the numbers just used; a rand call more, fewer or in
    // another order would shift what follows.
    std::srand(9);
    addsplash(300, 384);
    ASSERT_EQ(live_drops(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(drops[i].x, want[i].x) << i;
        EXPECT_EQ(drops[i].y, 384) << i;
        EXPECT_EQ(drops[i].xm, want[i].xm) << i;
        EXPECT_EQ(drops[i].ym, want[i].ym) << i;
        EXPECT_EQ(drops[i].time, want[i].time) << i;
        EXPECT_GE(drops[i].xm, -2);
        EXPECT_LE(drops[i].xm, 2);
    }
}

TEST_F(Droplets, APoolWithFewFreeRecordsMakesWhatItCanLowestFirst) {
    for (int i = 0; i < num_drop_slots; ++i)
        drops[i] = Drop{1, 40, 100, 300, 0, -3};
    drops[7].alive = 0;
    drops[200].alive = 0;
    drops[201].alive = 0;
    // Eight droplets are asked for and three records are free. The old ones stand at y 300, so y
    // 352 marks the new.
    addsplash(300, 352);
    EXPECT_EQ(live_drops(), num_drop_slots);
    EXPECT_EQ(drops[7].y, 352);
    EXPECT_EQ(drops[200].y, 352);
    EXPECT_EQ(drops[201].y, 352);
    addsplash(300, 352); // none free: nothing happens
    EXPECT_EQ(live_drops(), num_drop_slots);
}

TEST_F(Droplets, ADropletFromTheTopBucketLandsInItsTwentyThirdFrame) {
    adddrop(300, 352, 0);
    drops[0].ym = -7;
    drops[0].time = 44;
    int highest = 352, frames = 0;
    while (drops[0].alive && frames < 100) {
        // y takes the old ym before ym grows by one, so the climb is 7 + 6 + 5 + 4 + 3 + 2 + 1 =
        // 28. After 22 frames y is 429, after 23 it is 444, past the floor at 440.
        move_drops();
        ++frames;
        if (drops[0].alive && drops[0].y < highest) highest = drops[0].y;
    }
    EXPECT_EQ(frames, 23);
    EXPECT_EQ(highest, 352 - 28);
    EXPECT_EQ(drops[0].time, 44 - 23) << "it landed well inside its lifetime";
}

TEST_F(Droplets, ASplashAtTheVeryBottomShowsNothing) {
    // Even the fastest rise, -7, leads to 448 - 7 = 441, still below the floor line at 440, so all
    // eight retire in their first move.
    addsplash(300, 448);
    erase_drops();
    move_drops();
    EXPECT_EQ(live_drops(), 0);
    num_rects = 0;
    draw_drops();
    EXPECT_EQ(num_rects, 0);
}

TEST_F(Droplets, DropletsRetireAtTheSidesAndWithAge) {
    struct Case {
        const char* name;
        Drop d;
        bool alive_after;
    };
    // The limits are tested after the step: x 34 - 2 = 32 lives and 31 does not, 597 + 2 = 599
    // lives and 600 does not, y 439 lives and 440 does not.
    const Case cases[] = {
        {"left edge crossed", {1, 30, 33, 300, -2, -3}, false},
        {"left edge reached", {1, 30, 34, 300, -2, -3}, true},
        {"right edge reached", {1, 30, 598, 300, 2, -3}, false},
        {"just short of it", {1, 30, 597, 300, 2, -3}, true},
        {"last frame of life", {1, 1, 300, 300, 0, -3}, false},
        {"two frames of life", {1, 2, 300, 300, 0, -3}, true},
        {"landed", {1, 30, 300, 438, 0, 2}, false},
        {"above the floor", {1, 30, 300, 437, 0, 2}, true},
    };
    for (const Case& c : cases) {
        test::reset_game_state();
        drops[0] = c.d;
        move_drops();
        EXPECT_EQ(drops[0].alive == 1, c.alive_after) << c.name;
        num_rects = 0;
        draw_drops();
        EXPECT_EQ(num_rects, c.alive_after ? 1 : 0) << c.name << ": drawn only while alive";
    }
}

TEST_F(Droplets, EachDirectionHasItsPicture) {
    struct Case {
        int xm, ym_after_move, image;
    };
    // ym_after_move is the speed the draw pass sees: the move adds one to it.
    const Case cases[] = {
        {2, -1, 64}, {2, 0, 66}, {3, 4, 66},  {1, -3, 63},  {0, -1, 63}, {-1, -2, 63},
        {1, 0, 67},  {0, 5, 67}, {-1, 1, 67}, {-2, -1, 70}, {-2, 0, 68}, {-3, 2, 68},
    };
    for (const Case& c : cases) {
        test::reset_game_state();
        drops[0] = Drop{1, 30, 300, 300, c.xm, c.ym_after_move - 1};
        move_drops();
        draw_drops();
        EXPECT_EQ(test::image_at(drops[0].x, drops[0].y), c.image)
            << "xm " << c.xm << " ym " << c.ym_after_move;
        EXPECT_EQ(test::image_at(drops[0].x + 7, drops[0].y + 7), c.image);
    }
}

TEST_F(Droplets, TheErasePassRestoresTheBackgroundUnderEachLiveDroplet) {
    drops[3] = Drop{1, 30, 100, 200, 0, -3};
    draw_drops();
    EXPECT_EQ(test::image_at(100, 200), 63);
    num_rects = 0;
    // No move in between: the erase works on the place where the droplet was drawn.
    erase_drops();
    EXPECT_EQ(test::image_at(100, 200), 41);
    ASSERT_EQ(num_rects, 1);
    EXPECT_EQ(rects[0].x, 100);
    EXPECT_EQ(rects[0].w, 8);
}

} // namespace
} // namespace pyrrhex
