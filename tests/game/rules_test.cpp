// SPDX-License-Identifier: MIT
// The rules of play: the level table, the bomber's run and vs. steering, catching and its
// bounds, scoring, the high score, extra buckets, wave end, the miss and the turn.
#include "game_fixture.h"
#include "media/assets.h"
#include "media/drawing.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace pyrrhex {
namespace {

using test::live_bombs;

class Rules : public test::GameFixture {};
class RulesWithSound : public test::GameFixtureWithSound {};

// fire_pressed is up just for the one call, as it would be in the frame of a press, so later calls
// in a test do not see a press still pending.
void press_fire_and_start() {
    fire_pressed = 1;
    start_wave();
    fire_pressed = 0;
}

struct LevelRow {
    // The columns are tied to each other. every is the least common multiple of tick and 2: 9
    // gives 18, while 8 stays 8. fall is 2 * level + 2, and halved is full / 2 rounded down, so 75
    // becomes 37.
    int level, tick, every, fall, full, halved;
};
constexpr LevelRow level_table[] = {
    {1, 9, 18, 4, 10, 5},   {2, 8, 8, 6, 20, 10},  {3, 7, 14, 8, 30, 15},  {4, 6, 6, 10, 40, 20},
    {5, 5, 10, 12, 50, 25}, {6, 4, 4, 14, 75, 37}, {7, 3, 6, 16, 100, 50}, {8, 2, 2, 18, 150, 75},
};

TEST_F(Rules, EachLevelDropsFallsAndSizesItsWavesByTheTable) {
    for (const LevelRow& row : level_table) {
        for (int halved = 0; halved < 2; ++halved) {
            test::reset_game_state();
            x[0] = 400; // away from the bombs, which all fall at 576
            level[0] = row.level;
            half_level[0] = halved;
            press_fire_and_start();
            ASSERT_EQ(bomber_go, 1);
            // Starting the wave uses up the halving, so it shortens one wave and the next is full
            // again unless another miss sets it.
            EXPECT_EQ(half_level[0], 0);
            const int wave = halved ? row.halved : row.full;
            EXPECT_EQ(bombs_left, wave) << "level " << row.level;
            // Frames of drops, the first in the frame of the fire press (frame 0).
            std::vector<int> drop_frames;
            // The limit of 2000 merely stops a wave that never runs out. The longest one in the
            // table, level 7 with 100 bombs, makes its last drop in frame 99 * 6 = 594.
            for (int f = 0; bombs_left > 0 && f < 2000; ++f) {
                frame = f;
                const int before = bombs_left;
                drop_bomb_on_tick();
                if (bombs_left != before) drop_frames.push_back(f);
                for (Bomb& b : bombs)
                    b.alive = 0; // keep the pool free; only the cadence is looked at
            }
            // This has to be an ASSERT, because the loop below indexes drop_frames up to wave.
            ASSERT_EQ(static_cast<int>(drop_frames.size()), wave) << "level " << row.level;
            for (int i = 0; i < wave; ++i)
                EXPECT_EQ(drop_frames[i], i * row.every) << "level " << row.level;
            EXPECT_EQ(row.tick, 10 - row.level);
        }
        // The pool is empty here, so the bomb takes slot 0. It starts at y 96 and one call lets it
        // fall once: at level 1 to 100, at level 8 to 114.
        addbomb(100);
        fall_and_catch();
        EXPECT_EQ(bombs[0].y, 96 + row.fall) << "level " << row.level;
    }
}

TEST_F(Rules, APressIsIgnoredWhileBombsFallOrAWaveRuns) {
    // The conditions are broken one at a time and repaired before the next, so each refusal has a
    // single cause.
    no_active_bombs = 0;
    press_fire_and_start();
    EXPECT_EQ(bomber_go, 0) << "bombs still alive";
    no_active_bombs = 1;
    num_buckets[0] = 0;
    press_fire_and_start();
    EXPECT_EQ(bomber_go, 0) << "nobody has buckets";
    num_buckets[0] = 3;
    // A frame other than 0 shows that the start resets it, which the drop rhythm needs: the first
    // bomb falls in frame 0.
    frame = 17;
    press_fire_and_start();
    EXPECT_EQ(bomber_go, 1);
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(bomber_happy, 0);
    // Level 1 would set 10, so a count of 3 that survives the press proves that no new wave was
    // begun.
    bombs_left = 3;
    press_fire_and_start();
    EXPECT_EQ(bombs_left, 3) << "a press during a wave changes nothing";
}

TEST_F(Rules, TheBomberRunsAtADrawnSpeedForADrawnTime) {
    level[0] = 1;
    bomber_go = 1;
    bombs_left = 10;
    // Starting at 300 keeps the walls out of this test. The largest trip is 14 frames at -8, down
    // to 188, or at 6, up to 384, both well inside 32 to 576.
    bomber_x = 300;
    // A speed (never 0) and then a time, from rand in that order.
    auto draw = [] {
        int xm;
        do
            xm = 2 * (std::rand() % 8 - 4);
        while (xm == 0);
        const int time = std::rand() % 10 + 5;
        return std::pair<int, int>{xm, time};
    };
    std::srand(42);
    const auto first = draw();
    const auto second = draw();
    std::srand(42);
    // The move comes before the draw within a frame: the old speed, still 0, is applied first, and
    // the drawn one takes effect in the next frame.
    move_bomber();
    EXPECT_EQ(bomber_x, 300) << "the first frame of a game moves by 0";
    EXPECT_EQ(bomber_xm, first.first);
    EXPECT_EQ(bomber_xm_time, first.second);
    int want = 300;
    for (int f = 1; f <= first.second; ++f) {
        move_bomber();
        want += first.first;
        EXPECT_EQ(bomber_x, want) << "frame " << f;
    }
    // In the last frame of its time the bomber still moved by the first speed and then drew again,
    // so position and speed here belong to different draws.
    EXPECT_EQ(bomber_xm, second.first) << "its time ran out: a new speed";
    EXPECT_EQ(bomber_xm_time, second.second);
}

TEST_F(Rules, ABomberPinnedAgainstAWallDrawsUntilASpeedLeadsAway) {
    level[0] = 1;
    bomber_go = 1;
    bombs_left = 10;
    // 40 - 16 = 24 lies beyond the wall, so the first frame already ends at 32 and pins it.
    bomber_x = 40;
    bomber_xm = -16;
    bomber_xm_time = 50;
    srand(7);
    int pinned_frames = 0;
    // Three of the seven speeds left after 0 is excluded (2, 4 and 6) lead away from the left
    // wall, so several pinned frames can follow each other. The limit of 200 bounds the wait.
    for (int f = 0; f < 200; ++f) {
        move_bomber();
        if (bomber_x != 32) break;
        ++pinned_frames;
        // Pinned, it drew a speed in this very frame: its time is fresh.
        EXPECT_GE(bomber_xm_time, 5);
        EXPECT_LE(bomber_xm_time, 14);
        EXPECT_NE(bomber_xm, 0);
        EXPECT_TRUE(bomber_xm % 2 == 0 && bomber_xm >= -8 && bomber_xm <= 6);
    }
    EXPECT_GE(pinned_frames, 1);
    EXPECT_GT(bomber_x, 32) << "it left the wall";
    // At the right end too, and with no bombs left to drop it stands still.
    bomber_x = 570;
    bomber_xm = 12;
    bomber_xm_time = 50;
    // 570 + 12 = 582 is cut back to 576, the right end.
    move_bomber();
    EXPECT_EQ(bomber_x, 576);
    bombs_left = 0;
    const int still = bomber_x;
    move_bomber();
    EXPECT_EQ(bomber_x, still);
}

TEST_F(Rules, VsKeysSteerTheBomberInEveryState) {
    struct Case {
        const char* name;
        int k1, k2, k3, k4, from, to;
    };
    // Fast keys move 32 pixels and slow ones 16. Left is applied and held at the wall before right
    // is added: from 40, keys 1 and 4 give 8, raised to 32, then 64. Summing both first would
    // leave it at 40.
    const Case cases[] = {
        {"1 fast left", 1, 0, 0, 0, 300, 268},    {"2 slow left", 0, 1, 0, 0, 300, 284},
        {"3 slow right", 0, 0, 1, 0, 300, 316},   {"4 fast right", 0, 0, 0, 1, 300, 332},
        {"1 beats 2", 1, 1, 0, 0, 300, 268},      {"1 and 4 cancel", 1, 0, 0, 1, 300, 300},
        {"2 and 3 cancel", 0, 1, 1, 0, 300, 300}, {"left wall", 1, 0, 0, 0, 40, 32},
        {"right wall", 0, 0, 0, 1, 560, 576},     {"clamped left then right", 1, 0, 0, 1, 40, 64},
    };
    vs_mode = 1;
    game_over = 1; // also after game over, and between waves
    for (const Case& c : cases) {
        bomber_left_left_down = c.k1;
        bomber_left_down = c.k2;
        bomber_right_down = c.k3;
        bomber_right_right_down = c.k4;
        bomber_x = c.from;
        move_bomber();
        EXPECT_EQ(bomber_x, c.to) << c.name;
    }
}

// A bomb whose top will be at (bx, by) after this frame's fall at level 1 (4 pixels).
void place_bomb(int slot, int bx, int by) {
    bombs[slot] = Bomb{1, bx, by - 4};
}

TEST_F(Rules, TheCatchZoneIncludesAllFourEdges) {
    struct Case {
        int w, buckets, dx, y;
        bool caught;
    };
    // The column's left edge is 200; dx is the bomb's x minus 200.
    const Case cases[] = {
        {2, 3, 0, 335, false},  {2, 3, 0, 336, true},    {2, 1, 0, 368, true},
        {2, 1, 0, 369, false},  {2, 2, 0, 400, true},    {2, 2, 0, 401, false},
        {2, 3, -32, 350, true}, {2, 3, -33, 350, false}, {2, 3, 64, 350, true},
        {2, 3, 65, 350, false}, {1, 3, 32, 350, true},   {1, 3, 33, 350, false},
        {1, 3, -32, 350, true}, {1, 1, -33, 340, false},
    };
    for (const Case& c : cases) {
        test::reset_game_state();
        width[0] = c.w;
        num_buckets[0] = c.buckets;
        x[0] = 200;
        place_bomb(0, 200 + c.dx, c.y);
        fall_and_catch();
        EXPECT_EQ(bombs[0].alive, c.caught ? 0 : 1)
            << "width " << c.w << ", " << c.buckets << " buckets, dx " << c.dx << ", y " << c.y;
        EXPECT_EQ(score[0], c.caught ? 1 : 0);
    }
}

TEST_F(Rules, ABucketWonInACatchWidensTheZoneForLaterSlots) {
    num_buckets[0] = 2;
    score[0] = 999;
    x[0] = 200;
    place_bomb(0, 200, 350); // caught: the score reaches 1000, a third bucket
    place_bomb(1, 200, 410); // beyond two buckets (400), inside three (432)
    place_bomb(2, 200, 412); // a slot before the win would have missed it; this one follows
    // Slots are looked at in order, and the number of buckets is read anew for each. Slot 0 raises
    // it to three, so slots 1 and 2 are measured against 432 instead of 400.
    fall_and_catch();
    EXPECT_EQ(num_buckets[0], 3);
    EXPECT_EQ(one_up_score[0], 2000);
    EXPECT_EQ(live_bombs(), 0);
    EXPECT_EQ(score[0], 1002);
    EXPECT_EQ(explode_the_bombs, 0);
    // The other order: the far bomb is looked at first and falls through.
    test::reset_game_state();
    num_buckets[0] = 2;
    score[0] = 999;
    x[0] = 200;
    place_bomb(0, 200, 410);
    place_bomb(1, 200, 350);
    fall_and_catch();
    // At 410 this bomb was compared with 400, before slot 1 brought the score to 1000.
    EXPECT_EQ(bombs[0].alive, 1);
    EXPECT_EQ(bombs[1].alive, 0);
}

TEST_F(Rules, ACatchBelowTheGroundScoresAndStillMisses) {
    x[0] = 200;
    // The catch zone of three buckets reaches down to 432, past the height where a bomb counts as
    // landed. At 424 both rules apply: the bomb scores and the explosion is still set off, whereas
    // 412 in the test above was a plain catch.
    place_bomb(0, 210, 424);
    srand(3);
    fall_and_catch();
    EXPECT_EQ(bombs[0].alive, 0);
    EXPECT_EQ(score[0], 1);
    EXPECT_EQ(explode_the_bombs, 1);
    EXPECT_EQ(test::live_drops(), 8) << "the splash was thrown";
}

TEST_F(Rules, TheSplashStartsAtTheCentreOfTheCatchingRow) {
    struct Case {
        int y, row_top;
    };
    // Rows are 32 pixels high and counted from 336, so the splash height is 352 + 32 * ((y - 336)
    // / 32) in whole numbers. For 399 that is 63 / 32 = 1, giving 384; for 400 it is 2, giving
    // 416.
    const Case cases[] = {{336, 352}, {367, 352}, {368, 384}, {399, 384}, {400, 416}, {432, 448}};
    for (const Case& c : cases) {
        test::reset_game_state();
        x[0] = 200;
        place_bomb(0, 200, c.y);
        srand(11);
        std::srand(11);
        // The first draw after the seed is the first drop's sideways offset, -16 to 15. It is
        // predicted here, then the seed is set again for the game to draw the same one.
        const int offset = std::rand() % 32 - 16;
        srand(11);
        fall_and_catch();
        EXPECT_EQ(drops[0].y, c.row_top) << "bomb at y " << c.y;
        // 216 is the middle of the 32 pixel wide bomb at 200. The speed is the offset divided by 6
        // and cut towards 0, so drops fly outwards from the middle at up to 2 pixels a frame.
        EXPECT_EQ(drops[0].x, 216 + offset);
        EXPECT_EQ(drops[0].xm, offset / 6);
    }
}

TEST_F(Rules, HighScoreFlagsFollowTheCatchesOfBothPlayers) {
    num_players = 2;
    num_buckets[1] = 3;
    highscore = 100;
    x[0] = x[1] = 200;
    // Player one reaches the high score: equal takes it.
    score[0] = 99;
    place_bomb(0, 200, 350);
    fall_and_catch();
    EXPECT_EQ(highscore, 100);
    EXPECT_EQ(have_highscore[0], 1);
    // Player two passes player one.
    player = 1;
    score[1] = 100;
    place_bomb(0, 200, 350);
    fall_and_catch();
    EXPECT_EQ(highscore, 101);
    EXPECT_EQ(have_highscore[1], 1);
    EXPECT_EQ(have_highscore[0], 1) << "only player one's own catch clears it";
    // Player one catches again, below the record now: the flag goes.
    player = 0;
    // Player one stands at 100, so this catch makes 101 and ties the record. Ties count, and both
    // players then hold the flag.
    place_bomb(0, 200, 350);
    fall_and_catch();
    EXPECT_EQ(score[0], 101);
    EXPECT_EQ(highscore, 101) << "101 equals the record: it is taken again";
    EXPECT_EQ(have_highscore[0], 1);
    // 51 is short of 101, so the catch takes the flag from the player who made it and leaves the
    // other's alone.
    score[0] = 50;
    place_bomb(0, 200, 350);
    fall_and_catch();
    EXPECT_EQ(have_highscore[0], 0);
    EXPECT_EQ(have_highscore[1], 1);
}

TEST_F(Rules, VsModeNeverTouchesTheHighScore) {
    vs_mode = 1;
    highscore = 10;
    score[0] = 20;
    // The flag starts set to show that a catch in vs. mode clears it, even though 21 is above the
    // stored 10.
    have_highscore[0] = 1;
    x[0] = 200;
    place_bomb(0, 200, 350);
    fall_and_catch();
    EXPECT_EQ(score[0], 21);
    EXPECT_EQ(highscore, 10);
    EXPECT_EQ(have_highscore[0], 0);
}

TEST_F(RulesWithSound, ACatchSplashesScoresAndSoundsItsFanfares) {
    struct Case {
        const char* name;
        int level, buckets, score, one_up, highscore;
        int want_buckets, want_one_up;
        Mix_Chunk* fanfare; // on channel 3, or null
    };
    // A catch is worth the level in points. At 1998 + 2 = 2000 the threshold moves on to 3000 and
    // the fanfare sounds, though the buckets stay at three. 498 + 3 = 501 passes the record of 500
    // and gets the other fanfare.
    const Case cases[] = {
        {"plain catch", 4, 2, 10, 1000, 500, 2, 1000, nullptr},
        {"extra bucket", 1, 2, 999, 1000, 5000, 3, 2000, sounds[13]},
        {"threshold at three buckets", 2, 3, 1998, 2000, 5000, 3, 3000, sounds[13]},
        {"new high score", 3, 3, 498, 1000, 500, 3, 1000, sounds[15]},
    };
    for (const Case& c : cases) {
        test::reset_game_state();
        Mix_HaltChannel(-1);
        level[0] = c.level;
        num_buckets[0] = c.buckets;
        score[0] = c.score;
        one_up_score[0] = c.one_up;
        highscore = c.highscore;
        x[0] = 200;
        // The start is raised by the level's own fall, so the bomb is at 350, inside the zone, at
        // each level used here.
        bombs[0] = Bomb{1, 200, 350 - (2 * c.level + 2)};
        fall_and_catch();
        EXPECT_EQ(score[0], c.score + c.level) << c.name;
        EXPECT_EQ(num_buckets[0], c.want_buckets) << c.name;
        EXPECT_EQ(one_up_score[0], c.want_one_up) << c.name;
        EXPECT_EQ(Mix_GetChunk(1), sounds[4 + c.level]) << c.name << ": the level's splash";
        // Mix_GetChunk still names the last chunk after a channel has stopped, so it is asked only
        // while channel 3 plays.
        EXPECT_EQ(Mix_Playing(3) ? Mix_GetChunk(3) : nullptr, c.fanfare) << c.name;
        // This looks at the last of six digits, each in a cell 32 pixels wide from x 416. Digit
        // pictures start at 71: a score of 14 shows picture 75.
        EXPECT_EQ(test::image_at(416 + 5 * 32 + 1, 3), 71 + (c.score + c.level) % 10) << c.name;
    }
}

TEST_F(RulesWithSound, AWaveEndRaisesTheLevelAndLevelEightPlaysItsFanfareOnce) {
    struct Case {
        int level, past8, want_level, want_flyer;
        Mix_Chunk* fanfare;
    };
    // past_level_8 is set by the first wave finished at level 8 and keeps the fanfare from
    // sounding again. The level stays at 8, and flyer_size becomes 1 just where the level goes up.
    const Case cases[] = {{1, 0, 2, 1, nullptr},
                          {7, 0, 8, 1, nullptr},
                          {8, 0, 8, 0, sounds[14]},
                          {8, 1, 8, 0, nullptr}};
    for (const Case& c : cases) {
        test::reset_game_state();
        Mix_HaltChannel(-1);
        level[0] = c.level;
        past_level_8[0] = c.past8;
        bomber_go = 1;
        bombs_left = 0;
        no_active_bombs = 1;
        end_wave();
        EXPECT_EQ(bomber_go, 0);
        EXPECT_EQ(level[0], c.want_level);
        EXPECT_EQ(past_level_8[0], c.level == 8 ? 1 : 0);
        EXPECT_EQ(flyer_size, c.want_flyer);
        EXPECT_EQ(Mix_Playing(3) ? Mix_GetChunk(3) : nullptr, c.fanfare) << "level " << c.level;
    }
    // No end while bombs fall or remain to drop.
    test::reset_game_state();
    // The two conditions are tried apart: first a bomb left to drop with none falling, then none
    // left to drop with one still falling.
    bomber_go = 1;
    bombs_left = 1;
    end_wave();
    bombs_left = 0;
    no_active_bombs = 0;
    end_wave();
    EXPECT_EQ(bomber_go, 1);
    EXPECT_EQ(level[0], 1);
}

TEST_F(Rules, DrawnBucketsStepThroughTheirPicturesByPlayerAndWidth) {
    struct Case {
        int p, w;
        int images[3];
    };
    const Case cases[] = {
        {0, 2, {42, 43, 44}}, {1, 2, {45, 46, 47}}, {0, 1, {48, 49, 50}}, {1, 1, {51, 52, 53}}};
    for (const Case& c : cases) {
        width[c.p] = c.w;
        for (int f = 0; f < 9; ++f) {
            frame = f;
            // A picture lasts three frames, and each bucket is one picture ahead of the one above
            // it. In frame 4 the top bucket is at 4 / 3 = 1, picture 43, and the second at picture
            // 44, as the drawn column below shows.
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(bucket_image(c.p, k), c.images[(f / 3 + k) % 3])
                    << "player " << c.p << " width " << c.w << " frame " << f << " bucket " << k;
        }
    }
    // On screen, the column of the current player in the current frame.
    width[0] = 2;
    frame = 4;
    num_buckets[0] = 2;
    x[0] = 100;
    draw_buckets();
    EXPECT_EQ(test::image_at(100, 352), 43);
    // The bottom right pixel of the first bucket: 100 + 63 and 352 + 31, for a bucket of 64 by 32.
    EXPECT_EQ(test::image_at(163, 383), 43);
    EXPECT_EQ(test::image_at(100, 384), 44);
    EXPECT_EQ(test::image_at(100, 416), 41) << "no third bucket";
    EXPECT_EQ(num_rects, 2);
}

TEST_F(Rules, TheBomberShowsItsMoodAndHoldsABombBetweenWaves) {
    struct Case {
        const char* name;
        int score, vs, happy, go;
        int play_image, miss_image;
        bool holds_bomb;
    };
    // From a score of 10000 the amazed face replaces both others, except in vs. mode. Otherwise
    // the miss picture is the happy one whatever bomber_happy says. The bomb is held in the rows
    // where bomber_go and bomber_happy are both 0.
    const Case cases[] = {
        {"before the first wave", 0, 0, 1, 0, 61, 61, false},
        {"playing", 500, 0, 0, 1, 60, 61, false},
        {"between waves", 500, 0, 0, 0, 60, 61, true},
        {"amazed at 10000", 10000, 0, 0, 1, 62, 62, false},
        {"amazed, between waves", 10000, 0, 0, 0, 62, 62, true},
        {"never amazed in vs. mode", 10000, 1, 0, 1, 60, 61, false},
        {"just short of amazed", 9999, 0, 1, 1, 61, 61, false},
    };
    for (const Case& c : cases) {
        test::reset_game_state();
        score[0] = c.score;
        vs_mode = c.vs;
        bomber_happy = c.happy;
        bomber_go = c.go;
        bomber_x = 200;
        EXPECT_EQ(bomber_image(), c.play_image) << c.name;
        EXPECT_EQ(bomber_image_at_miss(), c.miss_image) << c.name;
        draw_bomber();
        EXPECT_EQ(test::image_at(200, 67), c.play_image) << c.name;
        // The held bomb is drawn over the lower part of the bomber, so y 67 shows the mood and y
        // 99 the bomb, or the bomber again without one.
        EXPECT_EQ(test::image_at(200, 99), c.holds_bomb ? 54 : c.play_image) << c.name;
        EXPECT_EQ(num_rects, 1) << c.name << ": the held bomb adds no rectangle";
    }
}

TEST_F(Rules, BombsSparkleOnAlternateFramesOutOfStep) {
    addbomb(100);
    addbomb(200);
    frame = 6;
    srand(5);
    std::srand(5);
    // Slot plus frame decides: 0 + 6 is even and plain, 1 + 6 is odd and sparkles with picture 55,
    // 56 or 57. The expected one is the first draw after the seed, so the plain bomb must not draw
    // a number.
    const int sparkle = 55 + std::rand() % 3;
    srand(5);
    draw_bombs();
    EXPECT_EQ(test::image_at(100, 96), 54) << "slot 0 at an even frame";
    EXPECT_EQ(test::image_at(200, 96), sparkle) << "slot 1 sparkles";
    EXPECT_EQ(num_rects, 2);
}

TEST_F(Rules, AFullPoolMakesNoBomb) {
    // Each bomb's x is its slot number, so the later values 999 and 555 stand out.
    for (int i = 0; i < num_bomb_slots; ++i)
        addbomb(i);
    bombs[40].alive = 0;
    addbomb(999);
    EXPECT_EQ(bombs[40].x, 999) << "the lowest free slot";
    addbomb(555);
    for (const Bomb& b : bombs)
        EXPECT_NE(b.x, 555);
    // A drop into a full pool still counts against the wave.
    bomber_go = 1;
    bombs_left = 4;
    level[0] = 2;
    // Frame 0 is a drop frame at each level, so a single call is enough to drop.
    frame = 0;
    drop_bomb_on_tick();
    EXPECT_EQ(bombs_left, 3);
}

struct MissCase {
    const char* name;
    int players, level, buckets0, buckets1;
    int want_level, want_half, want_flyer, want_buckets0, want_player;
};

TEST_F(Rules, AMissCostsABucketLowersTheLevelAndPassesTheTurn) {
    // At level 1 a miss neither lowers nor halves, and flyer_size keeps the 7 put there as a
    // marker; a lowered level sets it to 20. The turn passes only to a player who still has
    // buckets, even when the one who missed has just lost his last.
    const MissCase cases[] = {
        {"level 1 stays", 1, 1, 3, 0, 1, 0, 7, 2, 0},
        {"level 4 drops and halves", 1, 4, 2, 0, 3, 1, 20, 1, 0},
        {"turn passes", 2, 2, 3, 3, 1, 1, 20, 2, 1},
        {"other player out: no pass", 2, 2, 3, 0, 1, 1, 20, 2, 0},
        {"last bucket of two players passes", 2, 1, 1, 2, 1, 0, 7, 0, 1},
    };
    for (const MissCase& c : cases) {
        test::reset_game_state();
        num_players = c.players;
        level[0] = c.level;
        num_buckets[0] = c.buckets0;
        num_buckets[1] = c.buckets1;
        score[1] = 42;
        flyer_size = 7;
        bomber_go = 1;
        bombs_left = 5;
        addbomb(100);
        addbomb(300);
        explode_the_bombs = 1;
        explode_and_lose_a_bucket();
        EXPECT_EQ(explode_the_bombs, 0) << c.name;
        EXPECT_EQ(live_bombs(), 0) << c.name;
        EXPECT_EQ(bomber_go, 0) << c.name;
        EXPECT_EQ(bombs_left, 5) << c.name << ": the next wave sets it";
        EXPECT_EQ(level[0], c.want_level) << c.name;
        EXPECT_EQ(half_level[0], c.want_half) << c.name;
        EXPECT_EQ(flyer_size, c.want_flyer) << c.name;
        EXPECT_EQ(num_buckets[0], c.want_buckets0) << c.name;
        EXPECT_EQ(player, c.want_player) << c.name;
        if (c.want_player == 1) {
            // Player two's digit pictures start at 81. Her score of 42 has its 4 in the fifth of
            // the six cells, hence 81 + 4.
            EXPECT_EQ(test::image_at(416 + 4 * 32 + 1, 3), 81 + 4) << c.name << ": her score";
            EXPECT_EQ(test::image_at(40, 360), 41) << c.name << ": his column is gone";
        }
    }
}

} // namespace
} // namespace pyrrhex
