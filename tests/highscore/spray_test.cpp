// SPDX-License-Identifier: MIT
// Spray-paint lettering: the dots of a line, the font's glyphs, drips, the pauses between
// dots, hurrying and cancelling, and the can rattle and hiss.
#include "harness.h"
#include "highscore/graffiti.h"
#include "highscore/highscore.h"
#include "media/assets.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pyrrhex {
namespace {

// Sprays dots, lines and text through the game's own functions under a virtual clock, then judges
// them by the rectangles pushed, the delays asked for, the screen's pixels and the state of sound
// channel 2. Three globals carry over from call to call: the drip pool, the hurry flag and the
// running dot count, so tests reset the ones their numbers depend on. Positions come from
// std::rand; exact ones are checked by replaying the same seed through a model, while counts use
// the 4 x 4 dots alone, because drips come by chance.
constexpr int paint = 96;

bool is_dot(const SDL_Rect& r) {
    return r.w == 4 && r.h == 4;
}
bool is_drip(const SDL_Rect& r) {
    return r.w == 2 && r.h == 2;
}
// Recognises a dot by its full size, so a dot clipped at the screen's edge is dropped; use it only
// for spraying well inside the screen.
std::vector<SDL_Rect> dots_of(const std::vector<SDL_Rect>& pushed) {
    std::vector<SDL_Rect> dots;
    for (const SDL_Rect& r : pushed)
        if (is_dot(r)) dots.push_back(r);
    return dots;
}

// What spraying a list of points pushes, worked out from the same seed by the draws the
// lettering makes, in their order: for a dot its x and y offsets, the piece's x and y,
// the drip chance (and for a new drip its slot and length); then, for each running drip in
// slot order, its piece's x and y.
struct SprayOracle {
    struct Drip {
        bool alive;
        int time, x, y;
    };
    std::array<Drip, 16> drips{};
    std::vector<SDL_Rect> pushes;

    static SDL_Rect rect(int x, int y, int size) {
        return {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(size),
                static_cast<Uint16>(size)};
    }
    // Must make the same std::rand calls in the same order as the lettering; one call more or less
    // shifts every later position.
    void dot(int x, int y) {
        const int ox = std::rand() % 3;
        const int oy = std::rand() % 4;
        // The piece's place in the paint picture does not show in a pushed rectangle, but its two
        // draws still have to be used up.
        std::rand();
        std::rand();
        pushes.push_back(rect(x + ox, y + oy, 4));
        if (std::rand() % 10 == 0) {
            // The slot is drawn before the length, and a running drip in that slot is overwritten.
            Drip& d = drips[static_cast<std::size_t>(std::rand() % 16)];
            const int time = std::rand() % 10 + 5;
            d = {true, time, x + ox, y + oy};
        }
        // A drip started by this dot already moves here, so its first patch lies one row below the
        // dot. A length of 5 gives five patches, the last one when the time falls to 0.
        for (Drip& d : drips) {
            if (!d.alive) continue;
            ++d.y;
            d.alive = --d.time > 0;
            std::rand();
            std::rand();
            pushes.push_back(rect(d.x, d.y, 2));
        }
    }
};

class Spray : public ::testing::Test {
  protected:
    void SetUp() override {
        test::start_media(tree, sound);
        // The pool is global: a drip left running by an earlier test would push patches of its own
        // here.
        for (SprayDrip& d : spraydrips)
            d.alive = 0;
        quick_spray = 0;
        spray_count = 0;
        // The seam exists before SetUp runs, so anything pushed while the media started is dropped
        // here.
        vp.pushed.clear();
    }
    void TearDown() override { test::stop_media(); }
    int sound = 0;
    test::FixtureTree tree;
    test::VirtualLoopSeam vp;
};

struct Point {
    int x, y;
};
struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    // Points are given before the random offsets. Vertical and horizontal lines run from the
    // smaller coordinate whichever end is given first, while the sloping ones keep their
    // direction. The shorter axis is rounded to the nearest pixel: in "steep", x is 200 + 2 * i /
    // 7, so step 2 (0.57) gives 201, step 5 (1.43) still 201 and step 6 (1.71) gives 202.
    std::vector<Point> points; // the dots, in order
};

TEST_F(Spray, LinesSprayOneDotPerStepOfTheLongerAxisInOrder) {
    const LineCase cases[] = {
        {"a point", 50, 50, 50, 50, {{50, 50}}},
        {"vertical, upwards",
         100,
         104,
         100,
         100,
         {{100, 100}, {100, 101}, {100, 102}, {100, 103}, {100, 104}}},
        {"horizontal, leftwards",
         110,
         100,
         107,
         100,
         {{107, 100}, {108, 100}, {109, 100}, {110, 100}}},
        {"45 degrees: x leads", 10, 10, 14, 6, {{10, 10}, {11, 9}, {12, 8}, {13, 7}, {14, 6}}},
        {"steep",
         200,
         200,
         202,
         207,
         {{200, 200},
          {200, 201},
          {201, 202},
          {201, 203},
          {201, 204},
          {201, 205},
          {202, 206},
          {202, 207}}},
        {"shallow, leftwards and down",
         300,
         300,
         293,
         302,
         {{300, 300},
          {299, 300},
          {298, 301},
          {297, 301},
          {296, 301},
          {295, 301},
          {294, 302},
          {293, 302}}},
    };
    for (const LineCase& c : cases) {
        // The model starts with an empty pool, so the real one has to as well; drips from the
        // previous case would add pushes and draws.
        for (SprayDrip& d : spraydrips)
            d.alive = 0;
        test::VirtualLoopSeam run;
        std::srand(7);
        sprayline(c.x1, c.y1, c.x2, c.y2, paint);
        // Seeded again because the real line has used up its draws; the model must start from the
        // same place in the sequence.
        std::srand(7);
        SprayOracle oracle;
        for (Point p : c.points)
            oracle.dot(p.x, p.y);
        // Stops the test on a different count, since the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(run.pushed.size(), oracle.pushes.size()) << c.name;
        for (std::size_t i = 0; i < run.pushed.size(); ++i) {
            EXPECT_EQ(run.pushed[i].x, oracle.pushes[i].x) << c.name << " push " << i;
            EXPECT_EQ(run.pushed[i].y, oracle.pushes[i].y) << c.name << " push " << i;
            EXPECT_EQ(run.pushed[i].w, oracle.pushes[i].w) << c.name << " push " << i;
        }
        EXPECT_EQ(dots_of(run.pushed).size(), c.points.size()) << c.name;
    }
}

TEST_F(Spray, ADotCopiesAPieceOfThePaintNearItsPoint) {
    std::srand(3);
    spraydot(200, 100, paint);
    ASSERT_FALSE(vp.pushed.empty());
    // The dot is pushed before any drip moves, so the first rectangle is the dot.
    const SDL_Rect r = vp.pushed[0];
    // The x offset is 0 to 2 and the y offset 0 to 3, both added to the point, never taken away.
    EXPECT_TRUE(r.x >= 200 && r.x <= 202 && r.y >= 100 && r.y <= 103) << r.x << "," << r.y;
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx)
            EXPECT_EQ(test::image_at(r.x + dx, r.y + dy), paint);
    EXPECT_EQ(spray_count, 1);
    // At the screen's edge only what is on the screen is pushed.
    test::VirtualLoopSeam run;
    spraydot(638, 478, paint);
    ASSERT_FALSE(run.pushed.empty());
    EXPECT_LE(run.pushed[0].x + run.pushed[0].w, 640);
    EXPECT_LE(run.pushed[0].y + run.pushed[0].h, 480);
    // Wholly off the screen nothing is pushed (an empty rectangle would mean all of it).
    for (SprayDrip& d : spraydrips)
        d.alive = 0;
    // With the pool emptied, only this dot could push. A drip it starts would be at x 700 or more,
    // which is off the screen too.
    test::VirtualLoopSeam off;
    spraydot(700, 100, paint);
    EXPECT_TRUE(off.pushed.empty());
}

TEST_F(Spray, TheGlyphsHaveTheirStrokesAndEndAtTheFirstEmptyOne) {
    struct Count {
        char c;
        int strokes;
    };
    for (Count k :
         {Count{'1', 2}, Count{'I', 1}, Count{'0', 5}, Count{'2', 5}, Count{'5', 5}, Count{'8', 5},
          Count{'9', 5}, Count{'B', 5}, Count{'Q', 5}, Count{'H', 3}, Count{'V', 2}}) {
        const Glyph& g = graffiti[static_cast<std::size_t>(graffiti_glyph(k.c))];
        int strokes = 0;
        // The bound is tested first, so a glyph that uses every stroke slot is not read past its
        // end.
        while (strokes < graffiti_strokes && g[strokes].x1 != -1)
            ++strokes;
        EXPECT_EQ(strokes, k.strokes) << k.c;
        for (int j = strokes; j < graffiti_strokes; ++j) {
            const Stroke& s = g[j];
            EXPECT_TRUE(s.x1 == -1 && s.y1 == -1 && s.x2 == -1 && s.y2 == -1) << k.c;
        }
    }
    // Sprayed at one pixel per unit: the strokes' dots, nothing past the last stroke.
    struct Dots {
        const char* text;
        int dots;
    };
    // A stroke n units long gives n + 1 dots, both ends included. H is two uprights of 9 and a bar
    // of 6, 24 in all; a point where two strokes meet is counted for each of them.
    for (Dots d : {Dots{"1", 3 + 9}, Dots{"I", 9}, Dots{"H", 9 + 9 + 6}, Dots{"L", 9 + 5}}) {
        test::VirtualLoopSeam run;
        EXPECT_EQ(spraytext(d.text, 100, paint, 1), 0);
        EXPECT_EQ(dots_of(run.pushed).size(), static_cast<std::size_t>(d.dots)) << d.text;
    }
}

TEST_F(Spray, CharactersWithoutAGlyphTakeRoomAndDrawNothing) {
    for (char c : std::string(" az.-!~")) {
        EXPECT_EQ(graffiti_glyph(c), -1) << c;
    }
    // Where char is signed this one is negative, so the lookup must not use it as an index
    // unchecked.
    EXPECT_EQ(graffiti_glyph('\xC4'), -1);
    EXPECT_EQ(spraytext(" a.-", 100, paint, 5), 0);
    EXPECT_TRUE(vp.pushed.empty());
    // Each character is followed by a wait of 30, glyph or not, and the finished text by one of
    // 100. With no dots there are no waits of 10.
    EXPECT_EQ(vp.delays, (std::vector<Uint32>{30, 30, 30, 30, 100}));

    // "1" alone starts at (640 - 12) / 2 = 314; after a gap it starts one advance later.
    test::VirtualLoopSeam alone;
    spraytext("1", 100, paint, 2);
    test::VirtualLoopSeam after_gap;
    spraytext("a1", 100, paint, 2);
    int alone_max = 0, gap_min = 640;
    for (const SDL_Rect& r : dots_of(alone.pushed))
        alone_max = std::max<int>(alone_max, r.x);
    for (const SDL_Rect& r : dots_of(after_gap.pushed))
        gap_min = std::min<int>(gap_min, r.x);
    // At scale 2 the 1 reaches 4 pixels right of its start, and a dot's offset adds up to 2, which
    // gives 320 at most.
    EXPECT_LE(alone_max, 314 + 4 + 2);
    // "a1" is 24 wide and starts at 308, so its 1 starts at 320; offsets only move dots to the
    // right.
    EXPECT_GE(gap_min, 320);
}

TEST_F(Spray, EveryThirdDotOfTheWholeRunPausesUnlessHurried) {
    struct Case {
        int count_before;
        int quick;
        std::size_t pauses; // for four dots
    };
    // The pause falls on the dot that brings the count to a multiple of 3. From 2, four dots count
    // 3, 4, 5, 6 and pause twice; from 0 they count 1 to 4 and pause once. Hurried dots are
    // counted but do not pause.
    for (Case c : {Case{0, 0, 1}, Case{1, 0, 1}, Case{2, 0, 2}, Case{5, 0, 2}, Case{2, 1, 0}}) {
        spray_count = c.count_before;
        quick_spray = c.quick;
        test::VirtualLoopSeam run;
        sprayline(100, 100, 100, 103, paint);
        EXPECT_EQ(run.delays, std::vector<Uint32>(c.pauses, 10)) << c.count_before;
        EXPECT_EQ(spray_count, c.count_before + 4);
    }
}

struct StopCase {
    SDL_Event event;
    int result;
    int quick;
};

TEST_F(Spray, EventsCountAfterTheCurrentCharacter) {
    const StopCase cases[] = {
        {test::key_down(SDLK_ESCAPE), 1, 0}, {test::quit_event(), 2, 0},
        {test::key_down(SDLK_a), 0, 1},      {test::click(5, 5, SDL_BUTTON_MIDDLE), 0, 1},
        {test::key_up(SDLK_ESCAPE), 0, 0},   {test::motion(5, 5), 0, 0},
    };
    for (const StopCase& c : cases) {
        quick_spray = 0;
        spray_count = 0;
        test::VirtualLoopSeam run;
        // Due from the start, yet H is always finished first, because events are read between
        // characters.
        run.at(0, c.event);
        EXPECT_EQ(spraytext("HI", 100, paint, 1), c.result);
        EXPECT_EQ(quick_spray, c.quick);
        // H has 24 dots, I 9.
        EXPECT_EQ(dots_of(run.pushed).size(), c.result ? 24u : 33u) << c.result;
        // Escape or a close: H's 24 dots pause 8 times, 80, and one character wait makes 110.
        // Hurried: 80 for H, none for I, then 60 and 100 make 240. Otherwise 33 dots pause 11
        // times, which makes 270.
        const Uint32 pauses = c.result ? 24 / 3 * 10 : (c.quick ? 80 : 110);
        EXPECT_EQ(run.now, pauses + (c.result ? 30 : 60 + 100)) << c.result << c.quick;
    }
}

TEST_F(Spray, ADripRunsDownOneRowAStepAndStopsByItself) {
    // Taken before anything is painted, as the colour the rows below the drip must keep.
    const assetgen::Rgb below = test::screen_rgb(100, 230);
    std::srand(11);
    add_spraydrip(100, 200, paint);
    int alive = 0;
    int time = 0;
    for (const SprayDrip& d : spraydrips) {
        if (!d.alive) continue;
        ++alive;
        time = d.time;
        EXPECT_EQ(d.x, 100);
        EXPECT_EQ(d.y, 200);
        EXPECT_EQ(d.image, paint);
    }
    ASSERT_EQ(alive, 1);
    EXPECT_TRUE(time >= 5 && time <= 14) << time;
    // Twenty steps outlast the longest drip, 14, so the push count below also shows that it
    // stopped.
    for (int step = 0; step < 20; ++step)
        handle_spraydrips();
    ASSERT_EQ(vp.pushed.size(), static_cast<std::size_t>(time));
    for (int i = 0; i < time; ++i) {
        EXPECT_EQ(vp.pushed[i].x, 100);
        EXPECT_EQ(vp.pushed[i].y, 201 + i);
        EXPECT_TRUE(is_drip(vp.pushed[i]));
        EXPECT_EQ(test::image_at(100, 201 + i), paint);
    }
    // Patches are two rows high: a drip of length 5 has its last patch at 205, covering 205 and
    // 206, so 207 is the first untouched row.
    for (int y = 202 + time; y <= 230; ++y)
        EXPECT_EQ(test::screen_rgb(100, y), below) << "no patch past its length, at " << y;
}

TEST_F(Spray, ANewDripInABusySlotReplacesTheRunningOne) {
    // Seventeen drips in sixteen slots: at least one lands on a running drip.
    std::srand(5);
    int replaced = 0;
    for (int i = 0; i < 17; ++i) {
        std::array<SprayDrip, num_spraydrips> before = spraydrips;
        add_spraydrip(10 + 20 * i, 100, paint);
        int changed = 0;
        for (int s = 0; s < num_spraydrips; ++s) {
            // Each new drip has an x of its own, so a changed x marks the slot taken. Comparing
            // alive as well catches a dead slot whose old x happens to be the same.
            if (spraydrips[s].x == before[s].x && spraydrips[s].alive == before[s].alive) continue;
            ++changed;
            EXPECT_EQ(spraydrips[s].x, 10 + 20 * i);
            replaced += before[s].alive;
        }
        EXPECT_EQ(changed, 1);
    }
    EXPECT_GE(replaced, 1);
    // Only the drips still in the pool paint: one patch each, below its own dot.
    std::vector<int> xs;
    for (const SprayDrip& d : spraydrips)
        if (d.alive) xs.push_back(d.x);
    // The drips have not moved since they were added, so each one still in the pool pushes its
    // first patch, in slot order.
    handle_spraydrips();
    ASSERT_EQ(vp.pushed.size(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        EXPECT_EQ(vp.pushed[i].x, xs[i]);
        EXPECT_EQ(vp.pushed[i].y, 101);
    }
}

class SprayWithSound : public Spray {
  protected:
    // The fixture is constructed before SetUp runs, so SetUp starts the media with sound on.
    SprayWithSound() { sound = 1; }
    // The can rattle "ends" after three waits, whatever the real audio thread is doing.
    void rattle_for_three_waits() {
        vp.on_delay = [this](Uint32 ms) {
            // The wait after a finished text is 100 too, so the chunk is checked as well. The
            // counter moves only while the rattle plays, and the remainder ends every later rattle
            // after three waits too.
            if (ms == 100 && Mix_Playing(2) && Mix_GetChunk(2) == sounds[17] && ++waits % 3 == 0)
                Mix_HaltChannel(2);
        };
    }
    int waits = 0;
};

TEST_F(SprayWithSound, TheCanRattlesToItsEndThenTheHissRunsUntilTheTextIsDone) {
    vp.at(0, test::key_up(SDLK_a)); // due at once, but read only after the first character
    std::vector<std::size_t> pending_while_rattling;
    bool hissing = false;
    // Does the work of rattle_for_three_waits, and also notes how many events are still unread at
    // each wait.
    vp.on_delay = [&](Uint32 ms) {
        if (ms == 100 && Mix_Playing(2) && Mix_GetChunk(2) == sounds[17]) {
            pending_while_rattling.push_back(vp.script.size());
            if (++waits % 3 == 0) Mix_HaltChannel(2);
        }
        if (ms == 30) hissing = hissing || (Mix_Playing(2) && Mix_GetChunk(2) == sounds[16]);
    };
    EXPECT_EQ(spraytext("L", 100, paint, 1), 0);
    ASSERT_GE(vp.delays.size(), 4u);
    EXPECT_EQ(std::vector<Uint32>(vp.delays.begin(), vp.delays.begin() + 3),
              (std::vector<Uint32>{100, 100, 100}));
    // The release stays in the script through all three waits: events are not read while the can
    // rattles.
    EXPECT_EQ(pending_while_rattling, (std::vector<std::size_t>{1, 1, 1}));
    EXPECT_TRUE(vp.script.empty());
    EXPECT_TRUE(hissing);
    EXPECT_EQ(Mix_Playing(2), 0) << "the hiss stops with the text";
}

TEST_F(SprayWithSound, EscapeLeavesTheHissRunningAndHurryingStartsNoSound) {
    rattle_for_three_waits();
    // Three rattle waits of 100 bring the clock to 300, so Escape falls due as the first L begins
    // and is read after it.
    vp.at(300, test::key_down(SDLK_ESCAPE));
    EXPECT_EQ(spraytext("LL", 100, paint, 1), 1);
    EXPECT_EQ(Mix_Playing(2), 1);
    EXPECT_EQ(Mix_GetChunk(2), sounds[16]);

    // The hiss left by Escape would otherwise fail the silence check at each wait below.
    Mix_HaltChannel(-1);
    quick_spray = 1;
    test::VirtualLoopSeam hurried;
    hurried.on_delay = [](Uint32) { EXPECT_EQ(Mix_Playing(-1), 0); };
    EXPECT_EQ(spraytext("LL", 100, paint, 1), 0);
    // No leading waits of 100 for the rattle and no 10s between dots: only the two character waits
    // and the final one.
    EXPECT_EQ(hurried.delays, (std::vector<Uint32>{30, 30, 100}));
}

// A paint picture no larger than a dot still paints, from its corner.
class SprayTinyPaint : public ::testing::Test {
  protected:
    void SetUp() override {
        test::start_media(tree, 0);
        vp.pushed.clear();
    }
    void TearDown() override { test::stop_media(); }
    test::FixtureTree tree{{{97, {2, 2}}}};
    test::VirtualLoopSeam vp;
};

TEST_F(SprayTinyPaint, PaintsWhatThePictureHas) {
    for (int i = 0; i < 30; ++i)
        spraydot(100, 100 + 10 * i, 97);
    add_spraydrip(300, 100, 97);
    handle_spraydrips();
    // A lower bound, since the dots may start drips of their own by chance. Dots and drips are
    // both 2 x 2 here, so size cannot tell them apart.
    ASSERT_GE(vp.pushed.size(), 31u) << "every dot and the drip";
    for (const SDL_Rect& r : vp.pushed)
        EXPECT_TRUE(r.w == 2 && r.h == 2) << r.w << "x" << r.h;
    EXPECT_EQ(test::image_at(vp.pushed[0].x, vp.pushed[0].y), 97);
}

} // namespace
} // namespace pyrrhex
