// SPDX-License-Identifier: MIT
// The drawing and sound primitives every screen uses, and the dirty-rectangle list of a
// game frame.
#include "media/media.h"
#include "settings/settings.h"

#include <cstdlib>

namespace pyrrhex {

std::array<SDL_Rect, max_rects> rects;
int num_rects = 0;

void my_blit(SDL_Surface* src, SDL_Rect* src_rect, SDL_Surface* dst, SDL_Rect* dst_rect) {
    blit_surface(src, src_rect, dst, dst_rect);
}

void my_updaterect(SDL_Surface* surface, int x, int y, int w, int h) {
    SDL_UpdateRect(surface, x, y, static_cast<Uint32>(w), static_cast<Uint32>(h));
    if (platform.pushed) {
        SDL_Rect r{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                   static_cast<Uint16>(h)};
        platform.pushed(r);
    }
}

void my_fillrect(SDL_Surface* surface, SDL_Rect* rect, Uint32 colour) {
    SDL_FillRect(surface, rect, colour);
}

void erase(SDL_Rect rect) {
    SDL_Surface* background = zen ? zen_background : images[41];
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
    if (platform.pushed)
        for (int i = 0; i < num_rects; ++i)
            platform.pushed(rects[i]);
}

void playsound(int sound, int channel) {
    if (use_sound != 1) return;
    int played = Mix_PlayChannel(channel, sounds[sound], 0);
    // Centre the channel, clearing any panning an earlier sound left on it.
    Mix_SetPanning(channel == -1 ? played : channel, 255, 255);
}

void keep_music_playing(Mix_Music* music) {
    if (use_sound == 1 && !Mix_PlayingMusic()) {
        Mix_PlayMusic(music, 0);
        Mix_VolumeMusic(music_volume * 16);
    }
}

void keep_game_music_playing() {
    if (use_sound == 1 && !Mix_PlayingMusic())
        keep_music_playing(game_musics[static_cast<std::size_t>(rand() % num_game_musics)]);
}

Platform platform = {SDL_GetTicks, present_then_sleep, SDL_PollEvent, nullptr};

Uint32 my_getticks() {
    return platform.getticks();
}
void my_delay(Uint32 ms) {
    platform.delay(ms);
}
int my_pollevent(SDL_Event* event) {
    while (platform.pollevent(event)) {
        if (!is_fullscreen_key(*event)) return 1;
        toggle_fullscreen();
    }
    return 0;
}

} // namespace pyrrhex
