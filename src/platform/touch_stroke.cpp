// SPDX-License-Identifier: MIT
// What a finger's stroke across the game means, the same on every target that has fingers.
#include "platform/platform.h"

#include <cstdlib>

namespace pyrrhex {

namespace {

constexpr int tap_reach = 24; // a finger that moved less than this, either way, tapped

} // namespace

TouchStroke classify_stroke(int dx, int dy) {
    if (std::abs(dx) < tap_reach && std::abs(dy) < tap_reach) return touch_tap;
    if (std::abs(dy) >= std::abs(dx)) return dy < 0 ? touch_up : touch_down;
    return dx < 0 ? touch_left : touch_right;
}

} // namespace pyrrhex
