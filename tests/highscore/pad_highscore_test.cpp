// SPDX-License-Identifier: MIT
// The high-score screen with a pad: B leaves, during the spraying as afterwards, and every
// other button hurries the spraying but never leaves.
#include "harness.h"
#include "highscore/highscore.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pyrrhex {
namespace {

using test::joy_button;

class PadHighscore : public ::testing::Test {
  protected:
    void SetUp() override {
        test::start_media(tree, 0);
        test::use_pads(1);
    }
    void TearDown() override { test::stop_media(); }
    std::size_t dots() const {
        return static_cast<std::size_t>(
            std::count_if(vp.pushed.begin(), vp.pushed.end(),
                          [](const SDL_Rect& r) { return r.w == 4 && r.h == 4; }));
    }
    test::FixtureTree tree;
    test::VirtualLoopSeam vp;
};

TEST_F(PadHighscore, BDuringTheHeadingLeavesAfterItsCharacter) {
    vp.at(1, joy_button(0, 1, true));
    EXPECT_EQ(highscorescreen(), 0);
    EXPECT_LT(dots(), 687u / 2) << "the heading was cut short";
    EXPECT_EQ(quick_spray, 0);
}

TEST_F(PadHighscore, AnyOtherButtonHurriesAndOnlyBLeavesAfterTheTexts) {
    struct Case {
        const char* name;
        int button;
    };
    const Case cases[] = {{"A", 0}, {"X", 2}, {"Back", 4}, {"Start", 6}, {"a shoulder", 9}};
    for (const Case& c : cases) {
        test::use_pads(1);
        vp.now = 0;
        vp.script.clear();
        vp.at(1, joy_button(0, c.button, true));
        vp.at(2, joy_button(0, c.button, false));
        // Long after the hurried texts: the same button, then B.
        vp.at(20000, joy_button(0, c.button, true));
        vp.at(30000, joy_button(0, 1, true));
        EXPECT_EQ(highscorescreen(), 0) << c.name;
        EXPECT_EQ(quick_spray, 1) << c.name;
        EXPECT_GE(vp.now, 30000u) << c.name << ": only B left the screen";
    }
}

} // namespace
} // namespace pyrrhex
