// SPDX-License-Identifier: MIT
// The drawing primitives every screen draws through, and the dirty-rectangle list of a game
// frame: what is drawn on the screen surface and which rectangles of it reach the display.
#pragma once

#include <SDL.h>

#include <array>

namespace pyrrhex {

// --- Drawing primitives ------------------------------------------------------------------
void my_blit(SDL_Surface* src, SDL_Rect* src_rect, SDL_Surface* dst, SDL_Rect* dst_rect);
void my_updaterect(SDL_Surface* surface, int x, int y, int w, int h);
void my_fillrect(SDL_Surface* surface, SDL_Rect* rect, Uint32 colour);
// Restores the background (image 41, or the plain one in zen) under rect on screen.
void erase(SDL_Rect rect);
int widest(int a, int b);

// The dirty-rectangle list of a game frame: cleared at its start, pushed at its end.
constexpr int max_rects = 904;
extern std::array<SDL_Rect, max_rects> rects;
extern int num_rects;
// Appends a rectangle; a rectangle past the list's end is dropped.
void addrect(SDL_Rect rect);
// Pushes rects[0 .. num_rects-1] to the display in one call.
void my_updaterects();

} // namespace pyrrhex
