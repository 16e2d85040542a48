// SPDX-License-Identifier: MIT
// The high-score screen: its pacing on the virtual clock, the bomber's face by score and
// its rise, the drips after the texts, and every way of leaving.
#include "harness.h"
#include "highscore/highscore.h"
#include "media/assets.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pyrrhex {
namespace {

// Dots of the default screen, from the font: "HIGH SCORE" at 5 pixels a unit has 687
// ("H" alone 108), "KORVIN DELMA" at 7 has 1328, "500" at 7 has 477.
constexpr int heading_dots = 687;
constexpr int first_letter_dots = 108;
constexpr int default_dots = 687 + 1328 + 477;
constexpr int default_characters = 10 + 12 + 3;

// The 10 ms pauses of n dots sprayed after `before` dots: one at every multiple of three.
int dot_pauses(int before, int n) {
    return (before + n) / 3 - before / 3;
}

std::map<int, std::pair<int, int>> face_sizes() {
    return {{60, {32, 64}}, {61, {32, 64}}, {62, {32, 64}}};
}

bool is_face(const SDL_Rect& r) {
    return r.x == 500 && r.w == 32;
}

// When each text was done: the end of its closing 100 ms wait, the one after a character.
std::vector<Uint32> text_ends(const test::VirtualLoopSeam& vp) {
    std::vector<Uint32> ends;
    Uint32 t = 0, previous = 0;
    for (Uint32 d : vp.delays) {
        t += d;
        if (d == 100 && previous == 30) ends.push_back(t);
        previous = d;
    }
    return ends;
}

std::size_t dots_pushed(const test::VirtualLoopSeam& vp) {
    return static_cast<std::size_t>(
        std::count_if(vp.pushed.begin(), vp.pushed.end(),
                      [](const SDL_Rect& r) { return r.w == 4 && r.h == 4; }));
}

class HighscoreScreen : public ::testing::Test {
  protected:
    void SetUp() override { test::start_media(tree, sound); }
    void TearDown() override { test::stop_media(); }
    // The can rattle "ends" after three waits, whatever the real audio thread is doing.
    void rattle_for_three_waits(test::VirtualLoopSeam& run) {
        run.on_delay = [this](Uint32 ms) {
            if (ms == 100 && Mix_Playing(2) && Mix_GetChunk(2) == sounds[17] && ++waits % 3 == 0)
                Mix_HaltChannel(2);
        };
    }
    int sound = 0;
    int waits = 0;
    test::FixtureTree tree{face_sizes()};
    test::VirtualLoopSeam vp;
};

class HighscorePacing : public HighscoreScreen, public ::testing::WithParamInterface<int> {
  protected:
    HighscorePacing() { sound = GetParam(); }
};

TEST_P(HighscorePacing, SprayingTakesExactlyThePrescribedWaits) {
    const Uint32 rattles = sound ? 3 * 300 : 0;
    struct Visit {
        const char* name;
        bool hurry;
        Uint32 waits;
    };
    // Three visits in one run: the dot count carries on from one visit to the next.
    const int second = default_dots, third = 2 * default_dots;
    const Visit visits[] = {
        {"first visit", false,
         10 * dot_pauses(0, default_dots) + 30 * default_characters + 3 * 100 + rattles},
        {"second visit", false,
         10 * dot_pauses(second, default_dots) + 30 * default_characters + 3 * 100 + rattles},
        // A click read after the first letter: no more dot pauses and no more rattles.
        {"hurried", true,
         10 * dot_pauses(third, first_letter_dots) + 30 * default_characters + 3 * 100 +
             rattles / 3},
    };
    EXPECT_NE(visits[0].waits, visits[1].waits) << "the fixture should show the carry";
    spray_count = 0;
    for (const Visit& v : visits) {
        test::VirtualLoopSeam run;
        rattle_for_three_waits(run);
        if (v.hurry) run.at(0, test::click(10, 10));
        run.at(20000, test::key_down(SDLK_ESCAPE));
        EXPECT_EQ(highscorescreen(), 0) << v.name;
        const std::vector<Uint32> ends = text_ends(run);
        ASSERT_EQ(ends.size(), 3u) << v.name;
        EXPECT_EQ(ends[2], v.waits) << v.name;
        EXPECT_EQ(dots_pushed(run), static_cast<std::size_t>(default_dots)) << v.name;
        EXPECT_EQ(quick_spray, v.hurry ? 1 : 0) << v.name;
    }
    EXPECT_EQ(spray_count, 3 * default_dots);
}

INSTANTIATE_TEST_SUITE_P(Sound, HighscorePacing, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST_F(HighscoreScreen, TheFaceFitsTheScoreAndRisesInSixtyFourFrames) {
    struct Case {
        int score;
        int face;
    };
    const Case cases[] = {{500, 61},  {5000, 61},  {-5, 61},    {5001, 60},
                          {9999, 60}, {10000, 62}, {123456, 62}};
    for (const Case& c : cases) {
        highscore = c.score;
        test::VirtualLoopSeam run;
        run.at(0, test::click(1, 1)); // hurried, which leaves the face alone
        run.at(5000, test::key_down(SDLK_ESCAPE));
        EXPECT_EQ(highscorescreen(), 0);
        for (int y : {67, 100, 130})
            EXPECT_EQ(test::image_at(515, y), c.face) << c.score << " at y " << y;
        // Row 66 keeps what frame 60 put there (the face's top row, clear in our pictures).
        EXPECT_EQ(test::image_at(515, 65), 41) << c.score;
        EXPECT_EQ(test::image_at(515, 131), 41) << c.score;
        EXPECT_EQ(test::image_at(499, 100), 41) << c.score;
        EXPECT_EQ(test::image_at(532, 100), 41) << c.score;

        std::vector<std::size_t> face;
        for (std::size_t i = 0; i < run.pushed.size(); ++i)
            if (is_face(run.pushed[i])) face.push_back(i);
        ASSERT_EQ(face.size(), 64u) << c.score;
        for (int s = 1; s <= 64; ++s) {
            const SDL_Rect r = run.pushed[face[s - 1]];
            EXPECT_EQ(r.y, s <= 60 ? 126 - s : 67) << "frame " << s;
            EXPECT_EQ(r.h, s) << "frame " << s;
            if (s > 1) {
                EXPECT_EQ(run.pushed_at[face[s - 1]] - run.pushed_at[face[s - 2]], 33u);
            }
        }
    }
}

TEST_F(HighscoreScreen, TheDripsRunOnAfterTheTextsWhileTheFaceRises) {
    // Whether drips still run when the last text is done depends on the draws: take the
    // first seed that leaves some.
    for (unsigned seed = 1; seed < 20; ++seed) {
        std::srand(seed);
        int time_left = 0, longest = 0, ends = 0;
        Uint32 previous = 0;
        test::VirtualLoopSeam run;
        run.on_delay = [&](Uint32 ms) {
            if (ms == 100 && previous == 30 && ++ends == 3) {
                for (const SprayDrip& d : spraydrips) {
                    if (!d.alive) continue;
                    time_left += d.time;
                    longest = std::max(longest, d.time);
                }
            }
            previous = ms;
        };
        run.at(20000, test::key_down(SDLK_ESCAPE));
        EXPECT_EQ(highscorescreen(), 0);
        if (time_left == 0) continue;
        const Uint32 texts_done = text_ends(run).at(2);
        int after = 0;
        Uint32 last_drip = 0, first_face = 0;
        for (std::size_t i = 0; i < run.pushed.size(); ++i) {
            if (run.pushed_at[i] < texts_done) continue;
            if (run.pushed[i].w == 2 && run.pushed[i].h == 2) {
                ++after;
                last_drip = run.pushed_at[i];
            } else if (is_face(run.pushed[i]) && first_face == 0) {
                first_face = run.pushed_at[i];
            }
        }
        EXPECT_EQ(after, time_left) << "every running drip paints out its length, then stops";
        EXPECT_EQ(last_drip, texts_done + 33 * static_cast<Uint32>(longest - 1));
        EXPECT_EQ(first_face, texts_done) << "the face starts rising in the first frame";
        return;
    }
    FAIL() << "no seed left drips running after the last text";
}

struct LeaveCase {
    const char* name;
    std::vector<std::pair<int, SDL_Event>> events; // times relative to an anchor below
    int anchor; // 0: the start, 1: the heading done, 3: the texts done
    int result;
    int texts; // texts sprayed whole
};

TEST_F(HighscoreScreen, EscapeAClickOrAClosedWindowLeaveAndNothingElseDoes) {
    // A reference run finds when the heading and the texts are done.
    spray_count = 0;
    std::vector<Uint32> ends;
    {
        test::VirtualLoopSeam reference;
        reference.at(20000, test::key_down(SDLK_ESCAPE));
        highscorescreen();
        ends = text_ends(reference);
        ASSERT_EQ(ends.size(), 3u);
    }
    using test::key_down;
    const LeaveCase cases[] = {
        {"escape during the heading", {{0, key_down(SDLK_ESCAPE)}}, 0, 0, 0},
        {"closed during the heading", {{0, test::quit_event()}}, 0, 1, 0},
        {"closed during the name", {{1, test::quit_event()}}, 1, 1, 1},
        {"closed after the texts", {{100, test::quit_event()}}, 3, 1, 3},
        {"a click after the texts", {{100, test::click(5, 5, SDL_BUTTON_RIGHT)}}, 3, 0, 3},
        {"a close then an escape in one frame",
         {{100, test::quit_event()}, {100, key_down(SDLK_ESCAPE)}},
         3,
         1,
         3},
        {"other keys do nothing after the texts",
         {{10, key_down(SDLK_a)},
          {10, key_down(SDLK_UP)},
          {10, key_down(SDLK_RETURN)},
          {10, key_down(SDLK_SPACE)},
          {10, test::key_up(SDLK_ESCAPE)},
          {500, key_down(SDLK_ESCAPE)}},
         3,
         0,
         3},
    };
    for (const LeaveCase& c : cases) {
        spray_count = 0;
        test::VirtualLoopSeam run;
        const Uint32 anchor = c.anchor == 0 ? 0 : ends[static_cast<std::size_t>(c.anchor - 1)];
        Uint32 last = 0;
        for (const auto& [t, ev] : c.events) {
            run.at(anchor + static_cast<Uint32>(t), ev);
            last = anchor + static_cast<Uint32>(t);
        }
        EXPECT_EQ(highscorescreen(), c.result) << c.name;
        const std::size_t dots = dots_pushed(run);
        const bool face = std::any_of(run.pushed.begin(), run.pushed.end(), is_face);
        EXPECT_EQ(face, c.texts == 3) << c.name;
        if (c.texts == 0) {
            EXPECT_EQ(dots, static_cast<std::size_t>(first_letter_dots)) << c.name;
            EXPECT_EQ(run.now, 10u * dot_pauses(0, first_letter_dots) + 30) << c.name;
        } else if (c.texts == 1) {
            EXPECT_GT(dots, static_cast<std::size_t>(heading_dots)) << c.name;
            EXPECT_LT(dots, static_cast<std::size_t>(heading_dots + 1328)) << c.name;
        } else {
            EXPECT_EQ(dots, static_cast<std::size_t>(default_dots)) << c.name;
            // Frames poll at the end of the texts and every 33 ms after; the one that sees
            // the event still runs to its end.
            const Uint32 frames = (last - ends[2] + 32) / 33 + 1;
            EXPECT_EQ(run.now, ends[2] + 33 * frames) << c.name;
        }
    }
}

} // namespace
} // namespace pyrrhex
