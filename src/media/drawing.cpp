// SPDX-License-Identifier: MIT
// The drawing primitives every screen uses, and the dirty-rectangle list of a game frame.
#include "media/drawing.h"
#include "media/assets.h"
#include "media/loop_seam.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace pyrrhex {

std::array<SDL_Rect, max_rects> rects;
int num_rects = 0;

void my_blit(SDL_Surface* src, SDL_Rect* src_rect, SDL_Surface* dst, SDL_Rect* dst_rect) {
    blit_surface(src, src_rect, dst, dst_rect);
}

void my_updaterect(SDL_Surface* surface, int x, int y, int w, int h) {
    SDL_UpdateRect(surface, x, y, static_cast<Uint32>(w), static_cast<Uint32>(h));
    if (loop_seam.pushed) {
        SDL_Rect r{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                   static_cast<Uint16>(h)};
        loop_seam.pushed(r);
    }
}

void my_fillrect(SDL_Surface* surface, SDL_Rect* rect, Uint32 colour) {
    SDL_FillRect(surface, rect, colour);
}

void erase(SDL_Rect rect) {
    SDL_Surface* background = zen ? zen_background : images[background_image];
    SDL_Rect dst = rect;
    my_blit(background, &rect, screen, &dst);
}

int widest(int a, int b) {
    return a > b ? a : b;
}

void addrect(SDL_Rect rect) {
    // The game stays well inside the list between two pushes; should a caller ever
    // overrun it, the extra rectangles are dropped rather than written past the end.
    if (num_rects < max_rects) rects[num_rects++] = rect;
}

void my_updaterects() {
    SDL_UpdateRects(screen, num_rects, rects.data());
    if (loop_seam.pushed)
        for (int i = 0; i < num_rects; ++i)
            loop_seam.pushed(rects[i]);
}

} // namespace pyrrhex
