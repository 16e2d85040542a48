// SPDX-License-Identifier: MIT
// The score box with its high-score badge, and the level flyer: the new level's number as
// a seven-segment figure growing out of the centre of the screen.
#include "game/game.h"
#include "media/assets.h"
#include "media/drawing.h"
#include "settings/settings.h"

#include <cstdio>

namespace pyrrhex {

constexpr std::array<int, 56> flying_number_layouts = {
    // top, upper left, upper right, middle, lower left, lower right, bottom
    0, 0, 1, 0, 0, 1, 0, // 1
    1, 0, 1, 1, 1, 0, 1, // 2
    1, 0, 1, 1, 0, 1, 1, // 3
    0, 1, 1, 1, 0, 1, 0, // 4
    1, 1, 0, 1, 0, 1, 1, // 5
    1, 1, 0, 1, 1, 1, 1, // 6
    1, 0, 1, 0, 0, 1, 0, // 7
    1, 1, 1, 1, 1, 1, 1, // 8
};

namespace {

constexpr int score_box_x = 416;
constexpr int score_box_y = 2;
constexpr int score_cells = 6;

// Segment j of a figure of size s, in units of s: x, y (from the centre), w, h.
struct Segment {
    int x, y, w, h;
};
constexpr std::array<Segment, 7> segments = {{
    {-5, -10, 8, 2}, // top bar
    {-5, -10, 2, 8}, // upper left
    {5, -10, 2, 8},  // upper right
    {-5, 0, 8, 2},   // middle bar
    {-5, 0, 2, 8},   // lower left
    {5, 0, 2, 8},    // lower right
    {-5, 10, 8, 2},  // bottom bar
}};

} // namespace

void drawscore(int shown_score, int shown_player) {
    erase_dirty(box(score_box_x, score_box_y, 32 * score_cells, 32));

    // Seven digits and more do not fit: only the first six characters are drawn. The
    // buffer holds any int.
    char text[16];
    std::snprintf(text, sizeof text, "%6d", shown_score);
    for (int i = 0; i < score_cells && text[i] != '\0'; ++i) {
        if (text[i] < '0' || text[i] > '9') continue;
        SDL_Rect cell = box(score_box_x + 32 * i, score_box_y, 32, 32);
        my_blit(images[first_digit_image + (text[i] - '0') + 10 * shown_player], nullptr, screen,
                &cell);
    }

    SDL_Surface* badge = images[badge_image];
    SDL_Rect at = box(score_box_x - badge->w, score_box_y, badge->w, badge->h);
    if (shown_score < highscore) {
        erase_dirty(at);
    } else {
        SDL_Rect drawn = at;
        my_blit(badge, nullptr, screen, &drawn);
        addrect(at);
    }
}

void draw_flying_numbers(int digit, int size, int red, int green, int blue) {
    const Uint32 colour = SDL_MapRGB(screen->format, static_cast<Uint8>(red),
                                     static_cast<Uint8>(green), static_cast<Uint8>(blue));
    for (int j = 0; j < 7; ++j) {
        if (flying_number_layouts[7 * digit + j] != 1) continue;
        const Segment& s = segments[j];
        SDL_Rect r = box(320 + s.x * size, 240 + s.y * size, s.w * size, s.h * size);
        my_fillrect(screen, &r, colour);
        addrect(r);
    }
}

void erase_flying_numbers(int size) {
    erase_dirty(box(320 - 5 * size, 240 - 10 * size, 15 * size, 22 * size));
}

} // namespace pyrrhex
