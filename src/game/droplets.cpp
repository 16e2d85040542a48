// SPDX-License-Identifier: MIT
// Splash droplets: the eight droplets a caught bomb throws, their flight under gravity,
// and their erase, motion and draw passes in the frame.
#include "game/game.h"
#include "media/assets.h"
#include "media/drawing.h"

#include <cstdlib>

namespace pyrrhex {

std::array<Drop, num_drop_slots> drops;

namespace {

constexpr int drop_size = 8;
constexpr int drop_floor = 440; // a droplet at or below this has landed
constexpr int drop_left_end = 32;
constexpr int drop_right_end = 600;

SDL_Rect drop_box(const Drop& d) {
    return SDL_Rect{static_cast<Sint16>(d.x), static_cast<Sint16>(d.y), drop_size, drop_size};
}

// The picture of a droplet's direction: straight up or down unless it flies sideways by
// two pixels a frame or more.
int drop_image(const Drop& d) {
    const bool rising = d.ym < 0;
    if (d.xm >= 2) return rising ? drop_right_up_image : drop_right_down_image;
    if (d.xm <= -2) return rising ? drop_left_up_image : drop_left_down_image;
    return rising ? drop_up_image : drop_down_image;
}

} // namespace

void addsplash(int splash_x, int splash_y) {
    for (int i = 0; i < 8; ++i) {
        // One number places the droplet and sets its speed: those left of the centre fly
        // left, those right of it fly right.
        const int c = rand() % 32 - 16;
        adddrop(splash_x + c, splash_y, c / 6);
    }
}

void adddrop(int drop_x, int drop_y, int xm) {
    for (Drop& d : drops) {
        if (d.alive) continue;
        d.alive = 1;
        d.x = drop_x;
        d.y = drop_y;
        d.xm = xm;
        d.ym = -(rand() % 6 + 2);
        d.time = rand() % 15 + 30;
        return;
    }
}

void erase_drops() {
    for (const Drop& d : drops) {
        if (!d.alive) continue;
        erase_dirty(drop_box(d));
    }
}

void move_drops() {
    for (Drop& d : drops) {
        if (!d.alive) continue;
        d.x += d.xm;
        d.y += d.ym;
        d.ym += 1;
        d.time -= 1;
        if (d.y >= drop_floor || d.time < 1 || d.x < drop_left_end || d.x >= drop_right_end)
            d.alive = 0;
    }
}

void draw_drops() {
    for (const Drop& d : drops) {
        if (!d.alive) continue;
        SDL_Rect r = drop_box(d);
        my_blit(images[drop_image(d)], nullptr, screen, &r);
        addrect(r);
    }
}

} // namespace pyrrhex
