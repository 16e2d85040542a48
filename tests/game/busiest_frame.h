// SPDX-License-Identifier: MIT
// The busiest frame the rules allow, shared by its test and its benchmark: level 8 in full
// flow, the bomber on the move, nine bombs at the drop spacing with the lowest about to be
// caught (a score redraw), all 256 droplets flying, the flyer one step short of 20.
#pragma once

#include "game/game.h"

namespace pyrrhex {

inline void set_busiest_frame() {
    level[0] = 8;
    score[0] = 4321;
    num_buckets[0] = 3;
    bomber_go = 1;
    bomber_happy = 0;
    bombs_left = 50;
    bomber_xm = 16;
    bomber_xm_time = 5;
    bomber_x = 300;
    x[0] = 100;
    frame = 1;
    half_level[0] = 0;
    explode_the_bombs = 0;
    for (Bomb& b : bombs)
        b.alive = 0;
    for (int i = 0; i < 9; ++i)
        bombs[i] = Bomb{1, 40 + 60 * i, 96 + 36 * i};
    bombs[8].x = 100;
    for (int i = 0; i < num_drop_slots; ++i)
        drops[i] = Drop{1, 40, 40 + 2 * i, 150 + i % 100, i % 5 - 2, -4};
    flyer_size = 19;
}

} // namespace pyrrhex
