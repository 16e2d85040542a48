// SPDX-License-Identifier: MIT
// A finger's stroke: short ones are taps whichever way they wandered, longer ones swipes
// along the way they went furthest, a diagonal counting as up or down.
#include "platform/platform.h"

#include <gtest/gtest.h>

namespace pyrrhex {
namespace {

struct StrokeCase {
    int dx, dy;
    TouchStroke expected;
};

TEST(TouchStroke, IsATapOrASwipeTheWayTheFingerWentFurthest) {
    const StrokeCase cases[] = {
        {0, 0, touch_tap},     {23, -23, touch_tap},     {-23, 23, touch_tap},
        {0, -24, touch_up},    {0, 24, touch_down},      {-24, 0, touch_left},
        {24, 0, touch_right},  {10, -120, touch_up},     {-30, 200, touch_down},
        {-90, 40, touch_left}, {300, -299, touch_right}, {40, 40, touch_down},
        {-40, -40, touch_up},  {23, 24, touch_down},     {24, 23, touch_right},
    };
    for (const StrokeCase& c : cases)
        EXPECT_EQ(classify_stroke(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
}

} // namespace
} // namespace pyrrhex
