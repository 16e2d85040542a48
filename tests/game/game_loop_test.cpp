// SPDX-License-Identifier: MIT
// The game loop frame by frame on the virtual clock: the set-up, input, pacing, the pause's
// results and what it swallows, the flyer, the prompts, game over, the fuse and the end of
// a game with the name entry.
#include "busiest_frame.h"
#include "game_fixture.h"
#include "highscore/highscore.h"
#include "media/assets.h"
#include "media/drawing.h"
#include "media/loop_seam.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace pyrrhex {
namespace {

using test::key_down;
using test::key_up;
using test::motion;

// Runs the game loop one play_frame at a time and checks the globals, the screen and the recorded
// pushes and waits. A test calls set_up_game, writes globals directly where it needs a rare
// situation, and queues events with vp.at for a moment on the virtual clock. An event queued for
// vp.now is read by the next frame; a later one comes due once the loop's own waits have moved the
// clock there. After play_frame has returned false, end_game gives the game's result.
class GameLoop : public test::GameFixture {};
class GameLoopWithSound : public test::GameFixtureWithSound {};

// Runs frames until the game wants to end or n frames have run; returns the frames run.
int frames(int n) {
    // The frame that ends the game is counted too, so a result of n can mean that the last frame
    // ended it or that none did.
    for (int i = 1; i <= n; ++i)
        if (!play_frame()) return i;
    return n;
}

TEST_F(GameLoop, TheSetUpShowsThePlayfieldTheScoreAndTheHappyBomber) {
    highscore = 500;
    // Set up anew, because the fixture has cleared the push of its own set-up and put flyer_size
    // to 0.
    set_up_game(mode_one_player);
    ASSERT_EQ(vp.pushed.size(), 1u);
    EXPECT_EQ(vp.pushed[0].w, 640);
    EXPECT_EQ(vp.pushed[0].h, 480);
    EXPECT_EQ(test::image_at(577, 3), 71) << "a zero in the last cell";
    EXPECT_EQ(num_buckets[0], 3);
    EXPECT_EQ(num_buckets[1], 0);
    EXPECT_EQ(flyer_size, 1);
    vp.at(0, key_down(SDLK_ESCAPE));
    EXPECT_EQ(frames(5), 1) << "Escape leaves at the end of its frame";
    EXPECT_EQ(test::image_at(576, 67), 61);
    EXPECT_EQ(test::image_at(32, 352), 42);
    // Three buckets of 64x32 from (32, 352) end at (95, 447): 32 + 64 - 1 and 352 + 3 * 32 - 1.
    // One pixel further right is background.
    EXPECT_EQ(test::image_at(95, 447), bucket_image(0, 2));
    EXPECT_EQ(test::image_at(96, 447), 41);
    EXPECT_EQ(flyer_size, 2) << "the level-1 flyer started growing";

    struct ModeCase {
        int mode, players, vs, buckets1;
    };
    for (const ModeCase& c : {ModeCase{mode_two_players, 2, 0, 3}, ModeCase{mode_vs, 1, 1, 0}}) {
        set_up_game(c.mode);
        EXPECT_EQ(num_players, c.players);
        EXPECT_EQ(vs_mode, c.vs);
        EXPECT_EQ(num_buckets[1], c.buckets1);
    }
}

TEST_F(GameLoop, AFrameOfUnder33MsLasts45AndALongerOneIsNotPadded) {
    struct Case {
        Uint32 work;
        std::vector<Uint32> delays;
        Uint32 end;
    };
    // The wait is 45 less the work: 45 - 32 = 13. At 33 there is no wait, so such a frame ends
    // sooner than one with 32 ms of work.
    const Case cases[] = {
        {0, std::vector<Uint32>(10, 45), 10 * 45},
        {32, std::vector<Uint32>(10, 13), 10 * 45},
        {33, {}, 10 * 33},
    };
    for (const Case& c : cases) {
        // A new seam for each case starts with its clock at 0 and no waits recorded, so the totals
        // are this case's own.
        test::VirtualLoopSeam run;
        run.work_per_poll = c.work;
        set_up_game(mode_one_player);
        frames(10); // no events: one poll a frame
        EXPECT_EQ(run.delays, c.delays) << c.work << " ms of work";
        EXPECT_EQ(run.now, c.end) << c.work << " ms of work";
    }
}

// A clock that runs 30 ms on between any two reads: a frame whose work is read as 30 ms
// would be read as 60 ms a moment later. The wait is taken from the one reading, so it
// is 15 ms and never the nearly fifty days that 45 - 60 would wrap to.
Uint32 racing_clock() {
    static Uint32 now = 0;
    return now += 30;
}

TEST_F(GameLoop, TheWaitOfAFrameComesFromOneReadingOfTheClock) {
    set_up_game(mode_one_player);
    // Swaps the clock alone; the waits still go to vp. The work is read as 30 ms, and 45 - 30 =
    // 15.
    loop_seam.getticks = racing_clock;
    frames(5);
    EXPECT_EQ(vp.delays, std::vector<Uint32>(5, 15));
}

TEST_F(GameLoop, ArrowsAndTheMouseMoveTheColumnWithinTheField) {
    struct Step {
        std::vector<SDL_Event> events;
        int want_x;
    };
    struct Case {
        const char* name;
        int w;
        std::vector<Step> steps;
    };
    // The mouse places the column's middle, and the arrow's step of 24 comes after all the frame's
    // events: 300 - 32 = 268, less 24 is 244. The left edge stays between 32 and 608 less the
    // column's width, which is 544 for 64 pixels and 576 for 32.
    const Case cases[] = {
        {"mouse centres the column", 2, {{{motion(300, 400)}, 268}, {{motion(0, 0)}, 32}}},
        {"mouse clamps right", 2, {{{motion(639, 0)}, 544}}},
        {"thin buckets reach further", 1, {{{motion(639, 0)}, 576}, {{motion(100, 0)}, 84}}},
        {"held arrow moves every frame",
         2,
         {{{key_down(SDLK_RIGHT)}, 56}, {{}, 80}, {{key_up(SDLK_RIGHT)}, 80}}},
        {"both arrows: no move", 2, {{{key_down(SDLK_RIGHT), key_down(SDLK_LEFT)}, 32}, {{}, 32}}},
        {"motion then the held arrow", 2, {{{key_down(SDLK_LEFT), motion(300, 0)}, 244}}},
        {"left stops at the wall", 2, {{{motion(50, 0), key_down(SDLK_LEFT)}, 32}}},
        {"right stops at the wall", 1, {{{motion(570, 0), key_down(SDLK_RIGHT)}, 576}}},
    };
    for (const Case& c : cases) {
        width[0] = c.w;
        set_up_game(mode_one_player);
        for (const Step& s : c.steps) {
            for (const SDL_Event& e : s.events)
                vp.at(vp.now, e);
            play_frame();
            EXPECT_EQ(x[0], s.want_x) << c.name;
        }
        EXPECT_EQ(test::image_at(x[0], 352), bucket_image(0, 0)) << c.name << ": drawn there";
    }
}

TEST_F(GameLoop, FireStartsAWaveInItsOwnFrameAndOnlyBetweenWaves) {
    set_up_game(mode_one_player);
    frames(3);
    vp.at(vp.now, test::click(5, 5));
    play_frame();
    EXPECT_EQ(bomber_go, 1);
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(test::live_bombs(), 1) << "the first bomb falls in the frame of the press";
    EXPECT_EQ(bombs_left, 9);
    EXPECT_EQ(bombs[0].y, 100) << "dropped at 96 and fallen once";
    const int shown = test::image_at(577, 101);
    EXPECT_TRUE(shown >= 54 && shown <= 57) << "a bomb is drawn, not " << shown;
    vp.at(vp.now, key_down(SDLK_SPACE));
    play_frame();
    EXPECT_EQ(bombs_left, 9) << "a press during a wave is ignored";
}

TEST_F(GameLoop, AGameLeftWithBombsInTheAirDoesNotHoldBackTheNextGamesFirstPress) {
    set_up_game(mode_one_player);
    vp.at(vp.now, key_down(SDLK_SPACE));
    frames(3);
    // The old game leaves no_active_bombs at 0. The set-up has to put it back, since a leftover 0
    // would make the next press look like one during a wave.
    ASSERT_EQ(no_active_bombs, 0);
    set_up_game(mode_one_player);
    vp.at(vp.now, key_down(SDLK_SPACE));
    play_frame();
    EXPECT_EQ(bomber_go, 1);
}

TEST_F(GameLoop, ThePauseResultsAndWhatItSwallows) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> in_frame; // before the key that opens the pause
        SDLKey opener;
        std::vector<SDL_Event> in_pause;
        bool goes_on;
        int quit_result; // what end_game returns
    };
    // Tab and P both open and close the pause. An Escape read before the opener is forgotten on
    // resuming. Of a close and an Escape read inside the pause the later gives the result, and the
    // Tab behind them does not bring the game back.
    const Case cases[] = {
        {"Tab then Tab resumes", {}, SDLK_TAB, {key_down(SDLK_TAB)}, true, 0},
        {"P then Escape leaves", {}, SDLK_p, {key_down(SDLK_ESCAPE)}, false, 0},
        {"a close quits", {}, SDLK_TAB, {test::quit_event()}, false, 1},
        {"Escape then Tab: resuming cancels the Escape",
         {key_down(SDLK_ESCAPE)},
         SDLK_TAB,
         {key_down(SDLK_p)},
         true,
         0},
        {"the later of Escape and close decides",
         {},
         SDLK_TAB,
         {test::quit_event(), key_down(SDLK_ESCAPE), key_down(SDLK_TAB)},
         false,
         0},
    };
    for (const Case& c : cases) {
        set_up_game(mode_one_player);
        x[0] = 200;
        // Both keys are held going into the pause, one for the column and one for the bomber,
        // since the pause treats them differently. The arrow takes x from 200 to 224.
        vp.at(vp.now, key_down(SDLK_RIGHT));
        vp.at(vp.now, key_down(SDLK_1));
        play_frame();
        ASSERT_EQ(x[0], 224);
        for (const SDL_Event& e : c.in_frame)
            vp.at(vp.now, e);
        vp.at(vp.now, key_down(c.opener));
        // Inside the pause: a click and a motion that the game must never see.
        vp.at(vp.now + 60, test::click(100, 100));
        vp.at(vp.now + 60, motion(500, 100));
        // This release is lost in the pause, so the bomber's key still counts as held afterwards.
        vp.at(vp.now + 60, key_up(SDLK_1));
        // Due 60 ms after the three events above, so that the pause has swallowed those before it
        // reads the key that ends it.
        for (const SDL_Event& e : c.in_pause)
            vp.at(vp.now + 120, e);
        const bool goes_on = play_frame();
        EXPECT_EQ(goes_on, c.goes_on) << c.name;
        EXPECT_EQ(left_down + right_down, 0) << c.name << ": arrows count as released";
        EXPECT_EQ(bomber_left_left_down, 1) << c.name << ": bomber keys keep their state";
        EXPECT_EQ(x[0], 224) << c.name << ": the pause let go of the arrow before the move";
        EXPECT_EQ(bomber_go, 0) << c.name << ": the click did not start a wave";
        if (goes_on) {
            // One more frame shows that nothing was merely put off: a held arrow would give 248,
            // the motion 500 - 32 = 468.
            play_frame();
            EXPECT_EQ(x[0], 224) << c.name << ": no motion, no arrow after the pause";
        } else {
            EXPECT_EQ(end_game(), c.quit_result) << c.name;
        }
    }
}

TEST_F(GameLoop, TheFlyerGrowsShrinksAndReverses) {
    set_up_game(mode_one_player);
    std::vector<int> sizes;
    // Size 1 from the set-up grows by one a frame: 19 frames give 2 to 20, and the last two show
    // that it then stays at 0.
    for (int i = 0; i < 21; ++i) {
        play_frame();
        sizes.push_back(flyer_size);
    }
    std::vector<int> growing;
    for (int s = 2; s <= 20; ++s)
        growing.push_back(s);
    growing.push_back(0);
    growing.push_back(0);
    EXPECT_EQ(sizes, growing);
    EXPECT_EQ(test::image_at(320, 240), 41) << "gone without a trace";

    // After a miss that lowered the level: 19 down to 1, then gone.
    level[0] = 3;
    half_level[0] = 1;
    flyer_size = 20;
    sizes.clear();
    for (int i = 0; i < 5; ++i) {
        play_frame();
        sizes.push_back(flyer_size);
    }
    EXPECT_EQ(sizes, (std::vector<int>{19, 18, 17, 16, 15}));
    // A wave start clears half_level: the flyer turns and grows out.
    vp.at(vp.now, key_down(SDLK_SPACE));
    play_frame();
    EXPECT_EQ(flyer_size, 16);
    play_frame();
    EXPECT_EQ(flyer_size, 17);

    // Set to 20 for a player whose half_level is clear: it vanishes without being drawn.
    flyer_size = 20;
    play_frame();
    EXPECT_EQ(flyer_size, 0);
}

TEST_F(GameLoop, TheFlyerTakesAFreshLightColourEveryFrameBlueGreenRed) {
    set_up_game(mode_one_player);
    for (unsigned seed : {5u, 6u}) {
        // Between waves with no bombs and no sound, the flyer's are the frame's only draws.
        std::srand(seed);
        // Works out the coming frame's colour from the same seed. The channels take their numbers
        // in this order, blue first, each from 128 to 255.
        const int blue = std::rand() % 128 + 128;
        const int green = std::rand() % 128 + 128;
        const int red = std::rand() % 128 + 128;
        std::srand(seed);
        play_frame();
        // Level 1 lights the upper right upright: x 320 + 5s.., y 240 - 10s...
        const int s = flyer_size;
        // flyer_size is read after the frame, so it is the size just drawn: 2 gives the point
        // (330, 220), and 3 in the second round gives (335, 210).
        EXPECT_TRUE(test::shows_colour(test::screen_rgb(320 + 5 * s, 240 - 10 * s),
                                       assetgen::rgb(red, green, blue)))
            << "seed " << seed;
    }
}

TEST_F(GameLoop, ThePressFirePromptBlinksBetweenWavesButNotInTheFrameOfAMiss) {
    set_up_game(mode_one_player);
    const SDL_Rect prompt = bottom_centre(94);
    // The prompt appears at frame 30, goes at 45 and is back at 60: a cycle of 30 frames, lit for
    // the first half.
    frames(29);
    EXPECT_EQ(test::image_at(prompt.x, prompt.y), 41);
    frames(1); // frame 30
    EXPECT_EQ(test::image_at(prompt.x, prompt.y), 94);
    EXPECT_EQ(test::image_at(prompt.x + prompt.w - 1, 479), 94);
    frames(15); // frame 45
    EXPECT_EQ(test::image_at(prompt.x, prompt.y), 41);

    // A wave whose last bomb lands at frame 30 far from the column.
    set_up_game(mode_one_player);
    // A wave in its last moment, built by hand: nothing left to drop and one bomb at y 412. The
    // level-1 fall of 4 takes it to 416, where its 32 pixels reach down to 448, while the column
    // stands far to the left.
    bomber_go = 1;
    bomber_happy = 0;
    bombs_left = 0;
    frame = 29;
    addbomb(400);
    bombs[0].y = 412;
    vp.pushed.clear();
    play_frame();
    EXPECT_EQ(frame, 30);
    EXPECT_EQ(num_buckets[0], 2) << "the miss";
    for (const SDL_Rect& r : vp.pushed)
        EXPECT_FALSE(r.x == prompt.x && r.y == prompt.y && r.w == prompt.w)
            << "no prompt in the frame of the miss";
    frames(30); // frame 60
    EXPECT_EQ(test::image_at(prompt.x, prompt.y), 94);
}

TEST_F(GameLoop, GameOverShowsItsPictureBlinksAndAlternatesTwoPlayersScores) {
    set_up_game(mode_two_players);
    score[0] = 123;
    score[1] = 456;
    num_buckets[0] = num_buckets[1] = 0;
    const SDL_Rect over = centre(93);
    const SDL_Rect prompt = bottom_centre(95);
    play_frame();
    EXPECT_EQ(game_over, 1);
    EXPECT_EQ(bomber_happy, 1);
    EXPECT_EQ(test::image_at(over.x, over.y), 93);
    frames(29); // frame 30
    EXPECT_EQ(test::image_at(prompt.x, prompt.y), 95);
    EXPECT_EQ(player, 0);
    frames(10); // frame 40
    EXPECT_EQ(player, 1);
    // The last cell holds the score's last digit: 6 of 456 in the pictures from 81 on, and at
    // frame 80 the 3 of 123 in those from 71 on. The shown player changes every 40 frames.
    EXPECT_EQ(test::image_at(577, 3), 81 + 6) << "player two's score in her digits";
    EXPECT_EQ(test::image_at(prompt.x, prompt.y), 95);
    frames(5); // frame 45
    EXPECT_EQ(test::image_at(prompt.x, prompt.y), 41);
    frames(35); // frame 80
    EXPECT_EQ(player, 0);
    EXPECT_EQ(test::image_at(577, 3), 71 + 3);

    // Tab does nothing after game over, and fire starts nothing.
    const Uint32 before = vp.now;
    vp.at(vp.now, key_down(SDLK_TAB));
    vp.at(vp.now, key_down(SDLK_SPACE));
    EXPECT_TRUE(play_frame());
    // One ordinary frame of 45 ms has passed; a pause would have moved the clock on with waits of
    // its own.
    EXPECT_EQ(vp.now - before, 45u) << "no pause waited";
    EXPECT_EQ(bomber_go, 0);

    // One player: the score stays.
    set_up_game(mode_one_player);
    num_buckets[0] = 0;
    frames(80);
    EXPECT_EQ(player, 0);
}

TEST_F(GameLoopWithSound, TheFuseBurnsWhileBombsLiveAndStopsTheFrameAfterTheLastCatch) {
    set_up_game(mode_one_player);
    play_frame();
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "a game track from the first frame";
    EXPECT_EQ(Mix_Playing(2), 0);
    // All bombs are dropped and one is still in the air above the column, so catching it ends the
    // wave.
    bomber_go = 1;
    bomber_happy = 0;
    bombs_left = 0;
    x[0] = 200;
    addbomb(200);
    bombs[0].y = 332; // caught in the next frame's fall
    play_frame();
    EXPECT_EQ(test::live_bombs(), 0);
    EXPECT_EQ(Mix_GetChunk(2), sounds[2]);
    EXPECT_EQ(Mix_Playing(2), 1) << "alive when counted: the fuse still burns";
    // Live bombs are counted before the fall, so the silence comes one frame after the catch. The
    // same frame finds the wave over and raises the level.
    play_frame();
    EXPECT_EQ(Mix_Playing(2), 0);
    EXPECT_EQ(level[0], 2) << "the wave ended";
}

TEST_F(GameLoop, TheBusiestFrameTheRulesAllowStaysInsideTheDirtyList) {
    set_up_game(mode_one_player);
    set_busiest_frame();
    vp.pushed.clear();
    play_frame();
    // Bomb 8 stands at y 96 + 36 * 8 = 384 and at the column's x, and a catch at level 8 is worth
    // 8.
    EXPECT_EQ(score[0], 4321 + 8) << "the catch";
    EXPECT_EQ(flyer_size, 20);
    // The 256 droplets all outlive this frame, and each is pushed once for its erase and once for
    // its drawing, which alone makes 512.
    EXPECT_GT(vp.pushed.size(), 2u * num_drop_slots);
    // Strictly fewer than max_rects, because a list that came out full might have left some out.
    EXPECT_LT(vp.pushed.size(), static_cast<std::size_t>(max_rects)) << "nothing dropped";
    std::printf("the busiest frame pushed %zu rectangles\n", vp.pushed.size());
}

TEST_F(GameLoop, AWindowCloseStillRunsTheNameEntryOfTheRecordHolder) {
    struct Case {
        int mode;
        bool signs;
    };
    for (const Case& c : {Case{mode_one_player, true}, Case{mode_vs, false}}) {
        // Put back for both cases, as the first one signs a new name. A bomb caught at level 1
        // scores 1, and equalling the high score of 1 is enough for the record.
        highscore = 1;
        std::strcpy(highscorer, "OLD HOLDER");
        set_up_game(c.mode);
        vp.at(vp.now, key_down(SDLK_SPACE));
        // The mouse asks for a left edge of 592 - 32 = 560 and the wall holds it at 544, so the
        // column covers 544 to 607 and with it the whole width of the bomb.
        vp.at(vp.now, motion(592, 0)); // under the first bomb, which falls at 576
        // The bound on frame ends the loop if the catch never comes, so the assertion fails
        // instead of the test hanging.
        while (score[0] == 0 && frame < 200)
            play_frame();
        ASSERT_EQ(score[0], 1) << "mode " << c.mode;
        EXPECT_EQ(have_highscore[0], c.signs ? 1 : 0);
        vp.at(vp.now, test::quit_event());
        // Due later than the close, so the name entry reads these keys, not the frame that ends
        // the game.
        vp.at(vp.now + 100, key_down(SDLK_a));
        vp.at(vp.now + 200, key_down(SDLK_RETURN));
        EXPECT_FALSE(play_frame());
        // A close by itself gives 1; the finished name entry replaces that with 0. In vs. mode
        // nobody signs, so the 1 stays.
        EXPECT_EQ(end_game(), c.signs ? 0 : 1) << "the name entry's result stands";
        EXPECT_STREQ(highscorer, c.signs ? "A" : "OLD HOLDER");
    }
}

} // namespace
} // namespace pyrrhex
