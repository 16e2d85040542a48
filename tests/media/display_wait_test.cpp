// SPDX-License-Identifier: MIT
// The real wait on a fake clock whose present, the zero delay, takes time of its own.
#include "media/loop_seam.h"

#include <gtest/gtest.h>

#include <vector>

namespace pyrrhex {
namespace {

// Runs present_then_sleep and my_delay on a clock made of these globals, so no real time passes
// and the end of a wait can be compared exactly. The fixture puts the fake functions into the
// shared wait_clock before each test and SDL's own back after it.
Uint32 fake_now = 0;
Uint32 present_ms = 0;
std::vector<Uint32> slept; // the argument of every delay, in order

Uint32 fake_getticks() {
    return fake_now;
}
// A delay of zero stands for the present and costs present_ms; any other delay costs exactly what
// was asked.
void fake_delay(Uint32 ms) {
    slept.push_back(ms);
    fake_now += ms == 0 ? present_ms : ms;
}

class DisplayWait : public ::testing::Test {
  protected:
    void SetUp() override {
        wait_clock = {fake_getticks, fake_delay};
        slept.clear();
    }
    void TearDown() override { wait_clock = {SDL_GetTicks, SDL_Delay}; }
};

TEST_F(DisplayWait, EndsItsMillisecondsAfterItBeganWhateverThePresentTook) {
    struct Case {
        const char* what;
        Uint32 start, wait, present;
        std::vector<Uint32> want_slept;
        Uint32 want_end;
    };
    // In the last row 0xFFFFFFFE + 3 wraps to 1, yet the unsigned difference is still 3, so 45 - 3
    // = 42 remain and the clock ends at 43. A present of 25 in a wait of 10 must not be
    // subtracted, as the unsigned result would be huge.
    const Case cases[] = {
        {"a frame's wait with a 3 ms present", 1000, 42, 3, {0, 39}, 1042},
        {"a dot's pause with an instant present", 500, 10, 0, {0, 10}, 510},
        {"a present as long as the wait", 0, 10, 10, {0}, 10},
        {"a present longer than the wait", 200, 10, 25, {0}, 225},
        {"a zero wait still presents", 70, 0, 2, {0}, 72},
        {"the clock wraps round during the present", 0xFFFFFFFEu, 45, 3, {0, 42}, 43},
    };
    for (const Case& c : cases) {
        fake_now = c.start;
        present_ms = c.present;
        slept.clear();
        present_then_sleep(c.wait);
        EXPECT_EQ(slept, c.want_slept) << c.what;
        EXPECT_EQ(fake_now, c.want_end) << c.what;
    }
}

TEST_F(DisplayWait, IsTheGamesOwnWait) {
    fake_now = 0;
    present_ms = 4;
    my_delay(50);
    EXPECT_EQ(slept, (std::vector<Uint32>{0, 46}));
}

} // namespace
} // namespace pyrrhex
