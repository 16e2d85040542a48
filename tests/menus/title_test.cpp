// SPDX-License-Identifier: MIT
// The title menu: drawing, keys, clicks, window close, event batching, sounds and music.
#include "harness.h"
#include "media/assets.h"
#include "menus/menus.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace pyrrhex {
namespace {

using test::click;
using test::key_down;

// Six entries 300 x 40: the box is (168, 200, 304, 240) and entry i's top is 202 + 40 i.
int entry_top(int i) {
    return 202 + 40 * i;
}

class Title : public ::testing::Test {
  protected:
    void SetUp() override { test::start_media(tree, sound); }
    void TearDown() override { test::stop_media(); }
    int sound = 0;
    test::FixtureTree tree;
    test::VirtualLoopSeam vp;
};

TEST_F(Title, DrawsThePictureTheEntriesAndTheHighlight) {
    vp.pushed.clear();
    // Passes at 0 (entry 0 highlighted), 50, 100 (Down), 150 (Space).
    vp.at(60, key_down(SDLK_DOWN));
    vp.at(120, key_down(SDLK_SPACE));
    EXPECT_EQ(title(), 1);
    ASSERT_GE(vp.pushed.size(), 3u);
    EXPECT_EQ(vp.pushed[0].w, 640);
    EXPECT_EQ(vp.pushed[0].h, 480);
    for (std::size_t i = 1; i < vp.pushed.size(); ++i) {
        EXPECT_EQ(vp.pushed[i].x, 168);
        EXPECT_EQ(vp.pushed[i].y, 200);
        EXPECT_EQ(vp.pushed[i].w, 304);
        EXPECT_EQ(vp.pushed[i].h, 240);
    }
    EXPECT_EQ(vp.pushed.size(), 3u) << "one push to open, one per highlight move";
    EXPECT_EQ(test::image_at(0, 0), 2);
    EXPECT_EQ(test::image_at(639, 149), 2);
    EXPECT_EQ(test::screen_rgb(5, 150), 0u) << "black below the title picture";
    EXPECT_EQ(test::screen_rgb(169, 201), 0u) << "nothing drawn outside the entries";
    const int expected[] = {4, 5, 8, 10, 12, 14}; // entry 1 highlighted, the others plain
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(test::image_at(170, entry_top(i)), expected[i]) << "entry " << i;
        EXPECT_EQ(test::image_at(469, entry_top(i) + 39), expected[i]) << "entry " << i;
    }
    EXPECT_EQ(test::screen_rgb(470, entry_top(0)), 0u);
    EXPECT_EQ(vp.delays, std::vector<Uint32>(vp.delays.size(), 50));
    EXPECT_EQ(vp.now, 200u) << "four passes of 50 ms";
}

struct KeyCase {
    const char* name;
    std::vector<SDLKey> keys; // all in one batch, then Return at a later time
    int result;
};

TEST_F(Title, KeysMoveTheHighlightWithinTheMenu) {
    const KeyCase cases[] = {
        {"up at the top stays", {SDLK_UP}, 0},
        {"down twice", {SDLK_DOWN, SDLK_DOWN}, 2},
        {"down stops at exit", std::vector<SDLKey>(9, SDLK_DOWN), 5},
        {"down then up", {SDLK_DOWN, SDLK_DOWN, SDLK_UP}, 1},
        {"other keys change nothing", {SDLK_LEFT, SDLK_RIGHT, SDLK_a, SDLK_TAB}, 0},
    };
    for (const KeyCase& c : cases) {
        test::VirtualLoopSeam run;
        for (SDLKey k : c.keys)
            run.at(0, key_down(k));
        run.at(500, key_down(SDLK_RETURN));
        EXPECT_EQ(title(), c.result) << c.name;
        EXPECT_EQ(run.now, 550u) << c.name << ": no key but Return ended the menu";
    }
}

TEST_F(Title, EscapeAndClosingTheWindowChooseExit) {
    for (const SDL_Event& ev : {key_down(SDLK_ESCAPE), test::quit_event()}) {
        test::VirtualLoopSeam run;
        run.at(100, ev);
        EXPECT_EQ(title(), 5);
        EXPECT_EQ(run.now, 150u);
        EXPECT_EQ(test::image_at(170, entry_top(5)), 13) << "exit drawn highlighted";
        EXPECT_EQ(test::image_at(170, entry_top(0)), 4);
    }
}

TEST_F(Title, OnlyTheLastKeyOfABatchCounts) {
    vp.at(0, key_down(SDLK_RETURN));
    vp.at(0, key_down(SDLK_b));
    vp.at(0, click(320, entry_top(3) + 5));
    vp.at(0, key_down(SDLK_c));
    vp.at(200, key_down(SDLK_DOWN));
    vp.at(200, key_down(SDLK_SPACE));
    EXPECT_EQ(title(), 4) << "the click chose 3, Down then moved to 4";
    EXPECT_EQ(vp.now, 250u);
}

TEST_F(Title, KeyReleasesAndMouseMotionChangeNothing) {
    vp.at(0, test::key_up(SDLK_RETURN));
    vp.at(0, test::key_up(SDLK_DOWN));
    vp.at(0, test::motion(320, entry_top(4)));
    vp.at(300, key_down(SDLK_RETURN));
    EXPECT_EQ(title(), 0);
    EXPECT_EQ(vp.now, 350u);
}

struct ClickCase {
    int x, y;
    int result; // -1: the click does nothing
};

TEST_F(Title, ClicksCountInsideTheBoxWithBothEdges) {
    const ClickCase cases[] = {
        {320, entry_top(3) + 20, 3},  {168, entry_top(2), 2}, // left edge
        {472, entry_top(2), 2},                               // right edge: x + w is included
        {167, entry_top(2), -1},                              // just left of the box
        {473, entry_top(2), -1},                              // just right of it
        {320, entry_top(1), 1},      // the row entries 0 and 1 share goes to the lower one
        {320, entry_top(0), 0},      // top row of the first entry
        {320, entry_top(0) - 1, -1}, // above the first entry
        {320, entry_top(5) + 40, 5}, // bottom row of the last entry (both edges count)
        {320, entry_top(5) + 41, -1},
    };
    for (const ClickCase& c : cases) {
        test::VirtualLoopSeam run;
        run.at(0, click(c.x, c.y, SDL_BUTTON_RIGHT));
        run.at(1000, key_down(SDLK_ESCAPE));
        const int got = title();
        EXPECT_EQ(got, c.result == -1 ? 5 : c.result) << c.x << "," << c.y;
        EXPECT_EQ(run.now, c.result == -1 ? 1050u : 50u) << c.x << "," << c.y;
    }
}

class TitleWithSound : public Title {
  protected:
    TitleWithSound() { sound = 1; }
};

TEST_F(TitleWithSound, OneSelectSoundPerMoveThenConfirmAndTheTitleMusic) {
    music_volume = 3;
    // Both keys in one batch, after the opening highlight of entry 0 has been drawn.
    vp.at(60, key_down(SDLK_DOWN));
    vp.at(60, key_down(SDLK_RETURN));
    EXPECT_EQ(title(), 1);
    // select went to the first free channel (0), confirm to the next one; nothing else.
    EXPECT_EQ(Mix_GetChunk(0), sounds[0]);
    EXPECT_EQ(Mix_GetChunk(1), sounds[1]);
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 48);
}

TEST_F(TitleWithSound, OpeningAndAnUnmovedHighlightAreSilent) {
    vp.at(0, key_down(SDLK_UP));
    vp.at(100, key_down(SDLK_SPACE));
    EXPECT_EQ(title(), 0);
    EXPECT_EQ(Mix_GetChunk(0), sounds[1]) << "only the confirm sound played";
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(TitleWithSound, TheTitleMusicStartsWhenNothingPlays) {
    vp.at(0, key_down(SDLK_a));
    vp.at(100, key_down(SDLK_RETURN));
    ASSERT_EQ(Mix_PlayingMusic(), 0);
    title();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

} // namespace
} // namespace pyrrhex
