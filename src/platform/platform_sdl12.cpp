// SPDX-License-Identifier: MIT
// Pictures, sounds and pads on SDL 1.2 and sdl12-compat: the display format, a colour key,
// the mixer's files and the pads' layout, as SDL has them.
#include "platform/platform.h"

#include <cstddef>
#include <vector>

namespace pyrrhex {

SDL_Surface* display_copy(SDL_Surface* picture) {
    return SDL_DisplayFormat(picture);
}

int make_white_transparent(SDL_Surface* picture) {
    return SDL_SetColorKey(picture, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                           SDL_MapRGB(picture->format, 255, 255, 255));
}

void set_window_icon(SDL_Surface* icon) {
    std::vector<Uint8> mask(static_cast<std::size_t>((icon->w + 7) / 8) * icon->h, 0xFF);
    SDL_WM_SetIcon(icon, mask.data());
}

void blit_surface(SDL_Surface* src, SDL_Rect* src_rect, SDL_Surface* dst, SDL_Rect* dst_rect) {
    SDL_BlitSurface(src, src_rect, dst, dst_rect);
}

PadLayout known_pad_layout() {
    return controller_layout;
}

bool listen_for_new_pads() {
    // SDL 1.2 sees the pads that are there when its joystick subsystem starts.
    return false;
}

bool new_pad_shown() {
    return false;
}

Mix_Chunk* load_sound(const std::string& path) {
    return Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
}

bool open_mixer(int rate, Uint16 format, int channels, int chunk_samples) {
    return Mix_OpenAudio(rate, format, channels, chunk_samples) == 0;
}

bool sound_output_advances() {
    // A desktop's audio device plays on, or SDL falls back to one that does.
    return true;
}

void name_entry_shown(bool) {
    // A desktop window has no page around it.
}

void let_page_answer() {
    // Nor a page to wait for it.
}

TouchStroke touch_stroke(const SDL_Event&) {
    return no_touch_stroke; // SDL 1.2 tells of no fingers, only of the mouse
}

} // namespace pyrrhex
