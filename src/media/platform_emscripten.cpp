// SPDX-License-Identifier: MIT
// Pictures and sounds on emscripten's own SDL 1.2, whose surfaces are 32-bit canvases: it
// has no SDL_DisplayFormat and ignores colour keys, but a canvas blits through its alpha,
// so the key colour becomes transparent alpha once, when the picture is loaded. Its blit
// takes the size of the place drawn to from the destination rectangle, which SDL 1.2
// ignores, and never tells what it drew: the blit here works both out as SDL 1.2 does. The mixer
// is SDL_mixer 1.2 compiled to wasm (web/mixer.cmake), which reads its files through SDL
// 1.2's own streams: emscripten's SDL_RWFromFile makes streams only its pictures can read.
#include "media/media.h"

#include <algorithm>
#include <cstddef>

extern "C" SDL_RWops* pyrrhex_rw_from_file(const char* file, const char* mode);

namespace pyrrhex {

namespace {

constexpr Uint32 colour_bits = 0x00FFFFFF; // red, green and blue of a canvas pixel
constexpr Uint32 opaque = 0xFF000000;

} // namespace

SDL_Surface* display_copy(SDL_Surface* picture) {
    // Every surface already has the display's format; the copy is a canvas of its own.
    return SDL_ConvertSurface(picture, picture->format, SDL_SWSURFACE);
}

int make_white_transparent(SDL_Surface* picture) {
    if (picture->format->BytesPerPixel != 4 || SDL_LockSurface(picture) != 0) return -1;
    const Uint32 white = SDL_MapRGB(picture->format, 255, 255, 255) & colour_bits;
    for (int y = 0; y < picture->h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * picture->pitch);
        for (int x = 0; x < picture->w; ++x)
            row[x] = (row[x] & colour_bits) == white ? 0 : row[x] | opaque;
    }
    SDL_UnlockSurface(picture);
    return 0;
}

void set_window_icon(SDL_Surface*) {
    // A page has no window icon of its own: the page names the same picture as its icon.
}

void blit_surface(SDL_Surface* src, SDL_Rect* src_rect, SDL_Surface* dst, SDL_Rect* dst_rect) {
    SDL_Rect from = src_rect
                        ? *src_rect
                        : SDL_Rect{0, 0, static_cast<Uint16>(src->w), static_cast<Uint16>(src->h)};
    int x = dst_rect ? dst_rect->x : 0;
    int y = dst_rect ? dst_rect->y : 0;
    int w = from.w;
    int h = from.h;
    // Clipped to the destination, the source moving with the clipped edge.
    if (x < 0) {
        w += x;
        from.x = static_cast<Sint16>(from.x - x);
        x = 0;
    }
    if (y < 0) {
        h += y;
        from.y = static_cast<Sint16>(from.y - y);
        y = 0;
    }
    w = std::min(w, dst->w - x);
    h = std::min(h, dst->h - y);
    SDL_Rect to{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    if (w > 0 && h > 0) {
        from.w = to.w = static_cast<Uint16>(w);
        from.h = to.h = static_cast<Uint16>(h);
        SDL_BlitSurface(src, &from, dst, &to);
    }
    if (dst_rect) *dst_rect = to;
}

Mix_Chunk* load_sound(const std::string& path) {
    return Mix_LoadWAV_RW(pyrrhex_rw_from_file(path.c_str(), "rb"), 1);
}

} // namespace pyrrhex
