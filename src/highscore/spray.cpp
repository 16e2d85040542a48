// SPDX-License-Identifier: MIT
// Spray-paint lettering: texts sprayed stroke by stroke with the vector font, dot by dot
// from a paint picture, with the can rattle, the hiss and paint drips running down.
#include "highscore/graffiti.h"
#include "highscore/highscore.h"
#include "media/assets.h"
#include "media/drawing.h"
#include "media/loop_seam.h"
#include "media/pads.h"
#include "media/sound.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pyrrhex {

int spray_count = 0;
int quick_spray = 0;
std::array<SprayDrip, num_spraydrips> spraydrips{};

namespace {

// A random offset of a piece `piece` pixels wide in a picture `size` pixels wide. Paint
// pictures are meant to be larger than the piece; a smaller one still paints from its
// corner instead of dividing by zero.
int piece_offset(int size, int piece) {
    const int room = size - piece;
    return std::rand() % (room > 0 ? room : 1);
}

// Pushes what a blit drew. A blit wholly off the screen leaves an empty rectangle, which
// SDL would take for "the whole screen".
void push_drawn(const SDL_Rect& drawn) {
    if (drawn.w > 0 && drawn.h > 0) my_updaterect(screen, drawn.x, drawn.y, drawn.w, drawn.h);
}

// Copies a size x size piece at (px, py) of a paint picture to (x, y) and pushes it.
void paint_piece(SDL_Surface* paint, int px, int py, int size, int x, int y) {
    SDL_Rect from{static_cast<Sint16>(px), static_cast<Sint16>(py), static_cast<Uint16>(size),
                  static_cast<Uint16>(size)};
    SDL_Rect to{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    my_blit(paint, &from, screen, &to);
    push_drawn(to);
}

// Runs the can rattle to its end before a text.
void shake_can() {
    playsound(can_shake_sound, spray_channel);
    wait_while_playing(spray_channel, 100);
}

// Reads the events that came during a character: 1 for Escape, 2 for a closed window,
// otherwise 0 (a key or a click hurries the rest of the spraying).
int read_spray_events() {
    SDL_Event polled;
    while (my_pollevent(&polled)) {
        const KeyEvents seen = as_key_events(polled, highscore_pad_keys);
        for (int i = 0; i < seen.count; ++i) {
            const SDL_Event& ev = seen.events[i];
            if (ev.type == SDL_KEYDOWN) {
                if (ev.key.keysym.sym == SDLK_ESCAPE) return 1;
                quick_spray = 1;
            } else if (ev.type == SDL_MOUSEBUTTONDOWN) {
                quick_spray = 1;
            } else if (ev.type == SDL_QUIT) {
                return 2;
            }
        }
    }
    return 0;
}

} // namespace

int spraytext(const char* text, int y, int image, int size) {
    if (use_sound == 1 && !quick_spray) shake_can();
    const int n = static_cast<int>(std::strlen(text));
    int x = (640 - n * graffiti_advance * size) / 2;
    for (int i = 0; i < n; ++i) {
        const int glyph = graffiti_glyph(text[i]);
        if (glyph >= 0) {
            for (const Stroke& s : graffiti[glyph]) {
                if (s.x1 == -1) break;
                // Each stroke drops by its own few pixels, so a letter looks hand-sprayed.
                const int r = std::rand() % 6;
                sprayline(x + size * s.x1, y + size * s.y1 + r, x + size * s.x2,
                          y + size * s.y2 + r, image);
            }
        }
        x += graffiti_advance * size;
        my_delay(30);
        if (const int stop = read_spray_events()) return stop;
    }
    my_delay(100);
    stop_channel(spray_channel);
    return 0;
}

void sprayline(int x1, int y1, int x2, int y2, int image) {
    if (!quick_spray && !channel_playing(spray_channel)) playsound(hiss_sound, spray_channel);
    if (x1 == x2) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            spraydot(x1, y, image);
        return;
    }
    if (y1 == y2) {
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
            spraydot(x, y1, image);
        return;
    }
    // Bresenham along the longer axis; at exactly 45 degrees x leads.
    int x = x1;
    int y = y1;
    const int dx = std::abs(x2 - x1);
    const int sx = x2 > x1 ? 1 : -1;
    const int dy = std::abs(y2 - y1);
    const int sy = y2 > y1 ? 1 : -1;
    const bool y_major = dy > dx;
    int& major = y_major ? y : x;
    int& minor = y_major ? x : y;
    const int major_delta = y_major ? dy : dx;
    const int minor_delta = y_major ? dx : dy;
    const int major_step = y_major ? sy : sx;
    const int minor_step = y_major ? sx : sy;
    int e = 2 * minor_delta - major_delta;
    for (int i = 0; i < major_delta; ++i) {
        spraydot(x, y, image);
        while (e >= 0) {
            minor += minor_step;
            e -= 2 * major_delta;
        }
        major += major_step;
        e += 2 * minor_delta;
    }
    spraydot(x2, y2, image);
}

void spraydot(int x, int y, int image) {
    SDL_Surface* paint = images[image];
    const int ox = std::rand() % 3;
    const int oy = std::rand() % 4;
    const int px = piece_offset(paint->w, 4);
    const int py = piece_offset(paint->h, 4);
    paint_piece(paint, px, py, 4, x + ox, y + oy);
    ++spray_count;
    if (spray_count % 3 == 0 && !quick_spray) my_delay(10);
    if (std::rand() % 10 == 0) add_spraydrip(x + ox, y + oy, image);
    handle_spraydrips();
}

void add_spraydrip(int x, int y, int image) {
    // Any slot will do: a drip running there stops where it is.
    SprayDrip& drip = spraydrips[static_cast<std::size_t>(std::rand() % num_spraydrips)];
    drip.alive = 1;
    drip.time = std::rand() % 10 + 5;
    drip.image = image;
    drip.x = x;
    drip.y = y;
}

void handle_spraydrips() {
    for (SprayDrip& drip : spraydrips) {
        if (drip.alive != 1) continue;
        ++drip.y;
        if (--drip.time <= 0) drip.alive = 0; // it still paints this last step
        SDL_Surface* paint = images[drip.image];
        const int px = piece_offset(paint->w, 2);
        const int py = piece_offset(paint->h, 2);
        paint_piece(paint, px, py, 2, drip.x, drip.y);
    }
}

} // namespace pyrrhex
