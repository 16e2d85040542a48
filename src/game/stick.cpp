// SPDX-License-Identifier: MIT
// A pad's stick in a game: it moves the bucket column with a speed that grows with the
// deflection, and in vs. mode the second pad's stick steers the bomber.
#include "game/game.h"
#include "media/pads.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstdlib>

namespace pyrrhex {

namespace {

constexpr int stick_end = 32767;
constexpr long long stick_travel = stick_end - stick_dead_zone;
constexpr int bomber_slow = 16; // the keys 2 and 3
constexpr int bomber_fast = 32; // the keys 1 and 4
constexpr int bomber_rightmost = field_right - 32;

} // namespace

int stick_speed(int stick_x) {
    const long long away = std::min(std::abs(stick_x), stick_end) - stick_dead_zone;
    if (away <= 0) return 0;
    // Rounded to the nearest pixel: the first pixel a frame comes at about a seventh of the
    // travel, half the arrow keys' speed at seven tenths of it.
    const int speed =
        static_cast<int>((bucket_step * away * away + stick_travel * stick_travel / 2) /
                         (stick_travel * stick_travel));
    return stick_x < 0 ? -speed : speed;
}

void move_buckets_by_stick() {
    if (left_down != right_down) return; // the arrow keys move it this frame
    int speed = 0;
    for (int p = 0; p < num_pads && speed == 0; ++p)
        if (!(vs_mode && p == 1)) speed = stick_speed(pads[p].stick_x);
    if (speed == 0) return;
    x[player] = std::clamp(x[player] + speed, field_left, field_right - 32 * width[player]);
}

void steer_bomber_by_stick() {
    if (!vs_mode || num_pads < 2) return;
    if (bomber_left_left_down || bomber_left_down || bomber_right_down || bomber_right_right_down)
        return;
    const int stick_x = pads[1].stick_x;
    const int away = std::abs(stick_x);
    if (away < stick_dead_zone) return;
    const int speed = away < stick_press ? bomber_slow : bomber_fast;
    bomber_x = std::clamp(bomber_x + (stick_x < 0 ? -speed : speed), field_left, bomber_rightmost);
}

} // namespace pyrrhex
