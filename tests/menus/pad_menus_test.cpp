// SPDX-License-Identifier: MIT
// The menus with a pad: the title menu's highlight, activation and quit, and the options
// screen's choices, each in both layouts.
#include "harness.h"
#include "media/pads.h"
#include "menus/menus.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace pyrrhex {
namespace {

using test::joy_axis;
using test::joy_button;
using test::joy_hat;

// Runs title() and optionscreen() on scripted pad events under a virtual clock, then checks the
// returned choice or the changed settings. A case first installs its pads with test::use_pads,
// then queues its events through script(), then enters the screen, and its last event is the
// button press that leaves it. The cases of one test share a single fixture, so the queue is
// cleared after each one and the settings are set anew before the next.
class PadMenus : public ::testing::Test {
  protected:
    void SetUp() override { test::start_media(tree, 0); }
    void TearDown() override { test::stop_media(); }
    // Schedules the events one menu pass (50 ms) apart.
    void script(const std::vector<SDL_Event>& events) {
        // The times run 10, 60, 110 and so on, so a press and its release fall into different
        // passes rather than one batch.
        Uint32 t = 10;
        for (const SDL_Event& ev : events) {
            vp.at(t, ev);
            t += 50;
        }
    }
    test::FixtureTree tree;
    test::VirtualLoopSeam vp;
};

SDL_Event press(int button) {
    return joy_button(0, button, true);
}
SDL_Event release(int button) {
    return joy_button(0, button, false);
}

TEST_F(PadMenus, TheTitleMenuFollowsTheDpadAndTheStickAndTakesAAndB) {
    struct Case {
        const char* name;
        PadLayout layout;
        std::vector<SDL_Event> events;
        int chosen;
    };
    // A stick moves the highlight once per push and must come back towards the centre before it
    // counts again. 32767, 0, 20000 gives two moves and entry 2. In 20000, 9000, 30000 the dip to
    // 9000 is not a return, so the highlight stops at entry 1.
    const Case cases[] = {
        {"d-pad down twice, A",
         controller_layout,
         {press(12), release(12), press(12), release(12), press(0)},
         2},
        {"d-pad down, up, A",
         controller_layout,
         {press(12), release(12), press(11), release(11), press(0)},
         0},
        {"stick down twice",
         controller_layout,
         {joy_axis(0, 1, 32767), joy_axis(0, 1, 0), joy_axis(0, 1, 20000), press(0)},
         2},
        {"a stick held down moves once",
         controller_layout,
         {joy_axis(0, 1, 20000), joy_axis(0, 1, 9000), joy_axis(0, 1, 30000), press(0)},
         1},
        {"B quits", controller_layout, {press(12), release(12), press(1)}, title_exit},
        {"hat down, A",
         generic_layout(4),
         {joy_hat(0, SDL_HAT_DOWN), joy_hat(0, SDL_HAT_CENTERED), press(0)},
         1},
        {"the stick's other way and other buttons do nothing",
         controller_layout,
         {joy_axis(0, 0, 32767), press(6), press(2), joy_axis(0, 4, 32767), press(0)},
         0},
    };
    for (const Case& c : cases) {
        test::use_pads(1, c.layout);
        script(c.events);
        EXPECT_EQ(title(), c.chosen) << c.name;
        vp.script.clear();
    }
}

TEST_F(PadMenus, TheOptionsScreenChangesChoicesByLeftAndRightAndLeavesOnB) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        int zen, width0;
    };
    // The detail has two values, so right and left both turn zen from 0 to 1. Three steps down
    // from the detail reach OK, where A leaves with both settings untouched.
    const Case cases[] = {
        {"d-pad right on the detail", {press(14), release(14), press(1)}, 1, 2},
        {"stick left on the detail", {joy_axis(0, 0, -32768), joy_axis(0, 0, 0), press(1)}, 1, 2},
        {"down, A on player one's width", {press(12), release(12), press(0), press(1)}, 0, 1},
        {"A on OK leaves",
         {joy_axis(0, 1, 32767), joy_axis(0, 1, 0), joy_axis(0, 1, 32767), joy_axis(0, 1, 0),
          joy_axis(0, 1, 32767), joy_axis(0, 1, 0), press(0)},
         0,
         2},
    };
    for (const Case& c : cases) {
        test::use_pads(1);
        // The screen writes these globals, so without the reset a case would start from the
        // previous one's choices.
        zen = 0;
        width[0] = width[1] = 2;
        script(c.events);
        EXPECT_EQ(optionscreen(), 0) << c.name;
        EXPECT_EQ(zen, c.zen) << c.name;
        EXPECT_EQ(width[0], c.width0) << c.name;
        // An event still queued would mean that the screen closed too early.
        EXPECT_TRUE(vp.script.empty()) << c.name << ": left on its last event";
        vp.script.clear();
    }
}

} // namespace
} // namespace pyrrhex
